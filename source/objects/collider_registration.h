// Registration of a fired object with the terrain's broad phase: the object is wrapped in a
// collision proxy from Collider_Pool, which goes into the terrain's collider list.
#pragma once

#include <cstdint>

class Hierarchy_Object;
class Terrain;

// Takes over the caller's reference to object (one for the proxy). With no terrain, or no
// storage for a proxy, the reference is released and nothing is registered.
void Register_Collider(Terrain* terrain, Hierarchy_Object* object, int moving, uint8_t tag);
