// A fixture for unit tests: the program's pools, a headless user interface that records message
// boxes, the object geometry cache over samples/objects, and a temporary directory for
// definitions written by a test (the current data directory while the test runs).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/unit.h"
#include "render/geometry_resource.h"
#include "support/object_pools.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

namespace objects_test {

inline std::string Samples_Dir() { return std::string(LS_SOURCE_DIR) + "/samples/objects/"; }

class Unit_Test : public test_support::Object_Pools_Test {
protected:
    void SetUp() override {
        Object_Pools_Test::SetUp();
        definitions = dir.path().string() + "/";
        Object_Directory = new Directory_Cache(Samples_Dir().c_str(), Load_Geometry_Resource);
        Set_Path_Name(definitions.c_str());
    }
    void TearDown() override {
        delete Object_Directory;
        Object_Directory = nullptr;
        Set_Path_Name("");
        Object_Pools_Test::TearDown();
    }

    // Writes a definition into the data directory and builds a unit from it.
    Unit* Make(const std::string& text, const char* name = "test.stf") {
        dir.write(name, text);
        // Loading a model makes the geometry cache's directory current.
        Set_Path_Name(definitions.c_str());
        return new Unit(name, 0, nullptr, 0);
    }
    // A unit of one of the sample definitions.
    Unit* Sample(const char* name) {
        Set_Path_Name(Samples_Dir().c_str());
        auto* unit = new Unit(name, 0, nullptr, 0);
        Set_Path_Name(definitions.c_str());
        return unit;
    }
    std::vector<std::string> Box_Texts() const {
        std::vector<std::string> texts;
        for (const Headless_Box& box : ui->Boxes()) texts.push_back(box.text);
        return texts;
    }

    test_support::Temp_Dir dir;
    test_support::Scripted_Ui ui;
    std::string definitions;
};

}  // namespace objects_test
