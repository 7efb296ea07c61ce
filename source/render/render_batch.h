// Render batches: polygons are not drawn one by one but collected, already projected, in a chunk
// per pair (texture, render state). This file holds the state bits that key a batch and the
// device states they stand for, the mapping from the callers' render flags, the chunk, and the
// one manager that all views share (chunks, scratch vertex area and the two batch heaps).
#pragma once

#include <cstdint>
#include <vector>

#include "render/material.h"
#include "util/binary_heap.h"
#include "util/virtual_mem_buffer.h"

// Render_State_Bits: the batch key and the state the device currently reflects.
constexpr uint32_t STATE_ALPHA_BLEND = 0x1;  // alpha batches are drawn last
constexpr uint32_t STATE_ADDITIVE = 0x2;
constexpr uint32_t STATE_DECAL = 0x4;
constexpr uint32_t STATE_WRAP = 0x8;
constexpr uint32_t STATE_WIREFRAME = 0x20;
constexpr uint32_t STATE_NO_DEPTH_WRITE = 0x40;
constexpr uint32_t STATE_NO_DEPTH_TEST = 0x80;
constexpr uint32_t STATE_NO_FOG = 0x100;
constexpr uint32_t STATE_ALPHA_TEST = 0x200;
constexpr uint32_t STATE_LAYER_MASK = 0x1C00;  // extra texture layers 1, 2, 4 of the material
constexpr int STATE_LAYER_SHIFT = 10;
constexpr uint32_t STATE_LAYOUT_MASK = 0x6000;  // vertex layout 0..3
constexpr int STATE_LAYOUT_SHIFT = 13;
constexpr uint32_t STATE_SPECULAR = 0x8000;
// The batch sequence number sits above the state bits, so the newest batch is the greatest.
constexpr int STATE_SEQUENCE_SHIFT = 16;
constexpr uint32_t STATE_SEQUENCE_MASK = 0x7FFF0000;
constexpr uint32_t STATE_BITS_MASK = 0xFFFF;
constexpr int32_t BATCH_SEQUENCE_LIMIT = 0x7FFF;

// Render_Flags: what callers hand to Camera::Set_Texture and materials store.
constexpr uint32_t RENDER_ALPHA_TEST = 0x1;
constexpr uint32_t RENDER_WRAP = 0x2;
constexpr uint32_t RENDER_ALPHA_BLEND = 0x4;
constexpr uint32_t RENDER_WIREFRAME = 0x8;
constexpr uint32_t RENDER_NO_DEPTH_WRITE = 0x10;
constexpr uint32_t RENDER_NO_FOG = 0x20;
constexpr uint32_t RENDER_SPECULAR = 0x40;
constexpr uint32_t RENDER_NO_DEPTH_TEST = 0x200;
constexpr uint32_t RENDER_ADDITIVE = 0x400;
constexpr uint32_t RENDER_DECAL = 0x800;
constexpr uint32_t RENDER_DEPTH_BIAS_MASK = 0xF000;
constexpr uint32_t RENDER_ONE_LAYER = 0x20000;
constexpr uint32_t RENDER_LAYER_2 = 0x40000;
constexpr uint32_t RENDER_LAYER_4 = 0x80000;
constexpr uint32_t RENDER_LAYOUT_1 = 0x200000;
constexpr uint32_t RENDER_LAYOUT_2 = 0x400000;
constexpr uint32_t RENDER_LAYOUT_3 = 0x800000;
// Callers' combinations: the font, and Camera::Reserve's flag for a block with its own triangles.
constexpr uint32_t RENDER_FLAGS_FONT = 0x35;
constexpr uint32_t RESERVE_OWN_TRIANGLES = 0x2;

// The state bits of the flags (later mappings win where they touch the same bits).
uint32_t Render_State_From_Flags(uint32_t flags);
// The depth bias of the flags' 4-bit field: ((field - 0x4000) >> 8) / 65536, 0 without one.
float Depth_Bias_From_Flags(uint32_t flags);

