// How the script machine's fuzz target turns its input into a linked program, shared with the
// tests that replay the corpus. The first byte chooses the form of the rest: even, a whole
// object file (the loader's checks apply); odd, bare code put into a loaded program after the
// loader's checks, so that the linker and the handlers meet code whose operands, branches and
// returns nobody checked.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "aisystem/script.h"
#include "aisystem/script_linker.h"
#include "aisystem/script_manager.h"
#include "aisystem/script_runner.h"

// The longest input the target runs.
constexpr size_t SCRIPT_RUN_INPUT_LIMIT = 4096;
// Handler calls of each run: from code offset 0, then from every state's entry.
constexpr uint32_t SCRIPT_RUN_CALLS = 2000;

// An object file of size zero bytes of code (NOPs), 64 bytes of globals, one state at 0, an
// import and a called function, so that code may reach every segment and record.
inline std::vector<uint8_t> Script_Run_Carrier(size_t code_size) {
    Object_File f;
    f.Code.assign(code_size, 0);
    f.Data_Size = 64;
    f.Instance_Data_Size = 16;
    f.Strings = {"fuzz.c", "Shared", "qm_sin", "Self"};
    f.Globals = {{1, 0, QMTYPE_INT}};
    f.Imports = {{1, QMTYPE_INT, 0, 0}};
    f.Functions = {{2, 0, 0, 1, 0, 0, 0}, {3, 0, 1, 0, 0, 0, 0}};
    if (code_size) f.States = {{0, 0, 0, 0, 0}};
    std::vector<uint8_t> bytes;
    std::string error;
    Write_Object_File_Bytes(f, bytes, error);
    return bytes;
}

// Loads the input into the manager as the script, adds it and links everything; when it is
// linked, gives it its stack and per-instance segment and answers true.
inline bool Load_Script_Run_Input(Script_Manager& manager, Script& script, const uint8_t* data,
                                  size_t size) {
    if (size < 1 || size > SCRIPT_RUN_INPUT_LIMIT) return false;
    bool bare = data[0] & 1;
    std::vector<uint8_t> image = bare ? Script_Run_Carrier((size - 1) & ~size_t(3))
                                      : std::vector<uint8_t>(data + 1, data + size);
    if (!script.Load_Image(&manager, image.data(), image.size())) return false;
    if (bare && script.Data->Code->Size)
        std::memcpy(script.Data->Code->Data, data + 1, script.Data->Code->Size);
    manager.Add_Script(&script);
    Link_All(manager);
    if (!script.linked) return false;
    Script_Data& d = *script.Data;
    Prepare_Script_Stack(d);
    if (d.Sdata_Size) d.Sdata_Segment = manager.New_Block(d.Sdata_Size);
    return true;
}

// The code offsets the target runs from, in order.
inline std::vector<uint32_t> Script_Run_Entries(const Script_Data& d) {
    std::vector<uint32_t> entries{0};
    for (const State_Record& s : d.States) entries.push_back(s.Entry);
    return entries;
}
