// Hand-assembled programs loaded into a manager, linked and run through the runner, for the
// handler, built-in and linker tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "aisystem/script_linker.h"
#include "aisystem/script_runner.h"
#include "code_builder.h"
#include "script_fixture.h"

// One program: code plus the records a test needs. Strings 0 is the source path; names are
// appended as the records are made.
struct Program_Source {
    Object_File file;

    explicit Program_Source(const Code_Builder& code, int32_t data_size = 64) {
        file.Code = code.code;
        file.Data_Size = data_size;
        file.Strings = {"test.c"};
    }
    uint32_t String(const std::string& text) {
        for (size_t i = 0; i < file.Strings.size(); ++i)
            if (file.Strings[i] == text) return uint32_t(i);
        file.Strings.push_back(text);
        return uint32_t(file.Strings.size() - 1);
    }
    // A function the program defines at a code offset.
    Program_Source& Defines(const std::string& name, uint32_t offset, uint8_t overload = 0) {
        file.Functions.push_back({String(name), offset, 1, 0, 0, overload, 0});
        return *this;
    }
    // A function the program calls and does not define (an EGOSUB operand is its position).
    Program_Source& Calls(const std::string& name, uint8_t overload = 0, uint8_t no_prelink = 0) {
        file.Functions.push_back({String(name), 0, 0, 1, 0, overload, no_prelink});
        return *this;
    }
    Program_Source& Global(const std::string& name, uint32_t offset, uint16_t type) {
        file.Globals.push_back({String(name), offset, type});
        return *this;
    }
    Program_Source& Import(const std::string& name, uint16_t type) {
        file.Imports.push_back({String(name), type, uint16_t(file.Imports.size()), 0});
        return *this;
    }
    Program_Source& Type(const std::string& name, uint16_t id, uint32_t size) {
        file.Types.push_back({String(name), id, size});
        return *this;
    }
    Program_Source& State(uint16_t number, uint32_t entry) {
        file.States.push_back({0, 0, number, entry, 0});
        return *this;
    }
};

struct Machine_Fixture : Script_Fixture {
    // Writes the program as NAME.O and loads it into the manager; the Script is owned by the
    // manager.
    Script* Add(const std::string& name, const Program_Source& program) {
        Put(name + ".O", program.file);
        Script* s = Load_And_Add((name + ".O").c_str());
        EXPECT_TRUE(s->Is_Loaded()) << s->Load_Error;
        return s;
    }
    Link_Report Link() { return Link_All(*manager); }
    // Loads, links and runs one program from code offset 0 with a fresh stack.
    Run_Outcome Run(Script* s, uint32_t offset = 0, uint32_t max_calls = 1000) {
        if (s->Data->Stack.empty()) Prepare_Script_Stack(*s->Data);
        return Run_Script_At(*s->Data, offset, max_calls);
    }
    Script* Build_And_Link(const Program_Source& program, const std::string& name = "PROG") {
        Script* s = Add(name, program);
        Link_Report report = Link();
        EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
        return s;
    }
    static uint8_t* Globals(Script* s) { return s->Data->Data_Segment->Data; }
    static void Put_Int(Script* s, uint32_t offset, int32_t v) {
        std::memcpy(Globals(s) + offset, &v, 4);
    }
    static void Put_Float(Script* s, uint32_t offset, float v) {
        std::memcpy(Globals(s) + offset, &v, 4);
    }
    static void Put_Vector(Script* s, uint32_t offset, float x, float y, float z) {
        float v[3] = {x, y, z};
        std::memcpy(Globals(s) + offset, v, 12);
    }
    static int32_t Get_Int(Script* s, uint32_t offset) {
        int32_t v;
        std::memcpy(&v, Globals(s) + offset, 4);
        return v;
    }
    static float Get_Float(Script* s, uint32_t offset) {
        float v;
        std::memcpy(&v, Globals(s) + offset, 4);
        return v;
    }
};
