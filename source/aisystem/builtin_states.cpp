// The built-ins that change the state flags of the running program.
#include "aisystem/builtin_handlers.h"
#include "aisystem/script.h"

namespace {

// The running program's state of the number argument, or null (numbers outside 0..63 and
// numbers without a state).
State_Record* Argument_State(Builtin_Arguments& args) {
    int32_t number = Pop_Int_Arg(args);
    return Current_Script_Data ? Current_Script_Data->Get_State(number) : nullptr;
}

void Change_Flags(Builtin_Arguments args, uint8_t set, uint8_t clear) {
    if (State_Record* state = Argument_State(args))
        state->Flags = uint8_t((state->Flags & ~clear) | set);
}

}  // namespace

void Builtin_Enable_State(Builtin_Arguments args, Typed_Value*) {
    Change_Flags(args, STATE_ENABLED, 0);
}
void Builtin_Disable_State(Builtin_Arguments args, Typed_Value*) {
    Change_Flags(args, 0, STATE_ENABLED);
}
void Builtin_Auto_Ignore(Builtin_Arguments args, Typed_Value*) {
    Change_Flags(args, 0, STATE_AUTO_BREAK | STATE_AUTO_ABORT);
}
void Builtin_Auto_Break(Builtin_Arguments args, Typed_Value*) {
    Change_Flags(args, STATE_AUTO_BREAK, 0);
}
void Builtin_Auto_Abort(Builtin_Arguments args, Typed_Value*) {
    Change_Flags(args, STATE_AUTO_ABORT, 0);
}
