/*
 * Copies light parameters between a point light and the plain record a dialog can edit, and finds
 * or makes the light that follows a given object. The light is sought through the main camera's
 * list, so one that is not in that list is not found. The two copying functions mirror each other
 * field by field, and a new field must be added to both.
 */
#include "Landshaper/object_lights.h"

#include "render/camera.h"
#include "render/light.h"

Light_Settings New_Light_Settings() {
    // Fields not set below keep the record's zeros, so the light starts steady and is no
    // spotlight.
    Light_Settings settings;
    settings.Red = settings.Green = settings.Blue = 255;
    settings.Radius = 25.0f;
    settings.Intensity = 1.0f;
    settings.Umbra = 45.0f;
    settings.Penumbra = 46.0f;
    return settings;
}

Point_Light* Find_Object_Light(const Scene_Object* object) {
    if (!Main_Camera || !object) return nullptr;
    for (int i = 0; i < Main_Camera->Light_Count; ++i) {
        // The camera's list may hold other kinds of light; the cast gives null for those and they
        // are passed over.
        auto* light = dynamic_cast<Point_Light*>(Main_Camera->Lights[i]);
        if (light && light->Followed == object) return light;
    }
    return nullptr;
}

void Get_Light_Settings(Point_Light& light, Light_Settings& settings) {
    settings.Red = light.Red;
    settings.Green = light.Green;
    settings.Blue = light.Blue;
    settings.Radius = float(light.Get_Radius());
    settings.Intensity = light.Intensity;
    settings.Spotlight = light.Spotlight;
    settings.Umbra = light.Umbra;
    settings.Penumbra = light.Penumbra;
    settings.Animated = light.Animated;
    settings.Start = light.Start_Time;
    settings.On = light.On_Time;
    settings.Off = light.Off_Time;
    settings.Rotation = light.Rotation;
    settings.Spin = light.Spin;
}

void Set_Light_Settings(const Light_Settings& settings, Point_Light& light) {
    // Colour and radius go through the light's setters, while the other values are stored
    // directly, without a range check here.
    light.Set_Colour(settings.Red, settings.Green, settings.Blue);
    light.Set_Radius(settings.Radius);
    light.Intensity = settings.Intensity;
    light.Spotlight = settings.Spotlight;
    light.Umbra = settings.Umbra;
    light.Penumbra = settings.Penumbra;
    light.Animated = settings.Animated;
    light.Start_Time = settings.Start;
    light.On_Time = settings.On;
    light.Off_Time = settings.Off;
    light.Rotation = settings.Rotation;
    light.Spin = settings.Spin;
}

Point_Light* Make_Object_Light(const Light_Settings& settings, Scene_Object* object) {
    auto* light = new Point_Light("light", object, settings.Radius, 0);
    light->Set_Colour(settings.Red, settings.Green, settings.Blue);
    return light;
}
