// The default drawing and collision of a scene object. Mesh drawing and collision testing live
// with the view's polygon pipeline; until an object's class or that module provides them, an
// object draws nothing and is never hit.
#include "render/scene_object.h"

int Scene_Object::Draw(const Matrix_4x3*, D3D_View*) { return 0; }

bool Scene_Object::Collide(Collision_Query*, double*) { return false; }
