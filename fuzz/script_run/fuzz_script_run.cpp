// Loads, links and runs arbitrary script code. The first byte chooses the form of the rest:
// even, a whole object file (the loader's checks apply); odd, bare code put into a loaded
// program after the loader's checks, so that the linker and the handlers meet code whose
// operands, branches and returns nobody checked.
#include <cstdint>
#include <cstring>
#include <vector>

#include "aisystem/script.h"
#include "aisystem/script_linker.h"
#include "aisystem/script_log.h"
#include "aisystem/script_manager.h"
#include "aisystem/script_runner.h"

namespace {

void Quiet(const std::string&) {}

// An object file of size zero bytes of code (NOPs), 64 bytes of globals, one state at 0, an
// import and a called function, so that code may reach every segment and record.
std::vector<uint8_t> Carrier(size_t code_size) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    Set_Debug_Output(Quiet);
    auto* manager = new Script_Manager();
    Set_Current_Script_Manager(manager);
    auto* script = new Script("FUZZ.O");
    bool bare = data[0] & 1;
    std::vector<uint8_t> image =
        bare ? Carrier((size - 1) & ~size_t(3)) : std::vector<uint8_t>(data + 1, data + size);
    if (script->Load_Image(manager, image.data(), image.size())) {
        if (bare && script->Data->Code->Size)
            std::memcpy(script->Data->Code->Data, data + 1, script->Data->Code->Size);
        manager->Add_Script(script);
        Link_All(*manager);
        if (script->linked) {
            Script_Data& d = *script->Data;
            Prepare_Script_Stack(d);
            if (d.Sdata_Size) d.Sdata_Segment = manager->New_Block(d.Sdata_Size);
            Run_Script_At(d, 0, 2000);
            for (const State_Record& s : d.States) Run_Script_At(d, s.Entry, 2000);
        }
    }
    script->Release();
    Set_Current_Script_Manager(nullptr);
    manager->Release();
    Current_Script_Data = nullptr;
    return 0;
}
