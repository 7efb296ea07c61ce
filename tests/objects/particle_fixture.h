// A fixture for particle-system tests: the program-wide manager set up with small limits and
// a fixed random seed, torn down afterwards with the random table cleared and the routine table
// emptied, so that every test starts as the programs do. Builders for definitions and types.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "objects/particle_manager.h"
#include "objects/random_directions.h"
#include "platform/random.h"
#include "render/hierarchy_object.h"

namespace objects_test {

constexpr uint32_t PARTICLE_TEST_SEED = 12345;

// An emitter definition with a constant rate curve (particles per life) and size 1.
inline std::unique_ptr<Emitter_Definition> Constant_Emitter(float rate, float life,
                                                            uint32_t max_live = 1000) {
    auto definition = std::make_unique<Emitter_Definition>();
    definition->Life = life;
    definition->Max_Live = max_live;
    std::fill(std::begin(definition->Rate), std::end(definition->Rate), rate);
    std::fill(std::begin(definition->Size), std::end(definition->Size), 1.0f);
    return definition;
}

inline std::unique_ptr<Particle_Type> Type_Named(const char* name, float life = 1.0f) {
    auto type = std::make_unique<Particle_Type>();
    type->Name = name;
    type->Life = life;
    return type;
}

// Makes effect an effect of one emitter entry (not attached, no speed) named name.
inline void Single_Emitter_Effect(Effect_Definition& effect, const Emitter_Definition* emitter,
                                  const Particle_Type* type, const char* name = "") {
    effect.Name = name;
    effect.Emitter_Entry_Count = 1;
    effect.Emitters[0] = emitter;
    effect.Particle_Types[0] = type;
}

// Tears the program-wide manager down and leaves the random direction and routine tables empty,
// as the programs have them.
inline void Reset_Particle_System() {
    Particle_System.Tear_Down();
    std::fill(std::begin(Random_Directions), std::end(Random_Directions), Vector_3D());
    std::fill(std::begin(Particle_Routines), std::end(Particle_Routines), nullptr);
}

// The nodes of a list (0 for none).
inline uint32_t List_Length(const Pooled_List* list) {
    uint32_t count = 0;
    for (const Pooled_List_Node* node = list ? list->First : nullptr; node; node = node->Next)
        ++count;
    return count;
}

class Particle_Test : public testing::Test {
protected:
    void SetUp() override {
        saved_rand = Rand_State();
        Srand(PARTICLE_TEST_SEED);
        Set_Up({8, 64, 8, true});
    }
    void TearDown() override {
        Reset_Particle_System();
        for (Hierarchy_Object* owner : owners) {
            EXPECT_EQ(owner->Get_Ref(), 1u) << "the particle system kept a reference";
            owner->Release();
        }
        Srand(saved_rand);
    }
    void Set_Up(const Particle_Limits& limits) {
        Particle_System.Set_Up(limits);
        Particle_System.Effects_Enabled = 1;
    }
    // An owner released (and checked for leftover references) at the end of the test.
    Hierarchy_Object* Owner(const char* name = "owner") {
        owners.push_back(new Hierarchy_Object(name));
        return owners.back();
    }

    Particle_Manager& manager = Particle_System;
    std::vector<Hierarchy_Object*> owners;
    uint32_t saved_rand = 0;
};

}  // namespace objects_test
