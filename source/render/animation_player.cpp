/*
 * Turns a shared track's keys into pose matrices and recycles the players' storage through a pool.
 * Advance tests the event at the old Time, lets Sample move Time and interpolate the keys, then
 * mixes in the pose of a running transition. Evaluate_Moving instead restarts Time and samples at
 * a fraction of the range. Sample keeps the key cursors and the last two positions on the player,
 * but writes the wrap flags to the track, where another player's Sample overwrites them. The
 * pool's list and counters take no lock, so players are created and deleted by one thread at a
 * time.
 */
#include "render/animation_player.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/number_parse.h"
#include "util/numeric.h"
#include "util/pacing_clock.h"

namespace {

// A freed player's storage while it waits in the free list.
struct Free_Block {
    // The link overlays the start of the storage itself, so a block must hold at least one
    // pointer.
    Free_Block* Next;
};

// The header in front of every block, so that a block is reused only for a request it fits.
struct Block_Header {
    // Keeps the size first allocated, even while a smaller request reuses the block.
    size_t Size;
    alignas(std::max_align_t) unsigned char Storage[1];
};

constexpr size_t HEADER_BYTES = offsetof(Block_Header, Storage);

Free_Block* Free_List = nullptr;
int Live_Players = 0;
int Free_Players = 0;

size_t& Block_Size(void* storage) {
    return *reinterpret_cast<size_t*>(static_cast<unsigned char*>(storage) - HEADER_BYTES);
}

// The key search of Sample: i is the first record after the cursor whose frame is above k;
// the end record (index count) stops it. Answers i (at least 1).
template <class Key>
int32_t Find_Key(const std::vector<Key>& keys, int32_t count, int32_t& cursor, int32_t k) {
    // The cursor only saves steps: as frames ascend, a restart from 0 finds the same record.
    if (cursor == count - 1 || cursor < 0 || cursor > count) cursor = 0;
    int32_t i = cursor;
    // Time has moved back, by a wrap or a negative step, so the search starts over.
    if (keys[static_cast<size_t>(i)].Frame > k) i = 0;
    while (i < count && keys[static_cast<size_t>(i)].Frame <= k) ++i;
    if (i == 0) i = 1;
    cursor = i - 1;
    return i;
}

// Time 12.5 between keys at 10 and 20 gives 0.25; two keys on the same frame give 0, which holds
// the first.
double Key_Fraction(float time, int32_t from, int32_t to) {
    double span = static_cast<double>(to) - from;
    return span != 0 ? (time - static_cast<double>(from)) / span : 0.0;
}

Matrix_4x3 Pose_Matrix(const Quaternion& rotation, const Vector_3D& position) {
    Matrix_4x3 matrix = rotation.To_Matrix();
    matrix.m[3][0] = position.x, matrix.m[3][1] = position.y, matrix.m[3][2] = position.z;
    return matrix;
}

}  // namespace

// ---- Pool

void* Animation_Player::Pool_New(size_t size) {
    ++Live_Players;
    // Only the head of the list is tried: with 200 bytes there, a request for 240 goes to malloc
    // and leaves the list alone.
    Free_Block* block = Free_List;
    if (block && Block_Size(block) >= size) {
        Free_List = block->Next;
        --Free_Players;
        return block;
    }
    void* raw = std::malloc(HEADER_BYTES + size);
    if (!raw) {
        // Without this the count could never return to zero, and the free list would not be
        // emptied.
        --Live_Players;
        throw std::bad_alloc();
    }
    void* storage = static_cast<unsigned char*>(raw) + HEADER_BYTES;
    Block_Size(storage) = size;
    return storage;
}

void Animation_Player::Pool_Delete(void* player) {
    if (!player) return;
    auto* block = static_cast<Free_Block*>(player);
    block->Next = Free_List;
    Free_List = block;
    ++Free_Players;
    // The block just pushed is on the list too, so deleting the last player frees it with the
    // others.
    if (--Live_Players == 0) {
        while (Free_List) {
            Free_Block* next = Free_List->Next;
            std::free(reinterpret_cast<unsigned char*>(Free_List) - HEADER_BYTES);
            Free_List = next;
        }
        Free_Players = 0;
    }
}

int Animation_Player::Pool_Live_Count() { return Live_Players; }
int Animation_Player::Pool_Free_Count() { return Free_Players; }

// ---- Player

Animation_Player::Animation_Player(Animation_Track* track, float speed)
    : Speed(speed), Track(track) {
    if (Track) Track->Add_Ref();
    Transition_Rotation = Quaternion();  // the identity
    Set_Frame_Range(false);
}

Animation_Player::~Animation_Player() {
    if (Track) Track->Release();
}

void Animation_Player::Set_Frame_Range(bool shortened) {
    if (!Track) return;
    Frames = Track->Track_Frames;
    Inverse_Range = Track->Inverse_Range;
    if (shortened) {
        // A track of 31 frames plays 21, with an inverse range of 1/20; widening to 64 bits keeps
        // the subtraction from overflowing.
        Frames = Clamp_To_Int32(int64_t{Track->Track_Frames} - 10);
        if (Frames > 1) {
            Inverse_Range = 1.0f / static_cast<float>(Frames - 1);
        } else {
            Frames = 1;  // nothing left to play: Sample holds the first key
            Inverse_Range = 1.0f;
        }
    }
}

