/*
 * Builds weapons from one table whose rows pair a keyword token with a code, a maker and the
 * settings applied after construction. Both entry points look up the row, fill a Weapon_Source and
 * finish in Build, which constructs the weapon, applies the settings and stamps its position,
 * token, owner and serial. An unknown token gives null before anything is built. The random
 * generator keeps one state for all callers, with no lock around it.
 */
#include "objects/weapon_factory.h"

#include <new>

#include "objects/unit.h"
#include "objects/weapon_classes.h"
#include "util/directory_cache.h"
#include "util/keyword_tables.h"

namespace {

uint32_t Random_State = WEAPON_RANDOM_START;

// Lies below bit 14, where the damage number starts, so adding it leaves the amount alone.
constexpr uint32_t DAMAGE_GUN = 0x20;
constexpr uint16_t LIGHT_GUN_SMOKE_COUNT = 4;
constexpr uint16_t HEAVY_GUN_SMOKE_COUNT = 7;
constexpr float GUN_SMOKE_VALUES[3] = {0.8f, 0.2f, 0.3f};

// Where a weapon reads its definition from.
struct Weapon_Source {
    // The definition file for a weapon read by name, or the class code for one built by index.
    const char* Name;
    const Compiled_Weapon_Definition* Compiled;
    const char* Directory;
};

// Serves the classes whose constructor takes exactly these four arguments; the plain weapon and
// the plain launcher need a flag as well and have makers of their own. A failed allocation gives
// null, which Build passes on.
template <class Class>
Weapon* Make(const Weapon_Source& source, Unit* unit) {
    return new (std::nothrow) Class(source.Name, unit, source.Compiled, source.Directory);
}

Weapon* Make_Plain(const Weapon_Source& source, Unit* unit) {
    return new (std::nothrow) Weapon(source.Name, unit, source.Compiled, 0, source.Directory);
}

Weapon* Make_Launcher(const Weapon_Source& source, Unit* unit) {
    return new (std::nothrow)
        MissileLauncher(source.Name, unit, source.Compiled, 0, source.Directory);
}

Weapon* Make_Hand(const Weapon_Source& source, Unit* unit) {
    return new (std::nothrow) HandHand(source.Name, unit);
}

// The auto canon chooses between tables 2 and 3, the machine guns between 0 and 1.
void Set_Gun_Smoke(Weapon& weapon, uint16_t count, int table_if_set, int table_otherwise) {
    weapon.Damage |= DAMAGE_GUN;
    weapon.Smoke_Count = count;
    weapon.Choose_Smoke_Table(table_if_set, table_otherwise);
}

void Set_Machine_Gun_Smoke(Weapon& weapon, uint16_t count) {
    Set_Gun_Smoke(weapon, count, 0, 1);
    for (int i = 0; i < 3; ++i) weapon.Smoke_Values[i] = GUN_SMOKE_VALUES[i];
}

// The settings the factory makes after a class's constructor.
void Settings_None(Weapon&) {}
void Settings_Auto_Canon(Weapon& weapon) { Set_Gun_Smoke(weapon, LIGHT_GUN_SMOKE_COUNT, 2, 3); }
void Settings_Light_Gun(Weapon& weapon) { Set_Machine_Gun_Smoke(weapon, LIGHT_GUN_SMOKE_COUNT); }
void Settings_Heavy_Gun(Weapon& weapon) {
    Set_Machine_Gun_Smoke(weapon, HEAVY_GUN_SMOKE_COUNT);
    // The cast holds because only the HeavyMachineGun row uses this function; no other class may
    // be given it.
    static_cast<HeavyMachineGun&>(weapon).Set_Up_Barrel();
}
void Settings_Guided_Mortar(Weapon& weapon) { weapon.Reticle = RETICLE_LOCK_B; }

struct Weapon_Class {
    Keyword_Token Token;
    // Not unique: two rows share "LMG", so a code cannot be turned back into a token.
    const char* Code;
    Weapon* (*Make)(const Weapon_Source&, Unit*);
    void (*Settings)(Weapon&);
};

// The classes by keyword token; 331 (ArtilleryStrikeLaserCanon) has none.
const Weapon_Class Weapon_Classes[] = {
    {OBJECT_TOKEN_LIGHT_AUTO_CANON, "LAC", Make<LightAutoCanon>, Settings_Auto_Canon},
    {OBJECT_TOKEN_MISSILE_LAUNCHER, "ML", Make_Launcher, Settings_None},
    {OBJECT_TOKEN_LIGHT_MACHINE_GUN, "LMG", Make<LightMachineGun>, Settings_Light_Gun},
    {OBJECT_TOKEN_HEAVY_MACHINE_GUN, "HMG", Make<HeavyMachineGun>, Settings_Heavy_Gun},
    {OBJECT_TOKEN_LASER_CANON, "LC", Make<LaserCanon>, Settings_None},
    {OBJECT_TOKEN_SNIPER_LASER_CANON, "SLC", Make<SniperLaserCanon>, Settings_None},
    {OBJECT_TOKEN_HEAVY_LASER_CANON, "HLC", Make<HeavyLaserCanon>, Settings_None},
    {OBJECT_TOKEN_SWARM_MISSILE_LAUNCHER, "SML", Make<SwarmMissileLauncher>, Settings_None},
    {OBJECT_TOKEN_GUIDED_MISSILE_LAUNCHER, "GML", Make<GuidedMissileLauncher>, Settings_None},
    {OBJECT_TOKEN_MORTAR_LAUNCHER, "MRL", Make<MortarLauncher>, Settings_None},
    {OBJECT_TOKEN_GUIDED_MORTAR_LAUNCHER, "GMRL", Make<GuidedMortarLauncher>,
     Settings_Guided_Mortar},
    {OBJECT_TOKEN_GATLING_LASER_CANON, "GLC", Make<GatlingLaserCanon>, Settings_None},
    {OBJECT_TOKEN_RAIL_GUN, "RG", Make<RailGun>, Settings_None},
    {OBJECT_TOKEN_GRENADE, "GRE", Make_Plain, Settings_None},
    {OBJECT_TOKEN_HAND_HAND, "Hand", Make_Hand, Settings_None},
    {OBJECT_TOKEN_SWORD, "STRM", Make<Sword>, Settings_None},
    {OBJECT_TOKEN_BATTLE_AXE, "AXE", Make<BattleAxe>, Settings_None},
    {OBJECT_TOKEN_PARTICLE_ACCELERATOR, "LMG", Make<Particle_Accelerator>, Settings_None},
};

// The answer points into the constant table, so it stays valid and is not to be freed.
const Weapon_Class* Find_Class(Keyword_Token token) {
    for (const Weapon_Class& row : Weapon_Classes)
        if (row.Token == token) return &row;
    return nullptr;
}

// unit must not be null, since its instance number and serial counter are used here.
Weapon* Build(const Weapon_Class& row, Unit* unit, const Weapon_Source& source,
              int32_t list_position) {
    Weapon* weapon = row.Make(source, unit);
    if (!weapon) return nullptr;
    // Runs after the constructor, so a setting such as the guided mortar's reticle replaces what
    // the constructor left.
    row.Settings(*weapon);
    weapon->List_Position = list_position;
    weapon->Weapon_Token = row.Token;
    weapon->Owner_Instance = unit->Instance_Number;
    // The weapon takes the old count. A failed allocation has returned before this and uses up no
    // number.
    weapon->Serial = unit->Weapon_Serial++;
    return weapon;
}

}  // namespace

