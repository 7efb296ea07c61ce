// Loads, links and runs arbitrary script code (script_run_input.h says how the input is read).
#include <cstdint>

#include "aisystem/script_log.h"
#include "script_run_input.h"

namespace {

// Each input gets its own manager and script, and its code runs only once loaded and linked; this
// sink discards the debug output meanwhile.
void Quiet(const std::string&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > SCRIPT_RUN_INPUT_LIMIT) return 0;
    Set_Debug_Output(Quiet);
    auto* manager = new Script_Manager();
    Set_Current_Script_Manager(manager);
    auto* script = new Script("FUZZ.O");
    if (Load_Script_Run_Input(*manager, *script, data, size))
        for (uint32_t entry : Script_Run_Entries(*script->Data))
            Run_Script_At(*script->Data, entry, SCRIPT_RUN_CALLS);
    script->Release();
    Set_Current_Script_Manager(nullptr);
    manager->Release();
    // This global outlives the call, so it is cleared to keep the next input from starting with a
    // stale pointer.
    Current_Script_Data = nullptr;
    return 0;
}
