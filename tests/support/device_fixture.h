// A test fixture for the Direct3D device: a headless backend with one window, a fresh facade
// (default settings, no armed failures), the working directory moved into a temporary folder (so
// that "errolog.txt" lands there), and the device made on demand and destroyed after the test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "render/D3DClass.h"
#include "support/dx_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace test_support {

class Device_Test : public Dx_Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the editor's device (windowed, 640x480x16); the test owns it until TearDown.
    D3DClass* Make_Device();
    // The text of "errolog.txt" in the working directory (empty when absent).
    std::string Error_Log() const;

    std::unique_ptr<Scripted_Ui> ui;
    std::unique_ptr<Temp_Dir> dir;
    std::filesystem::path previous_dir;
    HWND window = nullptr;
    D3DClass* device = nullptr;
};

}  // namespace test_support
