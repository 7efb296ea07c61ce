// Range, sight and line-of-fire tests of units on a small terrain: a flat ground with one raised
// patch (a hill) and static colliders standing in the patches along the lines.
#include <gtest/gtest.h>

#include <string>

#include "objects/ai_controller.h"
#include "objects/geometry_helpers.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "terrain/collider.h"
#include "terrain/terrain.h"
#include "terrain/terrain_patch.h"
#include "terrain/zone.h"
#include "unit_fixture.h"

namespace {

// A new terrain's ground height, and the hill: the patch from (1024, 1024) to (1056, 1056)
// raised to its height. Units stand one unit above the ground.
constexpr float GROUND_HEIGHT = 10;
constexpr float HILL_HEIGHT = 40;
const Vector_3D HILL_TOP(1040, 0, 1040);

// A static collider whose precise test reports every point.
class Solid_Collider : public Collider {
public:
    using Collider::Collider;
    bool Probe(const Vector_3D&, const Vector_3D&) override { return true; }
};

class Unit_Targeting_Test : public objects_test::Unit_Test {
protected:
    void SetUp() override {
        Unit_Test::SetUp();
        terrain = new Terrain();
        terrain->Create_Zone(false);
        terrain->Set_Patch_Height(HILL_TOP.x, HILL_TOP.z, HILL_HEIGHT);
        Current_Terrain = terrain;
    }
    void TearDown() override {
        Current_Terrain = nullptr;
        terrain->Release();
        for (Unit* unit : units) unit->Release();
        Unit_Test::TearDown();
    }
    float Ground(double x, double z) {
        int i = 0, j = 0;
        Terrain::Height_Cache_Cell(float(x), float(z), &i, &j);
        return terrain->Cached_Height(i, j);
    }
    // A unit standing at the point, facing -z, released by the fixture; armed: the sample
    // walker, whose gun in hand (no muzzle frame: it fires from the walker's pose) has a range
    // of 2 to 400.
    Unit* Stand(const Vector_3D& at, bool armed = false) {
        Unit* unit = armed ? Sample("walker.stf") : Make("");
        Matrix_4x3 pose;
        pose.Set_Euler(0, 0, 0, at);
        unit->Set_Pose(pose);
        units.push_back(unit);
        return unit;
    }
    // A static collider of the object, in the patch under the point (its box around the
    // object's position, half of side wide).
    template <class C = Collider>
    C* Register(Unit* object, const Vector_3D& patch_point, double half = 2) {
        object->Add_Ref();
        auto* collider = new C(object);
        const Vector_3D at = Translation_Of(object->Matrix);
        const double box[6] = {at.x - half, at.y - half, at.z - half,
                               at.x + half, at.y + half, at.z + half};
        std::copy(box, box + 6, collider->Box);
        terrain->Terrain_Zone->Patch_At(float(patch_point.x), float(patch_point.z))
            ->Add_Collider(collider);
        collider->Release();
        return collider;
    }

