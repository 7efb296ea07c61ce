/*
 * Maps a Header keyword token to the kind of value that follows it, in one switch without state,
 * so that callers can pick the matching read.
 */
#include "util/weapon_definition_tokens.h"

#include "util/keyword_tables.h"

Weapon_Header_Value Weapon_Header_Value_Of(Keyword_Token token) {
    switch (token) {
    case WEAPON_TOKEN_POF:
    case WEAPON_TOKEN_FIRING_SOUND:
    case WEAPON_TOKEN_BULLET_SOUND:
    case WEAPON_TOKEN_EMPTY_SOUND:
    case WEAPON_TOKEN_DAMAGED_SOUND:
    case WEAPON_TOKEN_WEAPON_NAME: return Weapon_Header_Value::Word;
    // These are read as floats even where a definition writes a whole number.
    case WEAPON_TOKEN_NEXT_ROUND_TIME:
    case WEAPON_TOKEN_BULLET_VELOCITY:
    case WEAPON_TOKEN_MIN_RANGE:
    case WEAPON_TOKEN_MAX_RANGE:
    case WEAPON_TOKEN_NEXT_BURST:
    case WEAPON_TOKEN_DAMAGES:
    case WEAPON_TOKEN_COLLATERAL_RADIUS:
    case WEAPON_TOKEN_MORTAR_ANGLE: return Weapon_Header_Value::Float;
    case WEAPON_TOKEN_BURST:
    case WEAPON_TOKEN_AMMUNITION:
    case WEAPON_TOKEN_RETICLE:
    case WEAPON_TOKEN_TRAIL_EFFECT:
    case WEAPON_TOKEN_FLASH_EFFECT:
    case WEAPON_TOKEN_AUTO_BURST: return Weapon_Header_Value::Int;
    // The keyword's presence is the whole entry; reading a value here would consume the next
    // keyword.
    case WEAPON_TOKEN_TWO_HANDED_WEAPON:
    case WEAPON_TOKEN_MELEE_WEAPON:
    case WEAPON_TOKEN_GRENADE_WEAPON:
    case WEAPON_TOKEN_HAY_WIRE_GRENADE_WEAPON:
    case WEAPON_TOKEN_REMOTE_GRENADE_WEAPON: return Weapon_Header_Value::Bare;
    // A new keyword also lands here until it gets a case above.
    default: return Weapon_Header_Value::None;  // Smoke_Grenade_Weapon and the other keywords
    }
}
