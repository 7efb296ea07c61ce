/*
 * Holds the zone that carries the ground and passes point edits and queries on to it, together
 * with two things derived from it: a height cache and a table of normals with their light colours.
 * Edits that can move the ground mark patches in Cache_Stale, and Cached_Height recomputes a
 * marked patch when one of its entries is next read. The normal table is fitted separately:
 * Compute_Normals chooses it and gives the vertices their indices, and Update_Light_Colours then
 * lights the table entries instead of the vertices. A level change only matches the new vertices
 * to the existing table.
 */
#include "terrain/terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"
#include "platform/ui/status_popup.h"
#include "render/light.h"
#include "terrain/cell_routines.h"
#include "terrain/normal_passes.h"
#include "terrain/render_stamp.h"
#include "terrain/uv_orientation.h"
#include "terrain/vector_quantizer.h"
#include "terrain/water.h"

// Not a counted reference: the destructor only clears it when it still points to the terrain being
// destroyed.
Terrain* Current_Terrain = nullptr;
int32_t Render_Stamp = 1;

namespace {

// A patch is 32 units wide, so it has 32 / 8 = 4 cache points along each axis and 16 in all; 128
// patches of 4 points make up the 512 of HEIGHT_CACHE_SIDE.
constexpr int CACHE_POINTS_PER_PATCH = PATCH_SIZE / HEIGHT_CACHE_SPACING;
constexpr size_t SCRATCH_DATA_SIZE = 8000;
constexpr size_t SCRATCH_GUARD_SIZE = 10000;

// Gives up the reference held for each item before the list itself goes, so the items must be
// Ref_Objects. The walk stops at the first null item, and the caller's pointer ends up null.
void Release_List(Linked_List*& list) {
    if (!list) return;
    for (void** item = list->First(); item; item = list->Next())
        static_cast<Ref_Object*>(*item)->Release();
    Delete_List(list);
    list = nullptr;
}

}  // namespace

Terrain::Terrain() : Scene_Object("Terrain", 0) {
    Scratch_Buffer = new Virtual_Mem_Buffer(SCRATCH_DATA_SIZE, SCRATCH_GUARD_SIZE);
    Scratch_Data = Scratch_Buffer->Data();
    Spare_Material = new Material();
    // The water texture is shared by every terrain alive; the last one releases it.
    if (Water_Material) {
        Water_Material->Add_Ref();
    } else {
        Water_Material = new Material();
        Water_Material->Set_Texture_File_Name("qm44sa1.bmp");
    }
    Textures = new Texture_List();
    Water_Animation_Phase = 0.0f;
    for (Linked_List*& list : Object_Lists) list = new Linked_List();
    Height_Cache = new float[HEIGHT_CACHE_SIDE * HEIGHT_CACHE_SIDE]();
    // Nothing starts stale, so until a zone is made or loaded a read inside the cache gives the
    // zeroed heights above.
    Cache_Stale = new uint8_t[ZONE_PATCH_COUNT]();
    Fill_UV_Orientation_Table();
    Fill_Cell_Routine_Table();
}

Terrain::~Terrain() {
    if (Current_Terrain == this) Current_Terrain = nullptr;
    if (Terrain_Zone) Terrain_Zone->Release();
    for (Linked_List*& list : Object_Lists) Release_List(list);
    Scratch_Buffer->Release();
    Textures->Release();
    Spare_Material->Release();
    // Release answers the references left. Only the last terrain sees 0 and clears the pointer,
    // which makes the next constructor create the material anew instead of adding a reference to a
    // dead one.
    if (Water_Material && Water_Material->Release() == 0) Water_Material = nullptr;
    delete[] Height_Cache;
    delete[] Cache_Stale;
}

int Terrain::Memory_Size() {
    return (Terrain_Zone ? Terrain_Zone->Memory_Size() : 0) + TERRAIN_FIXED_MEMORY_SIZE;
}

void Terrain::Update(double time_step) { Water_Step(time_step); }

void Terrain::Create_Zone(bool space) {
    if (Terrain_Zone) Terrain_Zone->Release();
    // Set before the normals and the cache are worked out, because both depend on it: on a space
    // terrain Compute_Normals does nothing and Ground_Height returns the y it is given, which
    // fills the cache with 0.
    Space = space;
    Terrain_Zone = new Zone(0, 0);
    Terrain_Zone->Create_Patches(space);
    if (!space) Compute_Normals();
    Rebuild_Height_Cache();
}

void Terrain::Destroy_Zone() {
    // Without this, Ground_Height would go on echoing y instead of giving the flat plane of a
    // terrain with no zone.
    Space = 0;
    if (Terrain_Zone) Terrain_Zone->Release();
    Terrain_Zone = nullptr;
}