inline int State_Layout(uint32_t state) {
    return static_cast<int>((state & STATE_LAYOUT_MASK) >> STATE_LAYOUT_SHIFT);
}
inline int Layout_Vertex_Size(int layout) { return 32 + 8 * layout; }

// A chunk is full at this many vertices of layout group 1 (32 bytes) or 2 (40 bytes), or at
// CHUNK_FULL_INDICES indices; the room beyond takes the largest polygon the pipeline emits.
inline int Chunk_Vertex_Limit(int group) { return 570 - 100 * group; }
constexpr int CHUNK_FULL_INDICES = 858;
// Polygons of more vertices are refused: clipped they would outgrow the room beyond the limits.
constexpr int MAX_POLYGON_VERTICES = 30;
constexpr int CHUNK_VERTEX_BYTES = 24576;  // also holds fans written out as separate triangles
constexpr int CHUNK_INDEX_CAPACITY = 1024;
constexpr int CHUNK_LAYOUTS = 8;

struct Batch_Chunk {
    Batch_Chunk();
    ~Batch_Chunk();
    Batch_Chunk(const Batch_Chunk&) = delete;
    Batch_Chunk& operator=(const Batch_Chunk&) = delete;

    // Counts back to 0 and the material released.
    void Empty();

    int32_t Vertex_Count = 0;
    int32_t Index_Count = 0;
    Material* Layer_Material = nullptr;  // one reference, kept for multi-layer batches only
    alignas(16) uint8_t Vertices[CHUNK_VERTEX_BYTES];
    uint8_t* Layout_Vertices[CHUNK_LAYOUTS];  // every layout's view of Vertices
    uint16_t Indices[CHUNK_INDEX_CAPACITY];
};

// The heaps' order: the state as a signed number, then the texture handle as an unsigned one.
struct Batch_Key {
    uint32_t State;
    uint32_t Texture;
    bool operator<(const Batch_Key& other) const {
        if (State != other.State)
            return static_cast<int32_t>(State) < static_cast<int32_t>(other.State);
        return Texture < other.Texture;
    }
    // Same texture and state bits, whatever the sequence numbers.
    bool Same_Batch(uint32_t texture, uint32_t state) const {
        return Texture == texture &&
               (State & ~STATE_SEQUENCE_MASK) == (state & ~STATE_SEQUENCE_MASK);
    }
};
using Batch_Heap = Binary_Heap<Batch_Key, Batch_Chunk*>;
using Batch_Entry = Batch_Heap::Item;
constexpr Batch_Key BATCH_SENTINEL{0xFFFFFFFF, 0x7FFFFFFF};

constexpr int BATCH_HEAP_CAPACITY = 96;
constexpr int BATCH_CHUNK_LIMIT = 96;
constexpr size_t SCRATCH_VERTEX_BYTES = 32768;

// The one manager of every view's batches; its data area is the scratch vertex array.
class Render_Batch_Manager : public Virtual_Mem_Buffer {
public:
    Render_Batch_Manager();
    ~Render_Batch_Manager() override;

    // A new empty chunk at the end of the table.
    Batch_Chunk* Add_Chunk();
    // The next chunk for a batch, emptied (made when every allocated one is in use); null when
    // BATCH_CHUNK_LIMIT are in use.
    Batch_Chunk* Take_Chunk();
    // Every chunk free again, the heaps empty.
    void Reset();

    int32_t Chunks_In_Use = 0;
    int32_t Chunks_Allocated = 0;
    std::vector<Batch_Chunk*> Chunk_Table;  // entries 1..Chunks_Allocated; entry 0 unused
    Batch_Heap Open{BATCH_HEAP_CAPACITY, BATCH_SENTINEL};
    Batch_Heap Deferred{BATCH_HEAP_CAPACITY, BATCH_SENTINEL};
};

// Shared by the views, reference counted by them; null while no view exists.
extern Render_Batch_Manager* Batch_Manager;