void Animation_Player::Sample(Quaternion& rotation, Vector_3D& position, float step) {
    if (!Track) return;
    Animation_Track& track = *Track;
    track.Wrapped = 0;
    if (Frames > 1) {
        // With 31 frames, Time 30 and step 2.5 give 32.5, which wraps to 1.5; a sum of -1 wraps to
        // 30.
        float t = step + Time;
        float frames = static_cast<float>(Frames);
        if (t >= frames) track.Wrapped = 1, track.Wrap_Direction = +1;
        if (t < 0) track.Wrapped = 1, track.Wrap_Direction = -1;
        Time = std::fmod(t, frames);
        if (Time < 0) Time += frames;
        if (!(Time >= 0 && Time < frames)) Time = 0;  // NaN steps, and a sum rounded up to frames
    } else {
        Time = 0;
    }
    int32_t k = static_cast<int32_t>(Time);

    if (track.Rotation_Count != 0) {
        int32_t i = Find_Key(track.Rotation_Keys, track.Rotation_Count, Rotation_Cursor, k);
        const Track_Rotation_Key& a = track.Rotation_Keys[static_cast<size_t>(i - 1)];
        const Track_Rotation_Key& b = track.Rotation_Keys[static_cast<size_t>(i)];
        a.Rotation.Slerp(rotation, b.Rotation, Key_Fraction(Time, a.Frame, b.Frame));
    }
    if (track.Position_Count != 0) {
        int32_t i = Find_Key(track.Position_Keys, track.Position_Count, Position_Cursor, k);
        const Track_Position_Key& a = track.Position_Keys[static_cast<size_t>(i - 1)];
        const Track_Position_Key& b = track.Position_Keys[static_cast<size_t>(i)];
        double f = Key_Fraction(Time, a.Frame, b.Frame);
        position = Vector_3D(a.Position.x + (b.Position.x - a.Position.x) * f,
                             a.Position.y + (b.Position.y - a.Position.y) * f,
                             a.Position.z + (b.Position.z - a.Position.z) * f);
    }

    // With Previous 8, Last 10 and a new position of 1, Previous becomes -1: the difference stays
    // 2 instead of jumping back by 9.
    if (track.Wrapped) {
        // The last step's displacement is carried across the wrap.
        Previous_Position = Vector_3D(Previous_Position.x + position.x - Last_Position.x,
                                      Previous_Position.y + position.y - Last_Position.y,
                                      Previous_Position.z + position.z - Last_Position.z);
    } else {
        Previous_Position = Last_Position;
    }
    Last_Position = position;
}

Matrix_4x3& Animation_Player::Advance(Ref_Object* owner, Matrix_4x3& out, float dt) {
    if (!Track) return out;
    if (Track->Event_Callback) {
        // Tested before Sample moves Time, so the callback runs on the call after the one that
        // entered the window; Event_Inside holds it back until the window has been left.
        bool inside =
            In_Wrapped_Range(Track->Event_Start, Track->Event_End, Inverse_Range * Time) >= 0;
        if (inside && !Event_Inside) Track->Event_Callback(owner);
        Event_Inside = inside ? 1 : 0;
    }
    Previous_Time = Time;
    Quaternion rotation;
    Vector_3D position;
    Sample(rotation, position, Speed * dt);
    if (Transition_Active) {
        if (++Transition_Step >= Transition_Steps) {
            Transition_Active = 0;
        } else {
            // g is the old pose's share: 0.75, 0.5, then 0.25; the fourth call ends the transition
            // and uses the sample alone.
            double g = 1.0 - Transition_Step * static_cast<double>(Transition_Rate);
            // A quaternion and its negative are the same rotation; matching signs makes the blend
            // take the shorter arc.
            if (Transition_Rotation.Dot(rotation) < 0) {
                Quaternion& q = Transition_Rotation;
                q = Quaternion(-q.w, -q.x, -q.y, -q.z);
            }
            Quaternion blended;
            rotation.Slerp(blended, Transition_Rotation, g);
            rotation = blended;
            // Only the height is blended, x and z come from the sample. Last_Position was stored
            // in Sample and stays unblended.
            position.y += (Transition_Position.y - position.y) * g;
        }
    }
    out = Pose_Matrix(rotation, position);
    return out;
}

double* Animation_Player::Evaluate_Moving(Matrix_4x3& out, float fraction) {
    if (!Track) return nullptr;
    Time = 0;
    Quaternion rotation;
    Vector_3D position;
    // Time was zeroed, so the step is the target frame itself; fraction 1 lands on Frames - 1,
    // just short of wrapping.
    Sample(rotation, position, static_cast<float>(Frames - 1) * fraction);
    double travel = Main_Clock.Get_Elapsed() * Speed;
    const Vector_3D& velocity = Track->Velocity;
    // Replaces the value Sample has just set. Velocity is per frame, hence the scaling by Speed
    // and elapsed time.
    Previous_Position =
        Vector_3D(Last_Position.x - travel * velocity.x, Last_Position.y - travel * velocity.y,
                  Last_Position.z - travel * velocity.z);
    out = Pose_Matrix(rotation, position);
    return out.m[3];
}

void Animation_Player::Evaluate(float fraction) {
    static Matrix_4x3 scratch;
    if (!Stopped) Evaluate_Moving(scratch, fraction);
}

void Animation_Player::Start_Transition(const Quaternion& rotation, const Vector_3D& position) {
    Transition_Active = 1;
    Transition_Step = 0;
    // Steps and rate belong together: their product is 1, so the old pose's share reaches zero as
    // the blend ends.
    Transition_Steps = 4;
    Transition_Rate = 0.25f;
    Transition_Rotation = rotation;
    Transition_Position = position;
}