void Terrain::Cache_Stale_Around(float x, float z) {
    if (Terrain_Zone) Cache_Stale_Around_Patch(Terrain_Zone->Patch_Index(x, z));
}

// The first cache points of a patch lie on the edge it shares with the patch before it, so an edit
// in one patch can change entries that belong to another. Index 129 is column 1, row 1 and marks
// the nine patches of rows 0 to 2 and columns 0 to 2; index 0, in the corner, marks four.
void Terrain::Cache_Stale_Around_Patch(int index) {
    if (index == ZONE_SENTINEL_INDEX) return;
    int column = index % ZONE_PATCHES_PER_SIDE, row = index / ZONE_PATCHES_PER_SIDE;
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, ZONE_PATCHES_PER_SIDE - 1); ++r)
        for (int c = std::max(column - 1, 0); c <= std::min(column + 1, ZONE_PATCHES_PER_SIDE - 1);
             ++c)
            Cache_Stale[c + ZONE_PATCHES_PER_SIDE * r] = 1;
}

// The cache is marked, but the normal table is not fitted again here; Update_Normals or Save does
// that once a series of edits is over.
void Terrain::Set_Height_At(float x, float z, float height) {
    if (Space || !Terrain_Zone) return;
    Terrain_Zone->Set_Height_At(x, z, height);
    Cache_Stale_Around(x, z);
}

void Terrain::Set_Patch_Height(float x, float z, float height) {
    if (Space || !Terrain_Zone) return;
    Terrain_Zone->Set_Patch_Height(x, z, height);
    Cache_Stale_Around(x, z);
}

// Surface types do not move the ground, so unlike the height edits this leaves the cache alone.
void Terrain::Set_Surface_Type_At(float x, float z, int type) {
    if (!Space && Terrain_Zone) Terrain_Zone->Set_Surface_Type_At(x, z, type);
}

void Terrain::Set_Patch_Surface_Type(float x, float z, int type) {
    if (!Space && Terrain_Zone) Terrain_Zone->Set_Patch_Surface_Type(x, z, type);
}

int Terrain::Surface_Type_At(float x, float z) {
    return Space || !Terrain_Zone ? 0 : Terrain_Zone->Surface_Type_At(x, z);
}

void Terrain::Set_Diagonal_At(float x, float z, int clear_flag) {
    if (Space || !Terrain_Zone) return;
    // Turning a diagonal changes which triangles cover the cell, and so the heights between its
    // corners even though the corners stay put.
    Terrain_Zone->Set_Diagonal_At(x, z, clear_flag);
    Cache_Stale_Around(x, z);
}

// A patch whose level changed has new vertices: they take their nearest table normals, as do the
// vertices of its neighbours along the shared edges.
void Terrain::Raise_Level_At(float x, float z) {
    if (Space || !Terrain_Zone) return;
    // Taken before the raise: comparing with it afterwards finds each patch whose level changed,
    // including those the raise spread to.
    std::vector<int> levels = Patch_Levels();
    Terrain_Zone->Raise_Level_At(x, z);
    Reassign_Changed_Levels(levels);
    // A raise may spread to neighbours of neighbours; their ground keeps its heights, but the
    // cells change, so the whole cache is looked at again.
    std::fill(Cache_Stale, Cache_Stale + ZONE_PATCH_COUNT, uint8_t(1));
}

void Terrain::Lower_Level_At(float x, float z) {
    if (Space || !Terrain_Zone) return;
    std::vector<int> levels = Patch_Levels();
    Terrain_Zone->Lower_Level_At(x, z);
    Reassign_Changed_Levels(levels);
    Cache_Stale_Around(x, z);
}

float Terrain::Vertex_Height_At(float x, float y, float z) {
    if (!Terrain_Zone) return 0.0f;
    return Terrain_Zone->Vertex_Height_At(x, y, z);
}

Linked_List* Terrain::Collider_List_At(float x, float z) {
    return Terrain_Zone ? Terrain_Zone->Collider_List_At(x, z) : nullptr;
}

Collider* Terrain::Pick_Object(const Vector_3D& from, const Vector_3D& to, int mode,
                               int skip_moving, int only_moving) {
    return Terrain_Zone ? Terrain_Zone->Pick_Object(from, to, mode, skip_moving, only_moving)
                        : nullptr;
}

void Terrain::Replace_Surface_Type(int from, int to) {
    if (!Space && Terrain_Zone) Terrain_Zone->Replace_Surface_Type(from, to);
}

