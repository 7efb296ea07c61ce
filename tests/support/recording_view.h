// A Direct3D view that also records what the producers hand it, before the pipeline changes it:
// each emitted polygon with the batch it went to (material and render flags), its clip kind,
// layout group and vertices as written, and each reserved block with the triangles added to it.
// It then draws exactly as the view does, so the device recorder sees the same scene.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/d3d_view.h"

namespace test_support {

struct Recorded_Polygon {
    Material* Material_Used;  // not referenced: compare it, do not use it after the scene
    uint32_t Render_Flags;
    int Kind;
    int Group;
    bool Reserved;  // a Reserve preceded it
    // As written at the write pointer; group 1 vertices have a second pair of zeros.
    std::vector<Vertex_40> Vertices;
    int Kept;                                   // what the pipeline answered
    std::vector<std::array<int, 3>> Triangles;  // added to the reserved block
};

class Recording_View : public D3D_View {
public:
    using D3D_View::D3D_View;

    void* Set_Texture(Material* material, uint32_t render_flags) override;
    void* Reserve(int vertex_count, int triangle_count, uint32_t flags) override;
    void Add_Triangle(int i0, int i1, int i2) override;
    int Emit_Polygon(int vertex_count, int kind, int group) override;

    std::vector<Recorded_Polygon> Polygons;
    int Set_Texture_Calls = 0;

private:
    Material* Material_Now = nullptr;
    uint32_t Flags_Now = 0;
    std::vector<std::array<int, 3>> Pending_Triangles;
};

}  // namespace test_support
