// Keyframe key sets of the models read from SIX files: per model frame transform keys
// (rotation, scale, position), per material texture keys (four animated values), per mesh
// morph keys (whole vertex arrays). A Key_Set_List holds the sets that one key controller plays.
#pragma once
#include <cstdint>
#include <vector>
#include "render/mesh.h"
#include "util/ref.h"

struct Rotation_Key {
    float Time, X, Y, Z, W;  // a quaternion
};

struct Vector_Key {
    float Time, X, Y, Z;  // a scale or a position
};

struct Texture_Key {
    float Time, C1, C2, C3, C4;
};

struct Morph_Key {
    float Time;
    std::vector<Mesh_Point> Vertices;
};

// Keys of every array are in ascending time order; the first key's time is expected to be
// Start_Time, the last one's End_Time.
struct Key_Set {
    virtual ~Key_Set() = default;
    float Start_Time = 0;
    float End_Time = 0;
    int32_t Set_Flags = 0;  // the playback flags that Select_Set adopts on request
};

struct Transform_Key_Set : Key_Set {
    std::vector<Rotation_Key> Rotation_Keys;
    std::vector<Vector_Key> Scale_Keys;
    std::vector<Vector_Key> Position_Keys;
};

struct Texture_Key_Set : Key_Set {
    std::vector<Texture_Key> Keys;
};

struct Morph_Key_Set : Key_Set {
    std::vector<Morph_Key> Keys;
};

// Owns its sets; entries may be null.
class Key_Set_List : public Ref_Object {
public:
    Key_Set_List() = default;
    ~Key_Set_List() override;

    int32_t Count() const { return static_cast<int32_t>(Sets.size()); }
    // The set at index, or null (also outside 0..Count-1).
    Key_Set* Get(int32_t index) const;

    std::vector<Key_Set*> Sets;
};
