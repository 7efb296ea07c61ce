// The Direct3D view: batch selection and filling, the state filter, batch drawing with the
// material's extra layers, the end-of-scene order and the device's fog states.
#include "render/d3d_view.h"

#include <cmath>
#include <cstring>
#include <new>

#include "render/device_globals.h"
#include "render/video_texture_cache.h"
#include "util/message_error.h"

namespace {

// Drawing runs as a cycle between Begin_Scene and End_Scene: Set_Texture makes a batch current,
// the caller writes vertices at the returned pointer, and Emit_Polygon runs the pipeline and
// advances the chunk's counts. Reserve and Add_Triangle are the variant for callers that supply
// their own indices, and both must come before the matching Emit_Polygon. The batch manager is
// shared by the views, while the texture, the state cache and the batch sequence belong to one
// view. Every batch draw goes through Draw_Batch, which empties the chunk afterwards. Device calls
// are skipped while there is no device, yet the bookkeeping still advances.
void Send(D3DRENDERSTATETYPE state, DWORD value) {
    if (D3D_Device) D3D_Device->SetRenderState(state, value);
}

void Send_Texture_Coordinate_Index(DWORD index) {
    if (D3D_Device) D3D_Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, index);
}

// SetRenderState takes only DWORDs, so a float state travels as its bit pattern, not as a
// converted number: 1.0f becomes 0x3F800000, where a cast would give 1.
DWORD Float_Bits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The vertex format of a chunk of the layout: pre-transformed, lit, layout + 1 pairs.
DWORD Vertex_Format(int layout) {
    // The texture count field starts at bit 8, so the shift doubles the count: layout 0 gives one
    // pair and layout 1 gives two. Layout 2 would already mean four, so the formula holds for the
    // two layouts Emit_Polygon accepts.
    return (D3DFVF_TEX1 << layout) | D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;
}

}  // namespace

D3D_View* Create_D3D_View(Graphic_Buffer* back_buffer, float near_distance, float far_distance,
                          float field_of_view, float aspect, float zoom, int light_capacity,
                          uint8_t light_flag) {
    // Callers test for null instead of catching: both exception types end here, and any other type
    // passes through. If the constructor throws, the language itself frees the object's memory.
    try {
        return new D3D_View(back_buffer, near_distance, far_distance, field_of_view, aspect, zoom,
                            light_capacity, light_flag);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const Message_Error&) {
        return nullptr;
    }
}

