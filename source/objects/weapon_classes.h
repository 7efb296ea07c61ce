// The weapon classes the factory builds from the weapon keywords of the object definitions,
// by family: guns, beam weapons, launchers and melee weapons. The plain weapon serves the
// "Grenade" keyword.
#pragma once

#include "objects/gun_weapons.h"
#include "objects/launcher_weapons.h"
#include "objects/laser_weapons.h"
#include "objects/melee_weapons.h"
#include "objects/weapon.h"

using Grenade = Weapon;
