// The render flags' state bits, the chunks and the shared batch manager.
#include "render/render_batch.h"

Render_Batch_Manager* Batch_Manager = nullptr;

uint32_t Render_State_From_Flags(uint32_t flags) {
    uint32_t state = 0;
    if (flags & RENDER_WRAP) state |= STATE_WRAP;
    if (flags & RENDER_ALPHA_BLEND) state |= STATE_ALPHA_BLEND;
    if (flags & RENDER_ALPHA_TEST) state |= STATE_ALPHA_TEST;
    if (flags & RENDER_WIREFRAME) state |= STATE_WIREFRAME;
    if (flags & RENDER_NO_DEPTH_WRITE) state |= STATE_NO_DEPTH_WRITE;
    if (flags & RENDER_NO_FOG) state |= STATE_NO_FOG;
    if (flags & RENDER_NO_DEPTH_TEST) state |= STATE_NO_DEPTH_TEST;
    if (flags & RENDER_ADDITIVE) state |= STATE_ADDITIVE;
    // Decal cancels additive, so this must follow the additive test: flags with both give
    // STATE_DECAL alone of the two.
    if (flags & RENDER_DECAL) state = (state & ~STATE_ADDITIVE) | STATE_DECAL;
    // The layer lines below can add to this again: RENDER_ONE_LAYER with RENDER_LAYER_2 ends as
    // 0x400 | 0x800 = 0xC00.
    if (flags & RENDER_ONE_LAYER) state = (state & ~0x1800u) | 0x400u;
    if (flags & RENDER_LAYER_2) state |= 0x800u;
    if (flags & RENDER_LAYER_4) state |= 0x1000u;
    if (flags & RENDER_LAYOUT_1) state = (state & ~0x4000u) | 0x2000u;
    if (flags & RENDER_LAYOUT_2) state = (state & ~0x2000u) | 0x4000u;
    if (flags & RENDER_LAYOUT_3) state |= STATE_LAYOUT_MASK;
    if (flags & RENDER_SPECULAR) state |= STATE_SPECULAR;
    return state;
}

float Depth_Bias_From_Flags(uint32_t flags) {
    const int32_t field = static_cast<int32_t>(flags & RENDER_DEPTH_BIAS_MASK);
    if (!field) return 0.0f;
    // The field is centred on 0x4000: 0x1000 gives -0x3000 >> 8 = -48 and so -48 / 65536, 0x4000
    // itself gives 0, and 0xF000 gives 176 / 65536.
    return static_cast<float>((field - 0x4000) >> 8) / 65536.0f;
}

Batch_Chunk::Batch_Chunk() {
    for (uint8_t*& view : Layout_Vertices) view = Vertices;
}

Batch_Chunk::~Batch_Chunk() { Empty(); }

void Batch_Chunk::Empty() {
    Vertex_Count = 0;
    Index_Count = 0;
    if (Layer_Material) Layer_Material->Release();
    Layer_Material = nullptr;
}

Render_Batch_Manager::Render_Batch_Manager()
    : Virtual_Mem_Buffer(SCRATCH_VERTEX_BYTES, 4096), Chunk_Table(1, nullptr) {}

Render_Batch_Manager::~Render_Batch_Manager() {
    for (Batch_Chunk* chunk : Chunk_Table) delete chunk;
}

Batch_Chunk* Render_Batch_Manager::Add_Chunk() {
    auto* chunk = new Batch_Chunk();
    Chunk_Table.push_back(chunk);
    ++Chunks_Allocated;
    return chunk;
}

Batch_Chunk* Render_Batch_Manager::Take_Chunk() {
    if (Chunks_In_Use >= BATCH_CHUNK_LIMIT) return nullptr;
    ++Chunks_In_Use;
    // The count is raised first, so it is also the table index of the chunk taken: with 2
    // allocated and 2 in use it becomes 3, and Add_Chunk pushes the new chunk at entry 3, behind
    // the null entry 0.
    Batch_Chunk* chunk =
        Chunks_In_Use > Chunks_Allocated ? Add_Chunk() : Chunk_Table[Chunks_In_Use];
    chunk->Empty();  // a scene begun without ending the last one may have left vertices
    return chunk;
}

// Chunks stay allocated and keep their vertices and material reference until Take_Chunk empties
// them or the destructor deletes them.
void Render_Batch_Manager::Reset() {
    Chunks_In_Use = 0;
    Open.Clear();
    Deferred.Clear();
}
