/*
 * Builds a working editor for each test and takes it down again. SetUp prepares the directory,
 * configuration and geometry cache, constructs the three views around one window and device,
 * initialises them and then points the program's globals at the terrain view. Destroy_Views undoes
 * the view part and can be called early by a test, while TearDown repeats it harmlessly and then
 * frees what the views relied on.
 */
#include "view_fixture.h"

#include <cstring>
#include <string>

#include "Landshaper/editor_input.h"
#include "objects/world_lists.h"
#include "platform/ui/window.h"
#include "render/geometry_resource.h"
#include "terrain/surface_table.h"
#include "terrain/terrain.h"
#include "util/directory_cache.h"
#include "util/key_state.h"

namespace test_support {

namespace {

LRESULT Plain_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return Def_Window_Proc(window, message, wparam, lparam);
}

// The copy includes the terminator and is made with new[], so whoever replaces or frees the field
// must use delete[].
char* Copy_Text(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

void Editor_Views_Test::SetUp() {
    Dx_Test::SetUp();
    ui = std::make_unique<Scripted_Ui>();
    dir = std::make_unique<Temp_Dir>();
    previous_dir = std::filesystem::current_path();
    // From here on relative file names resolve inside the temporary directory.
    std::filesystem::current_path(dir->path());
    std::memset(Key_State, 0, sizeof Key_State);
    Register_Window_Class(TERRAIN_WINDOW_CLASS, Plain_Proc);
    Main_Configuration = new Configuration("lndshapr.cfg");
    Main_Configuration->Objects_Directory =
        Copy_Text(std::string(LS_SOURCE_DIR) + "/samples/objects/");
    Object_Directory =
        new Directory_Cache(Main_Configuration->Objects_Directory, Load_Geometry_Resource);

    // The terrain view comes first because its window and device are passed to the other two.
    terrain_view = new Terrain_View(nullptr);
    // A failed ASSERT leaves SetUp early, yet TearDown still runs, which is why the clean-up
    // checks for null pointers.
    ASSERT_NE(terrain_view->Device, nullptr);
    object_view = new Object_View(nullptr, terrain_view->Window, terrain_view->Device);
    map_view = new Map_View(nullptr, terrain_view, terrain_view->Window, terrain_view->Device);
    ASSERT_EQ(object_view->Application_Init(), 1);
    ASSERT_EQ(terrain_view->Application_Init(), 1);
    Main_Surface_Table = terrain_view->View_Surface_Table;
    // The global holds its own reference, which TearDown gives back after the views are gone.
    Main_Surface_Table->Add_Ref();
    ASSERT_EQ(map_view->Application_Init(), 1);
    Main_Terrain_View = terrain_view;
    Main_Object_View = object_view;
    Main_Map_View = map_view;
    Current_View = terrain_view;
    Current_Terrain = terrain_view->View_Terrain;
    Current_Draw_List = terrain_view->Draw_List;
    Current_Update_List = terrain_view->Update_List;
    Current_World_Object_List = terrain_view->World_Object_List;
}

void Editor_Views_Test::Destroy_Views() {
    // Takes the pointer by reference so that it can be set to null, which makes a second call do
    // nothing.
    auto finish = [](auto*& view) {
        if (!view) return;
        view->Destroy();
        view->Release();
        view = nullptr;
    };
    finish(terrain_view);
    finish(object_view);
    finish(map_view);
    Main_Terrain_View = nullptr;
    Main_Object_View = nullptr;
    Main_Map_View = nullptr;
    Current_View = nullptr;
    Current_Terrain = nullptr;
}

void Editor_Views_Test::TearDown() {
    Destroy_Views();
    if (Main_Surface_Table) Main_Surface_Table->Release();
    Main_Surface_Table = nullptr;
    delete Object_Directory;
    Object_Directory = nullptr;
    if (Main_Configuration) Main_Configuration->Release();
    Main_Configuration = nullptr;
    std::memset(Key_State, 0, sizeof Key_State);
    Mouse_Held = Mouse_Pressed = 0;
    Reset_Ui_State();
    // The working directory must be left before dir.reset() removes it.
    std::filesystem::current_path(previous_dir);
    dir.reset();
    ui.reset();
    Dx_Test::TearDown();
}

}  // namespace test_support
