/*
 * Converts a caller's key arrays into the records a player interpolates between. The constructor
 * first settles the counts and completes a lone position key, since the array sizes depend on
 * both. It then rebases each kind of key on its own first frame and adds the end record. The frame
 * range and velocity come last because they are read from the finished records.
 */
#include "render/animation_track.h"

#include <cmath>

#include "platform/number_parse.h"

namespace {

// Frame differences in wrapping arithmetic: a file's frames cannot overflow them.
int32_t Frame_Difference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The end record's frame, one after the last key's: a span already at the top of the 32-bit
// range ends on that frame, so the frame count stays the largest positive one.
int32_t End_Frame(int32_t last, int32_t first) {
    // Keys from 100 to 130 span 30 and end on 31; the sum is made in 64 bits so that the clamp
    // sees it before it can overflow.
    return Clamp_To_Int32(int64_t{Frame_Difference(last, first)} + 1);
}

}  // namespace

Animation_Track::Animation_Track(const char* name, int32_t rotation_count,
                                 const Animation_Rotation_Key* rotation_keys,
                                 int32_t position_count,
                                 const Animation_Position_Key* position_keys, bool has_scale,
                                 float scale_x, float scale_y, float scale_z)
    : Named_Object(name) {
    // A missing array counts as empty, so the code below can rely on the count alone.
    if (rotation_count < 0 || !rotation_keys) rotation_count = 0;
    if (position_count < 0 || !position_keys) position_count = 0;
    Has_Scale = has_scale ? 1 : 0;
    Scale[0] = scale_x, Scale[1] = scale_y, Scale[2] = scale_z;

    // Works on a copy, since a second key may be appended and the caller's array is const.
    std::vector<Animation_Position_Key> positions(position_keys, position_keys + position_count);
    if (position_count == 1 && rotation_count > 0) {
        Animation_Position_Key second = positions[0];
        second.Frame = rotation_keys[rotation_count - 1].Frame;
        positions.push_back(second);
        position_count = 2;
    }
    Rotation_Count = rotation_count;
    Position_Count = position_count;

    // A player reads the records on both sides of Time, up to index count, so the end record must
    // exist even for a single key.
    Rotation_Keys.assign(static_cast<size_t>(rotation_count) + 2, Track_Rotation_Key{});
    if (rotation_count > 0) {
        int32_t first = rotation_keys[0].Frame;
        for (int32_t i = 0; i < rotation_count; ++i) {
            const Animation_Rotation_Key& key = rotation_keys[i];
            Rotation_Keys[i].Frame = Frame_Difference(key.Frame, first);
            Rotation_Keys[i].Rotation = Quaternion(key.W, key.X, key.Y, key.Z);
        }
        Track_Rotation_Key& end = Rotation_Keys[rotation_count];
        end.Frame = End_Frame(rotation_keys[rotation_count - 1].Frame, first);
        end.Rotation = Rotation_Keys[0].Rotation;  // the track closes on its first pose
        // Runs in ascending order because each key is compared with a neighbour whose sign is
        // already settled. The last pass reaches the end record, which may thus hold the first
        // rotation negated: the same pose.
        for (int32_t i = 0; i < rotation_count; ++i) {
            Quaternion& next = Rotation_Keys[i + 1].Rotation;
            if (Rotation_Keys[i].Rotation.Dot(next) < 0)
                next = Quaternion(-next.w, -next.x, -next.y, -next.z);
        }
    }

    Position_Keys.assign(static_cast<size_t>(position_count) + 2, Track_Position_Key{});
    if (position_count > 0) {
        int32_t first = positions[0].Frame;
        for (int32_t i = 0; i < position_count; ++i) {
            Position_Keys[i].Frame = Frame_Difference(positions[i].Frame, first);
            Position_Keys[i].Position = Vector_3D(positions[i].X, positions[i].Y, positions[i].Z);
        }
        Track_Position_Key& end = Position_Keys[position_count];
        end.Frame = End_Frame(positions[position_count - 1].Frame, first);
        if (position_count >= 2) {
            // Repeats the last key-to-key difference: 8 followed by 10 gives 12.
            const Vector_3D& last = Position_Keys[position_count - 1].Position;
            const Vector_3D& before = Position_Keys[position_count - 2].Position;
            end.Position =
                Vector_3D(2 * last.x - before.x, 2 * last.y - before.y, 2 * last.z - before.z);
        } else {
            end.Position =
                Position_Keys[0]
                    .Position;  // a lone position key: a one-frame track that stands still
        }
    }

    // Rotations decide the range when both kinds exist; without keys it stays 0.
    if (rotation_count > 0) Track_Frames = Rotation_Keys[rotation_count].Frame;
    else if (position_count > 0) Track_Frames = Position_Keys[position_count].Frame;
    // Maps the last key's frame to 1: 31 frames give 1/30. A one-frame track would divide by zero,
    // so it takes 1.
    Inverse_Range = Track_Frames > 1 ? 1.0f / static_cast<float>(Track_Frames - 1) : 1.0f;

    if (position_count >= 2) {
        // Taken from the first two keys only: moving 6 units over 3 frames gives 2 per frame. Keys
        // sharing a frame skip the division.
        Vector_3D travel = Vector_Subtract(Position_Keys[1].Position, Position_Keys[0].Position);
        double frames = static_cast<double>(Position_Keys[1].Frame) - Position_Keys[0].Frame;
        if (std::fabs(frames) > 0.00001) travel.Scale(1.0 / frames);
        Velocity = travel;
    }
}
