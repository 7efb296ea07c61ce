// The beam weapons: their beam looks, lasers that never fire, the damaged laser's reload, the
// gatling barrel holding the trigger back, the rail gun's ready beam and trail length, the
// laser's beam drawing, and the particle accelerator's charge and discharge sequence, its
// strike and its bolts through the recording view.
#include "objects/laser_weapons.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "effect_fixture.h"
#include "objects/aim_joint.h"
#include "objects/melee_strike.h"
#include "objects/object_collider.h"
#include "objects/particle_manager.h"
#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "objects/world_lists.h"
#include "particle_fixture.h"
#include "render/geometry_resource.h"
#include "render/material.h"
#include "support/recording_audio_layer.h"
#include "support/temp_dir.h"
#include "terrain/terrain.h"
#include "util/directory_cache.h"
#include "weapon_fixture.h"

namespace {

// Gives each test a model directory and a terrain, and publishes both through the globals
// Object_Directory and Current_Terrain. Weapons are built from a definition file written on the
// spot, stepped with Frame, and judged by their own fields, by the objects registered with the
// terrain and by the polygons recorded from Draw_Beam.
class Laser_Test : public objects_test::Effect_View_Test {
protected:
    void SetUp() override {
        Effect_View_Test::SetUp();
        objects = dir.path().string() + "/";
        // The cache is set to the same directory that Make passes to the constructors, so models
        // written into the temporary directory can be found there by name.
        Object_Directory = new Directory_Cache(objects.c_str(), Load_Geometry_Resource);
        dir.write("gun.x", objects_test::Gun_Model);
        dir.write("hmg.x", objects_test::Barrel_Model);
        terrain = new Terrain();
        Current_Terrain = terrain;
    }
    void TearDown() override {
        // The global is cleared before the reference is released, so it never points at a terrain
        // that may be gone.
        Current_Terrain = nullptr;
        terrain->Release();
        objects_test::Reset_Particle_System();
        delete Object_Directory;
        Object_Directory = nullptr;
        Set_Path_Name("");
        Effect_View_Test::TearDown();
    }
    // Writes the definition afresh under the same file name on each call, so a weapon has just the
    // header given here. The caller owns the result and must release it.
    template <class Laser>
    Laser* Make(const std::string& header, Unit* owner = nullptr, const char* model = "gun.x") {
        dir.write("l.wpn", "Header { " + header + " } Geometry_File { " + model + " }");
        return new Laser("l.wpn", owner, nullptr, objects.c_str());
    }
    // The trigger is set again in each frame because a weapon may drop it during its own update,
    // as the gatling does until its barrel is fast enough. To test a released trigger, call Update
    // and Move directly.
    static void Frame(Weapon& weapon, double dt = 0.05) {
        weapon.Set_Trigger(true);
        weapon.Update(dt);
        weapon.Move(dt);
    }
    // The objects registered with the terrain's collision proxies, of a class.
    template <class T>
    std::vector<T*> Registered() {
        // The list holds colliders, not the objects themselves, so each item is asked for its
        // object and kept only if that is a T. The pointers are borrowed from the list.
        std::vector<T*> out;
        Linked_List* list = terrain->Object_Lists[2];
        for (void** item = list->First(); item; item = list->Next())
            if (auto* object = dynamic_cast<T*>(static_cast<Object_Collider*>(*item)->Get_Object()))
                out.push_back(object);
        return out;
    }
    // Pass 1 for a unit under the user's control; the rail gun and the accelerator then do without
    // their beam object. The caller releases the unit.
    Unit* New_Unit(uint8_t user_controlled = 0) {
        auto* unit = new Unit("none.stf", user_controlled, nullptr, 0);
        return unit;
    }