    Terrain* terrain = nullptr;
    std::vector<Unit*> units;
};

TEST_F(Unit_Targeting_Test, The_Small_Terrain_Has_Its_Hill) {
    EXPECT_EQ(Ground(HILL_TOP.x, HILL_TOP.z), HILL_HEIGHT);
    EXPECT_EQ(Ground(1000, 1100), GROUND_HEIGHT);
    EXPECT_EQ(Ground(1100, 1040), GROUND_HEIGHT);
}

TEST_F(Unit_Targeting_Test, The_Ground_Hides_Points_Behind_The_Hill_Within_Sight_Range) {
    Unit* viewer = Stand(Vector_3D(1000, 11, 1040));
    struct Case {
        Vector_3D point;
        bool seen;
    };
    const Case cases[] = {
        {{1080, 11, 1040}, false},  // across the hill
        {{1080, 130, 1040}, true},  // high above it
        {{1000, 11, 1100}, true},   // away from it on the flat
        {{1299, 11, 1040}, false},  // behind it, 299 away
        {{1000, 11, 1341}, false},  // 301 away along z: out of sight on the flat
        {{1000, 11, 1339}, true},  {{1001.5, 11, 1041}, true},  // within 2 along every axis
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewer->Can_See_Point(c.point, terrain), c.seen)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    // Inside the hill itself, a point 2 away is still seen.
    Unit* buried = Stand(Vector_3D(1040, 10, 1041));
    EXPECT_TRUE(buried->Can_See_Point(Vector_3D(1040, 10, 1039), terrain));
    EXPECT_FALSE(buried->Can_See_Point(Vector_3D(1040, 10, 1030), terrain));
    // A space terrain hides nothing.
    terrain->Space = 1;
    EXPECT_TRUE(viewer->Can_See_Point(Vector_3D(1080, 11, 1040), terrain));
    EXPECT_TRUE(viewer->Can_See_Point(Vector_3D(5000, 11, 1040), terrain));
}

TEST_F(Unit_Targeting_Test, Objects_On_The_Line_Hide_What_Lies_Behind_Them) {
    Unit* viewer = Stand(Vector_3D(1000, 11, 1100));
    Unit* blocker = Stand(Vector_3D(1012, 11, 1100));
    blocker->Local_Sphere[3] = 2;
    Unit* target = Stand(Vector_3D(1020, 11, 1100));
    target->Local_Sphere[3] = 1;
    const Vector_3D behind(1022, 11, 1100);
    EXPECT_TRUE(viewer->Can_See_Point(behind, terrain));
    EXPECT_TRUE(viewer->Can_See_Object(target, terrain));

    Register(blocker, Translation_Of(viewer->Matrix));
    EXPECT_FALSE(viewer->Can_See_Point(behind, terrain));
    EXPECT_FALSE(viewer->Can_See_Object(target, terrain));
    // The blocker itself is seen: the object picked is the target.
    EXPECT_TRUE(viewer->Can_See_Object(blocker, terrain));
}

TEST_F(Unit_Targeting_Test, An_Object_Beyond_The_Target_Does_Not_Hide_It) {
    Unit* viewer = Stand(Vector_3D(1000, 11, 1100));
    Unit* target = Stand(Vector_3D(1010, 11, 1100));
    Unit* beyond = Stand(Vector_3D(1040, 11, 1100));
    beyond->Local_Sphere[3] = 2;
    Register(beyond, Translation_Of(viewer->Matrix));  // listed where the samples are
    // Seen from the samples, the object beyond lies farther than the target from the viewer.
    EXPECT_TRUE(viewer->Can_See_Object(target, terrain));
    // A point is hidden by any object the line meets.
    EXPECT_FALSE(viewer->Can_See_Point(Translation_Of(target->Matrix), terrain));
}

TEST_F(Unit_Targeting_Test, The_Viewer_Hides_Nothing_From_Itself) {
    Unit* viewer = Stand(Vector_3D(1000, 11, 1100));
    viewer->Local_Sphere[3] = 3;
    Register(viewer, Translation_Of(viewer->Matrix));
    EXPECT_TRUE(viewer->Can_See_Point(Vector_3D(1020, 11, 1100), terrain));
}

TEST_F(Unit_Targeting_Test, Weapon_Range_Needs_Both_Distances_Between_Minimum_And_Maximum) {
    Unit* unit = Stand(Vector_3D(0, 0, 0), true);
    Weapon* gun = unit->Current_Weapon_Object();
    ASSERT_NE(gun, nullptr);
    gun->Min_Range = 10;
    gun->Max_Range = 100;
    struct Case {
        Vector_3D point;
        bool in_range;
    };
    const Case cases[] = {
        {{5, 0, 0}, false},    // nearer than the minimum
        {{50, 0, 0}, true},    // along one axis
        {{0, 50, 0}, false},   // straight up: no ground range
        {{80, 0, 80}, false},  // ground range 80, but 113 away
        {{60, 0, 60}, true},   // 84.9 away
        {{100, 0, 0}, true},   // at the maximum
        {{100.5, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit->Point_In_Weapon_Range(c.point), c.in_range) << c.point.x << c.point.z;

    Unit* enemy = Stand(Vector_3D(50, 0, 0));
    EXPECT_TRUE(unit->Object_In_Weapon_Range(enemy));
    EXPECT_FALSE(unit->Target_In_Weapon_Range());  // no target yet
    unit->Order_Attack(enemy);
    EXPECT_TRUE(unit->Target_In_Weapon_Range());
    enemy->Deactivate();  // in range, but inactive
    EXPECT_FALSE(unit->Object_In_Weapon_Range(enemy));
    EXPECT_FALSE(unit->Object_In_Weapon_Range(nullptr));

    // Reach: the cube of the maximum range and the collateral radius.
    gun->Collateral_Radius = 15;
    Unit* far = Stand(Vector_3D(110, 40, -115));
    EXPECT_TRUE(unit->Target_Within_Reach(far));
    far->Set_Position(Vector_3D(116, 0, 0));
    EXPECT_FALSE(unit->Target_Within_Reach(far));

    Unit* unarmed = Stand(Vector_3D(0, 0, 0));
    EXPECT_FALSE(unarmed->Point_In_Weapon_Range(Vector_3D(50, 0, 0)));
    EXPECT_FALSE(unarmed->Target_Within_Reach(enemy));
}

TEST_F(Unit_Targeting_Test, The_Line_Of_Fire_Runs_Over_The_Ground_And_Past_Objects) {
    Unit* unit = Stand(Vector_3D(1040, 11, 1100), true);
    Weapon* gun = unit->Weapons[0];
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->Max_Range, 400);
    struct Case {
        Vector_3D aim;
        bool clear;
    };
    const Case cases[] = {
        {{1040, 11, 1070}, true},    // ahead on the flat
        {{1040, 11, 1010}, false},   // across the hill
        {{1040, 90, 1010}, true},    // over it
        {{1040, 11, 1120}, false},   // behind the muzzle
        {{1040, 11, 1100.5}, true},  // within one unit
        {{1040, 11, 699}, false},    // beyond the maximum range
    };
    for (const Case& c : cases) {
        gun->Set_Aim_Point(c.aim.x, c.aim.y, c.aim.z);
        EXPECT_EQ(unit->Has_Line_Of_Fire(), c.clear) << c.aim.y << " " << c.aim.z;
    }

    // An object whose box holds the first sample in a patch blocks; the patch of the muzzle
    // is entered at its first sample, one unit ahead.
    gun->Set_Aim_Point(1040, 11, 1070);
    Unit* wall = Stand(Vector_3D(1040, 11, 1099));
    Register(wall, Translation_Of(wall->Matrix), 1.5);
    EXPECT_FALSE(unit->Has_Line_Of_Fire());
    // Aiming precisely asks the collider's own test: the base proxy reports nothing.
    unit->AI->Precise_Fire = 1;
    EXPECT_TRUE(unit->Has_Line_Of_Fire());
    Unit* solid = Stand(Vector_3D(1040, 11, 1099));
    Register<Solid_Collider>(solid, Translation_Of(solid->Matrix), 1.5);
    EXPECT_FALSE(unit->Has_Line_Of_Fire());
    // A collider of the target met before any other ends the march: the target is in the
    // line of fire.
    Unit* shooter = Stand(Vector_3D(1040, 11, 1200), true);
    Unit* target = Stand(Vector_3D(1040, 11, 1170));
    target->Add_Ref();
    shooter->Weapons[0]->Set_Target(target);
    Register(target, Translation_Of(shooter->Matrix), 0.1);
    Unit* guard = Stand(Vector_3D(1040, 11, 1199));
    Register(guard, Translation_Of(guard->Matrix), 1.5);
    EXPECT_TRUE(shooter->Has_Line_Of_Fire());
    // The pilot's target counts the same.
    shooter->Weapons[0]->Set_Target(nullptr);
    shooter->Weapons[0]->Set_Aim_Point(1040, 11, 1170);
    EXPECT_FALSE(shooter->Has_Line_Of_Fire());
    shooter->Order_Attack(target);
    EXPECT_TRUE(shooter->Has_Line_Of_Fire());

    Unit* unarmed = Stand(Vector_3D(1040, 11, 1100));
    EXPECT_TRUE(unarmed->Has_Line_Of_Fire());
}

}  // namespace
