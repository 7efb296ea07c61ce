/*
 * The tests build key sets on the heap, hand them to a counted Key_Set_List and drive the
 * transform, texture and morph controllers through Advance, then read the time, cursors, flags and
 * the written target back. Key values grow linearly with time, so a wrong time or a wrong pair of
 * keys shows as a wrong number. The controller writes into memory the test supplies: a matrix, a
 * float record or a mesh. Each test drops its own reference to the controller first and to the
 * list after it.
 */
#include "render/key_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "util/pacing_clock.h"
#include "util/quaternion.h"

namespace {

// A transform set over times 0..3 with rotation, scale and position keys at 0, 1, 2, 3.
Key_Set_List* Transform_List(int32_t set_flags = 0) {
    // The set goes into the list, and the callers release just the list.
    auto* set = new Transform_Key_Set;
    set->Start_Time = 0, set->End_Time = 3, set->Set_Flags = set_flags;
    for (int i = 0; i <= 3; ++i) {
        float t = static_cast<float>(i);
        // The rotation is the identity and the scale 1 at every key, so the target's last row
        // shows the position track alone.
        set->Rotation_Keys.push_back({t, 0, 0, 0, 1});
        set->Scale_Keys.push_back({t, 1, 1, 1});
        // Position x is ten times the time and z its negative, so time 1.5 reads back as 15 and
        // -1.5.
        set->Position_Keys.push_back({t, 10 * t, 0, -t});
    }
    auto* list = new Key_Set_List;
    list->Sets.push_back(set);
    return list;
}

// Members are initialised in the order they are declared, and Controller needs both List and the
// address of Target, so it has to stay last.
struct Transform_Fixture {
    Key_Set_List* List = Transform_List();
    Matrix_4x3 Target;
    Transform_Controller* Controller = new Transform_Controller(List, &Target);
    // The list carries two references while the controller lives, the fixture's own and the one
    // taken at construction, so releasing the controller does not replace releasing the list.
    ~Transform_Fixture() {
        Controller->Release();
        List->Release();
    }
    // Advances by a time step (the controller divides dt by 1.5).
    void Step(float step) { Controller->Advance(step * 1.5f); }
};

// Without a loop flag, time 1.5 + 2.0 = 3.5 lies past the end at 3. The controller stops there,
// but that last step still writes the final key, x = 30.
TEST(Key_Controller, ForwardWithoutLoopStopsAfterTheEndAndKeepsTheLastKeys) {
    Transform_Fixture f;
    EXPECT_EQ(f.Controller->Get_Type(), KEY_CONTROLLER_TRANSFORM);
    EXPECT_EQ(f.List->Get_Ref(), 2u);
    f.Step(1.5f);
    EXPECT_FLOAT_EQ(f.Controller->Time, 1.5f);
    // Time 1.5 lies between keys 1 and 2, and halfway from 10 to 20 gives x = 15.
    EXPECT_EQ(f.Controller->Position_Cursor.Index, 1);
    EXPECT_EQ(f.Controller->Position_Cursor.Next, 2);
    EXPECT_NEAR(f.Target.m[3][0], 15.0, 1e-5);
    EXPECT_NEAR(f.Target.m[3][2], -1.5, 1e-5);
    f.Step(2.0f);
    EXPECT_TRUE(f.Controller->Flags & KEY_STOPPED);
    EXPECT_TRUE(f.Controller->Flags & KEY_CROSSED_END);
    EXPECT_EQ(f.Controller->Position_Cursor.Index, 3);
    EXPECT_NEAR(f.Target.m[3][0], 30.0, 1e-5);
    // Zero is a marker: a stopped controller that still wrote its last key would put 30 back.
    f.Target.m[3][0] = 0;
    f.Step(1.0f);  // stopped: nothing moves
    EXPECT_EQ(f.Target.m[3][0], 0.0);
}

// Passing the end carries the excess over: 3.2 less the range of 3 leaves 0.2, so the cursors
// restart at keys 0 and 1 and x is 2.
TEST(Key_Controller, LoopContinuesAtTheOtherEnd) {
    Transform_Fixture f;
    f.Controller->Select_Set(0, KEY_LOOP);
    f.Step(2.5f);
    f.Step(0.7f);  // 3.2
    EXPECT_NEAR(f.Controller->Time, 0.2f, 1e-5);
    EXPECT_EQ(f.Controller->Position_Cursor.Index, 0);
    EXPECT_EQ(f.Controller->Position_Cursor.Next, 1);
    EXPECT_TRUE(f.Controller->Flags & KEY_CROSSED_END);
    EXPECT_NEAR(f.Target.m[3][0], 2.0, 1e-4);
    // The crossing flag describes the latest step only, so a step that stays inside the range
    // clears it.
    f.Step(0.1f);
    EXPECT_FALSE(f.Controller->Flags & KEY_CROSSED_END);
}

TEST(Key_Controller, PingPongReflectsAtBothEnds) {
    Transform_Fixture f;
    f.Controller->Select_Set(0, KEY_PING_PONG);
    f.Step(2.5f);
    f.Step(1.0f);  // 3.5 is reflected to 2.5, now playing backwards
    EXPECT_TRUE(f.Controller->Flags & KEY_BACKWARDS);
    EXPECT_FLOAT_EQ(f.Controller->Time, 2.5f);
    // Index is the key being left and Next the one being approached, so playing backwards Next is
    // the lower of the two.
    EXPECT_EQ(f.Controller->Position_Cursor.Index, 3);
    EXPECT_EQ(f.Controller->Position_Cursor.Next, 2);
    f.Step(2.1f);  // 0.4
    EXPECT_NEAR(f.Controller->Time, 0.4f, 1e-5);
    f.Step(0.6f);  // -0.2 reflected to 0.2, forwards again
    EXPECT_FALSE(f.Controller->Flags & KEY_BACKWARDS);
    EXPECT_NEAR(f.Controller->Time, 0.2f, 1e-5);
    EXPECT_EQ(f.Controller->Position_Cursor.Index, 0);
    EXPECT_EQ(f.Controller->Position_Cursor.Next, 1);
    f.Step(50.0f);  // a step longer than the range stays inside it
    EXPECT_GE(f.Controller->Time, 0.0f);
    EXPECT_LE(f.Controller->Time, 3.0f);
}

// A backwards set starts at its end time, so half a unit later the time is 2.5 and x is 25.
TEST(Key_Controller, SelectSetBackwardsStartsAtTheEndAndIgnoresBadIndices) {
    Transform_Fixture f;
    f.Controller->Select_Set(0, KEY_BACKWARDS);
    EXPECT_FLOAT_EQ(f.Controller->Time, 3.0f);
    EXPECT_EQ(f.Controller->Rotation_Cursor.Index, 3);
    // The list has one set, so index 5 is refused as a whole: neither the flags nor the set index
    // change.
    f.Controller->Select_Set(5, KEY_LOOP);
    EXPECT_EQ(f.Controller->Flags, KEY_BACKWARDS);
    EXPECT_EQ(f.Controller->Set_Index, 0);
    f.Step(0.5f);
    EXPECT_NEAR(f.Target.m[3][0], 25.0, 1e-4);
}

// A quaternion and its negation are the same rotation. These two keys have a dot product of about
// -0.707, so the blend must flip one of them to take the short way.
TEST(Key_Controller, OppositeQuaternionSignsInterpolateWithoutASpin) {
    auto* set = new Transform_Key_Set;
    set->End_Time = 1;
    double s = std::sqrt(0.5);
    // 90 degrees about y, then the same rotation with every sign flipped.
    set->Rotation_Keys = {{0, 0, 0, 0, 1},
                          {1, 0, static_cast<float>(-s), 0, static_cast<float>(-s)}};
    auto* list = new Key_Set_List;
    list->Sets.push_back(set);
    Matrix_4x3 target;
    auto* controller = new Transform_Controller(list, &target);
    controller->Advance(0.5f * 1.5f);
    // Halfway: 45 degrees about y, not a turn the long way round.
    Matrix_4x3 expected;
    expected.Set_Axis_Angle(M_PI / 4, {0, 1, 0});
    // Absolute values leave the sign convention of the matrix out of the comparison.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(std::fabs(target.m[r][c]), std::fabs(expected.m[r][c]), 1e-5);
    // This sign tells the two ways apart: the long way is at 135 degrees by half time, where every
    // entry has the same size but this cosine is -0.707.
    EXPECT_NEAR(target.m[0][0], std::cos(M_PI / 4), 1e-5);
    controller->Release();
    list->Release();
}

// With no rotation keys the rows stay on the axes, so the diagonal is the scale itself.
// Advance(1.5f) is time 1 of 2, where the outer values 1 to 3 and 3 to 1 both reach 2.
TEST(Key_Controller, ScaleMultipliesTheRotationRows) {
    auto* set = new Transform_Key_Set;
    set->End_Time = 2;
    set->Scale_Keys = {{0, 1, 2, 3}, {2, 3, 2, 1}};
    auto* list = new Key_Set_List;
    list->Sets.push_back(set);
    // The null entry still takes an index, so Select_Set(1) is a valid choice of an empty set.
    list->Sets.push_back(nullptr);
    Matrix_4x3 target;
    auto* controller = new Transform_Controller(list, &target);
    controller->Advance(1.5f);
    EXPECT_NEAR(target.m[0][0], 2, 1e-6);
    EXPECT_NEAR(target.m[1][1], 2, 1e-6);
    EXPECT_NEAR(target.m[2][2], 2, 1e-6);
    controller->Select_Set(1, 0);  // a null set: time 0, nothing played
    EXPECT_EQ(controller->Time, 0.0f);
    target.m[0][0] = 7;
    controller->Advance(1.0f);
    EXPECT_EQ(target.m[0][0], 7.0);
    controller->Release();
    list->Release();
}

// Here the step is not divided by 1.5: Advance(1.0f) reaches time 1, halfway between the keys.
// Were the second call in the frame counted too, the time would reach the end at 2 and record[3]
// could not be 150.
TEST(Key_Controller, TextureKeysMoveOncePerFrameAndHoldChosenValues) {
    auto* set = new Texture_Key_Set;
    set->End_Time = 2;
    set->Set_Flags = KEY_LOOP | KEY_HOLD_C2;
    set->Keys = {{0, 0, 10, 100, 1000}, {2, 2, 20, 200, 2000}};
    auto* list = new Key_Set_List;
    list->Sets.push_back(set);
    float record[5] = {};
    auto* controller = new Texture_Controller(list, record);
    EXPECT_EQ(controller->Flags, KEY_LOOP | KEY_HOLD_C2);  // the set's own flags
    // No frame has been played yet.
    EXPECT_EQ(controller->Last_Frame, -1);
    Main_Clock.Wait_Frame();
    controller->Advance(1.0f);
    controller->Advance(1.0f);  // a second mesh of the same material in the same frame
    EXPECT_FLOAT_EQ(record[0], 1.0f);
    EXPECT_FLOAT_EQ(record[1], 1.0f);
    // The hold flag keeps the first key's 10 where interpolation would give 15.
    EXPECT_FLOAT_EQ(record[2], 10.0f);  // held
    EXPECT_FLOAT_EQ(record[3], 150.0f);
    EXPECT_FLOAT_EQ(record[4], 1500.0f);
    // A new frame has to begin before the next Advance can move the time on.
    Main_Clock.Wait_Frame();
    controller->Advance(0.5f);
    EXPECT_FLOAT_EQ(record[0], 1.5f);
    controller->Release();
    list->Release();
}

// A square of two triangles in the y = 0 plane and a third triangle whose corners are one
// vertex; normal 0 is shared by the four corners of the square's shared edge... by all six.
struct Morph_Fixture {
    Mesh* Target = new Mesh;
    Key_Set_List* List = new Key_Set_List;
    Polygon* Collapsed = nullptr;

