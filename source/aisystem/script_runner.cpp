/*
 * Runs script code by following a chain of entries: each handler returns the next entry, and null
 * stops the loop. The instruction pointer carries the position between calls, so a suspended run
 * continues when Run_Script_Code is called again.
 */
#include "aisystem/script_runner.h"

#include "aisystem/script_machine.h"

void Prepare_Script_Stack(Script_Data& data) {
    data.Stack.assign(SCRIPT_STACK_SIZE, 0);
    data.Stack_Size = SCRIPT_STACK_SIZE;
    data.Stack_Top = 0;
    data.Frame = 0;
    data.Staged_Bytes = 0;
    data.Staged_Sizes.clear();
}

Run_Outcome Run_Script_Code(Script_Data& data, uint32_t max_calls) {
    Current_Script_Data = &data;
    Current_Code = {};
    const Code_Entry* entry = nullptr;
    // A zero pointer means nothing is pending: no handler is called.
    if (data.Instruction_Pointer) {
        entry = Enter_Code_Address(data.Instruction_Pointer);
        if (!entry) Machine_Abort();
    }
    for (uint32_t calls = 0; entry && calls < max_calls; ++calls) entry = entry->Handler(*entry);
    data.Instruction_Pointer = entry ? Code_Address_Of(*entry) : 0;
    // Read before the reset below, which would wipe the flag.
    bool aborted = Current_Code.aborted;
    Current_Code = {};  // nothing outside a run may address the code it ran
    if (aborted) return Run_Outcome::Aborted;
    return entry ? Run_Outcome::Suspended : Run_Outcome::Ended;
}

Run_Outcome Run_Script_At(Script_Data& data, uint32_t code_offset, uint32_t max_calls) {
    // Refused before the instruction pointer is touched, so a pending position survives.
    if (!data.Code || code_offset >= data.Code->Size) {
        data.Run_Status = SCRIPT_ABORT;
        return Run_Outcome::Aborted;
    }
    data.Instruction_Pointer = data.Code_Base() + code_offset;
    return Run_Script_Code(data, max_calls);
}
