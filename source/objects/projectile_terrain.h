// The terrain tests the projectiles and effects share: whether the world is a space terrain
// (no gravity, no water, no ground lowering), and whether a point lies outside the terrain.
#pragma once

// True on a space terrain; false without a current terrain.
bool On_Space_Terrain();
// True when the point's patch is the zone's sentinel (the point lies outside the terrain);
// false without a current terrain or zone.
bool Outside_Current_Terrain(double x, double z);
