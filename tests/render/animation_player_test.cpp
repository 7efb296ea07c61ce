#include "render/animation_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "util/pacing_clock.h"

namespace {

// Rotation keys at frames 10, 20, 30 turning about y by 0, 90 and 180 degrees; position keys
// at the same frames moving along x.
Animation_Track* Walk_Track() {
    double s = std::sqrt(0.5);
    Animation_Rotation_Key rotations[] = {{10, 1, 0, 0, 0},
                                          {20, static_cast<float>(s), 0, static_cast<float>(s), 0},
                                          {30, 0, 0, 1, 0}};
    Animation_Position_Key positions[] = {{10, 0, 0, 0}, {20, 10, 1, 0}, {30, 20, 0, 0}};
    return new Animation_Track("Torso", 3, rotations, 3, positions, false, 0, 0, 0);
}

TEST(Animation_Track, KeysBecomeRelativeWithAnEndRecordBackOnTheFirstPose) {
    Animation_Track* track = Walk_Track();
    EXPECT_STREQ(track->Name, "Torso");
    EXPECT_EQ(track->Track_Frames, 21);
    EXPECT_FLOAT_EQ(track->Inverse_Range, 0.05f);
    ASSERT_EQ(track->Rotation_Keys.size(), 5u);
    int frames[] = {0, 10, 20, 21};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(track->Rotation_Keys[i].Frame, frames[i]);
    // The end record holds the first rotation, on the short way's side of the 180-degree key.
    const Quaternion& end = track->Rotation_Keys[3].Rotation;
    EXPECT_DOUBLE_EQ(std::fabs(end.w), 1.0);
    EXPECT_GE(track->Rotation_Keys[2].Rotation.Dot(end), 0.0);
    // Positions close by extrapolation: 2 P2 - P1.
    EXPECT_EQ(track->Position_Keys[3].Frame, 21);
    EXPECT_DOUBLE_EQ(track->Position_Keys[3].Position.x, 30.0);
    EXPECT_DOUBLE_EQ(track->Position_Keys[3].Position.y, -1.0);
    EXPECT_DOUBLE_EQ(track->Velocity.x, 1.0);
    EXPECT_DOUBLE_EQ(track->Velocity.y, 0.1);
    EXPECT_EQ(track->Release(), 0u);
}

TEST(Animation_Track, OnePositionKeyIsStretchedOverTheRotations) {
    Animation_Rotation_Key rotations[] = {{0, 1, 0, 0, 0}, {12, 1, 0, 0, 0}};
    Animation_Position_Key position = {0, 3, 4, 5};
    auto* track = new Animation_Track("a", 2, rotations, 1, &position, true, 1, 2, 3);
    EXPECT_EQ(track->Position_Count, 2);
    EXPECT_EQ(track->Position_Keys[1].Frame, 12);
    EXPECT_DOUBLE_EQ(track->Position_Keys[1].Position.y, 4.0);
    EXPECT_DOUBLE_EQ(track->Velocity.Length(), 0.0);
    EXPECT_EQ(track->Has_Scale, 1);
    EXPECT_FLOAT_EQ(track->Scale[2], 3.0f);
    track->Release();

    // Alone, a position key makes a one-frame track that stands at it.
    track = new Animation_Track("b", 0, nullptr, 1, &position, false, 0, 0, 0);
    EXPECT_EQ(track->Track_Frames, 1);
    auto* player = new Animation_Player(track, 1);
    Quaternion q;
    Vector_3D p;
    player->Sample(q, p, 0.7f);
    EXPECT_DOUBLE_EQ(p.z, 5.0);
    player->Release();
    track->Release();
}

// Frames anywhere in the 32-bit range: the end record stays one frame after the last key
// except at the top of the range, where it ends on that frame; players of such tracks sample
// and shorten their range without leaving the range.
TEST(Animation_Track, FrameSpansAtTheLimitsOf32BitsGiveADefinedTrack) {
    const int32_t max = INT32_MAX, min = INT32_MIN;
    struct Case {
        int32_t First, Last;
        int32_t End;  // the end record's frame, also Track_Frames
    } cases[] = {
        {0, max, max},     {-5, max - 5, max}, {min, -1, max},
        {0, max - 1, max}, {min, max, 0},  // last - first wraps to -1: keys out of order give a short track
        {max, min, 2},     {0, min, min + 1},
    };
    for (const Case& c : cases) {
        Animation_Rotation_Key rotations[] = {{c.First, 1, 0, 0, 0}, {c.Last, 0, 0, 1, 0}};
        Animation_Position_Key positions[] = {{c.First, 0, 0, 0}, {c.Last, 1, 2, 3}};
        Animation_Track* tracks[] = {
            new Animation_Track("r", 2, rotations, 0, nullptr, false, 0, 0, 0),
            new Animation_Track("p", 0, nullptr, 2, positions, false, 0, 0, 0)};
        for (Animation_Track* track : tracks) {
            SCOPED_TRACE(testing::Message() << track->Name << " " << c.First << ".." << c.Last);
            EXPECT_EQ(track->Track_Frames, c.End);
            const auto& end = track->Rotation_Count ? track->Rotation_Keys[2].Frame
                                                    : track->Position_Keys[2].Frame;
            EXPECT_EQ(end, c.End);
            float range = c.End > 1 ? 1.0f / static_cast<float>(c.End - 1) : 1.0f;
            EXPECT_FLOAT_EQ(track->Inverse_Range, range);
            for (bool shortened : {false, true}) {
                auto* player = new Animation_Player(track, 1);
                player->Set_Frame_Range(shortened);
                EXPECT_EQ(player->Frames, shortened ? (c.End > 11 ? c.End - 10 : 1) : c.End);
                Quaternion q;
                Vector_3D p;
                player->Sample(q, p, 1e9f);
                player->Evaluate(0.999f);
                EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(p.x));
                player->Release();
            }
            track->Release();
        }
    }
}

