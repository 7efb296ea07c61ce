#include "aisystem/script_runner.h"

#include "aisystem/instruction.h"
#include "aisystem/opcode_table.h"
#include "aisystem/script_machine.h"

namespace {

// No instruction is longer than this: near the end of the code each one is measured before
// it runs, so that no handler reads past the code.
constexpr int64_t LONGEST_INSTRUCTION = 32;

}  // namespace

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
    const uint8_t* p = nullptr;
    if (data.Instruction_Pointer) {
        p = Enter_Code_Address(data.Instruction_Pointer);
        if (!p) Machine_Abort();
    }
    for (uint32_t calls = 0; p && calls < max_calls; ++calls) {
        int64_t room = Current_Code.end - p;
        const Opcode_Variant* variant = room >= 4 ? Linked_Variant(Get_U32(p)) : nullptr;
        if (!variant || (room < LONGEST_INSTRUCTION && variant->skip &&
                         !variant->skip(p + 4, Current_Code.end))) {
            p = Machine_Abort();
            break;
        }
        p = variant->handler(p + 4);
    }
    data.Instruction_Pointer = p ? Code_Address_Of(p) : 0;
    bool aborted = Current_Code.aborted;
    Current_Code = {};  // nothing outside a run may address the code it ran
    if (aborted) return Run_Outcome::Aborted;
    return p ? Run_Outcome::Suspended : Run_Outcome::Ended;
}

Run_Outcome Run_Script_At(Script_Data& data, uint32_t code_offset, uint32_t max_calls) {
    if (!data.Code || code_offset >= data.Code->Size) {
        data.Run_Status = SCRIPT_ABORT;
        return Run_Outcome::Aborted;
    }
    data.Instruction_Pointer = data.Code_Base() + code_offset;
    return Run_Script_Code(data, max_calls);
}