void Terrain::Compute_Stitch_Codes() {
    if (!Space && Terrain_Zone) Terrain_Zone->Compute_Stitch_Codes();
}

void Terrain::Refresh_Region(int x_min, int z_min, int x_max, int z_max) {
    if (Space || !Terrain_Zone) return;
    int range[4];
    if (!Terrain_Zone->Refresh_Region(x_min, z_min, x_max, z_max, range)) return;
    // On success range holds patch numbers, not world units: first column, first row, last column,
    // last row, both ends included.
    for (int row = range[1]; row <= range[3]; ++row)
        for (int column = range[0]; column <= range[2]; ++column)
            Cache_Stale[column + ZONE_PATCHES_PER_SIDE * row] = 1;
}

void Terrain::Refresh_Water_Flags() {
    if (Terrain_Zone) Terrain_Zone->Refresh_Water_Flags();
}

double Terrain::Ground_Height(double x, double y, double z, double* plane) {
    if (Space) return y;
    if (!Terrain_Zone) {
        plane[0] = 0;
        plane[1] = 1;
        plane[2] = 0;
        plane[3] = 0;
        return 0.0;
    }
    return Terrain_Zone->Ground_Height(x, y, z, plane);
}

double Terrain_Height(double x, double y, double z, double* plane) {
    // Without a current terrain, plane is not written, just as on a space terrain, so a caller
    // must not count on it being filled.
    return Current_Terrain ? Current_Terrain->Ground_Height(x, y, z, plane) : 0.0;
}

// A coordinate too far out (or not a number) to convert gives -1, which no cache entry has.
void Terrain::Height_Cache_Cell(float x, float z, int* i, int* j) {
    auto cell = [](float v) {
        // The conversion below cuts towards zero, so the added 0.5 moves each step half a unit
        // early: 15.4 gives 1, 15.5 gives 2. Values down to just above -8.5 still give 0, and 4096
        // gives 512, one past the cache.
        double scaled = (v + 0.5) * 0.125;
        return scaled > -1e9 && scaled < 1e9 ? static_cast<int>(scaled) : -1;
    };
    *i = cell(x);
    *j = cell(z);
}

void Terrain::Refresh_Cache_Of_Patch(int column, int row) {
    Cache_Stale[column + ZONE_PATCHES_PER_SIDE * row] = 0;
    double plane[4];
    // i follows x and the column, j follows z and the row. Column 2, row 1 covers i 8 to 11 and j
    // 4 to 7, which is x 64 to 88 and z 32 to 56. The stale marks are laid out the other way, with
    // the row as the major index.
    for (int i = column * CACHE_POINTS_PER_PATCH; i < (column + 1) * CACHE_POINTS_PER_PATCH; ++i)
        for (int j = row * CACHE_POINTS_PER_PATCH; j < (row + 1) * CACHE_POINTS_PER_PATCH; ++j)
            Height_Cache[i * HEIGHT_CACHE_SIDE + j] = static_cast<float>(Ground_Height(
                double(i * HEIGHT_CACHE_SPACING), 0.0, double(j * HEIGHT_CACHE_SPACING), plane));
}

float Terrain::Cached_Height(int i, int j) {
    // The unsigned comparison also catches negative numbers, such as the -1 that Height_Cache_Cell
    // gives for a coordinate it cannot convert.
    if (unsigned(i) >= HEIGHT_CACHE_SIDE || unsigned(j) >= HEIGHT_CACHE_SIDE) return 1e30f;
    int column = i / CACHE_POINTS_PER_PATCH, row = j / CACHE_POINTS_PER_PATCH;
    // One stale read refreshes all 16 entries of the patch, so its other points are then plain
    // lookups. For i = 9, j = 5 the patch is column 2, row 1 and the entry is 9 x 512 + 5 = 4613.
    if (Cache_Stale[column + ZONE_PATCHES_PER_SIDE * row]) Refresh_Cache_Of_Patch(column, row);
    return Height_Cache[i * HEIGHT_CACHE_SIDE + j];
}

void Terrain::Rebuild_Height_Cache() {
    for (int row = 0; row < ZONE_PATCHES_PER_SIDE; ++row)
        for (int column = 0; column < ZONE_PATCHES_PER_SIDE; ++column)
            Refresh_Cache_Of_Patch(column, row);
}

void Terrain::Update_Normals() {
    if (!Terrain_Zone || Space) return;
    Status_Popup_Scope popup("Computing Terrain Normals....");
    Compute_Normals();
}

