// The lights that follow placed objects ("Light_Object" units): the record through which the
// Lights dialog edits one, the first light of the main camera that follows an object, and a new
// light made for an object from a record.
#pragma once

#include <cstdint>

class Point_Light;
class Scene_Object;

// A point light's colour, radius and parameter record, in the order the dialog edits them.
struct Light_Settings {
    uint8_t Red = 0, Green = 0, Blue = 0;
    float Radius = 0;
    float Intensity = 0;
    uint8_t Spotlight = 0;
    float Umbra = 0;     // degrees
    float Penumbra = 0;  // degrees
    uint8_t Animated = 0;
    float Start = 0, On = 0, Off = 0;  // seconds
    uint8_t Rotation = 0;
    float Spin = 0;  // degrees per second
};

// What a light made by the Lights dialog starts with: white, radius 25, full intensity, a cone
// of 45 to 46 degrees, not a spotlight, not animated, not turning.
Light_Settings New_Light_Settings();

// The first light of the main camera's list that follows the object, or null.
Point_Light* Find_Object_Light(const Scene_Object* object);
void Get_Light_Settings(Point_Light& light, Light_Settings& settings);
void Set_Light_Settings(const Light_Settings& settings, Point_Light& light);
// A new light "light" following the object with the settings (one reference for the caller).
Point_Light* Make_Object_Light(const Light_Settings& settings, Scene_Object* object);
