// Where a source-level debugger and a watch window follow a running program. The runtime only
// calls these hooks; the IDE installs them when it attaches a debugger, and the editor never
// does, so a program without a debugger runs exactly as before.
#pragma once

#include <cstdint>

class Script_Data;

// Called by the LINENO handler with the program whose code holds the instruction and a pointer
// to its position word (line in the low half, module string index in the high half), only
// while that program has a debugger attached.
using Script_Line_Hook = void (*)(Script_Data& program, const uint8_t* position);
// Called on every memory operand the machine resolves, so that an open watch window follows
// the program.
using Script_Operand_Hook = void (*)();

extern Script_Line_Hook Line_Hook;
extern Script_Operand_Hook Operand_Hook;
