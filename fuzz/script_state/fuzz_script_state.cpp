// Restores saved script state from arbitrary bytes into a loaded, set-up program. The first
// byte chooses the restore: even, the globals of every program (by name); odd, one instance's
// state flags and per-instance variables. A refused buffer must leave the program unchanged.
#include <cstdint>
#include <cstring>
#include <vector>

#include "aisystem/script.h"
#include "aisystem/script_manager.h"

namespace {

std::vector<uint8_t> Program() {
    Object_File f;
    f.Code.assign(8, 0);
    f.Data_Size = 64;
    f.Instance_Data_Size = 16;
    f.Strings = {"fuzz.c", "Shared", "Own"};
    f.Globals = {{1, 0, QMTYPE_INT}};
    f.Instance_Variables = {{2, 0, QMTYPE_INT}};
    f.States = {{0, 0, 0, 0, 0}, {0, 0, 5, 4, 0}};
    std::vector<uint8_t> bytes;
    std::string error;
    Write_Object_File_Bytes(f, bytes, error);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    auto* manager = new Script_Manager();
    Set_Current_Script_Manager(manager);
    auto* script = new Script("FUZZ.O");
    std::vector<uint8_t> image = Program();
    if (script->Load_Image(manager, image.data(), image.size())) {
        manager->Add_Script(script);
        script->linked = 1;
        script->Init_Runtime();
        std::vector<uint8_t> before, after;
        manager->Save_All_Data(before);
        script->Save_State(before);
        size_t used = data[0] & 1 ? script->Restore_State(data + 1, size - 1)
                                  : manager->Restore_All_Data(data + 1, size - 1);
        manager->Save_All_Data(after);
        script->Save_State(after);
        if (used == 0 && before != after)
            __builtin_trap();  // a refused restore changed the program
        if (used > size - 1) __builtin_trap();
    }
    script->Release();
    Set_Current_Script_Manager(nullptr);
    manager->Release();
    return 0;
}
