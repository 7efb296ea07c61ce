// Reading a script project file into a manager.
#include "aisystem/script.h"
#include "aisystem/script_manager.h"

int Script_Manager::Load() { return 0; }
