// The editor's views with a world's data directories in the test's folder: the sample objects
// copied into objects/, world files in missions/, terrains in terrains/, paths in paths/; and
// the helpers that load and save world texts.
#pragma once

#include <string>

#include "view_fixture.h"

namespace test_support {

class World_File_Test : public Editor_Views_Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the text as missions/NAME and loads it; Load_World's answer.
    int Load_Text(const std::string& text, const char* name = "test.wld");
    // Loads missions/NAME as the menu command does (its name kept only when it was read).
    int Load(const char* name);
    // Saves the world as missions/NAME and answers the file's text.
    std::string Save(const char* name = "saved.wld");
    // A golden world file of tests/Landshaper/world_golden.
    static std::string Golden(const char* name);
    int Object_Count() const;
};

}  // namespace test_support
