/*
 * Extends the editor fixture so that worlds can be loaded and saved in the temporary directory.
 * SetUp first lets the base build the views, then creates the data folders, copies in the sample
 * objects and redirects the configuration and geometry cache to them. The helpers pass files
 * through the terrain view's current world name, so each load or save changes that shared state.
 */
#include "world_file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Landshaper/configuration.h"
#include "render/geometry_resource.h"
#include "terrain/terrain_file.h"
#include "terrain/water.h"
#include "util/directory_cache.h"

namespace test_support {

namespace {

char* Copy_Text(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The old text is freed before the new one is copied, so path must not refer to the field's own
// buffer.
void Set_Directory(char*& field, const std::string& path) {
    delete[] field;
    field = Copy_Text(path);
}

}  // namespace

void World_File_Test::SetUp() {
    Editor_Views_Test::SetUp();
    namespace fs = std::filesystem;
    const fs::path root = dir->path();
    for (const char* folder : {"objects", "missions", "terrains", "paths"})
        fs::create_directories(root / folder);
    for (const auto& entry : fs::directory_iterator(fs::path(LS_SOURCE_DIR) / "samples/objects"))
        fs::copy_file(entry.path(), root / "objects" / entry.path().filename());
    // These relative paths work because the base SetUp has made the temporary directory the
    // current one.
    Set_Directory(Main_Configuration->Objects_Directory, "objects/");
    Set_Directory(Main_Configuration->Missions_Directory, "missions/");
    Set_Directory(Main_Configuration->Terrains_Directory, "terrains/");
    Set_Directory(Main_Configuration->Ascii_Directory, "paths/");
    Set_Terrain_Directories("terrains/", "");
    Reset_Water();
    // The base made its cache for the sample directory; it is replaced so that models come from
    // the copied folder.
    delete Object_Directory;
    Object_Directory = new Directory_Cache("objects/", Load_Geometry_Resource);
}

void World_File_Test::TearDown() {
    Set_Terrain_Directories("", "");
    Reset_Water();
    Editor_Views_Test::TearDown();
}

int World_File_Test::Load_Text(const std::string& text, const char* name) {
    dir->write(std::string("missions/") + name, text);
    return Load(name);
}

// Returns what Load_World returns. If that is 0, the earlier world name is put back; it is kept as
// a std::string because setting the new name overwrites the buffer.
int World_File_Test::Load(const char* name) {
    std::string previous = terrain_view->World_File_Name;
    terrain_view->Set_World_File_Name(name);
    int loaded = terrain_view->Load_World();
    if (!loaded) terrain_view->Set_World_File_Name(previous.c_str());
    return loaded;
}

std::string World_File_Test::Save(const char* name) {
    terrain_view->Set_World_File_Name(name);
    terrain_view->Save_World();
    return dir->read(std::string("missions/") + name);
}

std::string World_File_Test::Golden(const char* name) {
    // Binary mode keeps line endings as stored, so a comparison is exact to the byte. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(std::string(LS_SOURCE_DIR) + "/tests/Landshaper/world_golden/" + name,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int World_File_Test::Object_Count() const {
    int count = 0;
    for (const List_Node* node = terrain_view->World_Object_List->Head; node; node = node->Next)
        ++count;
    return count;
}

}  // namespace test_support
