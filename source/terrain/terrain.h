// The one ground of a world: a 4096 by 4096-unit square held by a Zone of 128 by 128 patches,
// either ground (patches with height grids) or space (no ground, objects float). Answers the
// height query of the whole program, forwards per-point edits to the patch under the point,
// keeps a height cache on an 8-unit grid, and animates the water each frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/camera.h"
#include "render/material.h"
#include "render/scene_object.h"
#include "terrain/footprint_grid.h"
#include "terrain/terrain_file.h"
#include "terrain/texture_list.h"
#include "terrain/zone.h"
#include "util/linked_list.h"
#include "util/token_stream.h"
#include "util/virtual_mem_buffer.h"

constexpr int NORMAL_TABLE_SIZE = 256;
constexpr int HEIGHT_CACHE_SIDE = 512;
constexpr int HEIGHT_CACHE_SPACING = 8;
// What a terrain holds besides its zone.
constexpr int TERRAIN_FIXED_MEMORY_SIZE = 1053032;

struct Normal_Table {
    float Normals[NORMAL_TABLE_SIZE][3] = {};
    uint32_t Light_Colours[NORMAL_TABLE_SIZE] = {};  // 0xAARRGGBB, alpha 0xFF
};

class Terrain : public Scene_Object {
public:
    Terrain();
    ~Terrain() override;

    int Memory_Size() override;

    // The terrain file named by the terrain's name in the Terrains directory. Save first
    // matches the patches' edges, updates the normals and rebuilds the texture list from use;
    // it answers 0 when the file cannot be written (the old one is kept), and for a space
    // terrain or without a zone, writing nothing. Load reads and checks the whole file before
    // it takes anything: a missing file shows "%s not found.", a damaged one what is wrong with
    // it, and the terrain stays as it was (0).
    int Save() override;
    int Load() override;
    // The older format, at the terrain's name as the user chose it (any folder).
    int Import();
    // A terrain file held in memory, whose patches keep the memory form's highest height.
    int Load_From_Memory(const uint8_t* data, size_t size);
    // The reader under the three: empty when the bytes were taken, else what is wrong with
    // them (the terrain then unchanged).
    std::string Read_File_Bytes(const uint8_t* data, size_t size, Terrain_File_Format format,
                                bool from_memory);
    // The bytes Save writes, of the terrain as it stands.
    void Write_File_Bytes(Token_Stream& out);
    // The texture list becomes the textures the quadrants use, each once, in order of first use.
    void Rebuild_Texture_List();
    // One frame: the water step.
    void Update(double time_step) override;
    // One frame of the ground: advances Render_Stamp, lights the normal table, draws the
    // patches of the visible rectangle (each culled by its sphere) with the objects standing
    // in them, and draws the opaque batches. to_world is not used; answers 0.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;
    // The integer rectangle (x-min, z-min, x-max, z-max) around the camera and the far
    // corners of its view volume, grown by a patch on every side.
    static void Visible_Rectangle(int rectangle[4], const Camera* view);
    void Draw_Stitch_Labels_At(D3D_View* view, float x, float z);

    void Create_Zone(bool space);
    void Destroy_Zone();

    void Set_Height_At(float x, float z, float height);
    void Set_Patch_Height(float x, float z, float height);
    void Set_Surface_Type_At(float x, float z, int type);
    void Set_Patch_Surface_Type(float x, float z, int type);
    int Surface_Type_At(float x, float z);
    void Set_Diagonal_At(float x, float z, int clear_flag);
    void Raise_Level_At(float x, float z);
    void Lower_Level_At(float x, float z);
    float Vertex_Height_At(float x, float y, float z);
    Linked_List* Collider_List_At(float x, float z);
    // Brush edits over a footprint (defined in terrain/footprint_edit.h). Edit_Heights gives
    // every point j not skipped (skip[j] == -1; none is skipped without a list) the height
    // new_height(old height, row, column), with the results of Vertex_Height_At and then
    // Set_Height_At point by point in footprint order; new_height must have no side effects.
    // Read_Heights hands visit(height) the Vertex_Height_At(x, 0, z) of every point in order.
    template <class New_Height>
    void Edit_Heights(const Footprint_Grid& grid, const int32_t* skip, New_Height new_height);
    template <class Visit>
    void Read_Heights(const Footprint_Grid& grid, Visit visit);
    // Each point's vertex number in the patch under it (Cluster::Vertex_Index) and that patch's
    // index in the zone (the sentinel's for a point outside), in footprint order.
    void Number_Footprint_Vertices(const Footprint_Grid& grid, int32_t* vertices, int32_t* patches);
    // Cluster::Pick_Object of the patch under from; null outside the square or without a zone.
    Collider* Pick_Object(const Vector_3D& from, const Vector_3D& to, int mode, int skip_moving,
                          int only_moving);

