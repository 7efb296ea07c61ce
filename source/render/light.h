// Lights that colour vertices in software: the two shared directional lights ("Sun", and
// "NightVision" that replaces it under night vision) that set every vertex's base colour, and
// point lights with a radius that only add to it, both for mesh normals (through light
// accumulators) and for the terrain's already-transformed vertices (into packed colours).
// Colours are on a 0..255 scale: a factor of 1.0 on a colour byte of 255 gives 255.
#pragma once

#include <cstdint>

#include "render/scene_object.h"
#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

class Mesh;

// One mesh normal's colour as the lights add it up; Camera::Light_Vertices then packs red, green
// and blue into the first word as 0xFFRRGGBB (read it with Packed_Colour).
struct Light_Accumulator {
    float Red, Green, Blue;
    uint32_t Specular;  // 0xAARRGGBB

    uint32_t Packed_Colour() const;
    void Set_Packed_Colour(uint32_t colour);
};

// Set from the camera before it lights a mesh; nothing in this system turns it on.
extern uint8_t Night_Vision_Flag;
// On while an object that wants specular light is drawn; cleared at the end of every scene.
extern uint8_t Specular_Switch;

// The world matrix of the object a light follows: for a frame of a model its frame matrix up to
// its root, for any other object its own matrix. Tests may install a function of their own.
using Followed_Matrix_Function = void (*)(Scene_Object* object, Matrix_4x3& out);
extern Followed_Matrix_Function Followed_World_Matrix;

class Light : public Scene_Object {
public:
    ~Light() override;

    // Without a followed object, or while it is active, true; otherwise the light deactivates
    // itself and answers false (its camera then drops it).
    bool Is_Active() const override;

    // Adds into packed 0xAARRGGBB colours (byte 16 of each 32-byte vertex, whose first three
    // floats are still world x, y, z); the normal of vertex i is normals[indices[i] & mask];
    // (x, y, z, r) bounds the vertices.
    virtual void Light_TL_Vertices(void* vertices, const float* normals,
                                   const uint16_t* normal_indices, uint32_t mask, double x,
                                   double y, double z, double r, int count, uint8_t per_vertex) = 0;
    // Lights one accumulator per mesh normal; eye is the eye in the object's own coordinates.
    virtual void Light_Vertices(const Mesh* mesh, const Matrix_4x3* to_world, const float eye[3],
                                Light_Accumulator* accumulators, int unused, uint8_t light_flag,
                                uint8_t per_vertex) = 0;
    // The enabled flag here.
    virtual bool Reaches_Sphere(double x, double y, double z, double r);
    virtual void Set_Ambient(double factor);
    virtual void Set_Diffuse(double factor);
    virtual double Get_Ambient();
    virtual double Get_Diffuse();
    virtual void Set_Radius(float radius);
    virtual double Get_Radius();
    virtual void Set_Value_B(double value);
    virtual double Get_Value_B();

    void Set_Colour(uint8_t red, uint8_t green, uint8_t blue);

    uint8_t Enabled = 1;
    // Stored in this order; every interface takes and gives red, green, blue.
    uint8_t Red = 255;
    uint8_t Blue = 255;
    uint8_t Green = 255;
    Scene_Object* Followed = nullptr;  // a point light holds one reference
    float* Parameter_Block = nullptr;  // a point light's intensity field
    Vector_3D World_Position;          // cached by the camera for lights that reach the view

protected:
    explicit Light(const char* name) : Scene_Object(name, 0) {}
};

// The Sun and NightVision: a direction and ambient and diffuse colours.
class Directional_Light : public Light {
public:
    // Enabled, white, following nothing.
    explicit Directional_Light(const char* name) : Light(name) {}

    void Light_TL_Vertices(void* vertices, const float* normals, const uint16_t* normal_indices,
                           uint32_t mask, double x, double y, double z, double r, int count,
                           uint8_t per_vertex) override;
    // Writes every accumulator: the base colour of the mesh.
    void Light_Vertices(const Mesh* mesh, const Matrix_4x3* to_world, const float eye[3],
                        Light_Accumulator* accumulators, int unused, uint8_t light_flag,
                        uint8_t per_vertex) override;
    // Store the factor and multiply the colour bytes by it.
    void Set_Ambient(double factor) override;
    void Set_Diffuse(double factor) override;
    double Get_Ambient() override;
    double Get_Diffuse() override;

    float Ambient[3] = {0, 0, 0};  // red, green, blue
    float Diffuse[3] = {0, 0, 0};
    Vector_3D Direction;  // from a lit surface towards the light, length 0.9999999
    double Ambient_Factor = 0;
    double Diffuse_Factor = 0;
};

// A light with a radius, falling off with the square of the distance; placed by the world file
// or made by the game's effects, optionally following an object.
class Point_Light : public Light {
public:
    // The followed object (or null) gets one reference; the last argument is not used.
    Point_Light(const char* name, Scene_Object* followed, float radius, int unused);
    ~Point_Light() override;

    void Light_TL_Vertices(void* vertices, const float* normals, const uint16_t* normal_indices,
                           uint32_t mask, double x, double y, double z, double r, int count,
                           uint8_t per_vertex) override;
    // Adds into the accumulators; never lowers a value nor writes the specular word.
    void Light_Vertices(const Mesh* mesh, const Matrix_4x3* to_world, const float eye[3],
                        Light_Accumulator* accumulators, int unused, uint8_t light_flag,
                        uint8_t per_vertex) override;
    // Enabled and within radius + r of the light's position (its followed object's, or its own).
    bool Reaches_Sphere(double x, double y, double z, double r) override;
    void Set_Radius(float radius) override;
    double Get_Radius() override;

    // The parameter record: only the intensity takes part in lighting; the rest is edited by
    // the Lights dialog and carried by the world file.
    float Intensity = 1.0f;
    uint8_t Spotlight = 0;
    float Umbra = 45.0f;     // degrees
    float Penumbra = 46.0f;  // degrees
    uint8_t Animated = 0;
    float Start_Time = 0, On_Time = 0, Off_Time = 0;  // seconds
    uint8_t Rotation = 0;
    float Spin = 0;  // degrees per second
    float Radius = 0;

private:
    // (red, green, blue) x intensity / radius^2; false for a radius of 0, which lights nothing.
    bool Falloff_Colour(double colour[3]) const;
};
