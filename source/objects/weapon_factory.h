// The weapon factory: the weapon of a class keyword of the object definitions, built for a unit
// from a weapon definition file.
#pragma once

#include "util/keyword_table.h"

class Unit;
class Weapon;

// The weapon of the class that token names, owned by unit (one reference for the caller), or
// null for a token that names no weapon class. The weapon is named by the definition file
// joined to the objects directory, numbered from the unit's weapon serial counter, which grows
// by one.
Weapon* Weapon_Factory(Unit* unit, Keyword_Token token, const char* definition_file);

// Whether a weapon keyword token names a class the factory builds.
bool Is_Weapon_Class_Token(Keyword_Token token);
