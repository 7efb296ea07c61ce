// Drawing one terrain patch: its vertices written once into the view's scratch area, lit,
// moved to camera space and fogged, then each quadrant drawn cell by cell through the cell
// routines with the quadrant's texture in its orientation; normal needles on request, the
// water square where the ground reaches the water, and last the objects standing in it.
#include <algorithm>
#include <cmath>

#include "render/d3d_view.h"
#include "render/device_globals.h"
#include "render/font.h"
#include "terrain/cell_routines.h"
#include "terrain/render_stamp.h"
#include "terrain/surface_table.h"
#include "terrain/terrain.h"
#include "terrain/terrain_patch.h"
#include "terrain/uv_orientation.h"
#include "terrain/water.h"

// While nonzero, every patch whose ground is drawn also gets one needle per vertex, on top of its
// finished quadrants.
uint8_t Patch_Show_Normals = 0;

namespace {

// The top byte is the fog factor Direct3D reads from specular alpha, 0xFF meaning no fog. Ground
// vertices keep this value unless Vertex_Fog_Flag is set.
constexpr uint32_t NO_FOG_SPECULAR = 0xFF000000u;
constexpr float NEEDLE_HALF_WIDTH = 0.2f;
constexpr double NEEDLE_LENGTH = 4.0;
constexpr uint32_t STITCH_LABEL_COLOUR = 0xFF00FFFF;

// Stored heights are hundredths of a world unit: a raw 250 becomes 2.5.
float Units(int raw) { return static_cast<float>(raw * 0.01); }

// Whether the vertices (camera space) of the block of cells all lie outside one plane of the
// view volume, by more than a few pixels at their depth (the view rectangle reaches a little
// past the planes): every polygon of those cells would be clipped away whole.
bool Cells_Outside_View(const D3D_View* view, const Vertex_32* vertices, int side, int first_column,
                        int first_row, int columns, int rows) {
    // The margin per unit of depth. With scales of 400 and 500 it is 4 / 400 = 0.01, so a vertex
    // at z = 100 must lie a full unit outside. Taking the smaller scale gives the wider margin,
    // which errs towards drawing.
    const double pixels = 4.0 / std::min(std::fabs(view->Scale_X), std::fabs(view->Scale_Y));
    // One single plane must have all the vertices outside. A block that is out of view but
    // straddles two planes yields false and is merely left to the clipping.
    for (const double* plane : view->Planes) {
        bool outside = true;
        // Both bounds are inclusive because n cells span n + 1 vertices.
        for (int row = first_row; row <= first_row + rows && outside; ++row)
            for (int column = first_column; column <= first_column + columns && outside; ++column) {
                const Vertex_32& v = vertices[column + side * row];
                outside = plane[0] * v.x + plane[1] * v.y + plane[2] * v.z + plane[3] <
                          -pixels * std::fabs(v.z);
            }
        if (outside) return true;
    }
    return false;
}

// Copies a finished camera-space polygon into the view's own write area and emits it; when the
// view gives no pointer, the polygon is dropped.
void Emit_Copy(D3D_View* view, const Vertex_32* polygon, int count) {
    auto* out = static_cast<Vertex_32*>(view->Get_Write_Pointer());
    if (!out) return;
    for (int i = 0; i < count; ++i) out[i] = polygon[i];
    view->Emit_Polygon(count, 0, 1);
}

}  // namespace

// Returns 1 when the ground passed the sphere test and was drawn, else 0, whatever the objects
// did. Both light_colours and normals are indexed by the normal index in each vertex's attribute
// word, normals with three floats per entry.
int Terrain_Patch::Draw(D3D_View* view, uint8_t*, int*, const uint32_t* light_colours,
                        const float* normals) {
    Draw_Stamp = Render_Stamp;
    int drawn = 0;
    if (Heights && view->Test_Sphere(Bounding_Sphere) != SPHERE_OUTSIDE) {
        auto* vertices = reinterpret_cast<Vertex_32*>(view->Get_Scratch_Vertices());
        Build_Camera_Vertices(view, vertices, light_colours, normals);
        Draw_Quadrants(view, vertices);
        if (Patch_Show_Normals) Draw_Normal_Needles(view, vertices, normals);
        if (Water_Flag) Draw_Water(view);
        drawn = 1;
    }
    // Outside the test on purpose of order and scope: the objects are drawn even when the patch
    // has no heights or its sphere is out of view.
    Draw_Objects(view);
    return drawn;
}

