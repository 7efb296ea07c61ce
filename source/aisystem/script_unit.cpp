/*
 * Forwards unit lookups to the one installed finder, held as a plain pointer that is not deleted
 * here; without a finder, lookups give null.
 */
#include "aisystem/script_unit.h"

Script_Unit* Current_Script_Unit = nullptr;

namespace {
Script_Unit_Finder* installed_finder = nullptr;
}

void Set_Script_Unit_Finder(Script_Unit_Finder* finder) { installed_finder = finder; }

Script_Unit* Find_Unit(int32_t number) {
    return installed_finder ? installed_finder->Find_Unit(number) : nullptr;
}

Script_Unit* Find_Unit(const char* name) {
    return installed_finder && name ? installed_finder->Find_Unit(name) : nullptr;
}