struct Player_Fixture {
    Animation_Track* Track = Walk_Track();
    Animation_Player* Player = new Animation_Player(Track, 10);
    ~Player_Fixture() {
        Player->Release();
        Track->Release();
    }
};

TEST(Animation_Player, SamplingWrapsOverTheFrameRange) {
    Player_Fixture f;
    EXPECT_EQ(f.Track->Get_Ref(), 2u);
    EXPECT_EQ(f.Player->Frames, 21);
    struct Case {
        float Step;
        float Time;
        bool Wrapped;
        int Direction;
        double X;  // the sampled position
    } cases[] = {
        {5, 5, false, 0, 5},         {15, 20, false, 0, 20},
        {0.5f, 20.5f, false, 0, 25},  // between the last key and the end record
        {1.5f, 1, true, +1, 1},       // 20.5 + 1.5 = 22 continues at 1
        {-2, 20, true, -1, 20},
    };
    for (const Case& c : cases) {
        Quaternion q;
        Vector_3D p;
        f.Player->Sample(q, p, c.Step);
        EXPECT_FLOAT_EQ(f.Player->Time, c.Time) << c.Step;
        EXPECT_EQ(f.Track->Wrapped, c.Wrapped ? 1 : 0) << c.Step;
        if (c.Wrapped) {
            EXPECT_EQ(f.Track->Wrap_Direction, c.Direction);
        }
        EXPECT_NEAR(p.x, c.X, 1e-9) << c.Step;
    }
}

