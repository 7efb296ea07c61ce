// Until the built-in table is part of this library, a new manager starts with no built-ins.
#include "aisystem/script_manager.h"

void Register_Builtins(Script_Manager*) {}
