// The point lights that explosions and missiles carry: made in Projectile_Pool storage,
// following their object (with a reference of it) and handed to Main_Camera, which drops them
// once the object is no longer active.
#pragma once

class Scene_Object;

// Without a Main_Camera (or pool storage) no light is made.
void Add_Effect_Light(const char* name, Scene_Object* followed, float radius);
