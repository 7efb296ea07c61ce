// Plays an Animation_Track onto a model frame: time wrapped over the track's frame range,
// interpolation between keys, a timed event fired once per pass, and a four-step blend away
// from the previous animation's pose. Players recycle their storage through a free list.
#pragma once
#include <cstddef>
#include <cstdint>
#include "render/animation_track.h"
#include "util/matrix_4x3.h"
#include "util/quaternion.h"
#include "util/ref.h"
#include "util/vector_3d.h"

class Animation_Player : public Ref_Object {
public:
    // Takes one reference to track; speed in frames per second.
    Animation_Player(Animation_Track* track, float speed);
    ~Animation_Player() override;

    // Storage of players: the most recently freed block (when it is large enough) or a new
    // one; the free list is emptied once no player lives.
    static void* operator new(size_t size) { return Pool_New(size); }
    static void operator delete(void* player) { Pool_Delete(player); }
    static void* Pool_New(size_t size);
    static void Pool_Delete(void* player);
    static int Pool_Live_Count();
    static int Pool_Free_Count();

    // The track's frame range; shortened leaves out its last ten frames (a track too short
    // for that keeps only its first frame).
    void Set_Frame_Range(bool shortened);
    // Moves Time by step frames (wrapped into the range) and writes the pose there; a kind of
    // key the track lacks leaves its output as the caller set it.
    void Sample(Quaternion& rotation, Vector_3D& position, float step);
    void Sample_Now(Quaternion& rotation, Vector_3D& position) { Sample(rotation, position, 0); }
    // The per-frame step: event, sample at Speed x dt, transition blend; answers out.
    Matrix_4x3& Advance(Ref_Object* owner, Matrix_4x3& out, float dt);
    // Poses at fraction (0..1) of the track; answers the address of out's translation (null
    // without a track).
    double* Evaluate_Moving(Matrix_4x3& out, float fraction);
    // Evaluate_Moving into a scratch matrix, unless stopped: updates positions and cursors.
    void Evaluate(float fraction);
    // Blends the next three Advance calls from this pose toward the sampled one.
    void Start_Transition(const Quaternion& rotation, const Vector_3D& position);

    uint8_t Event_Inside = 0;
    uint8_t Stopped = 0;
    int32_t Frames = 0;
    float Inverse_Range = 1.0f;
    int32_t Rotation_Cursor = 0;
    int32_t Position_Cursor = 0;
    float Speed = 0;
    float Time = 0;
    float Previous_Time = 0;
    Vector_3D Previous_Position;
    Vector_3D Last_Position;
    Animation_Track* Track = nullptr;  // one reference
    uint8_t Transition_Active = 0;
    int32_t Transition_Step = 0;
    int32_t Transition_Steps = 0;
    float Transition_Rate = 0;
    Quaternion Transition_Rotation;
    Vector_3D Transition_Position;
};
