// The weapon factory: the weapon of a class keyword of the object definitions, built for a unit
// from a weapon definition file, or from the compiled definitions of the binary world when a
// unit rebuilds its weapons; and the weapons' own random generator.
#pragma once

#include <cstdint>

#include "util/keyword_table.h"

class Unit;
class Weapon;
struct Compiled_Weapon_Definition;

// The weapon of the class that token names, owned by unit (one reference for the caller), or
// null for a token that names no weapon class. The weapon reads the definition file inside the
// objects directory and is named by that path (the hand reads nothing and is named by the file
// as given); it is numbered from the unit's weapon serial counter, which grows by one.
Weapon* Weapon_Factory(Unit* unit, Keyword_Token token, const char* definition_file);

// The same from the compiled definition at index of the count given (a negative index counts
// as 0). The weapon is named by its class code; without a definition there (a null entry or an
// index beyond the count) it reads the text file named by its code instead.
Weapon* Weapon_Factory_By_Index(Unit* unit, Keyword_Token token,
                                const Compiled_Weapon_Definition* definitions, int count,
                                int index);

// Whether a weapon keyword token names a class the factory builds.
bool Is_Weapon_Class_Token(Keyword_Token token);
// The code a weapon of that class is named by when built by index; null for no class.
const char* Weapon_Class_Code(Keyword_Token token);

// The weapons' 32-bit shift-register generator: 16 steps of s := (s << 1) | (bit 30 xor bit 29)
// per call, answering the new state; callers use its low 16 bits. It starts at 0xACDC3494.
uint32_t Weapon_Random();
constexpr uint32_t WEAPON_RANDOM_START = 0xACDC3494u;
// The bit of a Weapon_Random value that chooses a gun's muzzle-smoke table.
constexpr uint32_t WEAPON_RANDOM_SMOKE_BIT = 0x8000u;
// The state, for tests that replay a sequence.
void Set_Weapon_Random_State(uint32_t state);
