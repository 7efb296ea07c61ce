// A fixture for weapon tests: the program's pools, a headless user interface that records
// message boxes, and a temporary objects directory (the object geometry cache) holding the
// definitions and models a test writes, among them a gun model with a muzzle frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/weapon.h"
#include "render/geometry_resource.h"
#include "support/object_pools.h"
#include "support/scripted_ui.h"
#include "support/stream_fixture.h"
#include "support/temp_dir.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

namespace objects_test {

// A body with a barrel frame that ends in "POF", moved 5 units forward and 2 up, and a
// sight frame beside it.
inline const char* const Gun_Model =
    "xof 0302txt 0032\n"
    "Frame Body {\n"
    " Mesh body_mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }\n"
    " Frame Sight { }\n"
    " Frame barrelPOF {\n"
    "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,5,1;; }\n"
    "  Mesh barrel_mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n"
    " }\n"
    "}\n";

// A body with a barrel frame ("zrt") that carries the muzzle ("POF") 3 units ahead of it.
inline const char* const Barrel_Model =
    "xof 0302txt 0032\n"
    "Frame Body {\n"
    " Mesh body_mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }\n"
    " Frame gun_zrt {\n"
    "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,2,5,1;; }\n"
    "  Mesh barrel_mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n"
    "  Frame flash_POF { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,3,1;; } }\n"
    " }\n"
    " Frame Sight { }\n"
    "}\n";

// Counts the updates and moves that reach it.
struct Counting_Frame : Hierarchy_Object {
    Counting_Frame() : Hierarchy_Object("after") {}
    void Update(double) override { ++Updates; }
    void Move(double) override { ++Moves; }
    int Updates = 0, Moves = 0;
};

class Weapon_Test : public test_support::Object_Pools_Test {
protected:
    void SetUp() override {
        Object_Pools_Test::SetUp();
        objects = dir.path().string() + "/";
        Object_Directory = new Directory_Cache(objects.c_str(), Load_Geometry_Resource);
        dir.write("gun.x", Gun_Model);
    }
    void TearDown() override {
        delete Object_Directory;
        Object_Directory = nullptr;
        Set_Path_Name("");
        Object_Pools_Test::TearDown();
    }

    // A weapon of the definition text, written as name into the objects directory.
    Weapon* Read(const std::string& text, Unit* owner = nullptr, const char* name = "w.wpn") {
        dir.write(name, text);
        return new Weapon(name, owner, nullptr, 0, objects.c_str());
    }
    // A weapon of a compiled definition written in the stream notation.
    Weapon* Read_Compiled(const std::string& stream, Unit* owner = nullptr) {
        bytes = test_support::Stream_Fixture(stream, dir.path());
        Compiled_Weapon_Definition compiled{bytes.data(), bytes.size()};
        return new Weapon("LMG", owner, &compiled, 0);
    }
    std::vector<std::string> Box_Texts() const {
        std::vector<std::string> texts;
        for (const Headless_Box& box : ui->Boxes()) texts.push_back(box.text);
        return texts;
    }

    test_support::Temp_Dir dir;
    test_support::Scripted_Ui ui;
    std::string objects;
    std::vector<uint8_t> bytes;
};

}  // namespace objects_test
