// Doubles for the cluster collision tests: an object that records what the clusters ask of it
// (hits, collisions, pushes, drawing) and a collider whose pair handler records its calls and
// answers as told.
#pragma once

#include <string>
#include <vector>

#include "render/hierarchy_object.h"
#include "terrain/collider.h"

namespace terrain_test {

class Probe_Object : public Hierarchy_Object {
public:
    Probe_Object(const char* name, double x, double y, double z, double radius = 1.0)
        : Hierarchy_Object(name) {
        Matrix.m[3][0] = x, Matrix.m[3][1] = y, Matrix.m[3][2] = z;
        Local_Sphere[3] = radius;
    }

    bool Can_Hit(Scene_Object* other, const Vector_3D*, int) override { return other != Refused; }
    void On_Hit_By(Scene_Object* other) override { Hit_By.push_back(other); }
    void On_Collide(Scene_Object* other) override { Collided_With.push_back(other); }
    void Add_Push(double dx, double dy, double dz) override {
        Push.x += dx, Push.y += dy, Push.z += dz;
        ++Pushes;
    }
    int Draw(const Matrix_4x3*, D3D_View*) override { return ++Draws, 0; }
    void Draw_List(Render_Entry*, int count, D3D_View*) override {
        ++List_Draws;
        Listed = count;
    }

    Scene_Object* Refused = nullptr;  // Can_Hit answers false for it
    std::vector<Scene_Object*> Hit_By, Collided_With;
    Vector_3D Push;
    int Pushes = 0, Draws = 0, List_Draws = 0, Listed = 0;
};

// Its box is the cube of half-size h around the object's position.
class Probe_Collider : public Collider {
public:
    Probe_Collider(Probe_Object* object, bool moving, double h = 1.0) : Collider(object) {
        Moving = moving;
        const double* p = object->Matrix.m[3];
        for (int a = 0; a < 3; ++a) Box[a] = p[a] - h, Box[a + 3] = p[a] + h;
    }
    bool Collide(Collider* other, double* time) override {
        Calls.push_back(other);
        Times.push_back(*time);
        return Answer;
    }
    Probe_Object* Probe() const { return static_cast<Probe_Object*>(Object); }

    bool Answer = false;
    std::vector<Collider*> Calls;
    std::vector<double> Times;
};

// A new probe object at the point and a collider for it (which holds the object's one
// reference); the caller holds the collider's.
inline Probe_Collider* Make_Probe(const char* name, double x, double y, double z, bool moving,
                                  double h = 1.0) {
    return new Probe_Collider(new Probe_Object(name, x, y, z), moving, h);
}

}  // namespace terrain_test
