/*
 * Surrounds each device test with a scripted UI, a temporary working folder and a window, and
 * takes them down after releasing the device.
 */
#include "support/device_fixture.h"

#include <fstream>
#include <sstream>

#include "platform/ui/window.h"

namespace test_support {

namespace {
LRESULT Plain_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return Def_Window_Proc(window, message, wparam, lparam);
}
}  // namespace

void Device_Test::SetUp() {
    Dx_Test::SetUp();
    ui = std::make_unique<Scripted_Ui>();
    dir = std::make_unique<Temp_Dir>();
    previous_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir->path());
    Register_Window_Class("DeviceTestWin", Plain_Proc);
    window = Create_Window("DeviceTestWin", "Device test", 640, 480, nullptr);
}

void Device_Test::TearDown() {
    // Released before Dx_Test::TearDown compares the live-object count with the one from SetUp, or
    // facade objects the device holds would count as leaked.
    if (device) device->Release();
    device = nullptr;
    Reset_Ui_State();
    // The process leaves the folder before dir is destroyed, as Windows refuses to remove a
    // current directory.
    std::filesystem::current_path(previous_dir);
    dir.reset();
    ui.reset();
    Dx_Test::TearDown();
}

D3DClass* Device_Test::Make_Device() {
    device = Create_D3DClass(window, true, 3);
    return device;
}

std::string Device_Test::Error_Log() const {
    std::ifstream in("errolog.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test_support
