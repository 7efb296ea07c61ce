/*
 * Defines the two hook pointers, null until a debugger installs them.
 */
#include "aisystem/script_debug_hooks.h"

Script_Line_Hook Line_Hook = nullptr;
Script_Operand_Hook Operand_Hook = nullptr;