    test_support::Temp_Dir dir;
    std::string objects;
    Terrain* terrain = nullptr;
};

// Checks a beam whose width follows the model's size: a radius of 2 with a factor of 0.09 would
// give a width of 0.18. The material must be the very texture object the laser holds, not an equal
// one.
void Expect_Look(const LaserCanon& laser, double width_per_radius, uint8_t r, uint8_t g, uint8_t b,
                 uint8_t a) {
    EXPECT_FLOAT_EQ(laser.Description.Beam_Width, float(laser.Local_Sphere[3] * width_per_radius));
    EXPECT_EQ(laser.Description.Beam_Colour[0], r);
    EXPECT_EQ(laser.Description.Beam_Colour[1], g);
    EXPECT_EQ(laser.Description.Beam_Colour[2], b);
    EXPECT_EQ(laser.Description.Beam_Colour[3], a);
    EXPECT_EQ(laser.Description.Beam_Material, laser.Beam_Texture);
    EXPECT_STREQ(laser.Beam_Texture->Texture_File_Name, "effect2c.tga");
    EXPECT_EQ(laser.Description.Beam_Rect, &Laser_Beam_Rect);
}

TEST_F(Laser_Test, Each_Class_Has_Its_Beam_Look) {
    auto* laser = Make<LaserCanon>("");
    // With a radius of 0 the width checks would compare 0 with 0 for any factor and prove nothing.
    EXPECT_GT(laser->Local_Sphere[3], 0);  // the model's radius sets the widths
    Expect_Look(*laser, 0.09, 230, 0, 0, 200);
    laser->Release();
    auto* heavy = Make<HeavyLaserCanon>("");
    Expect_Look(*heavy, 0.09, 0, 0, 230, 255);
    heavy->Release();
    auto* sniper = Make<SniperLaserCanon>("");
    Expect_Look(*sniper, 0.06, 230, 0, 0, 255);
    sniper->Release();
    auto* gatling = Make<GatlingLaserCanon>("Damages 1");
    Expect_Look(*gatling, 0.06, 0, 230, 0, 255);
    // Damages 1 gives an amount of 10, shifted up by 14 bits, with one more bit set below it:
    // 163840 + 4096 = 167936.
    EXPECT_EQ(gatling->Damage, 10u << 14 | 0x1000);  // also without a barrel frame
    EXPECT_EQ(gatling->Smoke_Count, 0);
    EXPECT_EQ(gatling->Barrel, nullptr);
    gatling->Release();
    auto* rail = Make<RailGun>("");
    // The rail gun's width is a fixed number and does not follow the model's radius, so
    // Expect_Look cannot be used for it.
    EXPECT_EQ(rail->Description.Beam_Width, 0.25f);
    EXPECT_EQ(rail->Description.Beam_Colour[1], 160);
    EXPECT_EQ(rail->Description.Beam_Colour[3], 100);
    EXPECT_EQ(rail->Smoke_Count, 4);
    rail->Release();
    auto* accelerator = Make<Particle_Accelerator>("");
    Expect_Look(*accelerator, 0.09, 230, 0, 0, 200);
    EXPECT_EQ(accelerator->Smoke_Count, 0);
    EXPECT_EQ(accelerator->Bolt_Material->Material_Flags, RENDER_FLAGS_BOLT);
    accelerator->Release();
}

TEST_F(Laser_Test, A_Laser_Never_Fires_And_A_Damaged_One_Never_Reloads) {
    test_support::Recording_Audio_Layer audio;
    Linked_List shots;
    // Projectiles would be collected in this list, so its staying empty shows that none was
    // launched.
    Current_Draw_List = &shots;
    auto* laser = Make<HeavyLaserCanon>("Next_Round_Time 0");
    laser->Select();
    for (int i = 0; i < 5; ++i) Frame(*laser);
    EXPECT_TRUE(shots.Is_Empty());
    EXPECT_EQ(laser->Ammunition_Left, 999);
    // An undamaged laser still completes its reload and has a round ready; what it lacks is the
    // shot.
    EXPECT_TRUE(laser->Advance_Reload(0.05));
    EXPECT_EQ(laser->Round_Ready, 1);
    laser->Damaged = 1;
    laser->Sounds[WEAPON_SOUND_DAMAGED] = new Sound_Emitter("broken.wav");
    laser->Set_Trigger(true);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(laser->Advance_Reload(0.05));
    // Each refused reload plays the sound once. As the whole record is compared, it also shows
    // that the five frames before made no sound.
    EXPECT_EQ(audio.calls, (std::vector<std::string>(3, "play broken.wav")));
    EXPECT_TRUE(laser->Trigger);  // the damaged laser leaves the trigger alone
    // Deselecting stops a playing firing sound.
    laser->Sounds[WEAPON_SOUND_FIRING] = new Sound_Emitter("hum.wav");
    // The flag is set by hand, as a laser that never fires would not set it in this test.
    laser->Firing_Sound_Playing = 1;
    laser->Deselect();
    EXPECT_EQ(audio.calls.back(), "stop hum.wav");
    EXPECT_EQ(laser->Firing_Sound_Playing, 0);
    laser->Release();
    // The list is a local of this test, so the global must let go of it before the test ends.
    Current_Draw_List = nullptr;
}

TEST_F(Laser_Test, The_Gatling_Drops_A_Held_Trigger_Until_Its_Barrel_Is_At_1080) {
    auto* gatling = Make<GatlingLaserCanon>("", nullptr, "hmg.x");
    ASSERT_NE(gatling->Barrel, nullptr);
    EXPECT_EQ(gatling->Barrel_Record.Max_Rate, 1080.0);
    EXPECT_EQ(gatling->Joint->Parent, gatling->Barrel_Record.Barrel_Frame->Parent);
    // 170, 290, ... 1010, then 1080: the ninth update keeps the trigger.
    for (int i = 1; i <= 9; ++i) {
        // Set anew before each update, because the update before has cleared it again.
        gatling->Set_Trigger(true);
        gatling->Update(1.0 / 60);
        // The barrel starts at 50 and gains 7200 / 60 = 120 per update: after eight updates it is
        // at 50 + 960 = 1010, still too slow, and the ninth would reach 1130 but is held at 1080.
        EXPECT_EQ(gatling->Trigger != 0, i == 9) << i;
    }
    EXPECT_EQ(gatling->Barrel_Record.Spin_Rate, 1080);
    EXPECT_EQ(gatling->Firing_Time(1), gatling->Weapon::Firing_Time(1) + 0.5f);
    gatling->Release();
}

TEST_F(Laser_Test, A_Rail_Gun_Keeps_A_Beam_Only_For_Computer_Owners_And_Trails_Toward_Its_Point) {
    Unit* user = New_Unit(1);
    auto* own = Make<RailGun>("", user);
    EXPECT_EQ(own->Rail_Beam, nullptr);
    // The weapon is released before the unit it was built with, an order kept in each test here
    // that gives an owner.
    own->Release();
    user->Release();
    Unit* other = New_Unit();
    auto* rail = Make<RailGun>("", other);
    ASSERT_NE(rail->Rail_Beam, nullptr);
    EXPECT_FALSE(rail->Rail_Beam->Is_Active());
    EXPECT_EQ(rail->Rail_Beam->Velocity.z, -1000.0);
    // The beam points at the weapon's own description instead of a copy, so a change to the
    // weapon's look reaches the beam too.
    EXPECT_EQ(rail->Rail_Beam->Description, &rail->Description);
    EXPECT_EQ(rail->Rail_Beam->Shooter, other);

    // The trail's length: 500 ahead gives 200, a point behind 1; 3 particles a unit.
    Particle_System.Set_Up({4, 1000, 4, true});
    Particle_System.Effects_Enabled = 1;
    auto type = objects_test::Type_Named("RAILGUN", 1.0f);
    Particle_System.Add_Particle_Type(type.get());
    // Read once for all cases, since nothing moves the weapon between them.
    const Matrix_4x3 muzzle = rail->Muzzle_Matrix();
    const struct {
        // Between the two limits the distance is the length itself: 50 ahead gives 50 * 3 = 150
        // particles, while 500 is cut to 200 and gives 600.
        double ahead;
        int particles;
    } cases[] = {{500, 600}, {-20, 3}, {50, 150}};
    for (const auto& c : cases) {
        // The system starts empty in each case, so the count is that of one trail. The reset is
        // followed by the full set-up, including the particle type.
        objects_test::Reset_Particle_System();
        Particle_System.Set_Up({4, 1000, 4, true});
        Particle_System.Effects_Enabled = 1;
        Particle_System.Add_Particle_Type(type.get());
        // Ahead means toward negative z, hence the subtraction: -20 puts the point 20 behind the
        // muzzle.
        rail->Target_Point = Vector_3D(muzzle.m[3][0], muzzle.m[3][1], muzzle.m[3][2] - c.ahead);
        Record([&] { rail->Draw_Beam(view); });
        EXPECT_EQ(Particle_System.Particle_Count, c.particles) << c.ahead;
    }
    rail->Release();
    other->Release();
}

TEST_F(Laser_Test, A_Firing_Laser_Beam_Is_Drawn_From_The_Muzzle) {
    auto* laser = Make<LaserCanon>("");
    // The beam is made by hand from the projectile pool and handed to the laser. It uses the
    // laser's description, so it takes the colour checked below.
    laser->Laser_Beam = Pool_New<Beam>(Projectile_Pool, nullptr, nullptr, &laser->Description);
    // Having a beam is not enough: until it is started, drawing adds no polygon.
    EXPECT_TRUE(Record([&] { laser->Draw_Beam(view); }).empty());  // not firing
    laser->Laser_Beam->Start();
    laser->Laser_Beam->Update(0.05);
    const auto& polygons = Record([&] { laser->Draw_Beam(view); });
    ASSERT_EQ(polygons.size(), 300u);
    // The colour is packed with alpha in the top byte and red below it, so 200 and 230 make
    // 0xC8E60000, the look of the plain laser canon.
    EXPECT_EQ(polygons[1].Vertices[0].diffuse, 200u << 24 | 230u << 16);
    EXPECT_EQ(polygons[0].Material_Used, laser->Beam_Texture);
    laser->Release();
}

TEST_F(Laser_Test, The_Accelerator_Charges_In_Steps_And_Discharges_A_Strike_At_Its_Aim_Point) {
    test_support::Recording_Audio_Layer audio;
    Unit* owner = New_Unit();
    owner->Stats[STAT_FIRE_CONTROL] = 4;  // three times the damage
    // A reload of 0.1 s at 0.05 s a frame delays the first charge step to the third frame. From
    // there the count rises by one a frame and reaches the burst of 4 in the sixth, where the
    // strike appears and one round is used for the whole discharge.
    auto* accelerator = Make<Particle_Accelerator>("Burst 4 Next_Round_Time 0.1 Damages 10", owner);
    ASSERT_NE(accelerator->Accelerator_Beam, nullptr);
    accelerator->Sounds[WEAPON_SOUND_FIRING] = new Sound_Emitter("zap.wav");
    accelerator->Select();
    // Per frame of 0.05 s with the trigger held: the charge count, the strikes, the
    // ammunition and the active bolts.
    const struct {
        int count;
        size_t strikes;
        int ammunition, bolts;
    } frames[] = {{0, 0, 999, 0},  {0, 0, 999, 0},  {1, 0, 999, 16},
                  {2, 0, 999, 16}, {3, 0, 999, 16}, {4, 1, 998, 16}};
    for (size_t i = 0; i < std::size(frames); ++i) {
        Frame(*accelerator);
        int bolts = 0;
        // Active adds up as 0 or 1. The sixteen bolts appear with the first charge step and are
        // still sixteen after the discharge, which changes bolts already there and adds none.
        for (const Lightning_Bolt& bolt : accelerator->Bolts) bolts += bolt.Active;
        EXPECT_EQ(accelerator->Burst_Count, frames[i].count) << i;
        EXPECT_EQ(Registered<Electric_Strike>().size(), frames[i].strikes) << i;
        EXPECT_EQ(accelerator->Ammunition_Left, frames[i].ammunition) << i;
        EXPECT_EQ(bolts, frames[i].bolts) << i;
    }
    EXPECT_EQ(accelerator->Charge_State, ACCELERATOR_DISCHARGED);
    EXPECT_EQ(std::count(audio.calls.begin(), audio.calls.end(), "play zap.wav"), 1);
    // The beam went to the proxies once; the strike carries three times the damage amount.
    EXPECT_EQ(Registered<Beam>().size(), 1u);
    Electric_Strike* strike = Registered<Electric_Strike>()[0];
    // Damages 10 gives an amount of 100, and the owner's fire control makes it 300 before the
    // shift.
    EXPECT_EQ(strike->Damage, 300u << 14);
    EXPECT_EQ(strike->Owner, owner);
    EXPECT_EQ(strike->Local_Sphere[3], 0.5);
    // The discharge's eight bolts are straight along the beam and do not spin.
    for (int i = 0; i < ACCELERATOR_DISCHARGE_BOLTS; ++i) {
        EXPECT_EQ(accelerator->Bolts[i].Spin[2], 0.0f) << i;
        EXPECT_NEAR(accelerator->Bolts[i].Life, 0.6f, 1e-6) << i;
        EXPECT_EQ(accelerator->Bolts[i].Width, 0.015f);
    }
    // The direction of the spin may be either way, so only its size is compared. Bolt 8 is the
    // first one after those the discharge has straightened.
    EXPECT_EQ(std::abs(accelerator->Bolts[8].Spin[2]), 1.1f);  // the arcs still spin
    // Letting go starts the count afresh and takes the beam out.
    accelerator->Set_Trigger(false);
    // Update and Move are called directly because Frame would pull the trigger again.
    accelerator->Update(0.05);
    accelerator->Move(0.05);
    EXPECT_EQ(accelerator->Burst_Count, 0);
    EXPECT_FALSE(accelerator->Accelerator_Beam->Is_Active());
    accelerator->Release();
    owner->Release();
}

TEST_F(Laser_Test, The_Users_Accelerator_Has_No_Beam_And_Strikes_At_The_Joints_Aim_Point) {
    Unit* user = New_Unit(1);
    auto* accelerator = Make<Particle_Accelerator>("Burst 2 Next_Round_Time 0", user);
    EXPECT_EQ(accelerator->Accelerator_Beam, nullptr);
    // The next line goes through the joint, so the test has to stop here if there is none.
    ASSERT_NE(accelerator->Joint, nullptr);
    accelerator->Joint->Set_Aim_Point(5, 6, -70);
    accelerator->Select();
    // Without a reload time the charging begins at once, and the burst of 2 is complete within
    // three frames. The third frame is still too early for a second strike.
    for (int i = 0; i < 3; ++i) Frame(*accelerator);
    ASSERT_EQ(Registered<Electric_Strike>().size(), 1u);
    Electric_Strike* strike = Registered<Electric_Strike>()[0];
    EXPECT_EQ(strike->Matrix.m[3][2], -70);
    // The joint's aim point also becomes the weapon's own target point, so the strike and the
    // weapon agree on the place.
    EXPECT_EQ(accelerator->Target_Point.x, 5);
    accelerator->Release();
    user->Release();
}

TEST_F(Laser_Test, The_Accelerators_Bolts_And_Beam_Through_The_View) {
    Unit* owner = New_Unit();
    auto* accelerator = Make<Particle_Accelerator>("Burst 4 Next_Round_Time 0", owner);
    // Idle, nothing is drawn and the charge state is cleared.
    accelerator->Charge_State = ACCELERATOR_DISCHARGED;
    EXPECT_TRUE(Record([&] { accelerator->Draw_Beam(view); }).empty());
    EXPECT_EQ(accelerator->Charge_State, ACCELERATOR_IDLE);
    accelerator->Select();
    Frame(*accelerator);  // the first charge step: sixteen arcs
    // The target is set after the full frame, and Move alone is run again, so the charge does not
    // advance by another step before the drawing.
    accelerator->Target_Point = Vector_3D(0, 2, -60);
    accelerator->Move(0.05);
    EXPECT_EQ(accelerator->Charge_State, ACCELERATOR_CHARGING);
    // Kept before the drawing, because Draw_Beam itself changes the value.
    const uint8_t alternate = accelerator->Alternate;
    const auto& polygons = Record([&] { accelerator->Draw_Beam(view); });
    ASSERT_FALSE(polygons.empty());
    int bolt_quads = 0, other = 0;
    for (const auto& p : polygons) {
        EXPECT_EQ(p.Material_Used, accelerator->Bolt_Material);
        (p.Render_Flags == RENDER_FLAGS_BOLT ? bolt_quads : other) += 1;
    }
    // Sixteen arcs are active, so more than sixteen quads means that the arcs are not drawn as a
    // single quad each and nothing more.
    EXPECT_GT(bolt_quads, 16);
    EXPECT_EQ(other, 0);  // the beam quads use the bolt flags too
    // Frame had set the trigger, and by the end of the drawing it is off. A holder that wants to
    // go on charging must set it again in the next frame.
    EXPECT_EQ(accelerator->Trigger, 0);
    EXPECT_NE(accelerator->Alternate, alternate);
    accelerator->Release();
    owner->Release();
}

}  // namespace
