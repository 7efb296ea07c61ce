// The records that describe effects: emitter definitions, particle types, element types and
// effect definitions. They are made outside the particle system (nothing in these programs makes
// one) and registered with the manager, which only points at them: their maker keeps them alive
// while they are registered.
#pragma once

#include <cstdint>
#include <string>

class Material;

// Angles of definitions are degrees.
constexpr double DEGREES_TO_RADIANS = 0.01745329;

// Emitter_Definition::Flags.
constexpr uint32_t EMITTER_ADD_VELOCITY = 0x02;  // particles add the emitter's velocity
constexpr uint32_t EMITTER_REPEAT = 0x10;        // the life starts again when it runs out
constexpr uint32_t EMITTER_GRAVITY = 0x20;
constexpr uint32_t EMITTER_DRAG = 0x80;
constexpr uint32_t EMITTER_FREE_MOTION = 0x100;  // without an owner, moves by its velocity
// Units per second squared, pulling along -y.
constexpr double EMITTER_GRAVITY_ACCELERATION = 9.8;

// Emitter_Definition::Shape: where and in which direction particles leave.
constexpr int32_t SHAPE_POINT = 0;  // at the emission point, in a random direction
constexpr int32_t SHAPE_CONE = 1;   // within the cone around the emitter's y axis
constexpr int32_t SHAPE_DOME = 2;   // over the upper half, flattened by the cone's cosine

// Samples of the rate and size curves over an emitter's life.
constexpr int CURVE_SAMPLES = 256;

struct Emitter_Definition {
    uint32_t Flags = 0;
    int32_t Shape = SHAPE_POINT;
    float Drag = 0;  // with EMITTER_DRAG
    // Seconds; an emitter lives Life + r * Life_Random, r in 0..1.
    float Life = 1, Life_Random = 0;
    uint32_t Max_Live = 0;  // live particles per emitter at most
    float Speed = 0, Speed_Random = 0;
    float Cone_Angle = 0;    // degrees
    float Start_Offset = 0;  // distance from the emission point for the cone and dome shapes
    // Sample i covers the life fraction [i/256, (i+1)/256) and gives particles per whole life.
    float Rate[CURVE_SAMPLES] = {};
    // Particle size factor; sample i while the top byte of the emitter's Age is i.
    float Size[CURVE_SAMPLES] = {};
};

// Particle_Type::Attachment_Mode.
constexpr int32_t ATTACH_TRAIL = 2;   // an owned emitter gives off particles only once it moved
constexpr int32_t ATTACH_LOCAL = 10;  // particles live in the owner's own space

struct Particle_Type {
    std::string Name;                 // compared exactly
    float Life = 1, Life_Random = 0;  // seconds
    int32_t Render_Kind = 0;          // its low two bits choose the particle routine
    uint32_t Variant = 0;             // its sign bit chooses the variant routines
    int32_t Attachment_Mode = 0;
    // The look that the drawing routines give the particles.
    Material* Texture = nullptr;         // not counted; null: untextured
    uint32_t Render_Flags = 0;           // as handed to Camera::Set_Texture
    uint32_t Start_Colour = 0xFFFFFFFF;  // 0xAARRGGBB at birth, blended to End_Colour by death
    uint32_t End_Colour = 0xFFFFFFFF;
    float Size = 1;  // half the width of a particle of size 1, in units
};

struct Element_Type {
    float Life = 1;  // seconds; no random part
};

struct Emitter_Entry {
    int32_t Attached = 0;  // not 0: the emitter follows the spawn's owner
    float Size = 1, Size_Random = 0;
    float Speed = 0, Speed_Random = 0;
    float Cone_Angle = 0;  // degrees
};

struct Element_Entry {
    float Scale = 1;
};

constexpr int EFFECT_ENTRY_CAPACITY = 16;

struct Effect_Definition {
    std::string Name;  // compared exactly
    // Entries beyond the capacity are ignored.
    int32_t Emitter_Entry_Count = 0;
    Emitter_Entry Emitter_Entries[EFFECT_ENTRY_CAPACITY];
    const Emitter_Definition* Emitters[EFFECT_ENTRY_CAPACITY] = {};
    const Particle_Type* Particle_Types[EFFECT_ENTRY_CAPACITY] = {};
    int32_t Element_Entry_Count = 0;
    Element_Entry Element_Entries[EFFECT_ENTRY_CAPACITY];
    const Element_Type* Element_Types[EFFECT_ENTRY_CAPACITY] = {};
};