// Works in two passes over the zone: the first feeds the vertex normals to the quantizer, which
// reduces them to at most 256, and the second gives the vertices indices into the result. The
// indices mean nothing without the table they were assigned from, so the two must change together.
void Terrain::Compute_Normals() {
    if (!Terrain_Zone || Space) return;
    auto* quantizer = new Vector_Quantizer(7);
    Normal_Collector collector(quantizer);
    Terrain_Zone->Collect_Normals(collector);
    Normal_Count = quantizer->Quantize(NORMAL_TABLE_SIZE);
    const uint8_t* bytes = quantizer->Output();
    for (int e = 0; e < NORMAL_TABLE_SIZE; ++e) {
        float* normal = Normals.Normals[e];
        // Entries past the count are cleared so that nothing of a longer, earlier table remains.
        if (e >= Normal_Count) {
            normal[0] = normal[1] = normal[2] = 0.0f;
            continue;
        }
        // x and z are stored with 128 added, y as it is. Bytes 228, 100, 128 give (100, 100, 0),
        // which scales to about (0.707, 0.707, 0).
        double v[3] = {bytes[3 * e] - 128.0, double(bytes[3 * e + 1]), bytes[3 * e + 2] - 128.0};
        Scale_To_Unit_Length(v);
        for (int a = 0; a < 3; ++a) normal[a] = float(v[a]);
    }
    Normal_Assigner assigner(Normal_Count, Normals.Normals);
    Terrain_Zone->Assign_Normal_Indices(assigner);
    quantizer->Release();
}

// With the same normal in every valid entry, the next Draw gives them all one light colour, so the
// slopes no longer show in the shading.
void Terrain::Reset_Normals() {
    for (int e = 0; e < Normal_Count; ++e) {
        Normals.Normals[e][0] = 0.0f;
        Normals.Normals[e][1] = 1.0f;
        Normals.Normals[e][2] = 0.0f;
    }
}

void Terrain::Invert_Wireframe() {
    // Bitwise inversion alternates between 0 and all bits set. A value of 1 would become -2 and
    // still count as set, so Wireframe must start from 0 or -1.
    Wireframe = ~Wireframe;
    if (!Terrain_Zone) return;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        Terrain_Zone->Patch(index)->No_Texture = ~Terrain_Zone->Patch(index)->No_Texture;
}

// Channels are rounded in the current mode (the floor while the display device exists) and
// kept within 0..255.
void Terrain::Update_Light_Colours(const Camera* view) {
    bool night = view && view->Night_Vision;
    const Directional_Light* light = night ? Night_Vision_Light : Sun_Light;
    // Without a light the colours of the previous call stay in the table.
    if (!light) return;
    auto channel = [](double value) { return std::clamp(Round_To_Int(value), 0, 255); };
    for (int e = 0; e < Normal_Count; ++e) {
        const float* n = Normals.Normals[e];
        // Normals turned away from the light give a negative product, which is cut to 0 and leaves
        // them the ambient part alone.
        double d = std::max(
            0.0, light->Direction.x * n[0] + light->Direction.y * n[1] + light->Direction.z * n[2]);
        double red = light->Ambient[0], blue = light->Ambient[2], green;
        // Night vision lights only the green channel and counts its ambient part twice. Ambient
        // (10, 20, 10), green diffuse 100 and d = 0.5 give green 40 + 50 = 90 and the colour
        // 0xFF0A5A0A.
        if (night) {
            green = 2.0 * light->Ambient[1] + light->Diffuse[1] * d;
        } else {
            red += light->Diffuse[0] * d;
            green = light->Ambient[1] + light->Diffuse[1] * d;
            blue += light->Diffuse[2] * d;
        }
        Normals.Light_Colours[e] = 0xFF000000u | uint32_t(channel(red)) << 16 |
                                   uint32_t(channel(green)) << 8 | uint32_t(channel(blue));
    }
}

// Keeps the table as it is and only looks up the nearest entries, so patches elsewhere keep valid
// indices; Compute_Normals would change the table under all of them.
void Terrain::Reassign_Normal_Indices(const std::vector<int>& patches) {
    if (!Terrain_Zone || patches.empty()) return;
    Normal_Assigner assigner(Normal_Count, Normals.Normals);
    Terrain_Zone->Assign_Normal_Indices_Of(patches, assigner);
}

// Needs a zone; both callers have checked for one.
std::vector<int> Terrain::Patch_Levels() const {
    std::vector<int> levels(ZONE_PATCH_COUNT);
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        levels[size_t(index)] = Terrain_Zone->Patch(index)->Level;
    return levels;
}

void Terrain::Reassign_Changed_Levels(const std::vector<int>& before) {
    std::vector<int> changed;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        if (Terrain_Zone->Patch(index)->Level != before[size_t(index)]) changed.push_back(index);
    Reassign_Normal_Indices(changed);
}