void Terrain_Patch::Build_Camera_Vertices(D3D_View* view, Vertex_32* vertices,
                                          const uint32_t* light_colours, const float* normals) {
    for (int row = 0, i = 0; row < Side; ++row)
        for (int column = 0; column < Side; ++column, ++i) {
            Vertex_32& v = vertices[i];
            v.x = float(X_Min + column * Cell_Size);
            v.y = Units(Heights[i]);
            v.z = float(Z_Min + row * Cell_Size);
            v.w = 0;
            // Light is looked up per table normal rather than computed per vertex, so vertices
            // sharing a normal index start from the same colour.
            v.diffuse = light_colours[Attributes[i] & ATTRIBUTE_NORMAL_MASK];
            v.specular = NO_FOG_SPECULAR;
            v.uv[0] = v.uv[1] = 0;
        }
    // The steps from here cannot be swapped: lighting reads the world positions just written, the
    // transform then overwrites them in place, and the fog needs the camera depth that only the
    // transform yields.
    view->Light_TL_Vertices(vertices, normals, Attributes, ATTRIBUTE_NORMAL_MASK,
                            Bounding_Sphere[0], Bounding_Sphere[1], Bounding_Sphere[2],
                            Bounding_Sphere[3], Vertex_Count);
    view->World_To_Camera.Transform_Vertices(vertices, vertices, Vertex_Count);
    if (Vertex_Fog_Flag)
        for (int i = 0; i < Vertex_Count; ++i)
            vertices[i].specular = Camera::Fog_Alpha(vertices[i].z);
}

// Texture coordinates are written into the shared vertices quadrant by quadrant: a vertex on
// a quadrant border keeps those of the quadrant drawn last, and each quadrant's cells are
// emitted before the next rewrites them. A quadrant, or a row of its cells, wholly outside the
// view emits nothing.
void Terrain_Patch::Draw_Quadrants(D3D_View* view, Vertex_32* vertices) {
    // Cells per quadrant side. A side of 17 vertices gives 8, and the quadrants meet on vertex row
    // and column 8. Bit 0 of q picks the x half and bit 1 the z half.
    const int half = (Side - 1) / 2;
    const Vector_3D& eye = view->Position;
    for (int q = 0; q < 4; ++q) {
        const int first_column = (q & 1) ? half : 0, first_row = (q & 2) ? half : 0;
        if (Cells_Outside_View(view, vertices, Side, first_column, first_row, half, half)) continue;
        // Bit q of each mirror mask belongs to quadrant q.
        const UV_Orientation& o = UV_Orientation_Table[UV_Orientation_Index(
            Rotations[q], Mirror_A_Bits >> q & 1, Mirror_B_Bits >> q & 1)];
        // A rotated texture may run its u along the rows, so each coordinate has a step for both
        // directions.
        const float du_column = UV_Step * float(o.U_Per_Column),
                    du_row = UV_Step * float(o.U_Per_Row);
        const float dv_row = UV_Step * float(o.V_Per_Row),
                    dv_column = UV_Step * float(o.V_Per_Column);
        Material* material = Quadrant_Textures[q];
        if (material && material->Get_Texture_Handle() && !No_Texture)
            view->Set_Texture(material, TERRAIN_TEXTURED_FLAGS);
        else view->Set_Texture(nullptr, RENDER_WIREFRAME);
        float row_u = o.Corners[0][0], row_v = o.Corners[0][1];
        for (int row = first_row; row < first_row + half; ++row) {
            // A skipped row must still advance the texture start, or the rows after it would show
            // the wrong strip.
            if (Cells_Outside_View(view, vertices, Side, first_column, row, half, 1)) {
                row_u += du_row, row_v += dv_row;
                continue;
            }
            float u = row_u, v = row_v;
            // Together with the x passed below, this places the eye relative to vertex a, the
            // cell's corner at low x and high z; the eye's height is passed unshifted.
            const double camera_c = eye.z - double(Z_Min + (row + 1) * Cell_Size);
            for (int column = first_column; column < first_column + half; ++column) {
                // With Side 17, column 3 and row 2 give d = 37, c = 38 (next in x), a = 54 (next
                // in z) and b = 55 (diagonal).
                const int d = column + Side * row, c = d + 1, a = d + Side, b = a + 1;
                vertices[d].uv[0] = u, vertices[d].uv[1] = v;
                vertices[c].uv[0] = u + du_column, vertices[c].uv[1] = v + dv_column;
                vertices[a].uv[0] = u + du_row, vertices[a].uv[1] = v + dv_row;
                vertices[b].uv[0] = u + du_column + du_row;
                vertices[b].uv[1] = v + dv_column + dv_row;
                // The attribute word of d alone selects the routine, so the words in the last row
                // and column of vertices select none.
                Cell_Routine_For(Attributes[d])(a, b, c, d, view, vertices,
                                                eye.x - double(X_Min + column * Cell_Size), eye.y,
                                                camera_c, Vertex_Count, this);
                u += du_column, v += dv_column;
            }
            row_u += du_row, row_v += dv_row;
        }
    }
}

