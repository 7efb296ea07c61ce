// The editor's three views made as start-up makes them (terrain view with the window and the
// device, object view, map view, each Application_Init, the current lists), over a headless
// backend, in a temporary working directory, with the sample objects directory configured (and its geometry cache);
// destroyed and released at the end in shutdown's order.
#pragma once

#include <filesystem>
#include <memory>

#include "Landshaper/configuration.h"
#include "Landshaper/map_view.h"
#include "Landshaper/object_view.h"
#include "Landshaper/terrain_view.h"
#include "support/dx_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace test_support {

class Editor_Views_Test : public Dx_Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Destroys and releases the three views (the test may then check what it held).
    void Destroy_Views();

    std::unique_ptr<Scripted_Ui> ui;
    std::unique_ptr<Temp_Dir> dir;
    std::filesystem::path previous_dir;
    Terrain_View* terrain_view = nullptr;
    Object_View* object_view = nullptr;
    Map_View* map_view = nullptr;
};

}  // namespace test_support
