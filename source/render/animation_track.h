// The rotation and position keys of one model frame, named after the frame it drives, with the
// frame range they span, the travel velocity and a timed event window. Read from animation
// files or built by the path animation tool; players share it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>
#include "util/quaternion.h"
#include "util/ref.h"
#include "util/vector_3d.h"

// Key records as the files and the path tool give them.
struct Animation_Rotation_Key {
    int32_t Frame;
    float W, X, Y, Z;
};

struct Animation_Position_Key {
    int32_t Frame;
    float X, Y, Z;
};

// Key records of a track: frames relative to the first key.
struct Track_Rotation_Key {
    int32_t Frame = 0;
    Quaternion Rotation;
};

struct Track_Position_Key {
    int32_t Frame = 0;
    Vector_3D Position;
};

class Animation_Track : public Named_Object {
public:
    // The keys in ascending frame order. One position key beside rotation keys is completed to
    // two equal keys spanning the rotations; each array closes with an end record one frame
    // after its last key (rotations back on the first pose, positions extrapolated).
    Animation_Track(const char* name, int32_t rotation_count,
                    const Animation_Rotation_Key* rotation_keys, int32_t position_count,
                    const Animation_Position_Key* position_keys, bool has_scale, float scale_x,
                    float scale_y, float scale_z);

    // Writes the track as a .x animation set (without the file's "xof" line and header).
    bool Write_X(FILE* file) const;

    uint8_t Has_Scale = 0;
    uint8_t Wrapped = 0;         // the last Sample of any player crossed an end of the range
    int32_t Wrap_Direction = 0;  // +1 past the end, -1 past the start
    int32_t Track_Frames = 0;
    int32_t Rotation_Count = 0;
    int32_t Position_Count = 0;
    float Event_Start = 0, Event_End = 0;  // fractions of the track; the window may wrap past 1
    float Scale[3] = {0, 0, 0};
    float Inverse_Range = 1.0f;
    void (*Event_Callback)(Ref_Object* owner) = nullptr;
    Vector_3D Velocity;
    // Rotation_Count + 2 and Position_Count + 2 records; record count is the end record.
    std::vector<Track_Rotation_Key> Rotation_Keys;
    std::vector<Track_Position_Key> Position_Keys;
};
