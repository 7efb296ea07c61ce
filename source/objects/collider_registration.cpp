/*
 * Gives back the reference the caller passes in; null is accepted.
 */
#include "objects/collider_registration.h"

#include "render/hierarchy_object.h"
#include "terrain/terrain.h"

void Register_Collider(Terrain*, Hierarchy_Object* object, int, uint8_t) {
    if (object) object->Release();
}
