// A missions and an objects folder in a temporary directory, made the exporter's directories for
// one test, with the hand-made fixture files copied in as a test needs them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Landshaper/export/export_directories.h"
#include "stream_fixture.h"
#include "support/temp_dir.h"

namespace export_test {

struct Export_Folders {
    test_support::Temp_Dir Dir;

    Export_Folders() {
        Set_Export_Directories((Dir.path() / "missions/").c_str(),
                               (Dir.path() / "objects/").c_str());
        Dir.write("missions/.keep", "");
        Dir.write("objects/.keep", "");
    }
    ~Export_Folders() { Set_Export_Directories("", ""); }

    // Writes text as objects/NAME or missions/NAME.
    void Object_File(const std::string& name, const std::string& text) const {
        Dir.write("objects/" + name, text);
    }
    void Mission_File(const std::string& name, const std::string& text) const {
        Dir.write("missions/" + name, text);
    }
    // Copies fixtures into the objects folder.
    void Object_Fixtures(const std::vector<std::string>& names) const {
        for (const std::string& name : names) Object_File(name, Fixture_Text(name));
    }
    std::string Path(const std::string& relative) const { return (Dir.path() / relative).string(); }
    std::vector<uint8_t> Bytes(const std::string& relative) const {
        std::string text = Dir.read(relative);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
};

}  // namespace export_test
