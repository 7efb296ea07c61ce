// Key controllers: play one set of a Key_Set_List onto a target (a frame matrix, a material's
// texture-animation record, a mesh) when advanced with a time step, looping, ping-ponging or
// stopping at the ends of the set's time range.
#pragma once
#include <cstddef>
#include <cstdint>
#include "render/key_set.h"
#include "render/mesh.h"
#include "util/matrix_4x3.h"
#include "util/ref.h"

// Playback flags.
constexpr int32_t KEY_STOPPED = 0x1;
constexpr int32_t KEY_LOOP = 0x2;
constexpr int32_t KEY_PING_PONG = 0x4;
constexpr int32_t KEY_BACKWARDS = 0x8;
constexpr int32_t KEY_CROSSED_END = 0x10;  // the last Advance crossed an end of the range
constexpr int32_t KEY_INTERPOLATE_MORPH = 0x100;
constexpr int32_t KEY_USE_SET_FLAGS = 0x800;  // Select_Set argument only: take the set's flags
constexpr int32_t KEY_HOLD_C1 = 0x1000;       // texture: c1..c4 keep the current key's value
constexpr int32_t KEY_HOLD_C2 = 0x2000;
constexpr int32_t KEY_HOLD_C3 = 0x4000;
constexpr int32_t KEY_HOLD_C4 = 0x8000;

enum Key_Controller_Type : int32_t {
    KEY_CONTROLLER_NONE = 0,
    KEY_CONTROLLER_TRANSFORM = 1,
    KEY_CONTROLLER_TEXTURE = 2,
    KEY_CONTROLLER_MORPH = 3,
};

// A key array's place in the current set: the key at or before Time and the one after it.
struct Key_Cursor {
    int32_t Index = 0;
    int32_t Next = 0;
    float Fraction = 0;
};

class Key_Controller : public Ref_Object {
public:
    // Takes one reference to list (null allowed).
    explicit Key_Controller(Key_Set_List* list);
    ~Key_Controller() override;

    // Restarts the set at index with flags (KEY_USE_SET_FLAGS: the set's own); an index outside
    // the list keeps set, flags and time (the derived forms still reset their cursors).
    virtual void Select_Set(int32_t index, int32_t flags);
    // Moves time by dt seconds and writes the target; nothing when stopped or without a set.
    virtual void Advance(float dt);
    virtual int32_t Get_Type() const { return KEY_CONTROLLER_NONE; }

    Key_Set_List* List = nullptr;  // one reference
    int32_t Set_Index = 0;
    float Time = 0;
    int32_t Flags = 0;

    // One key array of a set with its cursor, for the common time step.
    struct Key_Array {
        Key_Cursor* Cursor;
        int32_t Count;
        const void* Keys;
        size_t Stride;  // bytes from one key to the next; each key starts with its float time
    };

protected:
    Key_Set* Current_Set() const { return List ? List->Get(Set_Index) : nullptr; }
    // Steps Time and the cursors of the arrays as the flags say; false when stopped or
    // without a set (nothing is to be written).
    bool Step(float step, Key_Array* arrays, int count);
    // Cursor reset of Select_Set: to the last key when playing backwards a set that exists.
    void Reset_Cursor(Key_Cursor& cursor, int32_t key_count) const;
};

class Transform_Controller : public Key_Controller {
public:
    Transform_Controller(Key_Set_List* list, Matrix_4x3* matrix);
    void Select_Set(int32_t index, int32_t flags) override;
    // Time advances by dt / 1.5.
    void Advance(float dt) override;
    int32_t Get_Type() const override { return KEY_CONTROLLER_TRANSFORM; }

    Matrix_4x3* Target = nullptr;
    Key_Cursor Rotation_Cursor, Scale_Cursor, Position_Cursor;
};

class Texture_Controller : public Key_Controller {
public:
    // record: time, then c1..c4.
    Texture_Controller(Key_Set_List* list, float* record);
    void Select_Set(int32_t index, int32_t flags) override;
    // Time advances by dt; at most once per frame of Main_Clock (shared materials).
    void Advance(float dt) override;
    int32_t Get_Type() const override { return KEY_CONTROLLER_TEXTURE; }

    float* Target = nullptr;
    Key_Cursor Cursor;
    int32_t Last_Frame = -1;
};

class Morph_Controller : public Key_Controller {
public:
    Morph_Controller(Key_Set_List* list, Mesh* mesh);
    void Select_Set(int32_t index, int32_t flags) override;
    // Time advances by dt / 2; moves the vertices and rebuilds planes and normals.
    void Advance(float dt) override;
    int32_t Get_Type() const override { return KEY_CONTROLLER_MORPH; }

    Mesh* Target = nullptr;
    Key_Cursor Cursor;
};

// Rebuilds every polygon's plane from its first three corners (normal length 0.9999999) and
// every normal as the unit average of the planes of the corners that select it; a polygon
// whose first three corners name one vertex gets corner count 0.
void Rebuild_Morph_Normals(Mesh& mesh);
