// A test fixture for the Direct3D view: the editor's device (640 x 480) and a view over its back
// buffer, released in the right order; and helpers that write polygons at the view's write
// pointer the way producers do.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "render/d3d_view.h"
#include "support/device_fixture.h"
#include "support/recording_view.h"

namespace test_support {

class View_Test : public Device_Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the view (the old one is released) with one of this field of view.
    void Make_View(float field_of_view);
    // Linear fog of intensity 1 from start to end (black), given to the view.
    void Set_Linear_Fog(float start, float end);
    // Replaces the view with a recording one of the editor's settings, which view then is too.
    Recording_View* Make_Recording_View();

    // Writes the vertices at the write pointer of the batch of (material, flags) and emits them.
    int Emit(Material* material, uint32_t flags, std::initializer_list<Vertex_32> vertices,
             int kind);
    // The device calls recorded since the last Start(), with the given prefix.
    void Start();
    std::vector<std::string> Calls(const std::string& prefix = "IDirect3DDevice3::") const;

    D3D_View* view = nullptr;
};

// A camera-space (or screen-space) vertex with white diffuse and no-fog specular.
Vertex_32 Vertex(float x, float y, float z, float u = 0, float v = 0, uint32_t diffuse = 0xFFFFFFFF,
                 uint32_t specular = 0xFF000000);

}  // namespace test_support
