/*
 * Drives the particle manager through allocation, spawning, updating and removal, then checks its
 * counters, its running lists (newest first) and the objects it handed out. Fixture tests share
 * the program-wide manager, which needs Set_Up for its limits and Effects_Enabled at 1 before an
 * effect can be spawned by name. The limits are given as emitters, particles, elements and whether
 * free lists are stocked. Several tests read an object after removing it, which works because its
 * storage is kept for reuse.
 */
#include "objects/particle_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "particle_fixture.h"

namespace {

using objects_test::Constant_Emitter;
using objects_test::Particle_Test;
using objects_test::Type_Named;

// The counter holds the last serial given out, so 0xFFFFFFFD is followed by 0xFFFFFFFE and then,
// past all ones and zero, by 1. Zero must be skipped because it marks a removed object.
TEST(Particle_Manager, SerialsSkipZeroAndAllOnes) {
    Particle_Manager manager;
    EXPECT_EQ(manager.Next_Serial(), 1u);
    EXPECT_EQ(manager.Next_Serial(), 2u);
    manager.Serial_Counter = 0xFFFFFFFD;
    EXPECT_EQ(manager.Next_Serial(), 0xFFFFFFFEu);
    EXPECT_EQ(manager.Next_Serial(), 1u);
    EXPECT_EQ(manager.Serial_Counter, 1u);
}

TEST(Particle_Manager, ANewManagerIsEmptyDisabledAndRefusesEverything) {
    Particle_Manager manager;
    EXPECT_EQ(manager.Effects_Enabled, 0);
    EXPECT_EQ(manager.Find_Particle_Type("RAILGUN"), nullptr);  // no list counts as empty
    EXPECT_EQ(manager.Find_Effect("MT_SPACE"), nullptr);
    auto type = Type_Named("SPARK");
    auto definition = Constant_Emitter(10, 1);
    Element_Type element;
    EXPECT_EQ(manager.Allocate_Particle(type.get()), nullptr);
    EXPECT_EQ(manager.Create_Emitter(definition.get(), type.get(), nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.Create_Element(&element, nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.Take_Free_Particles(1), nullptr);
}

TEST_F(Particle_Test, NamesAreFoundExactlyAndTheFirstRegisteredWins) {
    auto spark = Type_Named("SPARK");
    auto second = Type_Named("SPARK");
    manager.Add_Particle_Type(spark.get());
    manager.Add_Particle_Type(second.get());
    EXPECT_EQ(manager.Find_Particle_Type("SPARK"), spark.get());
    EXPECT_EQ(manager.Find_Particle_Type("spark"), nullptr);
    EXPECT_EQ(manager.Find_Particle_Type("SPAR"), nullptr);
    EXPECT_EQ(manager.Find_Particle_Type(nullptr), nullptr);
    Effect_Definition flash;
    flash.Name = "MUZZLE_FLASH";
    manager.Add_Effect(&flash);
    EXPECT_EQ(manager.Find_Effect("MUZZLE_FLASH"), &flash);
    EXPECT_EQ(manager.Find_Effect("Muzzle_Flash"), nullptr);
}

// A held reference is a pointer plus the serial read when it was taken. Removal zeroes the serial
// and reuse assigns a new one, so comparing serials tells whether the object is still the same;
// the pointer alone cannot.
TEST_F(Particle_Test, RecycledObjectsChangeSerialAndOldReferencesReadAsGone) {
    auto type = Type_Named("SPARK");
    auto definition = Constant_Emitter(0, 1);
    Element_Type element_type;

    Particle* particle = manager.Allocate_Particle(type.get());
    Particle_Emitter* emitter = manager.Create_Emitter(definition.get(), type.get(), nullptr, 1, 3);
    Effect_Element* element = manager.Create_Element(&element_type, nullptr, 1, 3);
    ASSERT_TRUE(particle && emitter && element);
    const uint32_t serials[3] = {particle->Serial, emitter->Serial, element->Serial};
    EXPECT_NE(serials[0], 0u);
    EXPECT_EQ(std::set<uint32_t>(serials, serials + 3).size(), 3u);
    EXPECT_EQ(manager.Particle_Count + manager.Emitter_Count + manager.Element_Count, 3);

    manager.Remove_Particle(particle);
    manager.Remove_Emitter(emitter);
    manager.Remove_Element(element);
    EXPECT_EQ(particle->Serial, 0u) << "free";
    EXPECT_EQ(emitter->Serial, 0u);
    EXPECT_EQ(element->Serial, 0u);
    EXPECT_EQ(manager.Particle_Count + manager.Emitter_Count + manager.Element_Count, 0);
    manager.Remove_Particle(particle);  // no longer running: nothing happens
    EXPECT_EQ(manager.Particle_Count, 0);

    // Reuse hands out the same storage under a new serial, so the held pair no longer matches.
    Particle* again = nullptr;
    // Where the freed particle sits in the free list is not assumed. With 64 particles in all and
    // none running, 64 allocations are enough to hand out each free one, this one included.
    for (int i = 0; i < 64 && again != particle; ++i) again = manager.Allocate_Particle(type.get());
    ASSERT_EQ(again, particle);
    EXPECT_NE(again->Serial, serials[0]);
    EXPECT_NE(again->Serial, 0u);
}

// At the limit a particle request takes over the oldest running particle, where an emitter or
// element would be refused. With a limit of 4, the fifth request returns the first particle under
// a new serial and moves it to the head, leaving the second as the oldest.
TEST_F(Particle_Test, AtTheParticleLimitTheOldestIsReused) {
    Set_Up({2, 4, 2, true});
    auto type = Type_Named("SPARK");
    std::vector<Particle*> made;
    for (int i = 0; i < 4; ++i) made.push_back(manager.Allocate_Particle(type.get()));
    EXPECT_EQ(manager.Particles->Last->Item, made[0]) << "newest first: the oldest is last";
    const uint32_t oldest_serial = made[0]->Serial;
    Particle* fifth = manager.Allocate_Particle(type.get());
    ASSERT_EQ(fifth, made[0]);
    EXPECT_NE(fifth->Serial, oldest_serial);
    EXPECT_EQ(manager.Particle_Count, 4);
    EXPECT_EQ(manager.Particles->First->Item, fifth);
    EXPECT_EQ(manager.Particles->Last->Item, made[1]);
}

// The limit and the free list are separate checks, and either can refuse. With 2 emitters and 1
// element allowed, the third emitter and the second element fail. The requests with a null
// argument use up no place.
TEST_F(Particle_Test, EmittersAndElementsAreRefusedAtTheirLimitOrWithAnEmptyFreeList) {
    Set_Up({2, 4, 1, true});
    auto type = Type_Named("SPARK");
    auto definition = Constant_Emitter(0, 1);
    Element_Type element_type;
    EXPECT_EQ(manager.Create_Emitter(nullptr, type.get(), nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.Create_Emitter(definition.get(), nullptr, nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.Create_Element(nullptr, nullptr, 1, 1), nullptr);
    EXPECT_NE(manager.Create_Emitter(definition.get(), type.get(), nullptr, 1, 1), nullptr);
    EXPECT_NE(manager.Create_Emitter(definition.get(), type.get(), nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.Create_Emitter(definition.get(), type.get(), nullptr, 1, 1), nullptr);
    EXPECT_NE(manager.Create_Element(&element_type, nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.Create_Element(&element_type, nullptr, 1, 1), nullptr);
    // Above the objects the free list holds, an empty free list refuses though the heap could
    // serve.
    manager.Emitter_Limit = 5;
    EXPECT_EQ(manager.Create_Emitter(definition.get(), type.get(), nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.Emitter_Count, 2);
    manager.Particle_Limit = 0;
    EXPECT_EQ(manager.Allocate_Particle(type.get()), nullptr) << "limit 0 and nothing to reuse";
}

// Nothing is stocked in advance here, yet a removed particle goes back to the manager instead of
// being deleted. That keeps its zeroed serial readable and lets the next request return the same
// storage.
TEST_F(Particle_Test, WithoutFreeListsObjectsComeFromTheHeapAndAreKeptForReuse) {
    Set_Up({2, 4, 2, false});
    auto type = Type_Named("SPARK");
    auto definition = Constant_Emitter(100, 1);
    Particle* particle = manager.Allocate_Particle(type.get());
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(manager.Take_Free_Particles(1), nullptr) << "no free list: nothing to reserve";
    const uint32_t serial = particle->Serial;
    manager.Remove_Particle(particle);
    EXPECT_EQ(particle->Serial, 0u) << "still readable by whoever held it";
    Particle* next = manager.Allocate_Particle(type.get());
    EXPECT_EQ(next, particle);
    EXPECT_NE(next->Serial, serial);
    // An emitter without free particles emits nothing.
    Particle_Emitter* emitter = manager.Create_Emitter(definition.get(), type.get(), nullptr, 1, 1);
    ASSERT_NE(emitter, nullptr);
    emitter->Start();
    // At 100 particles for a life of 1 s, this 0.1 s step would be due about ten. None appear, so
    // the count of 1 is the particle allocated directly above, while the emitter still reports
    // that it runs.
    EXPECT_EQ(emitter->Update(0.1), EMITTER_RUNNING);
    EXPECT_EQ(manager.Particle_Count, 1);
}

// A running emitter or element holds one reference to its owner, so the test's own and these two
// make 3. Removal gives the reference back and clears the emitter's owner pointer, which could
// otherwise outlast the owner.
TEST_F(Particle_Test, OwnersGetAReferenceWhileTheObjectRuns) {
    Hierarchy_Object* owner = Owner();
    auto type = Type_Named("SPARK");
    auto definition = Constant_Emitter(0, 1);
    Element_Type element_type;
    Particle_Emitter* emitter = manager.Create_Emitter(definition.get(), type.get(), owner, 1, 1);
    Effect_Element* element = manager.Create_Element(&element_type, owner, -2.5f, 1);
    EXPECT_EQ(owner->Get_Ref(), 3u);
    EXPECT_EQ(element->Sign, -1.0f);
    EXPECT_EQ(element->Scale, 2.5f);
    emitter->Start();
    manager.Remove_Emitter(emitter);
    EXPECT_EQ(emitter->Started, 0);
    EXPECT_EQ(emitter->Owner, nullptr);
    EXPECT_EQ(owner->Get_Ref(), 2u);
    manager.Remove_Element(element);
    EXPECT_EQ(owner->Get_Ref(), 1u);
    // Torn down while running, the owner is let go too.
    manager.Create_Emitter(definition.get(), type.get(), owner, 1, 1);
    manager.Create_Element(&element_type, owner, 1, 1);
    // The fixture tears the manager down again after the test, so a repeated Tear_Down must not
    // release the owner a second time.
    manager.Tear_Down();
    EXPECT_EQ(owner->Get_Ref(), 1u);
}

// A unit whose last release kills its own effects, as units do in their destructor.
class Effect_Owner : public Hierarchy_Object {
public:
    Effect_Owner() : Hierarchy_Object("unit") {}
    ~Effect_Owner() override {
        Kill_Effect(Damage_Effect);
        Kill_Effect_Particles(Light_Effect);
    }
    int32_t Damage_Effect = 0;
    int32_t Light_Effect = 0;
};

// Covers a list that shrinks during its own update. The three attached emitters are newest and
// come first; when the last of them lets the unit go, the destructor removes the three loose ones
// behind them. An update that had already noted the next node would carry on into one that is no
// longer in the list.
TEST_F(Particle_Test, AnOwnerReleasedByTheSystemMayKillEffectsFromItsDestructor) {
    auto type = Type_Named("SPARK");
    auto definition = Constant_Emitter(0, 1);
    Effect_Definition attached, loose;
    for (Effect_Definition* effect : {&attached, &loose}) {
        effect->Emitter_Entry_Count = 3;
        for (int i = 0; i < 3; ++i) {
            effect->Emitters[i] = definition.get();
            effect->Particle_Types[i] = type.get();
            effect->Emitter_Entries[i].Attached = effect == &attached;
        }
    }
    // Not made with Owner(), because the fixture would read and release the unit after the test,
    // when it has already been deleted.
    auto* unit = new Effect_Owner;
    // The unit's damage effect is older, so its emitters come after the attached ones.
    unit->Damage_Effect = manager.Spawn_Effect(&loose, {}, 1, unit, Identity_Matrix, 1, 0);
    manager.Spawn_Effect(&attached, {}, 1, unit, Identity_Matrix, 1, 0);
    // The unit has 4 references before this, its own and one for each attached emitter; the loose
    // emitters take none. The pointer stays good until the attached emitters end in Update.
    unit->Release();  // the attached emitters hold it now
    ASSERT_EQ(manager.Emitter_Count, 6);
    unit->Deactivate();
    // The attached emitters end and let the unit go; its destructor kills the damage effect.
    manager.Update(0.01);
    EXPECT_EQ(manager.Emitter_Count, 0);
    EXPECT_EQ(objects_test::List_Length(manager.Emitters), 0u);
}

// Instance 7 starts with an emitter, an element and two particles, instance 8 with an emitter and
// one particle. While effects are off both kill calls do nothing, so all six objects must survive
// the first round.
TEST_F(Particle_Test, KillEffectLeavesTheParticlesAndKillEffectParticlesRemovesThem) {
    auto type = Type_Named("SPARK");
    auto definition = Constant_Emitter(0, 1);
    Element_Type element_type;
    manager.Create_Emitter(definition.get(), type.get(), nullptr, 1, 7);
    manager.Create_Emitter(definition.get(), type.get(), nullptr, 1, 8);
    manager.Create_Element(&element_type, nullptr, 1, 7);
    for (int instance : {7, 7, 8})
        manager.Allocate_Particle(type.get())->Effect_Instance = instance;

    manager.Effects_Enabled = 0;
    Kill_Effect(7);
    Kill_Effect_Particles(7);
    EXPECT_EQ(manager.Emitter_Count + manager.Element_Count + manager.Particle_Count, 6);

    manager.Effects_Enabled = 1;
    Kill_Effect(7);
    EXPECT_EQ(manager.Emitter_Count, 1);
    EXPECT_EQ(manager.Element_Count, 0);
    EXPECT_EQ(manager.Particle_Count, 3);
    EXPECT_EQ(manager.Reassign_Particles(8, 7), 1);
    Kill_Effect_Particles(7);
    EXPECT_EQ(manager.Particle_Count, 0);
    EXPECT_EQ(manager.Emitter_Count, 1) << "instance 8's emitter runs on";
}

// Effects_Enabled is compared with 1 rather than tested for non-zero, so 2 refuses just as 0 does.
// A refused spawn creates nothing and answers 0, which therefore cannot be the number of a real
// instance.
TEST_F(Particle_Test, NamedSpawnsNeedEffectsEnabledExactlyOnceAndAKnownName) {
    auto type = Type_Named("SPARK");
    auto definition = Constant_Emitter(0, 1);
    Effect_Definition effect;
    objects_test::Single_Emitter_Effect(effect, definition.get(), type.get(), "LT0");
    manager.Add_Effect(&effect);
    const Vector_3D at(1, 2, 3);
    for (uint8_t enabled : {0, 2}) {
        manager.Effects_Enabled = enabled;
        EXPECT_EQ(Spawn_Named_Effect("LT0", at, 1, nullptr, Identity_Matrix, 1, 0), 0);
    }
    manager.Effects_Enabled = 1;
    EXPECT_EQ(Spawn_Named_Effect("LT1", at, 1, nullptr, Identity_Matrix, 1, 0), 0);
    EXPECT_EQ(manager.Emitter_Count, 0);
    const int32_t instance = Spawn_Named_Effect("LT0", at, 1, nullptr, Identity_Matrix, 1, -1);
    EXPECT_EQ(instance, Last_Effect_Instance);
    EXPECT_EQ(Spawn_Named_Effect("LT0", at, 1, nullptr, Identity_Matrix, 1, 0), instance + 1);
    auto* emitter = static_cast<Particle_Emitter*>(manager.Emitters->Last->Item);
    EXPECT_EQ(emitter->Effect_Instance, instance);
    EXPECT_EQ(emitter->Spawn_Time, -1);
    EXPECT_EQ(emitter->Position.z, 3.0);
}

// An owner frame placed in the world.
Hierarchy_Object* Place(Hierarchy_Object* owner, const Vector_3D& at) {
    owner->Matrix.Set_Euler(1.5707963267948966, 0, 0, at);  // a quarter turn about y
    return owner;
}

// Spawns with s = 4 and value = 3, so that each result shows which factors took part. The
// element's scale is 4 x 2 x 3 = 24 and the launch speed of the second emitter is also 4 x 2 x 3 =
// 24, but an emitter's scale is 4 x 0.5 = 2, without value.
TEST_F(Particle_Test, SpawnPlacesElementsAndEmittersAndLaunchesEmitters) {
    auto type = Type_Named("SPARK");
    auto local = Type_Named("LOCAL");
    local->Attachment_Mode = ATTACH_LOCAL;
    auto definition = Constant_Emitter(0, 1);
    Element_Type element_type;
    Effect_Definition effect;
    effect.Element_Entry_Count = 1;
    effect.Element_Entries[0].Scale = 2;
    effect.Element_Types[0] = &element_type;
    effect.Emitter_Entry_Count = 4;
    const Particle_Type* types[4] = {type.get(), type.get(), type.get(), local.get()};
    for (int i = 0; i < 4; ++i) {
        effect.Emitters[i] = definition.get();
        effect.Particle_Types[i] = types[i];
        effect.Emitter_Entries[i].Size = 0.5f;
    }
    effect.Emitter_Entries[0].Speed = 0.005f;  // too slow: launched standing
    effect.Emitter_Entries[1].Speed = 2;       // straight along the matrix's y axis
    effect.Emitter_Entries[2].Attached = 1;
    effect.Emitter_Entries[3].Attached = 1;

    std::fill(std::begin(Random_Directions), std::end(Random_Directions), Vector_3D());
    Hierarchy_Object* owner = Place(Owner(), Vector_3D(10, 0, 0));
    Matrix_4x3 m;
    m.Set_Euler(0, 0, 1.5707963267948966, Vector_3D(1, 2, 3));  // y axis turned onto -x
    const Vector_3D p(5, 6, 7);
    manager.Spawn_Effect(&effect, p, 4, owner, m, 3, 0);

    ASSERT_EQ(manager.Element_Count, 1);
    auto* element = static_cast<Effect_Element*>(manager.Elements->First->Item);
    EXPECT_FLOAT_EQ(element->Scale, 24.0f) << "s x entry scale x value";
    // The element keeps the spawn position and the matrix apart: this 5 comes from p, the 3 in
    // World from the translation of m.
    EXPECT_EQ(element->Position.x, 5.0);
    EXPECT_EQ(element->World.m[3][2], 3.0);
    EXPECT_EQ(element->Owner, owner);

    ASSERT_EQ(manager.Emitter_Count, 4);
    std::vector<Particle_Emitter*> emitters;  // in entry order: the list is newest first
    for (Pooled_List_Node* node = manager.Emitters->Last; node; node = node->Prev)
        emitters.push_back(static_cast<Particle_Emitter*>(node->Item));
    for (Particle_Emitter* emitter : emitters) {
        EXPECT_EQ(emitter->Scale, 2.0f) << "s x size";
        EXPECT_EQ(emitter->Started, 1);
        EXPECT_EQ(emitter->Local.m[3][1], 2.0);
        EXPECT_EQ(emitter->Previous_Position.x, emitter->Position.x);
        EXPECT_EQ(emitter->Previous_Position.z, emitter->Position.z);
    }
    EXPECT_EQ(emitters[0]->Velocity.Length(), 0.0);
    EXPECT_EQ(emitters[0]->Position.y, 6.0) << "unattached: at the spawn position";
    EXPECT_EQ(emitters[0]->Owner, nullptr);
    // Zero random directions become straight up, at speed s x Speed x value.
    EXPECT_NEAR(emitters[1]->Velocity.x, -24.0, 1e-9);
    EXPECT_NEAR(emitters[1]->Velocity.y, 0.0, 1e-9);
    // Attached: the matrix's translation in the owner's frame; (1, 2, 3) turned a quarter about
    // y is (-3, 2, 1).
    EXPECT_EQ(emitters[2]->Owner, owner);
    EXPECT_NEAR(emitters[2]->Position.x, 10 - 3, 1e-9);
    EXPECT_NEAR(emitters[2]->Position.y, 2, 1e-9);
    EXPECT_NEAR(emitters[2]->Position.z, 1, 1e-9);
    EXPECT_EQ(emitters[3]->Position.Length(), 0.0) << "local-space particles: the owner's origin";
    EXPECT_EQ(owner->Get_Ref(), 4u);
}

// Advances the emitters of instance 5 by 2 s in steps of 0.2 s and returns how many it found, 2,
// although one ends on the way. Its life of 0.5 s is passed at 0.6 s, and the later steps must
// leave the removed emitter alone. Instance 6 is not advanced.
TEST_F(Particle_Test, UpdateOwnerRunsTenStepsAndStopsAnEmitterThatEnds) {
    auto type = Type_Named("SPARK");
    auto short_lived = Constant_Emitter(0, 0.5f);
    auto long_lived = Constant_Emitter(0, 100);
    Particle_Emitter* a = manager.Create_Emitter(short_lived.get(), type.get(), nullptr, 1, 5);
    Particle_Emitter* b = manager.Create_Emitter(long_lived.get(), type.get(), nullptr, 1, 5);
    manager.Create_Emitter(long_lived.get(), type.get(), nullptr, 1, 6);
    EXPECT_EQ(manager.Update_Owner(5, 2.0), 2);
    EXPECT_EQ(a->Serial, 0u) << "its life ran out on the third step";
    EXPECT_EQ(manager.Emitter_Count, 2);
    // Age grows by a whole number of units each step, so a fraction is dropped ten times.
    // Truncating once, after multiplying by the full 2 s, could give a few units more.
    EXPECT_EQ(b->Age, static_cast<uint32_t>(10 * static_cast<uint64_t>(b->Age_Rate * 0.2)));
}

// The emitter spawned earlier neither emits nor dies while effects are off. Ten updates of 0.05 s
// at 100 particles a second would otherwise give about fifty, and the unchanged serial counter
// shows that nothing was created in between.
TEST_F(Particle_Test, EverythingIsSkippedWhileEffectsAreOff) {
    auto type = Type_Named("SPARK");
    auto definition = Constant_Emitter(100, 1);
    Effect_Definition effect;
    objects_test::Single_Emitter_Effect(effect, definition.get(), type.get(), "SMOKE");
    manager.Add_Effect(&effect);
    const int32_t instance = Spawn_Named_Effect("SMOKE", {}, 1, nullptr, Identity_Matrix, 1, 0);
    ASSERT_NE(instance, 0);
    manager.Effects_Enabled = 0;
    EXPECT_EQ(Spawn_Named_Effect("SMOKE", {}, 1, nullptr, Identity_Matrix, 1, 0), 0);
    const uint32_t counter = manager.Serial_Counter;
    for (int frame = 0; frame < 10; ++frame) manager.Update(0.05);
    Kill_Effect(instance);
    EXPECT_EQ(manager.Emitter_Count, 1);
    EXPECT_EQ(manager.Particle_Count, 0) << "not updated: nothing emitted";
    EXPECT_EQ(manager.Serial_Counter, counter);
}

// Counts of an emitter that gives 2 particles per 0.05 s frame for its life of 1 s, each particle
// living 0.5 s (eleven agings): they rise by 2 a frame, hold at 22 and fall after the emitter
// ends.
TEST_F(Particle_Test, LiveParticleCountsOverARun) {
    auto type = Type_Named("SPARK", 0.5f);
    // With 41 particles for the life of 1 s, a 0.05 s frame is due 2.05. The expected counts take
    // two whole particles from each frame, with the fraction adding none.
    auto definition = Constant_Emitter(41, 1);
    Effect_Definition effect;
    objects_test::Single_Emitter_Effect(effect, definition.get(), type.get());
    manager.Spawn_Effect(&effect, {}, 1, nullptr, Identity_Matrix, 1, 0);
    std::vector<int> counts;
    for (int frame = 1; frame <= 32; ++frame) {
        manager.Update(0.05);
        counts.push_back(manager.Particle_Count);
    }
    std::vector<int> expected;
    for (int f = 1; f <= 32; ++f) {
        // Frame f shows the batches of frames f - 10 to f, clipped to the 20 frames in which the
        // emitter gives particles. Frame 5 has batches 1 to 5, so 10 particles; frame 25 has
        // batches 15 to 20, so 12. At frame 32 the range is empty and max keeps it at 0.
        const int emitted_first = std::max(1, f - 10), emitted_last = std::min(f, 20);
        expected.push_back(2 * std::max(0, emitted_last - emitted_first + 1));
    }
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(manager.Emitter_Count, 0);
}

// A seeded run of several random effects under tight limits: the counts follow the lists, stay
// within the limits, every emitter's live count is its particles, and the same seed gives the
// same run.
std::vector<int> Seeded_Run(uint32_t seed) {
    Particle_System.Set_Up({4, 48, 4, true});
    Particle_System.Effects_Enabled = 1;
    Fill_Random_Directions();
    // The seed is set after the direction table is filled, so the draws of the run start at the
    // same point whatever the filling did to the generator.
    Srand(seed);
    auto type = Type_Named("SPARK", 0.4f);
    type->Life_Random = 0.6f;
    // At 300 for a life of 0.5 s, an emitter is due about 30 particles a frame, above its own cap
    // of 20. Four emitters at that cap would need 80, above the manager's 48, so both limits come
    // under pressure.
    auto definition = Constant_Emitter(300, 0.5f, 20);
    definition->Life_Random = 1;
    definition->Flags = EMITTER_FREE_MOTION | EMITTER_GRAVITY;
    definition->Shape = SHAPE_DOME;
    Effect_Definition effect;
    effect.Emitter_Entry_Count = 2;
    for (int i = 0; i < 2; ++i) {
        effect.Emitters[i] = definition.get();
        effect.Particle_Types[i] = type.get();
        effect.Emitter_Entries[i].Speed = 3;
        effect.Emitter_Entries[i].Speed_Random = 1;
        effect.Emitter_Entries[i].Size_Random = 0.5f;
    }
    std::vector<int> counts;
    for (int frame = 0; frame < 120; ++frame) {
        if (Rand() % 4 == 0)
            Particle_System.Spawn_Effect(&effect, {}, 1, nullptr, Identity_Matrix, 1, 0);
        Particle_System.Update(0.05);
        const Particle_Manager& m = Particle_System;
        EXPECT_LE(m.Particle_Count, 48);
        EXPECT_LE(m.Emitter_Count, 4);
        EXPECT_EQ(static_cast<uint32_t>(m.Particle_Count), objects_test::List_Length(m.Particles));
        EXPECT_EQ(m.Particle_Count + static_cast<int>(objects_test::List_Length(m.Free_Particles)),
                  48);
        for (const Pooled_List_Node* e = m.Emitters->First; e; e = e->Next) {
            auto* emitter = static_cast<const Particle_Emitter*>(e->Item);
            uint32_t own = 0;
            // Counts through Live_Emitter because a particle can outlive its emitter, whose
            // storage may then serve a new one. The new emitter's count must not include particles
            // left over from the earlier use.
            for (const Pooled_List_Node* p = m.Particles->First; p; p = p->Next)
                if (static_cast<const Particle*>(p->Item)->Live_Emitter() == emitter) ++own;
            EXPECT_EQ(emitter->Live_Particles, own);
            EXPECT_LE(emitter->Live_Particles, 20u);
        }
        counts.push_back(m.Particle_Count);
    }
    // Ends the run while type, definition and effect still exist, so nothing is left running that
    // refers to these locals after the return.
    Particle_System.Tear_Down();
    return counts;
}

// Equal counts for one seed show that a run does not depend on what the previous one left behind,
// and a different seed must change them or the comparison would prove little. A peak above 24,
// half the particle limit, shows that the checks ran under load.
TEST_F(Particle_Test, SeededRunsKeepTheirInvariantsAndRepeat) {
    const std::vector<int> first = Seeded_Run(7);
    EXPECT_EQ(Seeded_Run(7), first);
    EXPECT_NE(Seeded_Run(8), first);
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 24) << "a busy run";
}

}  // namespace
