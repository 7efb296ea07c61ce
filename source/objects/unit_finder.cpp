/*
 * Searches the list from its head and returns the first active unit that matches, so among
 * duplicates the earliest wins. A null list or an empty name finds nothing, and a name longer than
 * UNIT_AI_NAME_SIZE never matches.
 */
#include "objects/unit_finder.h"

#include <cstring>

#include "objects/unit.h"

Script_Unit* Unit_List_Finder::Find_Unit(int32_t number) {
    if (!Units) return nullptr;
    for (List_Node* node = Units->Head; node; node = node->Next) {
        auto* unit = static_cast<Unit*>(node->Item);
        if (unit->Is_Active() && unit->Instance_Number == number) return unit;
    }
    return nullptr;
}

Script_Unit* Unit_List_Finder::Find_Unit(const char* name) {
    if (!Units || !name || !name[0]) return nullptr;
    for (List_Node* node = Units->Head; node; node = node->Next) {
        auto* unit = static_cast<Unit*>(node->Item);
        if (unit->Is_Active() && std::strncmp(unit->AI_Name, name, UNIT_AI_NAME_SIZE) == 0 &&
            (std::strlen(name) <= UNIT_AI_NAME_SIZE))
            return unit;
    }
    return nullptr;
}
