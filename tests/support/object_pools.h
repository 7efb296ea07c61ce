// A test fixture that makes the program-wide object pools for one test and fails the test when
// any pooled object is still alive at its end (a leaked reference), then destroys the pools.
#pragma once

#include <gtest/gtest.h>

#include "util/ref.h"

namespace test_support {

// Live objects of each program-wide pool, in the order projectile, sound, collider.
struct Pool_Census {
    int Projectiles = 0;
    int Sounds = 0;
    int Colliders = 0;
    bool operator==(const Pool_Census&) const = default;
};

inline Pool_Census Count_Pooled_Objects() {
    Pool_Census census;
    if (Projectile_Pool) census.Projectiles = Projectile_Pool->Live_Objects();
    if (Sound_Pool) census.Sounds = Sound_Pool->Live_Objects();
    if (Collider_Pool) census.Colliders = Collider_Pool->Live_Objects();
    return census;
}

inline void PrintTo(const Pool_Census& c, std::ostream* os) {
    *os << "{projectiles " << c.Projectiles << ", sounds " << c.Sounds << ", colliders "
        << c.Colliders << "}";
}

class Object_Pools_Test : public ::testing::Test {
protected:
    void SetUp() override { Create_Object_Pools(); }
    void TearDown() override {
        EXPECT_EQ(Count_Pooled_Objects(), Pool_Census{}) << "pooled objects leaked";
        Destroy_Object_Pools();
    }
};

}  // namespace test_support