bool Is_Weapon_Class_Token(Keyword_Token token) { return Find_Class(token) != nullptr; }

const char* Weapon_Class_Code(Keyword_Token token) {
    const Weapon_Class* row = Find_Class(token);
    return row ? row->Code : nullptr;
}

Weapon* Weapon_Factory(Unit* unit, Keyword_Token token, const char* definition_file) {
    const Weapon_Class* row = Find_Class(token);
    if (!row) return nullptr;
    Weapon_Source source{definition_file, nullptr, nullptr};
    // The hand gets no directory, and neither does a weapon built while Object_Directory is null.
    if (token != OBJECT_TOKEN_HAND_HAND && Object_Directory)
        source.Directory = Object_Directory->Directory();
    return Build(*row, unit, source, 0);
}

Weapon* Weapon_Factory_By_Index(Unit* unit, Keyword_Token token,
                                const Compiled_Weapon_Definition* definitions, int count,
                                int index) {
    const Weapon_Class* row = Find_Class(token);
    if (!row) return nullptr;
    int entry = index < 0 ? 0 : index;
    // An index past the count or an entry without data leaves this null, which sends the weapon to
    // its text file.
    const Compiled_Weapon_Definition* compiled =
        definitions && entry < count && definitions[entry].Data ? &definitions[entry] : nullptr;
    Weapon_Source source{row->Code, compiled, nullptr};
    // Index 0 or below gives position 0, index 1 gives 2 and index 2 gives 3; position 1 is not
    // used.
    return Build(*row, unit, source, index > 0 ? index + 1 : 0);
}

uint32_t Weapon_Random() {
    // Sixteen steps replace all of the low 16 bits. The first step from 0xACDC3494 has bit 30
    // clear and bit 29 set, so a 1 is shifted in, giving 0x59B86929.
    for (int step = 0; step < 16; ++step)
        Random_State = (Random_State << 1) | (((Random_State >> 30) ^ (Random_State >> 29)) & 1);
    return Random_State;
}

// A state of 0 shifts in only zeros, so the generator would then answer 0 for good.
void Set_Weapon_Random_State(uint32_t state) { Random_State = state; }
