/*
 * Makes a pooled point light only when there is a main camera to take it over.
 */
#include "objects/effect_light.h"

#include "render/camera.h"
#include "render/light.h"
#include "util/ref.h"

void Add_Effect_Light(const char* name, Scene_Object* followed, float radius) {
    if (!Main_Camera) return;
    if (auto* light = Pool_New<Point_Light>(Projectile_Pool, name, followed, radius, 0))
        Main_Camera->Add_Light(light);
}
