/*
 * Exercises fountains and the system holding them through direct calls, without reading or writing
 * text. Each test builds its own objects, changes them through the setters and checks the stored
 * values, so the tests share no state and may run in any order. Ownership is followed through
 * reference counts: an object starts with one, the system adds its own for a fountain it lists,
 * and a fountain takes over the reference of a script it is given. Tests that look at an object
 * after its holder is gone therefore keep a reference themselves.
 */
#include "objects/fountain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aisystem/script.h"
#include "objects/fountain_system.h"
#include "fountain_fixture.h"

namespace {

using objects_test::Held_System;
using objects_test::Listed;

// Only the position in row 3 is filled in; the rotation rows stay as the default constructor
// leaves them, which the tests take to be the identity.
Matrix_4x3 Placed_At(double x, double y, double z) {
    Matrix_4x3 m;
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}

// Pins the defaults that other tests build on, among them the starting values expected when a
// fountain block omits a keyword.
TEST(Fountain, StartsWithTheDefaultSettingsAtItsPlacement) {
    Matrix_4x3 placement;
    // A turned placement is used so that the orientation check would notice a fountain that took
    // over only the position.
    placement.Set_Euler(0.3, 0, 0, Vector_3D(10, 2, -7));
    auto* fountain = new Fountain(placement, 101);
    EXPECT_EQ(fountain->Get_Team(), 101);
    EXPECT_EQ(fountain->Get_Name(), nullptr);
    EXPECT_TRUE(fountain->Is_Active());
    uint32_t flags = 0;
    // Get_Flags fills the caller's word and returns the same pointer.
    EXPECT_EQ(fountain->Get_Flags(&flags), &flags);
    EXPECT_EQ(flags, 257u);
    EXPECT_EQ(fountain->Get_Max_Output(), 0);
    EXPECT_EQ(fountain->Get_Batch_Size(), 1);
    EXPECT_EQ(fountain->Get_Max_Living(), 4);
    EXPECT_EQ(fountain->Get_Spawn_Mode(), 0);
    EXPECT_EQ(fountain->Get_Load_Index_Count(), 0);
    EXPECT_EQ(fountain->Get_Script(), nullptr);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(fountain->Orientation.m[r][c], placement.m[r][c]);
    // Starting from 1 shows that the call writes all three. The angles are 0 although the
    // placement is turned by 0.3: the constructor does not work them out from the matrix.
    double a = 1, b = 1, c = 1;
    fountain->Get_Rotation(&a, &b, &c);
    EXPECT_EQ(a + b + c, 0.0);
    EXPECT_EQ(fountain->Min_Magic, 400.0f);
    EXPECT_EQ(fountain->Max_Magic, 500.0f);
    EXPECT_EQ(fountain->Kill_Distance, 580.0f);
    EXPECT_EQ(fountain->Get_Ref(), 1u);
    fountain->Release();
}

// The value is first cut to its low 16 bits and then checked. Batch size accepts 1 to 8 and spawn
// mode 0 to 2, both keeping the old value otherwise; max living is clamped to 1 to 16; max output
// takes anything. So -1 becomes 65535, which leaves batch size 3, gives max living 16, leaves
// spawn mode 1 and is stored whole as max output.
TEST(Fountain, SettersKeepTheirLimitsOnTheLow16Bits) {
    struct Case {
        const char* what;
        int32_t value;
        uint16_t batch_size, max_living, spawn_mode, max_output;
    };
    // Before each case: batch size 3, max living 5, spawn mode 1, max output 7.
    const Case cases[] = {
        {"zero", 0, 3, 1, 0, 0},          {"one", 1, 1, 1, 1, 1},
        {"two", 2, 2, 2, 2, 2},           {"three", 3, 3, 3, 1, 3},
        {"eight", 8, 8, 8, 1, 8},         {"nine", 9, 3, 9, 1, 9},
        {"sixteen", 16, 3, 16, 1, 16},    {"forty", 40, 3, 16, 1, 40},
        {"65536 + 2", 65538, 2, 2, 2, 2}, {"65536", 65536, 3, 1, 0, 0},
        {"-1", -1, 3, 16, 1, 65535},
    };
    for (const Case& c : cases) {
        Fountain fountain(Identity_Matrix, 99);
        // The starting values differ from the defaults, so a setter that falls back to the default
        // can be told from one that keeps the old value.
        fountain.Set_Batch_Size(3), fountain.Set_Max_Living(5), fountain.Set_Spawn_Mode(1);
        fountain.Set_Max_Output(7);
        fountain.Set_Batch_Size(c.value);
        fountain.Set_Max_Living(c.value);
        fountain.Set_Spawn_Mode(c.value);
        fountain.Set_Max_Output(c.value);
        EXPECT_EQ(fountain.Get_Batch_Size(), c.batch_size) << c.what;
        EXPECT_EQ(fountain.Get_Max_Living(), c.max_living) << c.what;
        EXPECT_EQ(fountain.Get_Spawn_Mode(), c.spawn_mode) << c.what;
        EXPECT_EQ(fountain.Get_Max_Output(), c.max_output) << c.what;
    }
}

// Copies the indices in stored order, so a comparison also checks where a removal or a copy put
// each one.
std::vector<int> Indices(const Fountain& fountain) {
    std::vector<int> out;
    for (int i = 0; i < fountain.Get_Load_Index_Count(); ++i)
        out.push_back(fountain.Get_Load_Index(i));
    return out;
}

// Order is not kept on removal: the last index fills the gap, which saves shifting the rest.
TEST(Fountain, LoadIndicesAreDistinctAtMostSixteenAndRemovedByMovingTheLast) {
    Fountain fountain(Identity_Matrix, 99);
    EXPECT_TRUE(fountain.Add_Load_Index(5));
    EXPECT_TRUE(fountain.Add_Load_Index(5));
    EXPECT_TRUE(fountain.Add_Load_Index(65536 + 5));  // the same index as 16 bits
    EXPECT_EQ(Indices(fountain), (std::vector<int>{5}));
    // Adds 10 to 24, fifteen indices, which together with the 5 fill all sixteen places.
    for (int i = 10; i < 25; ++i) EXPECT_TRUE(fountain.Add_Load_Index(i));
    EXPECT_EQ(fountain.Get_Load_Index_Count(), 16);
    EXPECT_FALSE(fountain.Add_Load_Index(30));
    EXPECT_FALSE(fountain.Add_Load_Index(5));  // full, even for an index held
    // 11 stands third, so the last index, 24, moves into that place and the others stay where they
    // are.
    EXPECT_TRUE(fountain.Remove_Load_Index(11));
    EXPECT_FALSE(fountain.Remove_Load_Index(11));
    EXPECT_EQ(Indices(fountain),
              (std::vector<int>{5, 10, 24, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    // With 23 in the last place there is nothing to move; the list just gets shorter and 22
    // becomes its end.
    EXPECT_TRUE(fountain.Remove_Load_Index(23));  // the last one
    EXPECT_EQ(fountain.Get_Load_Index_Count(), 14);
    EXPECT_EQ(fountain.Get_Load_Index(13), 22);
}

TEST(Fountain, NameIsOwnedAndScriptsAreReleasedWhenReplaced) {
    auto* fountain = new Fountain(Identity_Matrix, 99);
    std::string name = "North";
    fountain->Set_Name(name.c_str());
    // Changing the caller's string would show through if the fountain had kept the pointer instead
    // of a copy.
    name[0] = 'X';
    EXPECT_STREQ(fountain->Get_Name(), "North");
    fountain->Set_Name(nullptr);
    EXPECT_EQ(fountain->Get_Name(), nullptr);

    auto* first = new Script("first.o");
    auto* second = new Script("second.o");
    // Each script now counts 2. One reference goes to the fountain with Set_Script, the other lets
    // the test read the count after the fountain has let go.
    first->Add_Ref();  // the test's own
    second->Add_Ref();
    fountain->Set_Script(first);
    EXPECT_EQ(fountain->Get_Script(), first);
    fountain->Set_Script(second);
    // Replacing the script released the fountain's reference to the first one. The second still
    // counts 2, since Set_Script takes over a reference and adds none.
    EXPECT_EQ(first->Get_Ref(), 1u);
    EXPECT_EQ(second->Get_Ref(), 2u);
    // The fountain's end must release its current script as well, which brings the second one down
    // to the test's own reference.
    fountain->Release();
    EXPECT_EQ(second->Get_Ref(), 1u);
    first->Release();
    second->Release();
}

// The matrix is rebuilt from the three angles and the position it already holds, not turned
// further.
TEST(Fountain, SetRotationRebuildsTheOrientationAtTheSamePosition) {
    Fountain fountain(Placed_At(30, 4, -12), 99);
    fountain.Set_Rotation(0.5, -0.25, 1.0);
    Matrix_4x3 expected;
    expected.Set_Euler(0.5, -0.25, 1.0, Vector_3D(30, 4, -12));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(fountain.Orientation.m[r][c], expected.m[r][c], 1e-15) << r << c;
    double a, b, c;
    fountain.Get_Rotation(&a, &b, &c);
    EXPECT_EQ(a, 0.5);
    EXPECT_EQ(b, -0.25);
    EXPECT_EQ(c, 1.0);
    // If turns added up, zero angles would leave the earlier rotation in place; the identity shows
    // that they replace it.
    fountain.Set_Rotation(0, 0, 0);  // a second turn replaces the first
    for (int r = 0; r < 3; ++r)
        for (int c2 = 0; c2 < 3; ++c2)
            EXPECT_NEAR(fountain.Orientation.m[r][c2], Identity_Matrix.m[r][c2], 1e-15);
    EXPECT_EQ(fountain.Get_Position().x, 30);
}

// Copying carries over how a fountain behaves but not where it stands, so a copy can be placed
// first and given its settings afterwards.
TEST(Fountain, CopyFromTakesTheSettingsButNotThePlacementOrTheRanges) {
    auto* source = new Fountain(Placed_At(1, 2, 3), 104);
    source->Set_Name("Gate");
    source->Set_Active(false);
    source->Set_Max_Output(9), source->Set_Max_Living(7), source->Set_Batch_Size(4);
    source->Set_Spawn_Mode(2);
    const uint32_t flags = 0x100;
    source->Set_Flags(&flags);
    auto* script = new Script("gate.o");
    source->Set_Script(script);
    // The indices are deliberately unsorted, so the copy must keep their order as well as their
    // values.
    for (int index : {3, 1, 2}) source->Add_Load_Index(index);
    source->Set_Rotation(0.1, 0.2, 0.3);
    source->Min_Magic = 1, source->Max_Magic = 2, source->Kill_Distance = 3;

    auto* copy = new Fountain(Placed_At(50, 0, 60), 99);
    // An index the source lacks; it has to be gone afterwards, because the list is replaced and
    // not merged.
    copy->Add_Load_Index(8);
    copy->Copy_From(source);
    EXPECT_EQ(copy->Get_Team(), 104);
    ASSERT_NE(copy->Get_Name(), nullptr);
    // The pointers must differ since each fountain owns its name; a shared one would dangle when
    // the source goes.
    EXPECT_NE(copy->Get_Name(), source->Get_Name());
    EXPECT_STREQ(copy->Get_Name(), "Gate");
    EXPECT_FALSE(copy->Is_Active());
    EXPECT_EQ(copy->Get_Max_Output(), 9);
    EXPECT_EQ(copy->Get_Max_Living(), 7);
    EXPECT_EQ(copy->Get_Batch_Size(), 4);
    EXPECT_EQ(copy->Get_Spawn_Mode(), 2);
    EXPECT_EQ(copy->Flags, 0x100u);
    EXPECT_EQ(copy->Get_Script(), script);
    // Unlike the name, the script is shared: one reference for the source and one for the copy.
    EXPECT_EQ(script->Get_Ref(), 2u);
    EXPECT_EQ(Indices(*copy), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(copy->Get_Position().x, 50);
    EXPECT_EQ(copy->Get_Position().z, 60);
    EXPECT_EQ(copy->Orientation.m[0][0], 1.0);
    EXPECT_EQ(copy->Rotation[0], 0.0);
    // The three ranges keep their defaults although the source has 1, 2 and 3.
    EXPECT_EQ(copy->Min_Magic, 400.0f);
    EXPECT_EQ(copy->Max_Magic, 500.0f);
    EXPECT_EQ(copy->Kill_Distance, 580.0f);

    copy->Copy_From(nullptr);
    // Copying onto itself must not release the name or script before reading them, and must leave
    // the script's count at 2.
    copy->Copy_From(copy);  // a copy of itself keeps everything
    EXPECT_EQ(Indices(*copy), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(script->Get_Ref(), 2u);
    // With the source gone, the copy's name must still be readable and its script reference still
    // counted.
    source->Release();
    EXPECT_STREQ(copy->Get_Name(), "Gate");
    EXPECT_EQ(script->Get_Ref(), 1u);
    copy->Release();
}

TEST(FountainSystem, StartsEmptyAndInactiveAndClampsItsMaxLiving) {
    Held_System system;
    EXPECT_FALSE(system->Active);
    EXPECT_EQ(system->Pop_Limit, 0);
    EXPECT_EQ(system->Max_Living, 4);
    EXPECT_TRUE(system->Fountains.Is_Empty());
    EXPECT_EQ(system->Get_Loadable_Count(), 0);
    // The limit works on the signed value here, so -5 gives 1. A fountain's own setter cuts to 16
    // bits first and turns -1 into 16.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1},   {1, 1},   {9, 9},
                                                 {16, 16}, {17, 16}, {-5, 1}};
    for (auto [value, kept] : cases) {
        system->Set_Max_Living(value);
        EXPECT_EQ(system->Max_Living, kept) << value;
    }
}

// Adding and removing must stay balanced: a second add takes no reference, and removing a fountain
// that is not listed gives none back. Otherwise a fountain would leak or be destroyed while still
// in use.
TEST(FountainSystem, HoldsEachFountainOnceWithOneReference) {
    Held_System system;
    auto* a = new Fountain(Identity_Matrix, 99);
    auto* b = new Fountain(Identity_Matrix, 99);
    auto* outsider = new Fountain(Identity_Matrix, 99);
    system->Add_Fountain(nullptr);
    system->Add_Fountain(a);
    system->Add_Fountain(b);
    system->Add_Fountain(a);
    EXPECT_EQ(Listed(system.system), (std::vector<Fountain*>{a, b}));
    // One reference from its creation and one from the system, in spite of the second add.
    EXPECT_EQ(a->Get_Ref(), 2u);
    system->Remove_Fountain(nullptr);
    // Releasing a fountain the system does not hold would take away the creator's only reference.
    system->Remove_Fountain(outsider);
    EXPECT_EQ(outsider->Get_Ref(), 1u);
    system->Remove_Fountain(a);
    EXPECT_EQ(Listed(system.system), (std::vector<Fountain*>{b}));
    EXPECT_EQ(a->Get_Ref(), 1u);
    system->Remove_Fountain(a);  // no longer held: nothing
    EXPECT_EQ(a->Get_Ref(), 1u);
    // A fountain added again goes to the end of the list, not back to its former place.
    system->Add_Fountain(a);
    EXPECT_EQ(Listed(system.system), (std::vector<Fountain*>{b, a}));
    system->Active = true, system->Pop_Limit = 30, system->Max_Living = 9;
    system->Add_Loadable(false, "mech.stf", nullptr, 72);
    system->Clear();
    EXPECT_TRUE(system->Fountains.Is_Empty());
    EXPECT_EQ(system->Get_Loadable_Count(), 0);
    // After a clear even index 0 is past the end, so the lookup gives null.
    EXPECT_EQ(system->Get_Loadable(0), nullptr);
    EXPECT_EQ(a->Get_Ref(), 1u);
    EXPECT_EQ(b->Get_Ref(), 1u);
    EXPECT_TRUE(system->Active);  // the settings stay
    EXPECT_EQ(system->Pop_Limit, 30);
    EXPECT_EQ(system->Max_Living, 9);
    // Leaves one fountain in the list, so the system's destruction has a reference to release. The
    // loop below gives up the test's references first.
    system->Add_Fountain(a);  // released with the system
    for (Fountain* f : {a, b, outsider}) f->Release();
}

// The distance is the larger of the x and z differences. The search goes in list order and
// replaces its choice only for a smaller distance, so a tie stays with the earlier fountain.
TEST(FountainSystem, NearestFountainByTheLargerGroundDistanceStrictlyWithinTheLimit) {
    Held_System system;
    // Listed in this order; heights play no part.
    const Vector_3D at[] = {{10, 0, 10}, {13, 50, 10}, {7, -9, 7}, {20, 0, 20}};
    std::vector<Fountain*> fountains;
    for (const Vector_3D& p : at) {
        auto* f = new Fountain(Placed_At(p.x, p.y, p.z), 99);
        system->Add_Fountain(f);
        fountains.push_back(f);
        // The system's reference keeps the fountain alive, so the plain pointers in the vector
        // stay valid for the cases below.
        f->Release();
    }
    struct Case {
        Vector_3D point;
        double limit;
        int expected;  // index into at, -1 for none
    };
    // From {10, 0, 13.9} the first fountain is 0 and 3.9 away, the second 3 and 3.9. Both count as
    // 3.9, which is below 4, and the earlier one is returned. From {19, 0, 21.5} the fourth is 1
    // and 1.5 away, so it counts as 1.5.
    const Case cases[] = {
        {{10, 100, 10}, 4.0, 0},  // exactly on the first
        {{11.5, 0, 10}, 4.0, 0},  // 1.5 from the first and from the second: the earlier wins
        {{12, 0, 10}, 4.0, 1},    // 1 from the second, 2 from the first
        {{10, 0, 14}, 4.0, -1},   // 4 from the first: not strictly within the limit
        {{10, 0, 13.9}, 4.0, 0},
        {{8.5, 0, 8.5}, 4.0, 0},  // 1.5 from both the first and the third: the earlier wins
        {{8, 0, 7}, 2.0, 2},      // z 3 from the first, 1 from the third
        {{19, 0, 21.5}, 2.0, 3},
        {{40, 0, 40}, 4.0, -1},
    };
    for (const Case& c : cases) {
        Fountain* found = system->Nearest_Fountain(c.point, c.limit);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : fountains[c.expected])
            << c.point.x << "," << c.point.z << " limit " << c.limit;
    }
}

// The first argument says whether the caller's text is kept by pointer or copied; a definition
// name is required in both cases.
TEST(FountainSystem, LoadableTypesAreAtMostSixtyFourAndNameTheirDefinition) {
    Held_System system;
    EXPECT_FALSE(system->Add_Loadable(false, nullptr, nullptr, 70));
    EXPECT_FALSE(system->Add_Loadable(false, "", nullptr, 70));
    EXPECT_FALSE(system->Add_Loadable(true, nullptr, nullptr, 70));
    std::string definition = "mech.stf", script = "pilot.o";
    // The system keeps this very pointer, so the text must outlive it. As a plain local declared
    // after the system it would be destroyed first; static avoids that.
    static const char kept[] = "kept.stf";
    EXPECT_TRUE(system->Add_Loadable(false, definition.c_str(), script.c_str(), 72));
    EXPECT_TRUE(system->Add_Loadable(true, kept, nullptr, 347));
    // Both strings were passed to be copied, so changing them afterwards must not alter the stored
    // entry.
    definition[0] = 'X', script[0] = 'X';
    const Loadable_Type* first = system->Get_Loadable(0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->Keeps_Text);
    EXPECT_STREQ(first->Definition_File, "mech.stf");
    EXPECT_EQ(first->Script_File, "pilot.o");
    EXPECT_EQ(first->Object_Type, 72);
    const Loadable_Type* second = system->Get_Loadable(65536 + 1);  // the low 16 bits
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->Keeps_Text);
    // Compares the pointers, not the characters: a kept text is the caller's own array.
    EXPECT_EQ(second->Definition_File, kept);
    EXPECT_FALSE(second->Script_File);
    EXPECT_EQ(system->Get_Loadable(2), nullptr);
    // As 16 bits -1 is 65535, far past the count, so it gives null like any other index beyond the
    // end.
    EXPECT_EQ(system->Get_Loadable(-1), nullptr);
    // An empty script name is none, so that a save never writes a "ScriptFile:" without a name
    // (a name read from a file can be empty when it begins with a NUL byte).
    EXPECT_TRUE(system->Add_Loadable(false, "tank.stf", "", 79));
    EXPECT_FALSE(system->Get_Loadable(2)->Script_File);
    // Three types are held already, so indices 3 to 63 add 61 more and reach the limit of 64. The
    // next add is refused and leaves the count alone.
    for (int i = 3; i < 64; ++i) EXPECT_TRUE(system->Add_Loadable(false, "unit.stf", nullptr, 70));
    EXPECT_FALSE(system->Add_Loadable(false, "more.stf", nullptr, 70));
    EXPECT_EQ(system->Get_Loadable_Count(), 64);
    EXPECT_NE(system->Get_Loadable(63), nullptr);
}

}  // namespace
