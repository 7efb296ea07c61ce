/*
 * Runs the whole editor over a script in a scratch directory, with a clock starting at zero, and
 * puts the process-wide state back afterwards. A test sets Probe before Run, which loads the
 * script, installs the key hook and starts the program; Program_Lines is read once Run has
 * returned.
 */
#include "session_fixture.h"

#include <filesystem>

#include "Landshaper/editor_input.h"
#include "Landshaper/file_choosers.h"
#include "Landshaper/main_window.h"
#include "platform/clock.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/window.h"
#include "terrain/water.h"

namespace test_support {

std::function<void()> Landshaper_Session_Test::Probe;

void Landshaper_Session_Test::SetUp() {
    previous_directory = Get_Current_Directory();
    Reset_Ui_State();
    Use_Virtual_Clock(0);
    Set_Current_Directory(dir.path().string());
}

void Landshaper_Session_Test::TearDown() {
    // The editor's input state, the water and the choosers' last names outlive a run; the next
    // test starts without them.
    Mouse_Held = Mouse_Pressed = 0;
    Modeless_Dialog_Open = 0;
    Ignore_Next_Mouse_Move = 0;
    Reset_Water();
    Last_World_Name.clear();
    Last_Terrain_Name.clear();
    Key_Down_Hook = nullptr;
    Probe = nullptr;
    Reset_Ui_State();
    Use_Real_Clock();
    // Leaves the scratch directory before the fixture's dir member is destroyed.
    Set_Current_Directory(previous_directory);
}

void Landshaper_Session_Test::Copy_Samples() {
    std::filesystem::copy(std::filesystem::path(LS_SOURCE_DIR) / "samples", dir.path(),
                          std::filesystem::copy_options::recursive);
}

int Landshaper_Session_Test::Run(const std::string& script) {
    std::string error;
    EXPECT_TRUE(ui->Load_Session(script, error)) << error;
    // The lambda captures nothing and reaches Probe because it is static. Opening the Path dialog
    // replaces this hook and closing it leaves null, so "P" no longer runs the probe after that.
    Key_Down_Hook = [](HWND, UINT, WPARAM key, LPARAM) {
        if (key == 'P' && Probe) Probe();
    };
    return Landshaper_Run(&report);
}

std::vector<std::string> Landshaper_Session_Test::Program_Lines() const {
    std::vector<std::string> lines;
    for (const std::string& line : ui->Transcript())
        if (line.rfind("> ", 0) != 0) lines.push_back(line);
    return lines;
}

}  // namespace test_support
