// Runs linked script code: the smallest execution loop, which the run-time set-up and the
// state scheduler build on. It calls the handler of each instruction in turn on one program's
// Script_Data until the code ends, the run is aborted or the call budget is used up.
#pragma once

#include <cstdint>

#include "aisystem/script.h"

enum class Run_Outcome : uint8_t {
    Ended,      // the code returned from its outermost function
    Suspended,  // the call budget was used up; the instruction pointer holds where it stopped
    Aborted,    // an instruction was refused; the run status is SCRIPT_ABORT
};

// Gives a program's instance its stack (SCRIPT_STACK_SIZE zero bytes; top, frame and staged
// bytes 0).
void Prepare_Script_Stack(Script_Data& data);

// Runs data from its instruction pointer (a script address) for at most max_calls handler
// calls. Current_Script_Data is data while it runs. The instruction pointer is 0 afterwards
// unless the run was suspended.
Run_Outcome Run_Script_Code(Script_Data& data, uint32_t max_calls);

// Starts a run at the code offset of data's own code, then runs as above; an offset outside the
// code is refused (SCRIPT_ABORT).
Run_Outcome Run_Script_At(Script_Data& data, uint32_t code_offset, uint32_t max_calls);
