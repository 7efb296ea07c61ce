/*
 * Answers terrain questions from Current_Terrain, treating a missing terrain as not space and as
 * having no outside.
 */
#include "objects/projectile_terrain.h"

#include "terrain/terrain.h"

bool On_Space_Terrain() { return Current_Terrain && Current_Terrain->Space; }

bool Outside_Current_Terrain(double x, double z) {
    if (!Current_Terrain || !Current_Terrain->Terrain_Zone) return false;
    const Zone* zone = Current_Terrain->Terrain_Zone;
    return zone->Patch_Index(float(x), float(z)) == zone->Sentinel_Index;
}
