// Reading the arguments of a built-in function call from the script stack. The arguments of a
// call lie just below the argument pointer, the last one nearest; each reader steps downwards.
// Nothing is read below the stack start: a missing argument reads as zero (an empty string).
#pragma once

#include <cstdint>

struct Script_Vector {
    float x = 0, y = 0, z = 0;
};

struct Builtin_Arguments {
    const uint8_t* next = nullptr;         // one past the nearest unread argument
    const uint8_t* stack_start = nullptr;  // lowest byte an argument may occupy
};

// The 4 bytes below the cursor as raw bits, an int or a float.
uint32_t Pop_Scalar_Arg(Builtin_Arguments& args);
int32_t Pop_Int_Arg(Builtin_Arguments& args);
float Pop_Float_Arg(Builtin_Arguments& args);
// The 12 bytes below the cursor as x, y, z (x lowest).
Script_Vector Pop_Vector_Arg(Builtin_Arguments& args);
// A 4-byte string index whose low 16 bits name a master string of the current script manager;
// the interned text, or "" when the argument or the string is missing.
const char* Pop_String_Arg(Builtin_Arguments& args);