D3D_View::D3D_View(Graphic_Buffer* back_buffer, float near_distance, float far_distance,
                   float field_of_view, float aspect, float zoom, int light_capacity,
                   uint8_t light_flag)
    : Camera(back_buffer, near_distance, far_distance, field_of_view, aspect, zoom, light_capacity,
             light_flag) {
    // A later view takes a reference on the existing manager, which its destructor gives back.
    if (Batch_Manager) {
        Batch_Manager->Add_Ref();
        Batch_Manager->Reset();
    } else {
        Batch_Manager = new Render_Batch_Manager();
    }
    Set_Pipeline_Mode(0);
    Batch_Sequence = 1;
    Reserve_Pending = 0;
    Polygon_Fog = Fog_Switch;
    // Apply_State sends differences only, so the device must start out matching Current_Texture 0
    // and Cached_State 0. A state left out here could stay wrong until its bit first changes.
    Send(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    Send(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    Send(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
    Send(D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_CLAMP);
    // The cached state 0 means fogged batches; a device that fogs per vertex has fog off after
    // its set-up.
    Send(D3DRENDERSTATE_FOGENABLE, 1);
}

D3D_View::~D3D_View() {
    // The last view clears the shared pointer, so the next constructor makes a new manager instead
    // of referencing the released one.
    if (Batch_Manager && Batch_Manager->Release() == 0) Batch_Manager = nullptr;
}

int32_t D3D_View::Get_Texture_Memory() { return Video_Textures ? Video_Textures->Bytes_In_Use : 0; }

void D3D_View::Clear(int, int, int) {
    if (!D3D_Viewport) return;
    // Full_Rect holds its last column and row, while a D3DRECT ends one past them: 0 to 639
    // becomes 0 to 640. Only the colour target is cleared, not the depth buffer.
    D3DRECT rect{Full_Rect.left, Full_Rect.top, Full_Rect.right + 1, Full_Rect.bottom + 1};
    D3D_Viewport->Clear(1, &rect, D3DCLEAR_TARGET);
}

int D3D_View::Light_TL_Vertices(void* vertices, const float* normals,
                                const uint16_t* normal_indices, uint32_t mask, double x, double y,
                                double z, double r, int count) {
    // The list is the one Begin_Scene rebuilt. Each light works on the same vertices in turn, and
    // with no visible light they stay as they were.
    for (int i = 0; i < Visible_Count; ++i)
        Visible_Lights[i]->Light_TL_Vertices(vertices, normals, normal_indices, mask, x, y, z, r,
                                             count, Light_Flag);
    return 0;
}

float* D3D_View::Get_Scratch_Vertices() { return reinterpret_cast<float*>(Batch_Manager->Data()); }

void D3D_View::Set_Fog(const Fog_Settings& fog) {
    // Packs the colour as ARGB: alpha 0, red 0x10, green 0x20 and blue 0x30 give 0x00102030. Each
    // byte is widened before its shift, so alpha cannot run into an int's sign bit.
    Send(D3DRENDERSTATE_FOGCOLOR,
         DWORD{fog.Alpha} << 24 | DWORD{fog.Red} << 16 | DWORD{fog.Green} << 8 | fog.Blue);
    if (Vertex_Fog_Flag) {
        Camera::Set_Fog(fog);
        return;
    }
    // Without W fog the table works on depths from 0 to 1, so the distances are scaled by the far
    // plane: a start of 500 with Far at 2000 sends 0.25. With W fog they go out unscaled.
    const float depth = W_Fog_Flag ? 1.0f : std::fabs(Far);
    Send(D3DRENDERSTATE_FOGTABLESTART, Float_Bits(fog.Start / depth));
    Send(D3DRENDERSTATE_FOGTABLEEND, Float_Bits(fog.End / depth));
    Send(D3DRENDERSTATE_FOGTABLEDENSITY, Float_Bits(fog.Intensity));
}

// Scenes ---------------------------------------------------------------------------------------

void D3D_View::Reset_Batches() {
    Batch_Sequence = 1;
    Batch_Manager->Reset();
}

void D3D_View::Begin_Scene() {
    if (D3D_Device) D3D_Device->BeginScene();
    Reset_Batches();
    Rebuild_Visible_Lights();
}

void D3D_View::Flush_Sorted() {
    // Keyed by 0x7FFFFFFF - vertex count: the smallest batch comes out first.
    Binary_Heap<uint32_t, Batch_Entry> sorted(BATCH_HEAP_CAPACITY, 0xFFFFFFFF);
    // Entries are copied into the temporary heap and the open heap stays untouched, so the batches
    // remain open. A batch of 4 vertices gets key 0x7FFFFFFB and one of 300 gets 0x7FFFFED3, so
    // the smaller batch has the larger key.
    for (const Batch_Entry& entry : Batch_Manager->Open)
        if (entry.Value->Vertex_Count && !(entry.Key.State & STATE_ALPHA_BLEND))
            sorted.Push(0x7FFFFFFFu - static_cast<uint32_t>(entry.Value->Vertex_Count), entry);
    while (!sorted.Is_Empty()) {
        // A copy, because Pop would invalidate a reference to the top.
        const Batch_Entry entry = sorted.Top().Value;
        sorted.Pop();
        Draw_Batch(entry.Key.Texture, entry.Key.State, entry.Value);
    }
}

void D3D_View::Draw_Opaque_Alpha_And_Deferred() {
    Flush_Sorted();
    Batch_Heap& open = Batch_Manager->Open;
    // Slots count from 1, and walking down reaches the current batch at the top last. The walk
    // follows the heap's array, not a depth sort.
    for (int i = open.Size(); i >= 1; --i)
        if ((open[i].Key.State & STATE_ALPHA_BLEND) && open[i].Value->Vertex_Count)
            Draw_Batch(open[i].Key.Texture, open[i].Key.State, open[i].Value);
    Batch_Heap& deferred = Batch_Manager->Deferred;
    // Chunk_Filled puts only filled alpha chunks here, so no vertex count is tested.
    for (int i = deferred.Size(); i >= 1; --i)
        if (deferred[i].Key.State & STATE_ALPHA_BLEND)
            Draw_Batch(deferred[i].Key.Texture, deferred[i].Key.State, deferred[i].Value);
}

void D3D_View::End_Scene() {
    Draw_Opaque_Alpha_And_Deferred();
    // The device scene closes only after the last draw, and the purge follows it, so no texture is
    // evicted while batches still need it.
    if (D3D_Device) D3D_Device->EndScene();
    if (Video_Textures && Video_Textures->Purge_Request) Video_Textures->Evict_All();
    Specular_Switch = 0;
}

void D3D_View::Flush() {
    Draw_Opaque_Alpha_And_Deferred();
    Reset_Batches();
}

// Batches --------------------------------------------------------------------------------------

Batch_Entry* D3D_View::Current_Batch() {
    // The pointer refers into the heap, so any push, pop or removal makes it stale; fetch it again
    // after such a step.
    Batch_Heap& open = Batch_Manager->Open;
    return open.Is_Empty() ? nullptr : &open.Top();
}

void D3D_View::Open_Batch(uint32_t texture, uint32_t bits) {
    Render_Batch_Manager& manager = *Batch_Manager;
    // Tables full, or the 15-bit sequence used up: draw what is open and start a new set.
    if (Batch_Sequence > BATCH_SEQUENCE_LIMIT || manager.Open.Is_Full() ||
        manager.Chunks_In_Use >= BATCH_CHUNK_LIMIT)
        Flush();
    // The sequence sits above the flag bits, so a newer batch has the greater state and rises to
    // the top of the heap, which is what makes it current.
    const uint32_t state =
        static_cast<uint32_t>(Batch_Sequence & BATCH_SEQUENCE_LIMIT) << STATE_SEQUENCE_SHIFT | bits;
    ++Batch_Sequence;
    manager.Open.Push(Batch_Key{state, texture}, manager.Take_Chunk());
}

void* D3D_View::Set_Texture(Material* material, uint32_t render_flags) {
    const uint32_t texture = material ? material->Get_Texture_Handle() : 0;
    const uint32_t bits = Render_State_From_Flags(render_flags);
    Depth_Bias = Depth_Bias_From_Flags(render_flags);
    Batch_Entry* current = Current_Batch();
    // The usual case of an unchanged texture and state skips the search. The comparison takes the
    // bare flag bits, so a batch's sequence does not matter.
    if (!current || !current->Key.Same_Batch(texture, bits)) {
        Batch_Heap& open = Batch_Manager->Open;
        int found = 0;
        for (int i = 1; i <= open.Size() && !found; ++i)
            if (open[i].Key.Same_Batch(texture, bits)) found = i;
        // With the sequence used up, even a match goes to Open_Batch, which flushes and restarts
        // the numbering at 1.
        if (found && Batch_Sequence <= BATCH_SEQUENCE_LIMIT) {
            // Reactivated: it keeps its chunk and the polygons already in it.
            Batch_Chunk* chunk = open[found].Value;
            const uint32_t state =
                static_cast<uint32_t>(Batch_Sequence) << STATE_SEQUENCE_SHIFT | bits;
            ++Batch_Sequence;
            // Removing and pushing again with a newer sequence moves the batch to the top without
            // touching its chunk.
            open.Remove_At(found);
            open.Push(Batch_Key{state, texture}, chunk);
        } else {
            Open_Batch(texture, bits);
        }
        current = Current_Batch();
    }
    Batch_Chunk* chunk = current->Value;
    // The first material with layers stays with the chunk; later ones with the same texture and
    // state do not replace it.
    if ((bits & STATE_LAYER_MASK) && !chunk->Layer_Material && material) {
        material->Add_Ref();  // its layer chain is needed when the chunk is drawn
        chunk->Layer_Material = material;
    }
    return Get_Write_Pointer();
}

void* D3D_View::Get_Write_Pointer() {
    Batch_Entry* current = Current_Batch();
    if (!current) return nullptr;
    // A byte offset past the stored vertices: by the vertex format a one-pair vertex takes 32
    // bytes, so 10 stored vertices give offset 320. The pointer is good until the next emit or
    // batch change.
    return current->Value->Vertices +
           current->Value->Vertex_Count * Layout_Vertex_Size(State_Layout(current->Key.State));
}

void D3D_View::Chunk_Filled() {
    // Copied by value, since the flush and the pop below change the heap entry it came from.
    const Batch_Entry current = *Current_Batch();
    if (!(current.Key.State & STATE_ALPHA_BLEND)) {
        Draw_Batch(current.Key.Texture, current.Key.State, current.Value);
        return;
    }
    // The full alpha chunk waits for the end of the scene; its batch goes on in a new chunk,
    // which keeps the material's layer chain too.
    Render_Batch_Manager& manager = *Batch_Manager;
    Material* material = current.Value->Layer_Material;
    // This reference is for the new chunk and is taken before Flush can empty the old one.
    if (material) material->Add_Ref();
    if (manager.Deferred.Is_Full() || manager.Chunks_In_Use >= BATCH_CHUNK_LIMIT) {
        Flush();
        // The old sequence must be masked out because Open_Batch ORs in a new one: an old 4
        // combined with a new 1 would read as 5.
        Open_Batch(current.Key.Texture, current.Key.State & ~STATE_SEQUENCE_MASK);
    } else {
        manager.Deferred.Push(current.Key, current.Value);
        manager.Open.Pop();
        // The same key is pushed back, sequence included, so the batch stays current and no
        // sequence number is spent.
        manager.Open.Push(current.Key, manager.Take_Chunk());
    }
    Current_Batch()->Value->Layer_Material = material;
}

int D3D_View::Emit_Polygon(int vertex_count, int kind, int group) {
    // The reservation counts for one emit and is cleared even when the polygon is rejected below,
    // so it cannot leak into the next polygon.
    const int reserved = Reserve_Pending;
    Reserve_Pending = 0;
    Batch_Entry* current = Current_Batch();
    // The vertices must be of the batch's layout, and few enough to clip within the chunk.
    if (!current || group < 1 || group > 2 || group != State_Layout(current->Key.State) + 1 ||
        vertex_count > MAX_POLYGON_VERTICES)
        return 0;
    // The pipeline writes into this chunk and returns how many vertices it kept; 0 means nothing
    // to add. The count moves only afterwards, because until then it marks where this polygon
    // begins.
    Batch_Chunk* chunk = current->Value;
    const int emitted =
        Pipeline[Pipeline_Index(group, reserved, kind)](*this, *chunk, vertex_count);
    if (!emitted) return 0;
    chunk->Vertex_Count += emitted;
    // Testing after each polygon keeps the chunk below its full marks, so the next one starts with
    // the spare room above them.
    if (chunk->Vertex_Count >= Chunk_Vertex_Limit(group) ||
        chunk->Index_Count >= CHUNK_FULL_INDICES)
        Chunk_Filled();
    return emitted;
}

void* D3D_View::Reserve(int vertex_count, int triangle_count, uint32_t flags) {
    if (Pipeline_Mode != 0 || !(flags & RESERVE_OWN_TRIANGLES)) return nullptr;
    Batch_Entry* current = Current_Batch();
    // A block's indices must fit into the space between the full mark and the real capacity; a
    // larger one is refused before anything changes.
    if (!current || vertex_count > MAX_POLYGON_VERTICES ||
        3 * triangle_count > CHUNK_INDEX_CAPACITY - CHUNK_FULL_INDICES)
        return nullptr;
    Reserve_Pending = 1;
    const Batch_Chunk* chunk = current->Value;
    const int limit = Chunk_Vertex_Limit(State_Layout(current->Key.State) + 1);
    // Room is made before the caller writes, since the block cannot move to another chunk later.
    // The write pointer is fetched afterwards because the chunk may have been emptied or replaced.
    if (chunk->Vertex_Count + vertex_count >= limit ||
        chunk->Index_Count + 3 * triangle_count >= CHUNK_FULL_INDICES)
        Chunk_Filled();
    return Get_Write_Pointer();
}

void D3D_View::Add_Triangle(int i0, int i1, int i2) {
    Batch_Entry* current = Current_Batch();
    if (!current) return;
    Batch_Chunk* chunk = current->Value;
    // A triangle is dropped whole, never stored in part.
    if (chunk->Index_Count + 3 > CHUNK_INDEX_CAPACITY) return;
    // Callers number vertices within their own block: with 40 stored, triangle 0, 1, 2 becomes 40,
    // 41, 42. This holds only until Emit_Polygon advances the count.
    const int base = chunk->Vertex_Count;
    for (int i : {i0, i1, i2})
        chunk->Indices[chunk->Index_Count++] = static_cast<uint16_t>(i + base);
}

void D3D_View::Set_Pipeline_Mode(int mode) {
    // Anything but 1 counts as 0. The table is refilled to match, and Draw_Chunk reads the mode
    // when drawing, so switch only while no chunk holds vertices.
    Pipeline_Mode = mode == 1 ? 1 : 0;
    Fill_Pipeline_Table(Pipeline, Pipeline_Mode);
}

int D3D_View::Get_Pipeline_Mode() { return Pipeline_Mode; }

// Drawing --------------------------------------------------------------------------------------

void D3D_View::Apply_State(uint32_t texture, uint32_t state) {
    if (texture != Current_Texture) {
        Current_Texture = texture;
        if (D3D_Device) D3D_Device->SetTexture(0, texture);
    }
    // With vertex fog the specular bit reaches neither the device nor the cache. Otherwise the two
    // bits differ here, so the XOR makes them equal.
    if (!Vertex_Fog_Flag && ((state ^ Cached_State) & STATE_SPECULAR)) {
        Cached_State ^= STATE_SPECULAR;
        Send(D3DRENDERSTATE_SPECULARENABLE, (state & STATE_SPECULAR) ? 1 : 0);
    }
    // Decal and alpha test both set the texture blend, decal and additive both the blend
    // factors: when several change at once, this order decides the last value.
    static constexpr uint32_t ORDER[] = {
        STATE_DECAL,  STATE_ALPHA_TEST, STATE_ALPHA_BLEND,    STATE_ADDITIVE,
        STATE_WRAP,   STATE_WIREFRAME,  STATE_NO_DEPTH_WRITE, STATE_NO_DEPTH_TEST,
        STATE_NO_FOG, STATE_LAYER_MASK};
    for (const uint32_t bit : ORDER) {
        if (!((state ^ Cached_State) & bit)) continue;
        Cached_State = (Cached_State & ~bit) | (state & bit);
        const bool on = (state & bit) != 0;
        switch (bit) {
        case STATE_DECAL:
            Send(D3DRENDERSTATE_TEXTUREMAPBLEND, on ? D3DTBLEND_DECAL : D3DTBLEND_MODULATE);
            Send(D3DRENDERSTATE_SRCBLEND, on ? D3DBLEND_INVSRCALPHA : D3DBLEND_SRCALPHA);
            // If decal goes off while additive comes on, this sends the normal factor and the
            // additive case then sends ONE, which stays.
            Send(D3DRENDERSTATE_DESTBLEND, on ? D3DBLEND_ONE : DWORD(Normal_Dest_Blend));
            break;
        case STATE_ALPHA_TEST:
            Send(D3DRENDERSTATE_TEXTUREMAPBLEND,
                 on ? DWORD(Alpha_Texture_Blend) : D3DTBLEND_MODULATE);
            Send(D3DRENDERSTATE_ALPHATESTENABLE, on ? 1 : 0);
            break;
        case STATE_ALPHA_BLEND:
            Send(D3DRENDERSTATE_ALPHABLENDENABLE, on ? 1 : 0);
            Send(D3DRENDERSTATE_DITHERENABLE, on ? 0 : 1);
            break;
        case STATE_ADDITIVE:
            Send(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
            Send(D3DRENDERSTATE_DESTBLEND, on ? D3DBLEND_ONE : DWORD(Normal_Dest_Blend));
            break;
        case STATE_WRAP:
            Send(D3DRENDERSTATE_TEXTUREADDRESS, on ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
            break;
        case STATE_WIREFRAME:
            Send(D3DRENDERSTATE_FILLMODE, on ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
            break;
        case STATE_NO_DEPTH_WRITE: Send(D3DRENDERSTATE_ZWRITEENABLE, on ? 0 : 1); break;
        case STATE_NO_DEPTH_TEST: Send(D3DRENDERSTATE_ZENABLE, on ? 0 : 1); break;
        case STATE_NO_FOG: Send(D3DRENDERSTATE_FOGENABLE, on ? 0 : 1); break;
        case STATE_LAYER_MASK:
            // Only the return to no layers is handled here; Draw_Batch sets the index itself for
            // each layered pass.
            if (!(state & STATE_LAYER_MASK)) Send_Texture_Coordinate_Index(0);
            break;
        }
    }
}

void D3D_View::Draw_Chunk(DWORD vertex_format, Batch_Chunk* chunk) {
    if (!D3D_Device) return;
    // Mode 1 has no indices, so every three vertices make a triangle. In mode 0 the indices
    // decide, and a chunk without any draws nothing.
    if (Pipeline_Mode == 1) {
        D3D_Device->DrawPrimitive(D3DPT_TRIANGLELIST, vertex_format, chunk->Vertices,
                                  static_cast<DWORD>(chunk->Vertex_Count), BATCH_DRAW_FLAGS);
        Triangle_Count += chunk->Vertex_Count / 3;
    } else if (chunk->Index_Count) {
        D3D_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, vertex_format, chunk->Vertices,
                                         static_cast<DWORD>(chunk->Vertex_Count), chunk->Indices,
                                         static_cast<DWORD>(chunk->Index_Count), BATCH_DRAW_FLAGS);
        Triangle_Count += chunk->Index_Count / 3;
    }
}

void D3D_View::Draw_Batch(uint32_t texture, uint32_t state, Batch_Chunk* chunk) {
    const int layout = State_Layout(state);
    const DWORD format = Vertex_Format(layout);
    const uint32_t layers = (state & STATE_LAYER_MASK) >> STATE_LAYER_SHIFT;
    Apply_State(texture, state);
    if (!layers) {
        Draw_Chunk(format, chunk);
    } else {
        Send_Texture_Coordinate_Index(0);
        Draw_Chunk(format, chunk);
        Material* layer = chunk->Layer_Material;
        // Each bit stands for one step along the chain. With layers 5, d = 1 draws the first extra
        // layer, d = 2 only steps past the second and d = 4 draws the third. A chain that ends
        // early stops the loop.
        for (uint32_t d = 1; d <= layers; d <<= 1) {
            if (!layer || !layer->Next_Layer) break;
            layer = layer->Next_Layer;
            if (!(d & layers)) continue;
            const uint32_t layer_state = layer->Material_Flags;
            if (layer_state & STATE_DECAL) {
                const int size = Layout_Vertex_Size(layout);
                // The diffuse colour lies at byte 16, after the four position floats. It is
                // overwritten in place, so later passes over this chunk see white too.
                for (int i = 0; i < chunk->Vertex_Count; ++i) {
                    const uint32_t white = 0xFFFFFFFF;
                    std::memcpy(chunk->Vertices + i * size + 16, &white, sizeof white);
                }
            }
            // Fetched again: a copy evicted since the batch was made draws untextured.
            Apply_State(layer->Get_Texture_Handle(), layer_state);
            Send_Texture_Coordinate_Index(static_cast<DWORD>(layer->Layer_Number));
            Draw_Chunk(format, chunk);
        }
        // Batches without layers do not send the index themselves, so it must be back at 0 for
        // them.
        Send_Texture_Coordinate_Index(0);
    }
    chunk->Empty();
}
