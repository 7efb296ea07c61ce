#include "objects/weapon_factory.h"

#include "objects/unit.h"
#include "objects/weapon.h"
#include "util/directory_cache.h"
#include "util/fileio.h"
#include "util/keyword_tables.h"

bool Is_Weapon_Class_Token(Keyword_Token token) {
    switch (token) {
    case OBJECT_TOKEN_LIGHT_AUTO_CANON:
    case OBJECT_TOKEN_MISSILE_LAUNCHER:
    case OBJECT_TOKEN_LIGHT_MACHINE_GUN:
    case OBJECT_TOKEN_HEAVY_MACHINE_GUN:
    case OBJECT_TOKEN_LASER_CANON:
    case OBJECT_TOKEN_SNIPER_LASER_CANON:
    case OBJECT_TOKEN_HEAVY_LASER_CANON:
    case OBJECT_TOKEN_SWARM_MISSILE_LAUNCHER:
    case OBJECT_TOKEN_GUIDED_MISSILE_LAUNCHER:
    case OBJECT_TOKEN_MORTAR_LAUNCHER:
    case OBJECT_TOKEN_GUIDED_MORTAR_LAUNCHER:
    case OBJECT_TOKEN_GATLING_LASER_CANON:
    case OBJECT_TOKEN_RAIL_GUN:
    case OBJECT_TOKEN_GRENADE:
    case OBJECT_TOKEN_HAND_HAND:
    case OBJECT_TOKEN_SWORD:
    case OBJECT_TOKEN_BATTLE_AXE:
    case OBJECT_TOKEN_PARTICLE_ACCELERATOR: return true;
    default: return false;
    }
}

// Every class is built as the plain weapon: the classes' own definitions, aiming and firing are
// not part of the weapons yet, so a weapon reads no definition file.
Weapon* Weapon_Factory(Unit* unit, Keyword_Token token, const char* definition_file) {
    if (!Is_Weapon_Class_Token(token)) return nullptr;
    const char* name = definition_file;
    if (token != OBJECT_TOKEN_HAND_HAND && Object_Directory)
        name = Join_Path(Object_Directory->Directory(), definition_file);
    auto* weapon = new (std::nothrow) Weapon(name, unit);
    if (!weapon) return nullptr;
    weapon->List_Position = 0;
    weapon->Weapon_Token = token;
    weapon->Owner_Instance = unit->Instance_Number;
    weapon->Serial = unit->Weapon_Serial++;
    return weapon;
}