TEST(Animation_Player, SamplingPastTheLastKeyTurnsBackTowardTheFirstPose) {
    Player_Fixture f;
    Quaternion at_20, at_20_5;
    Vector_3D p;
    f.Player->Sample(at_20, p, 20);
    f.Player->Sample(at_20_5, p, 0.5f);
    // 180 degrees at frame 20, halfway back to the first pose at 20.5: 90 degrees.
    EXPECT_NEAR(std::fabs(at_20.y), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(at_20_5.w), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(std::fabs(at_20_5.y), std::sqrt(0.5), 1e-5);
}

TEST(Animation_Player, WrapCarriesTheLastDisplacementAcross) {
    Player_Fixture f;
    Quaternion q;
    Vector_3D p;
    f.Player->Sample(q, p, 19);
    f.Player->Sample(q, p, 1);  // 20: x = 20
    EXPECT_DOUBLE_EQ(f.Player->Previous_Position.x, 19);
    f.Player->Sample(q, p, 2);  // 22 -> 1: x = 1
    EXPECT_DOUBLE_EQ(f.Player->Last_Position.x, 1);
    EXPECT_DOUBLE_EQ(f.Player->Previous_Position.x, 19 + (1 - 20));  // displacement 1 kept
}

TEST(Animation_Player, TransitionBlendsThreeStepsThenUsesThePlainSample) {
    Player_Fixture f;
    Quaternion pose(0, 0, 1, 0);  // 180 degrees about y
    f.Player->Start_Transition(pose, {0, 8, 0});
    double weights[] = {0.75, 0.5, 0.25, 0.0};
    for (double g : weights) {
        Matrix_4x3 out;
        f.Player->Advance(nullptr, out, 0);  // stays at frame 0: identity, y = 0
        EXPECT_NEAR(out.m[3][1], 8 * g, 1e-9) << g;
        // Rotation g of the way to 180 degrees about y: cos of the angle on the x axis.
        EXPECT_NEAR(out.m[0][0], std::cos(M_PI * g), 1e-4) << g;
    }
    EXPECT_EQ(f.Player->Transition_Active, 0);
}

int Event_Count = 0;
void Count_Event(Ref_Object*) { ++Event_Count; }

TEST(Animation_Player, AnEventWindowAcrossTheEndFiresOncePerPass) {
    Player_Fixture f;
    f.Track->Event_Start = 0.9f;
    f.Track->Event_End = 0.1f;
    f.Track->Event_Callback = Count_Event;
    f.Player->Time = 5;  // outside
    Event_Count = 0;
    Matrix_4x3 out;
    // Speed 10: each Advance of 0.1 s moves one frame; a pass is 21 frames.
    std::vector<int> fired_at;
    for (int i = 0; i < 50; ++i) {
        int before = Event_Count;
        f.Player->Advance(nullptr, out, 0.1f);
        if (Event_Count != before) fired_at.push_back(i);
    }
    // Fired on entering the window at 0.9 x 20 = 18 (from frame 5: after 13 steps), then
    // 21 steps later.
    EXPECT_EQ(fired_at, (std::vector<int>{13, 34}));
}

TEST(Animation_Player, ShortenedRangeLeavesOutTheLastTenFrames) {
    Player_Fixture f;
    f.Player->Set_Frame_Range(true);
    EXPECT_EQ(f.Player->Frames, 11);
    EXPECT_FLOAT_EQ(f.Player->Inverse_Range, 0.1f);

    // A track too short to lose ten frames holds its first key.
    Animation_Rotation_Key rotations[] = {{0, 1, 0, 0, 0}, {5, 0, 0, 1, 0}};
    auto* track = new Animation_Track("short", 2, rotations, 0, nullptr, false, 0, 0, 0);
    auto* player = new Animation_Player(track, 1);
    player->Set_Frame_Range(true);
    EXPECT_EQ(player->Frames, 1);
    EXPECT_FLOAT_EQ(player->Inverse_Range, 1.0f);
    Quaternion q(0, 1, 0, 0);
    Vector_3D p;
    player->Sample(q, p, 3.0f);
    EXPECT_NEAR(q.w, 1.0, 1e-12);
    player->Release();
    track->Release();
}

TEST(Animation_Player, EvaluateMovingPosesAtAFractionOfTheTrack) {
    Player_Fixture f;
    Matrix_4x3 out;
    double* translation = f.Player->Evaluate_Moving(out, 0.5f);
    EXPECT_EQ(translation, out.m[3]);
    EXPECT_NEAR(out.m[3][0], 10.0, 1e-9);
    EXPECT_NEAR(out.m[3][1], 1.0, 1e-9);
    EXPECT_FLOAT_EQ(f.Player->Time, 10.0f);
    double travel = Main_Clock.Get_Elapsed() * 10;
    EXPECT_NEAR(f.Player->Previous_Position.x, 10.0 - travel * 1.0, 1e-9);
    f.Player->Stopped = 1;
    f.Player->Evaluate(0.0f);
    EXPECT_FLOAT_EQ(f.Player->Time, 10.0f);
    f.Player->Stopped = 0;
    f.Player->Evaluate(0.0f);
    EXPECT_FLOAT_EQ(f.Player->Time, 0.0f);
}

TEST(Animation_Player, ATrackWithoutKeysLeavesTheIdentityPose) {
    auto* track = new Animation_Track("empty", 0, nullptr, 0, nullptr, false, 0, 0, 0);
    auto* player = new Animation_Player(track, 30);
    Matrix_4x3 out;
    out.m[3][0] = 5;
    player->Advance(nullptr, out, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(out.m[r][c], Identity_Matrix.m[r][c]);
    player->Release();
    track->Release();
}

TEST(Animation_Player, PoolReusesFreedPlayersAndFreesAllWithTheLast) {
    ASSERT_EQ(Animation_Player::Pool_Live_Count(), 0);
    Animation_Track* track = Walk_Track();
    auto* a = new Animation_Player(track, 1);
    auto* b = new Animation_Player(track, 1);
    EXPECT_EQ(Animation_Player::Pool_Live_Count(), 2);
    void* storage_b = b;
    b->Release();
    EXPECT_EQ(Animation_Player::Pool_Free_Count(), 1);
    auto* c = new Animation_Player(track, 1);
    EXPECT_EQ(static_cast<void*>(c), storage_b);  // the most recently freed
    EXPECT_EQ(Animation_Player::Pool_Free_Count(), 0);
    c->Release();
    a->Release();
    EXPECT_EQ(Animation_Player::Pool_Live_Count(), 0);
    EXPECT_EQ(Animation_Player::Pool_Free_Count(), 0);  // every block freed
    EXPECT_EQ(track->Release(), 0u);
}

}  // namespace
