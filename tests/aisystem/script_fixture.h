// A temporary target directory with object files and a manager that loads from it.
#pragma once

#include <memory>
#include <string>

#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "object_fixture.h"
#include "support/temp_dir.h"

struct Script_Fixture {
    test_support::Temp_Dir dir;
    Script_Manager* manager = new Script_Manager();

    Script_Fixture() {
        manager->Set_Target_Path(dir.path().c_str());
        Set_Current_Script_Manager(manager);
    }
    ~Script_Fixture() {
        Set_Current_Script_Manager(nullptr);
        if (manager) manager->Release();
    }
    void Put(const std::string& file_name, const std::vector<uint8_t>& bytes) const {
        dir.write(file_name, std::string(bytes.begin(), bytes.end()));
    }
    void Put(const std::string& file_name, const Object_File& f) const {
        std::vector<uint8_t> bytes;
        std::string error;
        Write_Object_File_Bytes(f, bytes, error);
        Put(file_name, bytes);
    }
    // A new Script loaded into the manager and added to it; the fixture's reference is
    // released, so the manager holds the only one.
    Script* Load_And_Add(const char* name) const {
        Script* s = new Script(name);
        s->Load_Into(manager);
        manager->Add_Script(s);
        s->Release();
        return s;
    }
};