void Terrain_Patch::Draw_Normal_Needles(D3D_View* view, const Vertex_32* vertices,
                                        const float* normals) {
    view->Set_Texture(nullptr, RENDER_WIREFRAME);
    for (int row = 0, i = 0; row < Side; ++row)
        for (int column = 0; column < Side; ++column, ++i) {
            const double x = X_Min + column * Cell_Size, z = Z_Min + row * Cell_Size;
            const float* n = normals + 3 * (Attributes[i] & ATTRIBUTE_NORMAL_MASK);
            // The tip is formed in world space, where the normals apply, and transformed
            // separately; the base reuses the vertex already in camera space.
            Vector_3D tip(x + NEEDLE_LENGTH * n[0], Units(Heights[i]) + NEEDLE_LENGTH * n[1],
                          z + NEEDLE_LENGTH * n[2]);
            view->World_To_Camera.Transform_Points(&tip, &tip, 1);
            // Copying the vertex gives all three corners its fog and its lit colour, which remains
            // when no surface entry is found.
            Vertex_32 needle[3] = {vertices[i], vertices[i], vertices[i]};
            needle[0].x += NEEDLE_HALF_WIDTH, needle[0].z += NEEDLE_HALF_WIDTH;
            needle[1].x = float(tip.x), needle[1].y = float(tip.y), needle[1].z = float(tip.z);
            needle[2].x -= NEEDLE_HALF_WIDTH, needle[2].z -= NEEDLE_HALF_WIDTH;
            if (Main_Surface_Table) {
                const int type =
                    Current_Terrain ? Current_Terrain->Surface_Type_At(float(x), float(z)) : 0;
                if (const Surface_Entry* entry = Main_Surface_Table->Get_Entry(type)) {
                    // Packed as opaque ARGB: colour bytes 10, 20, 30 give 0xFF0A141E.
                    const uint32_t colour = 0xFF000000u | uint32_t(entry->Colour[0]) << 16 |
                                            uint32_t(entry->Colour[1]) << 8 | entry->Colour[2];
                    for (Vertex_32& v : needle) v.diffuse = colour;
                }
            }
            Emit_Copy(view, needle, 3);
        }
}

// The square covers the whole patch, whatever its level, and never fills the occlusion
// bitmap.
void Terrain_Patch::Draw_Water(D3D_View* view) {
    const uint8_t occlusion = view->Occlusion_Active;
    view->Occlusion_Active = 0;
    // The corners are written straight into the memory returned here. On null no square is drawn,
    // but the occlusion flag is still restored below.
    if (auto* square =
            static_cast<Vertex_32*>(view->Set_Texture(Water_Material, TERRAIN_WATER_FLAGS))) {
        // The texture spans exactly one repeat per patch, shifted by the phase: 0.25 runs from
        // 0.25 to 1.25.
        const float p = Water_Animation_Phase, y = Current_Water_Level;
        const uint32_t colour = uint32_t(Water_Alpha) << 24 | 0xFFFFFFu;
        // The corners go round the perimeter, as a single four-sided polygon requires.
        const float corners[4][4] = {{float(X_Min), float(Z_Min), p, p},
                                     {float(X_Max), float(Z_Min), p + 1, p},
                                     {float(X_Max), float(Z_Max), p + 1, p + 1},
                                     {float(X_Min), float(Z_Max), p, p + 1}};
        for (int i = 0; i < 4; ++i) {
            Vertex_32& v = square[i];
            v.x = corners[i][0], v.y = y, v.z = corners[i][1], v.w = 0;
            v.diffuse = colour;
            v.specular = NO_FOG_SPECULAR;
            v.uv[0] = corners[i][2], v.uv[1] = corners[i][3];
        }
        view->World_To_Camera.Transform_Vertices(square, square, 4);
        view->Emit_Polygon(4, 0, 1);
    }
    view->Occlusion_Active = occlusion;
}

void Terrain_Patch::Draw_Stitch_Labels(D3D_View* view) {
    if (!Heights || !Main_Font) return;
    // One label per cell, placed 4 units above its low-x, low-z vertex, whose word holds the
    // number shown.
    for (int row = 0; row < Side - 1; ++row)
        for (int column = 0; column < Side - 1; ++column) {
            const int i = column + Side * row;
            Main_Font->Draw_Text_3D(view, X_Min + column * Cell_Size, Units(Heights[i]) + 4.0,
                                    Z_Min + row * Cell_Size, STITCH_LABEL_COLOUR, 1.0f, 1.0f, "%d",
                                    Attributes[i] >> ATTRIBUTE_STITCH_SHIFT);
        }
}