    void Replace_Surface_Type(int from, int to);
    void Compute_Stitch_Codes();
    // Makes the patches of the rectangle (world units) and the ring around it agree on their
    // shared corners and edges, then refreshes their bounds and the height cache over them.
    void Refresh_Region(int x_min, int z_min, int x_max, int z_max);
    void Refresh_Water_Flags();

    // The ground height under (x, z) and the plane of its triangle: y on a space terrain (the
    // plane untouched), 0 with the plane (0, 1, 0, 0) without a zone.
    double Ground_Height(double x, double y, double z, double* plane);

    static void Height_Cache_Cell(float x, float z, int* i, int* j);
    // The ground height at (8 i, 8 j); 1e30 outside the cache. Entries that an edit may have
    // changed are recomputed on first read.
    float Cached_Height(int i, int j);
    void Rebuild_Height_Cache();

    // Chooses the normal table (at most 256 normals fitted to the ground's slopes) and gives
    // every vertex the index of the table normal nearest its own, under the status popup
    // "Computing Terrain Normals....". Nothing on a space terrain or without a zone.
    void Update_Normals();
    // The same without the popup, as part of a longer operation (a new zone, a save).
    void Compute_Normals();
    // Every valid table entry becomes straight up (0, 1, 0); the count and the indices stay.
    void Reset_Normals();
    // The light colour of every valid entry, from the view's sun (or its night-vision light).
    void Update_Light_Colours(const Camera* view);
    // The wire-frame switch: inverts (bitwise) Wireframe and the no-texture flag of every patch
    // of the zone, so that patches drawn textured show as wire grids and the others textured.
    void Invert_Wireframe();

    Zone* Terrain_Zone = nullptr;
    Virtual_Mem_Buffer* Scratch_Buffer = nullptr;
    uint8_t* Scratch_Data = nullptr;
    Material* Spare_Material = nullptr;
    uint8_t Show_Normals = 0;
    int32_t Wireframe = 0;  // inverted by each use of the wire-frame switch
    uint8_t Space = 0;
    Linked_List* Object_Lists[4] = {};  // of Ref_Object references; the third holds colliders
    int32_t Normal_Count = 0;
    Normal_Table Normals;
    Texture_List* Textures = nullptr;
    float* Height_Cache = nullptr;  // HEIGHT_CACHE_SIDE squared entries, index i x 512 + j

private:
    int Read_Named_File(const std::string& path, const char* shown_name,
                        Terrain_File_Format format);
    // Gives the vertices of the patches their nearest table normal again, after their grids
    // were replaced.
    void Reassign_Normal_Indices(const std::vector<int>& patches);
    std::vector<int> Patch_Levels() const;
    // Reassigns the patches whose level differs from before.
    void Reassign_Changed_Levels(const std::vector<int>& before);
    // Calls run(patch, patch index, row, first column, count) for each run of points of a
    // footprint row that lie under one patch, in footprint order; patch is null (and the index
    // the sentinel's) for a point outside the zone.
    template <class Run>
    void For_Each_Footprint_Run(const Footprint_Grid& grid, Run run);
    // The same for a grid whose points have whole cell coordinates, the first at (u, v).
    template <class Run>
    void For_Each_Whole_Cell_Run(const Footprint_Grid& grid, int64_t u_first, int64_t v_first,
                                 Run run);
    // Marks the cache entries of the patch under the point and of the patches around it.
    void Cache_Stale_Around(float x, float z);
    // The same for the patch of that index in the zone (none for the sentinel).
    void Cache_Stale_Around_Patch(int index);
    void Refresh_Cache_Of_Patch(int column, int row);
    uint8_t* Cache_Stale = nullptr;  // per patch: its cache entries wait for recomputing
};

extern Terrain* Current_Terrain;

// The height query of the whole program: Current_Terrain's ground height, or 0 without one.
double Terrain_Height(double x, double y, double z, double* plane);
