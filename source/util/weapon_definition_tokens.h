// How each Header keyword of a weapon definition (*.wpn) carries its value, which both the
// weapon's reader and the exporter's compiler follow when they read a Header entry.
#pragma once

#include "util/keyword_table.h"

// A word, a float, an int, or nothing after the keyword (Bare); None is an entry neither side
// acts on.
enum class Weapon_Header_Value { None, Word, Float, Int, Bare };

// The value kind of a Header keyword as the game reads it (Remote_Grenade_Weapon is Bare).
Weapon_Header_Value Weapon_Header_Value_Of(Keyword_Token token);
