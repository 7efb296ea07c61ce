// The finder of the units that the script built-ins name: by instance number or by AI name,
// among the units of a list (the editor's placed objects).
#pragma once

#include "aisystem/script_unit.h"
#include "util/linked_list.h"

class Unit_List_Finder : public Script_Unit_Finder {
public:
    // units: a list of Unit pointers that outlives the finder (null finds nothing).
    explicit Unit_List_Finder(Linked_List* units) : Units(units) {}

    // The active unit of that instance number, or null.
    Script_Unit* Find_Unit(int32_t number) override;
    // The first active unit whose AI name is name (its first eight characters), or null.
    Script_Unit* Find_Unit(const char* name) override;

private:
    Linked_List* Units;
};
