// Steps that the object and path brushes share with the brush framework: a camera-space step
// turned into a world step, and the mouse step that slides a brush over the ground.
#pragma once

#include "util/vector_3d.h"

class Brush;
class Camera;
class Terrain;

// The camera-space step (x, 0, z) turned by the camera's orientation into the world (the
// step as it is without a camera).
Vector_3D Camera_Step_To_World(const Camera* camera, double x, double z);

// When a mouse offset is not 0: the brush moves by 0.01 per pixel of the offsets along the
// camera's x and z, x and z stay within 0 .. 4,063 and the brush stands on the ground (on a
// space terrain as well). Answers whether it moved.
bool Slide_Brush_With_Mouse(Brush* brush, Terrain* terrain, const Camera* camera);
