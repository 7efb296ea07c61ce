// D3D_View, the only concrete camera: it turns the polygons that the terrain, the objects, the
// sky, the font and the effects submit into Direct3D draw calls. Each polygon is clipped and
// projected by the polygon pipeline straight into the chunk of its batch (one per texture and
// render state); a chunk is drawn when it is full or when the scene ends, opaque batches first
// (smallest first) and alpha batches last, so blending happens over finished opaque geometry.
// Only state bits that differ from the cached ones reach the device.
#pragma once

#include <cstdint>

#include "render/camera.h"
#include "render/polygon_pipeline.h"
#include "render/render_batch.h"

constexpr DWORD BATCH_DRAW_FLAGS = D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS;

class D3D_View : public Camera {
public:
    // The camera part with the same arguments; the shared batch manager (made by the first
    // view); pipeline mode 0; the device's texture, blending, shading and addressing states set
    // to what the cached state 0 stands for.
    D3D_View(Graphic_Buffer* back_buffer, float near_distance, float far_distance,
             float field_of_view, float aspect, float zoom, int light_capacity, uint8_t light_flag);
    ~D3D_View() override;

    int32_t Get_Texture_Memory() override;
    // Clears the full rectangle to the viewport's background (the colour is not used).
    void Clear(int red, int green, int blue) override;
    // Every visible light adds into the vertices' packed colours (the light flag per vertex).
    int Light_TL_Vertices(void* vertices, const float* normals, const uint16_t* normal_indices,
                          uint32_t mask, double x, double y, double z, double r,
                          int count) override;
    float* Get_Scratch_Vertices() override;
    // The device's fog colour and, with table fog, its range and density; with fog written per
    // vertex, the camera's record and table instead.
    void Set_Fog(const Fog_Settings& fog) override;
    void Begin_Scene() override;
    // Draws the opaque batches, then the alpha ones, ends the device scene, performs a purge the
    // texture cache asked for and clears the specular switch.
    void End_Scene() override;
    // Draws the open opaque batches that hold vertices, fewest vertices first.
    void Flush_Sorted() override;
    // Draws everything so far and starts a new batch set inside the same scene.
    void Flush() override;
    // 0: indexed triangle fans (the only mode used); 1: fans written out as triangle lists.
    void Set_Pipeline_Mode(int mode) override;
    int Get_Pipeline_Mode() override;
    int Emit_Polygon(int vertex_count, int kind, int group) override;
    void* Set_Texture(Material* material, uint32_t render_flags) override;
    void* Get_Write_Pointer() override;
    // Null unless in mode 0 with RESERVE_OWN_TRIANGLES; the caller then writes the vertices,
    // adds its triangles and emits the block.
    void* Reserve(int vertex_count, int triangle_count, uint32_t flags) override;
    void Add_Triangle(int i0, int i1, int i2) override;

    void Apply_State(uint32_t texture, uint32_t state);
    void Draw_Batch(uint32_t texture, uint32_t state, Batch_Chunk* chunk);
    void Draw_Chunk(DWORD vertex_format, Batch_Chunk* chunk);

    // The current batch (top of the open heap), or null.
    Batch_Entry* Current_Batch();

    uint32_t Current_Texture = 0;  // last texture given to the device
    uint32_t Cached_State = 0;     // the state bits the device reflects
    int32_t Pipeline_Mode = 0;
    uint8_t Reserve_Pending = 0;
    int32_t Batch_Sequence = 1;  // for the next batch that becomes current
    Pipeline_Function Pipeline[PIPELINE_TABLE_SIZE] = {};
    // The per-polygon fog byte that mesh drawing sets and restores: while set, vertices are
    // fogged in software. Starts as the camera's fog switch.
    uint8_t Polygon_Fog = 0;

private:
    // A new batch for the pair, current from now; a full table first flushes what is open.
    void Open_Batch(uint32_t texture, uint32_t bits);
    // Step after a chunk filled up: an alpha chunk waits for the end of the scene and its batch
    // continues in a new chunk; any other is drawn at once and continues empty.
    void Chunk_Filled();
    void Draw_Opaque_Alpha_And_Deferred();
    void Reset_Batches();
};

// A new view, or null when memory runs out.
D3D_View* Create_D3D_View(Graphic_Buffer* back_buffer, float near_distance, float far_distance,
                          float field_of_view, float aspect, float zoom, int light_capacity,
                          uint8_t light_flag);
