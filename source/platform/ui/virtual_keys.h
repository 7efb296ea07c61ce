// Names of the virtual-key codes (keyboard.h), as session scripts and transcripts write them.
#pragma once

#include "platform/keyboard.h"

// The code for a name such as "F8", "RETURN", "VK_ADD", "A" or "0x41"; -1 when unknown.
int Virtual_Key_From_Name(const char* name);
// The name of a code ("F8", "A", "ADD"), or the hexadecimal number when it has none.
const char* Virtual_Key_Name(int code);
