// The objects of a cluster: its lists and heaps, drawing each object once per frame, picking
// along a line, the occupied-patch search and both broad-phase passes.
#include <gtest/gtest.h>

#include <vector>

#include "collider_fixture.h"
#include "terrain/collision_pairs.h"
#include "terrain/render_stamp.h"
#include "terrain_fixture.h"

using terrain_test::Make_Probe;
using terrain_test::Probe_Collider;
using terrain_test::Probe_Object;

namespace {

// Gives each test a fresh patch at the origin. The test holds one reference to the patch and one
// to each probe in made, while clusters take references of their own, so a test may end with
// probes still in the patch.
class Cluster_Objects : public terrain_test::Terrain_Test {
protected:
    ~Cluster_Objects() override {
        // This drops only the test's references. Probes still in the patch live on until the patch
        // is released after the loop.
        for (Probe_Collider* c : made) c->Release();
        patch->Release();
        // Designated_Object is a global that may point at an object of this test, so it is cleared
        // before the next test runs.
        Designated_Object = nullptr;
    }
    // Keeps the reference that Make_Probe hands over in made, so callers use the returned pointer
    // without releasing it.
    Probe_Collider* Probe(double x, double y, double z, bool moving, double h = 1.0) {
        made.push_back(Make_Probe("probe", x, y, z, moving, h));
        return made.back();
    }

