// The default drawing of a scene object. Mesh drawing lives with the view's polygon pipeline;
// until an object's class or that module provides it, an object draws nothing.
#include "render/scene_object.h"

int Scene_Object::Draw(const Matrix_4x3*, D3D_View*) { return 0; }