    // The two keys lift the whole square from y = 0 at time 0 to y = 2 at time 2, so an
    // interpolated height equals the time.
    Morph_Fixture() {
        Target->Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
        Target->Normals = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        Add_Triangle(0, 2, 1, 0);
        Add_Triangle(0, 3, 2, 0);
        Collapsed = Add_Triangle(1, 1, 1, 1);
        auto* set = new Morph_Key_Set;
        set->End_Time = 2;
        set->Keys.push_back({0, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}});
        set->Keys.push_back({2, {{0, 2, 0}, {1, 2, 0}, {1, 2, 1}, {0, 2, 1}}});
        List->Sets.push_back(set);
    }
    ~Morph_Fixture() {
        Target->Release();
        List->Release();
    }
    // The mesh owns the polygon once it is appended. The returned pointer is for looking at it and
    // must not be deleted.
    Polygon* Add_Triangle(uint16_t a, uint16_t b, uint16_t c, uint16_t normal) {
        auto* polygon = new Polygon;
        polygon->Allocate_Corners(3);
        uint16_t v[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) polygon->Corners[i] = {v[i], normal, 0};
        Target->Append_Polygon(polygon);
        return polygon;
    }
};

// This controller halves the step, so 2.0 gives time 1. With the flag the vertices are at y = 1;
// without it they keep the first key's shape until the next key is reached.
TEST(Key_Controller, MorphInterpolatesOrJumpsAndRebuildsNormals) {
    for (int32_t flags : {KEY_INTERPOLATE_MORPH, 0}) {
        Morph_Fixture f;
        f.List->Get(0)->Set_Flags = flags;
        auto* controller = new Morph_Controller(f.List, f.Target);
        EXPECT_EQ(controller->Get_Type(), KEY_CONTROLLER_MORPH);
        controller->Advance(2.0f);  // time 1 of 0..2
        EXPECT_FLOAT_EQ(f.Target->Vertices[2].y, flags ? 1.0f : 0.0f);
        // A polygon without area has no plane, so it is marked with a corner count of zero.
        EXPECT_EQ(f.Collapsed->Corner_Count, 0);
        // Normal 0 is shared by six corners of two faces: their unit average.
        EXPECT_NEAR(f.Target->Normals[0].y, 1.0f, 1e-6);
        EXPECT_NEAR(f.Target->Polygons->B, 0.9999999f, 1e-7);
        // D is minus the normal times a point of the plane, so it follows the moved vertices:
        // about -1 when interpolated, 0 when not.
        EXPECT_NEAR(f.Target->Polygons->D, -0.9999999f * f.Target->Vertices[0].y, 1e-6);
        EXPECT_EQ(f.Target->Normals[1].y, 0.0f);  // chosen only by the collapsed polygon
        controller->Release();
    }
}

// Normal 0 gets one corner's plane normal unchanged. Normal 1 gets two, whose sum of 1.9999998 has
// to be scaled back to length 1.
TEST(Key_Controller, ANormalUsedOnceKeepsThePlaneLength) {
    Mesh mesh;
    mesh.Vertices = {{0, 0, 0}, {0, 0, 3}, {3, 0, 0}};
    mesh.Normals = {{0, 0, 0}, {0, 0, 0}};
    auto* polygon = new Polygon;
    polygon->Allocate_Corners(3);
    polygon->Corners[0] = {0, 0, 0}, polygon->Corners[1] = {1, 1, 0},
    polygon->Corners[2] = {2, 1, 0};
    mesh.Append_Polygon(polygon);
    Rebuild_Morph_Normals(mesh);
    EXPECT_FLOAT_EQ(mesh.Normals[0].y, 0.9999999f);  // one corner: the plane normal itself
    EXPECT_FLOAT_EQ(mesh.Normals[1].y, 1.0f);        // two corners: normalised
}

}  // namespace
