/*
 * Gives each test a device and one current view, and helpers to emit vertices and read the
 * recorded device calls. Make_View and Make_Recording_View release the current view before
 * replacing it, and TearDown releases the last one.
 */
#include "support/view_fixture.h"

#include <cstring>

namespace test_support {

void View_Test::SetUp() {
    Device_Test::SetUp();
    // A failure here skips the test body, but TearDown still runs, hence its null check on view.
    ASSERT_NE(Make_Device(), nullptr);
    Make_View(EDITOR_FIELD_OF_VIEW);
}

void View_Test::TearDown() {
    // Recording stops first, so the calls of the teardown are not recorded; the view goes before
    // its device.
    Dx_Stop_Recording();
    if (view) view->Release();
    view = nullptr;
    Device_Test::TearDown();
}

void View_Test::Make_View(float field_of_view) {
    if (view) view->Release();
    view = Create_D3D_View(device->Get_Back_Buffer(), EDITOR_CAMERA_NEAR, EDITOR_CAMERA_FAR,
                           field_of_view, 1.0f, 1.0f, EDITOR_LIGHT_CAPACITY, 1);
    ASSERT_NE(view, nullptr);
}

void View_Test::Set_Linear_Fog(float start, float end) {
    Fog_Settings fog;
    fog.Start = start, fog.End = end, fog.Intensity = 1;
    view->Set_Fog(fog);
}

Recording_View* View_Test::Make_Recording_View() {
    if (view) view->Release();
    auto* recording =
        new Recording_View(device->Get_Back_Buffer(), EDITOR_CAMERA_NEAR, EDITOR_CAMERA_FAR,
                           EDITOR_FIELD_OF_VIEW, 1.0f, 1.0f, EDITOR_LIGHT_CAPACITY, 1);
    // The fixture keeps the reference; the caller only borrows the pointer, until the view is
    // replaced or TearDown runs.
    view = recording;
    return recording;
}

int View_Test::Emit(Material* material, uint32_t flags, std::initializer_list<Vertex_32> vertices,
                    int kind) {
    // Set_Texture comes first because it returns the place to write the vertices. Group 1 matches
    // the Vertex_32 layout copied there.
    void* at = view->Set_Texture(material, flags);
    std::memcpy(at, vertices.begin(), vertices.size() * sizeof(Vertex_32));
    return view->Emit_Polygon(static_cast<int>(vertices.size()), kind, 1);
}

void View_Test::Start() { Dx_Start_Recording(); }

std::vector<std::string> View_Test::Calls(const std::string& prefix) const {
    return Dx_Recorded_Calls_Of(prefix);
}

Vertex_32 Vertex(float x, float y, float z, float u, float v, uint32_t diffuse, uint32_t specular) {
    Vertex_32 vertex{};
    vertex.x = x, vertex.y = y, vertex.z = z;
    vertex.diffuse = diffuse, vertex.specular = specular;
    vertex.uv[0] = u, vertex.uv[1] = v;
    return vertex;
}

}  // namespace test_support