    Terrain_Patch* patch = new Terrain_Patch(0, 0, false);
    std::vector<Probe_Collider*> made;
};

TEST_F(Cluster_Objects, Heaps_Keep_Their_Capacity_And_Hold_One_Reference_Each) {
    struct Case {
        bool moving;
        int capacity;
    };
    for (Case c : {Case{true, MOVING_HEAP_CAPACITY}, Case{false, OCCUPANT_HEAP_CAPACITY}}) {
        // Adds one more than the capacity. With capacity N, made holds N + 1 probes: the last is
        // refused, and the newest one kept is at index N - 1, which is size() - 2.
        for (int i = 0; i <= c.capacity; ++i) {
            Probe_Collider* probe = Probe(4, 1, 4, c.moving);
            // Add_Collider sends a moving probe to the moving heap but a still one to the static
            // list, so the occupant heap is filled through its own method.
            if (c.moving) patch->Add_Collider(probe);
            else patch->Add_Occupant(probe);
        }
        Collider_Heap* heap = c.moving ? patch->Moving_Heap : patch->Occupant_Heap;
        ASSERT_NE(heap, nullptr);
        EXPECT_EQ(heap->Size(), c.capacity);
        EXPECT_EQ(made.front()->Get_Ref(), 2u);  // kept
        EXPECT_EQ(made.back()->Get_Ref(), 1u);   // refused
        // The newest is on top.
        EXPECT_EQ(heap->Top().Value, made[made.size() - 2]);
        // Clearing empties the heap and gives back its references, so the first probe's count
        // falls from 2 to 1.
        EXPECT_EQ(c.moving ? patch->Clear_Moving() : patch->Clear_Occupants(), 1);
        EXPECT_TRUE(heap->Is_Empty());
        EXPECT_EQ(made.front()->Get_Ref(), 1u);
        // The probes are released and forgotten here so that front() and back() mean the second
        // case's probes, and the destructor does not release these again.
        for (Probe_Collider* probe : made) probe->Release();
        made.clear();
    }
}

TEST_F(Cluster_Objects, A_Moving_Collider_Goes_To_The_Heap_And_A_Still_One_To_The_List) {
    Probe_Collider *moving = Probe(4, 1, 4, true), *still = Probe(8, 1, 8, false);
    patch->Add_Collider(moving);
    patch->Add_Collider(still);
    // An ASSERT, because the next lines go through the pointer.
    ASSERT_NE(patch->Static_Colliders, nullptr);
    EXPECT_EQ(patch->Static_Colliders->Head->Item, still);
    EXPECT_EQ(patch->Static_Colliders->Head->Next, nullptr);
    EXPECT_EQ(patch->Moving_Heap->Size(), 1);
    // The cluster's own references go with it.
    patch->Release();
    // The destructor releases patch once more, so the one just released must be replaced. The
    // counts of 1 below show that both the list and the heap gave up their references.
    patch = new Terrain_Patch(0, 0, false);
    EXPECT_EQ(moving->Get_Ref(), 1u);
    EXPECT_EQ(still->Get_Ref(), 1u);
}

TEST_F(Cluster_Objects, Remove_Answers_Whether_The_Collider_Was_There) {
    Probe_Collider *held = Probe(4, 1, 4, false), *other = Probe(8, 1, 8, false);
    EXPECT_EQ(patch->Remove_Collider(held), 0);  // no list at all
    patch->Add_Collider(held);
    // Here the list exists but holds another collider: the answer is 0 and the held one keeps its
    // two references.
    EXPECT_EQ(patch->Remove_Collider(other), 0);
    EXPECT_EQ(held->Get_Ref(), 2u);
    EXPECT_EQ(patch->Remove_Collider(held), 1);
    EXPECT_EQ(held->Get_Ref(), 1u);
    // The list object outlives its last entry, so the final removal meets an empty list, where the
    // first one met none.
    EXPECT_TRUE(patch->Static_Colliders->Is_Empty());
    EXPECT_EQ(patch->Remove_Collider(held), 0);
}

TEST_F(Cluster_Objects, Bounds_Reach_From_The_Ground_To_The_Tallest_Collider) {
    patch->Highest_Height = 12;
    patch->Compute_Bounds();
    // The box is the least x, y, z followed by the greatest. With no colliders its top is 13, one
    // above Highest_Height.
    EXPECT_EQ(std::vector<double>(patch->Bounding_Box, patch->Bounding_Box + 6),
              (std::vector<double>{0, 0, 0, 32, 13, 32}));
    patch->Add_Collider(Probe(10, 30, 10, false, 2.0));  // 28 .. 32
    patch->Add_Collider(Probe(10, -5, 10, false, 1.0));  // -6 .. -4
    patch->Add_Collider(Probe(10, 50, 10, true, 1.0));   // moving: not counted
    // The still probes span 28 to 32 and -6 to -4, which stretches the box to -6 and 32. Had the
    // moving one counted, the top would be 51.
    patch->Compute_Bounds();
    EXPECT_EQ(std::vector<double>(patch->Bounding_Box, patch->Bounding_Box + 6),
              (std::vector<double>{0, -6, 0, 32, 32, 32}));
}

TEST_F(Cluster_Objects, Picks_The_Object_Nearest_The_Line_Within_Its_Radius) {
    // All four are made still, so that Add_Collider puts them in the static list, the one named
    // moving included.
    Probe_Collider *near_line = Probe(10, 1.5, 10, false), *on_line = Probe(20, 1, 10, false),
                   *far_off = Probe(10, 9, 10, false), *moving = Probe(15, 1.2, 10, false);
    for (Probe_Collider* c : {near_line, on_line, far_off, moving}) patch->Add_Collider(c);
    // A collider whose moving flag was set after it joined the static list.
    moving->Set_Moving();
    const Vector_3D from(0, 1, 10), to(4, 1, 10);  // the line runs on past the segment
    struct Case {
        Vector_3D from, to;
        int skip_moving, only_moving;
        Collider* picked;
    };
    // From the line y = 1, z = 10, on_line is 0 away, moving 0.2, near_line 0.5 and far_off 8.
    // on_line wins although it lies at x = 20, well past the segment's end at 4. With from = to at
    // (10, 1, 10), near_line is 0.5 away and moving about 5.
    const Case cases[] = {
        {from, to, 0, 0, on_line},
        {from, to, 0, 1, moving},
        {from, to, 1, 0, on_line},
        {Vector_3D(10, 1, 10), Vector_3D(10, 1, 10), 0, 0, near_line},  // from = to
        {Vector_3D(0, 5, 0), Vector_3D(0, 5, 1), 0, 0, nullptr},        // nothing in reach
    };
    for (const Case& c : cases)
        EXPECT_EQ(patch->Pick_Object(c.from, c.to, 1, c.skip_moving, c.only_moving), c.picked)
            << c.from.y << " " << c.skip_moving << c.only_moving;
}

TEST_F(Cluster_Objects, Terrain_Picks_In_The_Patch_Under_The_Start) {
    terrain_test::Ground_Terrain terrain;
    Probe_Collider* probe = Probe(40, 10, 40, false);
    terrain->Terrain_Zone->Patch(1, 1)->Add_Collider(probe);
    EXPECT_EQ(terrain->Collider_List_At(40, 40),
              terrain->Terrain_Zone->Patch(1, 1)->Static_Colliders);
    // The start (35, 40) lies in patch (1, 1), which spans 32 to 64 on both axes. The next start,
    // at x = 5, lies in another patch, so nothing is found although its line runs through the
    // probe.
    EXPECT_EQ(terrain->Pick_Object(Vector_3D(35, 10, 40), Vector_3D(36, 10, 40), 1, 0, 0), probe);
    EXPECT_EQ(terrain->Pick_Object(Vector_3D(5, 10, 40), Vector_3D(36, 10, 40), 1, 0, 0), nullptr);
    EXPECT_EQ(terrain->Pick_Object(Vector_3D(-5, 10, 40), Vector_3D(36, 10, 40), 1, 0, 0), nullptr);
}

TEST_F(Cluster_Objects, Finds_The_First_Occupied_Patch_Around_A_Point) {
    terrain_test::Ground_Terrain terrain;
    Zone* zone = terrain->Terrain_Zone;
    zone->Patch(3, 2)->Add_Occupant(Probe(100, 1, 70, false));
    zone->Patch(2, 3)->Add_Occupant(Probe(70, 1, 100, false));
    // The point (80, 80) lies in patch (2, 2), which has no occupant, and a radius of zero or less
    // finds nothing.
    EXPECT_EQ(zone->Find_Occupied_Patch(80, 80, 0), nullptr);
    EXPECT_EQ(zone->Find_Occupied_Patch(80, 80, -5), nullptr);
    EXPECT_EQ(zone->Find_Occupied_Patch(16, 16, 16), nullptr);
    // Samples run along z inside each x: the x = 70 column meets (2, 3) first.
    EXPECT_EQ(zone->Find_Occupied_Patch(86, 86, 20), zone->Patch(2, 3)->Occupant_Heap);
    // The square spans 105 to 115 in x and 65 to 75 in z, which is inside patch (3, 2) alone.
    EXPECT_EQ(zone->Find_Occupied_Patch(110, 70, 5), zone->Patch(3, 2)->Occupant_Heap);
    // An emptied heap no longer counts.
    zone->Patch(2, 3)->Clear_Occupants();
    // The square from 66 to 106 crosses x = 96 and z = 96, so it reaches both patches, and the
    // search now goes on to the second.
    EXPECT_EQ(zone->Find_Occupied_Patch(86, 86, 20), zone->Patch(3, 2)->Occupant_Heap);
}

TEST_F(Cluster_Objects, Draws_Each_Object_Once_Per_Stamp_Whatever_Holds_It) {
    Terrain_Patch* other = new Terrain_Patch(32, 0, false);
    Probe_Collider *still = Probe(30, 1, 4, false), *moving = Probe(31, 1, 4, false),
                   *hidden = Probe(12, 1, 4, false), *inactive = Probe(14, 1, 4, false);
    // hidden is left out here, and so is not drawn at all.
    for (Probe_Collider* c : {still, moving, inactive}) c->Drawable = 1;
    for (Cluster* cluster : {static_cast<Cluster*>(patch), static_cast<Cluster*>(other)})
        for (Probe_Collider* c : {still, moving, hidden, inactive}) cluster->Add_Collider(c);
    // The flag is set after joining, so this probe stays in the static lists. It is then drawn
    // through Draw, while the still one goes through Draw_List.
    moving->Set_Moving();
    inactive->Probe()->Deactivate();
    for (int frame = 0; frame < 2; ++frame) {
        // Each frame needs a new stamp: objects already carrying the current one are skipped,
        // which is how the second patch avoids drawing them again.
        Advance_Render_Stamp();
        // The qualified name calls Cluster's own Draw without virtual dispatch.
        patch->Cluster::Draw(nullptr, nullptr, nullptr, nullptr, nullptr);
        other->Cluster::Draw(nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // Two frames over two patches give four chances to draw, but only two draws happen, one for
    // each stamp.
    EXPECT_EQ(still->Probe()->List_Draws, 2);
    EXPECT_EQ(still->Probe()->Draws, 0);
    EXPECT_EQ(moving->Probe()->Draws, 2);
    EXPECT_EQ(moving->Probe()->List_Draws, 0);
    EXPECT_EQ(hidden->Probe()->Draws + hidden->Probe()->List_Draws, 0);
    EXPECT_EQ(inactive->Probe()->Draws + inactive->Probe()->List_Draws, 0);
    // An inactive object is stamped even though it is not drawn.
    EXPECT_EQ(inactive->Probe()->Draw_Stamp, Render_Stamp);
    other->Release();
}

TEST_F(Cluster_Objects, Render_Stamp_Wraps_In_Fourteen_Bits) {
    // The stamp is a global shared with other tests, so it is put back at the end. The check
    // between is an EXPECT, which does not leave the test early, so the restoring line is reached.
    const int32_t kept = Render_Stamp;
    Render_Stamp = RENDER_STAMP_MASK;
    Advance_Render_Stamp();
    EXPECT_EQ(Render_Stamp, 0);
    Render_Stamp = kept;
}

TEST_F(Cluster_Objects, One_Collider_Meets_What_Overlaps_It_And_What_It_Can_Hit) {
    Probe_Collider* shot = Probe(10, 1, 10, true);
    // One unit of damage is 1 << 14, so this is three units; 0x3FFF further down is just under
    // one.
    shot->Probe()->Damage = 3u << 14;
    // The shot's box spans 9 to 11 in x. touching starts exactly at 11 and still counts, and dead
    // overlaps too but is inactive, so it is neither paired nor hit.
    Probe_Collider *hit = Probe(11, 1, 10, false), *apart = Probe(20, 1, 20, false),
                   *refused = Probe(9, 1, 10, false), *touching = Probe(12, 1, 10, false),
                   *mover = Probe(10, 2, 10, true), *dead = Probe(10, 1, 11, false);
    // The shot's Can_Hit answers false for this object, which keeps it out of the pairs but not
    // out of the hits.
    shot->Probe()->Refused = refused->Probe();
    dead->Probe()->Deactivate();
    for (Probe_Collider* c : {hit, apart, refused, touching, dead, mover, shot})
        patch->Add_Collider(c);
    // The pairs enter as hit, touching, mover with rising keys. touching rises above hit, then
    // mover rises above touching, which leaves the array as mover, hit, touching. The result is 0
    // because the shot's handler answers false.
    EXPECT_EQ(patch->Collide_With_Statics(0.25, shot), 0);
    // Pairs are collected from the statics in list order, then the moving heap, never with
    // the collider itself, and handled in the pair heap's array order: each pair's key is
    // the count so far, so the newest comes first.
    EXPECT_EQ(shot->Calls, (std::vector<Collider*>{mover, hit, touching}));
    EXPECT_EQ(shot->Times, (std::vector<double>{0.25, 0.25, 0.25}));
    EXPECT_EQ(Collision_Pair_Count(), 0);
    // Hits reach what overlaps, the refused one included, and nothing else.
    for (Probe_Collider* c : {hit, refused, touching, mover})
        EXPECT_EQ(c->Probe()->Hit_By, (std::vector<Scene_Object*>{shot->Probe()}));
    EXPECT_TRUE(apart->Probe()->Hit_By.empty());
    EXPECT_TRUE(dead->Probe()->Hit_By.empty());
    shot->Answer = true;
    // The handler now answers true, so the pass returns 1. The damage is still three units, so
    // this pass adds a second entry to each Hit_By.
    EXPECT_EQ(patch->Collide_With_Statics(0.5, shot), 1);
    // Damage under one unit hits nobody; an inactive shooter meets no statics.
    shot->Probe()->Damage = 0x3FFF;
    shot->Calls.clear();
    patch->Collide_With_Statics(0.5, shot);
    // Still two after three passes, since the pass with 0x3FFF added none.
    EXPECT_EQ(hit->Probe()->Hit_By.size(), 2u);
    shot->Probe()->Deactivate();
    shot->Calls.clear();
    patch->Collide_With_Statics(0.5, shot);
    // The moving heap is still paired with an inactive shooter, so mover remains.
    EXPECT_EQ(shot->Calls, (std::vector<Collider*>{mover}));
}

TEST_F(Cluster_Objects, Moving_Pass_Pairs_With_Statics_And_Pushes_Movers_Apart) {
    // In x, wall spans 9 to 11, runner 10 to 12 and walker 11.5 to 13.5. runner therefore overlaps
    // both others, while wall and walker do not meet.
    Probe_Collider *wall = Probe(10, 1, 10, false), *runner = Probe(11, 1, 10, true),
                   *walker = Probe(12.5, 1, 11, true), *loner = Probe(25, 1, 25, true);
    wall->Answer = true;
    for (Probe_Collider* c : {wall, runner, walker, loner}) patch->Add_Collider(c);
    patch->Collide_Moving(2.0);
    // The static one's handler runs with each overlapping mover; both hear of the collision.
    EXPECT_EQ(wall->Calls, (std::vector<Collider*>{runner}));
    EXPECT_TRUE(runner->Calls.empty());
    EXPECT_EQ(runner->Probe()->Collided_With, (std::vector<Scene_Object*>{wall->Probe()}));
    EXPECT_EQ(wall->Probe()->Collided_With, (std::vector<Scene_Object*>{runner->Probe()}));
    // The two movers that touch are pushed apart along the line between them.
    EXPECT_EQ(walker->Probe()->Pushes, 1);
    // The push is the difference of the positions, 12.5 - 11 in x and 11 - 10 in z, and runner
    // gets the same with the signs reversed.
    EXPECT_DOUBLE_EQ(walker->Probe()->Push.x, 1.5);
    EXPECT_DOUBLE_EQ(walker->Probe()->Push.z, 1.0);
    EXPECT_DOUBLE_EQ(runner->Probe()->Push.x, -1.5);
    EXPECT_DOUBLE_EQ(runner->Probe()->Push.z, -1.0);
    EXPECT_EQ(loner->Probe()->Pushes, 0);
    EXPECT_EQ(Collision_Pair_Count(), 0);
}

TEST_F(Cluster_Objects, The_Designated_Object_Is_Paired_Instead_Of_Pushed) {
    Probe_Collider *player = Probe(11, 1, 10, true), *enemy = Probe(12, 1, 10, true);
    patch->Add_Collider(player);
    patch->Add_Collider(enemy);
    // The two overlap in x from 11 to 12 and would be pushed apart like the movers in the test
    // above, were neither of them designated.
    Designated_Object = enemy->Probe();
    enemy->Answer = true;
    patch->Collide_Moving(1.0);
    EXPECT_EQ(player->Probe()->Pushes + enemy->Probe()->Pushes, 0);
    // Both movers' handlers run.
    EXPECT_EQ(player->Calls, (std::vector<Collider*>{enemy}));
    EXPECT_EQ(enemy->Calls, (std::vector<Collider*>{player}));
    // Both handlers run, yet each object hears of the collision once.
    EXPECT_EQ(player->Probe()->Collided_With, (std::vector<Scene_Object*>{enemy->Probe()}));
    EXPECT_EQ(enemy->Probe()->Collided_With, (std::vector<Scene_Object*>{player->Probe()}));
}

TEST_F(Cluster_Objects, Pairs_Past_The_Fixed_Count_Are_All_Handled) {
    // Its half-size of 20 makes the box reach from -4 to 36, so it encloses every still probe
    // added below.
    Probe_Collider* shot = Probe(16, 1, 16, true, 20.0);
    for (int i = 0; i < COLLISION_PAIR_CAPACITY + 44; ++i)
        patch->Add_Collider(Probe(16, 1, 16, false));
    EXPECT_EQ(patch->Collide_With_Statics(0, shot), 0);
    // No pair is dropped once COLLISION_PAIR_CAPACITY is passed, and the count is back at 0
    // afterwards.
    EXPECT_EQ(shot->Calls.size(), size_t(COLLISION_PAIR_CAPACITY + 44));
    EXPECT_EQ(Collision_Pair_Count(), 0);
}

TEST_F(Cluster_Objects, Boxes_That_Touch_Overlap) {
    Probe_Collider* a = Probe(0, 0, 0, false);  // -1 .. 1
    struct Case {
        double x, y, z;
        bool overlap;
    };
    // A probe at 2 spans 1 to 3 and shares only the face at 1, and (2, 2, 2) shares a single
    // corner; both overlap. At 2.001 a gap of 0.001 is enough to separate them.
    for (Case c : {Case{2, 0, 0, true}, Case{0, -2, 0, true}, Case{2, 2, 2, true},
                   Case{2.001, 0, 0, false}, Case{0, 0, -2.5, false}}) {
        Probe_Collider* b = Probe(c.x, c.y, c.z, false);
        EXPECT_EQ(a->Boxes_Overlap(*b), c.overlap) << c.x << c.y << c.z;
        // The answer must not depend on which of the two is asked.
        EXPECT_EQ(b->Boxes_Overlap(*a), c.overlap);
    }
}

TEST_F(Cluster_Objects, A_Cluster_With_Colliders_Refuses_Height_Edits) {
    patch->Flatten(10);
    patch->Add_Collider(Probe(4, 1, 4, false));
    patch->Set_Height(0, 0, 30, 0);
    // Raw heights are in hundredths, so 1000 is the 10 set by Flatten, and the edit to 30 left no
    // trace.
    EXPECT_EQ(patch->Raw_Height(0, 0), 1000);
}

}  // namespace
