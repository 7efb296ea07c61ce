/*
 * Keeps a copy of each emitted polygon and passes every call on to D3D_View. Set_Texture leaves a
 * material and flags that hold for all later polygons, while the triangles gathered since Reserve
 * go to the next Emit_Polygon alone.
 */
#include "support/recording_view.h"

#include <cstring>

namespace test_support {

void* Recording_View::Set_Texture(Material* material, uint32_t render_flags) {
    ++Set_Texture_Calls;
    Material_Now = material;
    Flags_Now = render_flags;
    return D3D_View::Set_Texture(material, render_flags);
}

void* Recording_View::Reserve(int vertex_count, int triangle_count, uint32_t flags) {
    Pending_Triangles.clear();
    return D3D_View::Reserve(vertex_count, triangle_count, flags);
}

void Recording_View::Add_Triangle(int i0, int i1, int i2) {
    Pending_Triangles.push_back({i0, i1, i2});
    D3D_View::Add_Triangle(i0, i1, i2);
}

int Recording_View::Emit_Polygon(int vertex_count, int kind, int group) {
    Recorded_Polygon polygon{Material_Now,         Flags_Now, kind, group,
                             Reserve_Pending != 0, {},        0,    std::move(Pending_Triangles)};
    // A moved-from vector has no promised contents, so it is emptied for the next polygon.
    Pending_Triangles.clear();
    const auto* at = static_cast<const uint8_t*>(Get_Write_Pointer());
    const size_t size = group == 2 ? sizeof(Vertex_40) : sizeof(Vertex_32);
    // The copy comes before the base call, which may change the vertices. With a null write
    // pointer the polygon is recorded without vertices.
    for (int i = 0; at && i < vertex_count; ++i) {
        Vertex_40 v{};
        std::memcpy(&v, at + i * size, size);
        polygon.Vertices.push_back(v);
    }
    const int kept = D3D_View::Emit_Polygon(vertex_count, kind, group);
    polygon.Kept = kept;
    Polygons.push_back(std::move(polygon));
    return kept;
}

}  // namespace test_support
