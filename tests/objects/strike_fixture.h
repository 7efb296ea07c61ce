// Shared pieces of the projectile tests: a victim that records the damage and forces it takes,
// a unit to own weapons and strikes (read from no file, so with its reset values), and an
// empty compiled weapon definition that gives a weapon its defaults without a message box.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "objects/unit.h"
#include "objects/weapon.h"
#include "render/hierarchy_object.h"
#include "support/object_pools.h"
#include "support/scripted_ui.h"

namespace objects_test {

struct Recorded_Hit {
    Packed_Damage Damage;
    int Part, Sound;
    Scene_Object* Source;
};

struct Victim : Hierarchy_Object {
    explicit Victim(Vector_3D at = Vector_3D()) : Hierarchy_Object("victim") {
        Matrix.m[3][0] = at.x, Matrix.m[3][1] = at.y, Matrix.m[3][2] = at.z;
        World_Sphere[0] = at.x, World_Sphere[1] = at.y, World_Sphere[2] = at.z;
    }
    void Take_Damage(Packed_Damage damage, int part, int sound, Scene_Object* source) override {
        Hits.push_back({damage, part, sound, source});
    }
    void Add_Force(double x, double y, double z) override { Forces.push_back({x, y, z}); }
    std::vector<Recorded_Hit> Hits;
    std::vector<Vector_3D> Forces;
};

// Token 0: a compiled definition that ends at once.
inline const uint8_t Empty_Definition_Bytes[4] = {0, 0, 0, 0};
inline const Compiled_Weapon_Definition Empty_Definition{Empty_Definition_Bytes, 4};

class Strike_Test : public test_support::Object_Pools_Test {
protected:
    // A unit of no definition file (its reset values), facing along its z axis.
    Unit* New_Unit() {
        auto* unit = new Unit("none.stf", 0, nullptr, 0);
        units.push_back(unit);
        return unit;
    }
    // Gives unit one weapon of the damage word as its current weapon.
    Weapon* Arm(Unit* unit, Packed_Damage damage) {
        auto* weapon = new Weapon("LMG", unit, &Empty_Definition, 0);
        weapon->Damage = damage;
        unit->Weapons = new Weapon* [UNIT_WEAPON_SLOTS] {};
        unit->Weapons[0] = weapon;
        unit->Hard_Point_Count = 1;
        unit->Current_Weapon = 1;
        return weapon;
    }
    void TearDown() override {
        for (Unit* unit : units) unit->Release();
        Object_Pools_Test::TearDown();
    }

    test_support::Scripted_Ui ui;
    std::vector<Unit*> units;
};

}  // namespace objects_test
