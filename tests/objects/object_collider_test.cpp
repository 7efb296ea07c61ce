// The collision proxies: registration with the terrain, the swept box, objects without
// geometry, the hit side, and the nearest contact's resolution.
#include "objects/object_collider.h"

#include <gtest/gtest.h>

#include "objects/projectile.h"
#include "support/object_pools.h"
#include "terrain/terrain.h"

namespace {

using Collider_Test = test_support::Object_Pools_Test;

// A frame that counts what collisions tell it.
class Target_Frame : public Hierarchy_Object {
public:
    Target_Frame() : Hierarchy_Object("target") {}
    void On_Collide(Scene_Object* other) override {
        ++Collisions;
        Last_Other = other;
    }
    void Take_Damage(Packed_Damage damage, int part, int, Scene_Object*) override {
        Damage_Taken = damage;
        Part_Taken = part;
    }
    int Collisions = 0;
    Scene_Object* Last_Other = nullptr;
    Packed_Damage Damage_Taken = 0;
    int Part_Taken = -1;
};

// Ownership forms a chain: the list holds the proxy and the proxy holds the projectile, each by a
// single reference. One Release of the terrain must therefore empty both pools.
TEST_F(Collider_Test, A_Registered_Projectile_Lives_In_The_Terrains_Collider_List) {
    auto* terrain = new Terrain();
    Projectile* shot = Pool_New<Projectile>(Projectile_Pool, nullptr, nullptr);
    Register_Collider(terrain, shot, 1, 0);  // our reference goes to the proxy
    Linked_List* list = terrain->Object_Lists[2];
    void** item = list->First();
    ASSERT_NE(item, nullptr);
    auto* proxy = static_cast<Object_Collider*>(*item);
    EXPECT_EQ(proxy->Get_Object(), shot);
    EXPECT_TRUE(proxy->Is_Moving());
    EXPECT_TRUE(proxy->Is_Pooled());
    EXPECT_EQ(proxy->Get_Ref(), 1u);
    EXPECT_EQ(shot->Get_Ref(), 1u);
    EXPECT_EQ(Collider_Pool->Live_Objects(), 1);
    terrain->Release();  // the list goes, and the proxy and the projectile with it
    EXPECT_EQ(Collider_Pool->Live_Objects(), 0);
    EXPECT_EQ(Projectile_Pool->Live_Objects(), 0);
    // Without a terrain nothing is registered and the reference is released.
    shot = Pool_New<Projectile>(Projectile_Pool, nullptr, nullptr);
    Register_Collider(nullptr, shot, 1, 0);
    EXPECT_EQ(Projectile_Pool->Live_Objects(), 0);
}

// The box is the minimum x, y, z and then the maximum x, y, z around the sphere at both ends of
// the step. Radius 1 at x 10 gives 9 to 11; z runs from 0 to -4, which the radius widens to -5 and
// 1.
TEST_F(Collider_Test, The_Box_Is_Swept_Along_The_Objects_Step) {
    auto* object = new Hierarchy_Object("shot");
    object->Local_Sphere[3] = 1;
    object->Matrix.m[3][0] = 10;
    object->Motion_Matrix.m[3][2] = -4;  // four units back along its z axis
    // A proxy gives up one reference to its object when it is destroyed. The Add_Ref here pays for
    // that, so the Release at the end drops the test's own reference.
    Object_Collider proxy(object->Add_Ref() ? object : nullptr);
    const double box[6] = {9, -1, -5, 11, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(proxy.Box[i], box[i]) << i;
    // Shares just the face x = 11 with the swept box: boxes that touch without a common volume
    // must still count as overlapping.
    const double touching[6] = {11, 0, 0, 12, 1, 1};
    EXPECT_TRUE(proxy.Boxes_Overlap(touching));
    object->Release();
}

// With no geometry there is nothing to intersect, so Collide itself calls On_Collide and leaves no
// contact record for a later Resolve.
TEST_F(Collider_Test, An_Object_Without_Geometry_Hits_Every_Pair_At_Once) {
    auto* strike = new Target_Frame();
    auto* other = new Target_Frame();
    auto* mover = new Object_Collider(strike);
    auto* standing = new Object_Collider(other);
    double time = 0;
    EXPECT_TRUE(mover->Collide(standing, &time));
    EXPECT_EQ(strike->Collisions, 1);
    EXPECT_EQ(strike->Last_Other, other);
    EXPECT_EQ(Contact_Count, 0);
    EXPECT_FALSE(mover->Collide(standing, &time));  // paired already in this pass
    // Computing the box begins a new pass: the pairs already met are forgotten, so the same two
    // proxies can hit again.
    mover->Compute_Box();
    EXPECT_TRUE(mover->Collide(standing, &time));
    mover->Release();
    standing->Release();
}

TEST_F(Collider_Test, The_Hit_Side_Follows_The_Two_Axes) {
    struct Case {
        double yaw;
        Packed_Damage side;
    };
    const Case cases[] = {{3.14159265, 1}, {0, 2}, {1.5707963, 8}, {-1.5707963, 4}};
    for (const Case& c : cases) {
        Matrix_4x3 a, b;
        a.Set_Euler(c.yaw, 0, 0, Vector_3D());
        // Starts with all four side bits set and two bits outside them. Face_Code must replace the
        // low four and keep the others: at yaw 0, 0x402f becomes 0x4022.
        Packed_Damage code = 0x4000 | 0xf | 0x20;
        Object_Collider::Face_Code(&code, a, b);
        EXPECT_EQ(code, 0x4000u | 0x20u | c.side) << c.yaw;
    }
}

TEST_F(Collider_Test, The_Nearest_Contact_Is_Resolved_And_Damages_Its_Object) {
    Reset_Contact_Records();
    auto* shot = new Target_Frame();
    auto* struck = new Target_Frame();
    shot->Local_Sphere[3] = 1;
    auto* proxy = new Object_Collider(shot);
    // The object has geometry from here on, so contacts are resolved by their parameters.
    auto* mesh = new Mesh;
    shot->Set_Geometry(mesh, 1);
    mesh->Release();
    // The smallest value is at neither end, so taking the first or last record would fail. The two
    // tied records are alike, so the checks hold whichever of them wins.
    const double parameters[] = {0.75, 0.25, 0.25, 1.0};
    for (double parameter : parameters) {
        Contact_Record* record = &Contact_Records[Contact_Count++];
        *record = Contact_Record{};
        record->Parameter = parameter;
        record->Point = Vector_3D(parameter * 10, 0, 0);
        record->Hit_Object = struck;
        record->Frame = struck;
        record->Damage = parameter == 0.25 ? (3u << 14) | 2u : 0x100;
        record->Part = 5;
        record->Previous = proxy->Contact_Tail;
        if (proxy->Contact_Tail) proxy->Contact_Tail->Next = record;
        else proxy->Contact_Head = record;
        proxy->Contact_Tail = record;
    }
    // Parameter 0.25 has its point at x 2.5, and the shot is moved there. Four records are listed,
    // but the shot must be told of one collision.
    proxy->Resolve();
    EXPECT_EQ(shot->Matrix.m[3][0], 2.5);
    EXPECT_EQ(shot->Collisions, 1);
    EXPECT_EQ(shot->Last_Other, struck);
    EXPECT_EQ(struck->Damage_Taken, (3u << 14) | 2u);
    EXPECT_EQ(struck->Part_Taken, 5);
    EXPECT_TRUE(struck->Layer_Flags & 0x20000u);
    proxy->Release();
    // The records point at this frame without owning it, so the test releases it, then resets the
    // global records so that none still refers to it.
    struck->Release();
    Reset_Contact_Records();
}

// The root has no mesh and is not counted, so nine parts give nine volumes, not ten. Releasing the
// proxy also releases the whole object.
TEST_F(Collider_Test, More_Geometry_Frames_Than_Inline_Volumes_Use_More_Volumes) {
    auto* object = new Hierarchy_Object("many");
    Hierarchy_Object* last = nullptr;
    for (int i = 0; i < 9; ++i) {
        auto* frame = new Hierarchy_Object(object, "part");
        auto* mesh = new Mesh;
        frame->Set_Geometry(mesh, 1);
        mesh->Release();
        if (last) last->Next_Sibling = frame;
        else object->First_Child = frame;
        last = frame;
    }
    auto* proxy = new Object_Collider(object);
    EXPECT_EQ(proxy->Volume_Count, 9);
    EXPECT_NE(proxy->Volumes, proxy->Inline_Volumes);
    proxy->Release();
}

}  // namespace
