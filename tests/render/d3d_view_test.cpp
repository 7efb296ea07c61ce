/*
 * Drives a render view against a device that records its calls, and checks what reaches that
 * device and when. Set_Texture finds or opens a batch, Emit_Polygon adds transformed vertices to
 * that batch's chunk, and drawing waits for End_Scene unless a chunk fills up or the batch table
 * or sequence runs out. Start begins a new recording, so a test calls it just before the step it
 * measures. Device state carries over between scenes, so the expected lists hold only what changed
 * since the last batch drawn.
 */
#include "render/d3d_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "render/Texture.h"
#include "render/video_texture_cache.h"
#include "support/view_fixture.h"

namespace {

using test_support::Vertex;
using Strings = std::vector<std::string>;

// Triangle and Fan pass on the result of emitting: the number of vertices stored, or 0 when the
// polygon is refused. In pipeline mode 1 that number counts the triangle list, so a fan of 5 gives
// 9 instead of 5.
class View : public test_support::View_Test {
protected:
    // A triangle well inside the view, shifted by dx so that batches differ on the screen.
    int Triangle(Material* material, uint32_t flags, float dx = 0) {
        return Emit(material, flags,
                    {Vertex(dx - 1, -1, -10), Vertex(dx + 1, -1, -10), Vertex(dx, 1, -10)}, 2);
    }
    // A fan of vertex_count vertices inside the view (vertex_count - 2 triangles).
    int Fan(Material* material, uint32_t flags, int vertex_count) {
        void* at = view->Set_Texture(material, flags);
        std::vector<Vertex_32> v;
        for (int i = 0; i < vertex_count; ++i) {
            const double a = 6.2831853 * i / vertex_count;
            v.push_back(Vertex(static_cast<float>(3 * std::cos(a)),
                               static_cast<float>(3 * std::sin(a)), -10));
        }
        // The copy happens before Emit_Polygon can refuse the count, so the space behind the
        // pointer must hold even MAX_POLYGON_VERTICES + 1 vertices, which the table-limit test
        // writes. The final argument below, 1, goes with 32-byte vertices; 40-byte ones need 2.
        std::memcpy(at, v.data(), v.size() * sizeof(Vertex_32));
        return view->Emit_Polygon(vertex_count, 2, 1);
    }
    int Open_Batches() const { return Batch_Manager->Open.Size(); }
    // The text must match the recorder's form exactly, with both numbers in decimal, because whole
    // strings are compared.
    static std::string State(int state, unsigned value) {
        return "IDirect3DDevice3::SetRenderState(" + std::to_string(state) + ", " +
               std::to_string(value) + ")";
    }
};

}  // namespace

TEST(Render_Flags, StateBitsAndDepthBias) {
    struct Case {
        uint32_t flags, state;
    };
    // The first two rows share the flag bits 0x15, which give 0x241; 0x20 then adds 0x100 and
    // 0x400 adds 0x2. The layout is a two-bit field and not a set of separate switches: the last
    // layout flag present decides it, giving 0x2000, 0x4000 or 0x6000.
    const Case cases[] = {
        {0x35, 0x341},   // the font: alpha test, alpha blend, no depth write, no fog
        {0x415, 0x243},  // lightning: additive, no depth write, alpha blend, alpha test
        {0xC00, 0x4},    // decal wins over additive
        {0x2, 0x8},      // wrap
        {0x8 | 0x200, 0xA0}, {0x60000, 0xC00},  // one layer, then layer 2 added
        {0xA0000, 0x1400},   {0x200000, 0x2000},
        {0x600000, 0x4000},  // layout 2 replaces layout 1
        {0x800000, 0x6000},  {0x40, 0x8000},
        {0xF000, 0},  // the depth-bias field sets no state bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(Render_State_From_Flags(c.flags), c.state) << std::hex << c.flags;
    // The four bits from 0x1000 up hold a step n, and the bias is (n - 4) * 16 / 65536, with n = 0
    // meaning none. So 0x5000 gives n = 5 and +16, while 0x1035 gives n = 1 and -48. These
    // fractions are exact in a float, so plain equality works.
    EXPECT_EQ(Depth_Bias_From_Flags(0), 0.0f);
    EXPECT_EQ(Depth_Bias_From_Flags(0x4000), 0.0f);
    EXPECT_EQ(Depth_Bias_From_Flags(0x5000), 16 / 65536.0f);
    EXPECT_EQ(Depth_Bias_From_Flags(0x1035), -48 / 65536.0f);
}

TEST_F(View, ConstructionSetsTheStatesTheCacheAssumes) {
    Start();
    // The fixture's view was built before the recording, so the calls below come from this second
    // constructor alone.
    D3D_View* second = Create_D3D_View(device->Get_Back_Buffer(), 1, 300, 2, 1, 1, 128, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Calls(), (Strings{State(1, 0), State(27, 0), State(9, D3DSHADE_GOURAUD),
                                State(3, D3DTADDRESS_CLAMP), State(28, 1)}));
    // Both views hold a reference to one batch manager. Releasing the second must bring the count
    // back to 1 and leave the manager to the first view.
    EXPECT_EQ(Batch_Manager->Get_Ref(), 2u);  // shared
    EXPECT_EQ(second->Get_Pipeline_Mode(), 0);
    EXPECT_EQ(second->Batch_Sequence, 1);
    EXPECT_EQ(second->Polygon_Fog, Vertex_Fog_Flag);
    EXPECT_EQ(second->Get_Scratch_Vertices(), view->Get_Scratch_Vertices());
    second->Release();
    EXPECT_EQ(Batch_Manager->Get_Ref(), 1u);
}

TEST_F(View, OneTriangleSceneCallsBeginDrawEnd) {
    Start();
    view->Begin_Scene();
    ASSERT_EQ(Triangle(nullptr, 0), 3);
    view->End_Scene();
    // 0x1C4 describes the vertex: transformed position, diffuse, specular and one texture
    // coordinate pair. No SetRenderState appears because flags 0 match the state the device is
    // already in.
    EXPECT_EQ(Calls(), (Strings{"IDirect3DDevice3::BeginScene()",
                                "IDirect3DDevice3::DrawIndexedPrimitive(4, 0x1C4, 3, 3, 0xC)",
                                "IDirect3DDevice3::EndScene()"}));
    ASSERT_EQ(Dx_Recorded_Draws().size(), 1u);
    const Dx_Draw_Record& draw = Dx_Recorded_Draws()[0];
    EXPECT_EQ(draw.indices, (std::vector<uint16_t>{0, 1, 2}));
    ASSERT_EQ(draw.vertices.size(), 3 * sizeof(Vertex_32));
    // The record keeps raw bytes, so they are copied into real vertices before the fields are
    // read.
    Vertex_32 v[3];
    std::memcpy(v, draw.vertices.data(), sizeof v);
    EXPECT_FLOAT_EQ(v[2].x, 320.0f);  // (0, 1, -10) lies on the centre column, above the centre
    EXPECT_LT(v[2].y, 240.0f);
    EXPECT_GT(v[0].x, 320.0f);  // camera x -1 lies right of the centre
    // After the transform w holds the reciprocal of the depth, 1 / 10, and z is computed from that
    // same reciprocal.
    EXPECT_FLOAT_EQ(v[0].w, 0.1f);
    EXPECT_FLOAT_EQ(v[0].z, view->Depth_Scale + view->Depth_Offset * 0.1f);
    EXPECT_EQ(v[1].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(view->Triangle_Count, 1);
}

TEST_F(View, TheSameBatchTwiceMakesOneBatchAndNoDeviceCall) {
    view->Begin_Scene();
    Start();
    view->Set_Texture(nullptr, 0x2);
    view->Set_Texture(nullptr, 0x2);
    EXPECT_EQ(Open_Batches(), 1);
    EXPECT_TRUE(Calls().empty());
    // Sequence numbers start at 1 and the first call takes one. The repeated call matches the
    // current batch and takes none, so the next number is 2 and not 3.
    EXPECT_EQ(view->Batch_Sequence, 2);
}

TEST_F(View, ABAReactivatesAAndContinuesItsChunk) {
    view->Begin_Scene();
    Triangle(nullptr, 0);
    Triangle(nullptr, 0x2);
    // This is the chunk of the 0x2 batch, which is current at this point. The later comparison
    // shows that the view has gone back to the other batch's chunk.
    Batch_Chunk* first = view->Current_Batch()->Value;
    Triangle(nullptr, 0);
    EXPECT_EQ(Open_Batches(), 2);
    Batch_Entry* current = view->Current_Batch();
    // The two batches took numbers 1 and 2. Reactivating the first gives it number 3 in its key,
    // although no new batch is opened.
    EXPECT_EQ(current->Key.State, 3u << STATE_SEQUENCE_SHIFT);  // the newest sequence number
    EXPECT_NE(current->Value, first);
    EXPECT_EQ(current->Value->Vertex_Count, 6);
    EXPECT_EQ(current->Value->Index_Count, 6);
    EXPECT_EQ(current->Value->Indices[3], 3);  // the second fan continues after the first
    Start();
    view->End_Scene();
    // Three polygons in two batches make two draws, since the first and third share a chunk.
    EXPECT_EQ(Dx_Recorded_Draws().size(), 2u);
}

TEST_F(View, OpaqueBatchesDrawSmallestFirstThenAlpha) {
    view->Begin_Scene();
    Fan(nullptr, 0x8, 30);  // wireframe, 30 vertices
    Fan(nullptr, 0, 10);
    Fan(nullptr, 0x4, 12);  // alpha
    Fan(nullptr, 0x10, 20);
    // Together with the first wireframe fan this makes 10 x 30 = 300 vertices in one chunk, below
    // the limit of 470. The batch opened first therefore becomes the largest and must move behind
    // the other opaque ones.
    for (int i = 0; i < 9; ++i) Fan(nullptr, 0x8, 30);  // 300 vertices in all
    Start();
    view->End_Scene();
    std::vector<size_t> drawn;
    for (const Dx_Draw_Record& draw : Dx_Recorded_Draws())
        drawn.push_back(draw.vertices.size() / sizeof(Vertex_32));
    // The order goes by vertex count and not by opening: 10, 20, then 300. The alpha batch comes
    // last although its 12 vertices would place it second.
    EXPECT_EQ(drawn, (std::vector<size_t>{10, 20, 300, 12}));
    // Wireframe, depth write and alpha switch on and off only as the batches change.
    const Strings states = Calls("IDirect3DDevice3::SetRenderState");
    // The plain batch sends nothing. The second turns depth write off, the wireframe batch sets
    // its fill mode and turns depth write on again, and the alpha batch enables blending, turns
    // dithering off and returns to solid fill.
    EXPECT_EQ(states, (Strings{State(14, 0), State(8, D3DFILL_WIREFRAME), State(14, 1),
                               State(27, 1), State(26, 0), State(8, D3DFILL_SOLID)}));
}

TEST_F(View, AFullAlphaChunkWaitsForTheEndOfTheScene) {
    view->Begin_Scene();
    // 32-byte vertices fill a chunk at 470: the 118th quad.
    for (int i = 0; i < 118; ++i) Fan(nullptr, 0x4, 4);
    // After 117 quads the chunk holds 468 vertices and still has room; the 118th brings it to 472,
    // past the limit. Alpha has to follow all opaque drawing, so the full chunk is set aside and
    // the batch gets a second one.
    Batch_Entry* current = view->Current_Batch();
    EXPECT_EQ(current->Value->Vertex_Count, 0);  // a fresh chunk, still current
    EXPECT_EQ(Batch_Manager->Deferred.Size(), 1);
    EXPECT_EQ(Batch_Manager->Chunks_In_Use, 2);
    Fan(nullptr, 0x4, 4);
    Start();
    Triangle(nullptr, 0);
    EXPECT_TRUE(Calls("IDirect3DDevice3::Draw").empty());
    view->End_Scene();
    std::vector<size_t> drawn;
    for (const Dx_Draw_Record& draw : Dx_Recorded_Draws())
        drawn.push_back(draw.vertices.size() / sizeof(Vertex_32));
    // The opaque triangle comes first even though it was emitted last. Then comes the open alpha
    // batch with its 4 vertices, and after it the chunk that was set aside.
    EXPECT_EQ(drawn, (std::vector<size_t>{3, 4, 472}));

    // A full opaque chunk is drawn at once and goes on empty; so is one whose indices are full.
    view->Begin_Scene();
    Start();
    for (int i = 0; i < 118; ++i) Fan(nullptr, 0, 4);
    EXPECT_EQ(Dx_Recorded_Draws().size(), 1u);
    EXPECT_EQ(view->Current_Batch()->Value->Vertex_Count, 0);
    // Each fan of 10 has 8 triangles and so 24 indices. The 36 fans use just 360 vertices, so here
    // the index limit causes the draw and not the vertex limit.
    for (int i = 0; i < 36; ++i) Fan(nullptr, 0, 10);  // 864 indices
    EXPECT_EQ(Dx_Recorded_Draws().size(), 2u);
    view->End_Scene();
    // The last fan filled the chunk exactly, so it is already empty and End_Scene has nothing left
    // to draw.
    EXPECT_EQ(Dx_Recorded_Draws().size(), 2u);
}

TEST_F(View, ReserveAndOwnTriangles) {
    view->Begin_Scene();
    view->Set_Texture(nullptr, RENDER_FLAGS_FONT);
    EXPECT_EQ(view->Reserve(4, 2, 0), nullptr);  // without the own-triangles flag
    // The caller writes four vertices here and names the triangles itself; Emit_Polygon then
    // closes the block and clears Reserve_Pending.
    auto* at = static_cast<Vertex_32*>(view->Reserve(4, 2, RESERVE_OWN_TRIANGLES));
    ASSERT_NE(at, nullptr);
    at[0] = Vertex(10, 10, -0.5f), at[1] = Vertex(20, 10, -0.5f);
    at[2] = Vertex(20, 20, -0.5f), at[3] = Vertex(10, 20, -0.5f);
    view->Add_Triangle(0, 1, 2);
    view->Add_Triangle(0, 2, 3);
    EXPECT_EQ(view->Emit_Polygon(4, 3, 1), 4);
    EXPECT_EQ(view->Reserve_Pending, 0);
    // A second block's indices are relative to it.
    at = static_cast<Vertex_32*>(view->Reserve(3, 1, RESERVE_OWN_TRIANGLES));
    at[0] = Vertex(0, 0, -10), at[1] = Vertex(0.001f, 0, -10), at[2] = Vertex(0, 0.001f, -10);
    // Indices 2, 1, 0 are stored as 6, 5, 4, because four vertices of the first block precede this
    // one in the chunk.
    view->Add_Triangle(2, 1, 0);
    EXPECT_EQ(view->Emit_Polygon(3, 2, 1), 3);  // reserved: never dropped as under a pixel
    Batch_Chunk* chunk = view->Current_Batch()->Value;
    EXPECT_EQ(std::vector<uint16_t>(chunk->Indices, chunk->Indices + chunk->Index_Count),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 6, 5, 4}));
    Vertex_32 first;
    std::memcpy(&first, chunk->Vertices, sizeof first);
    EXPECT_FLOAT_EQ(first.w, 0.5f);  // screen vertices: 1/w from -z
    view->End_Scene();

    // Mode 1 draws without an index buffer, as the next test shows, and Reserve refuses a block of
    // own triangles there even with the flag. Callers must therefore be ready for null.
    view->Set_Pipeline_Mode(1);
    view->Begin_Scene();
    view->Set_Texture(nullptr, RENDER_FLAGS_FONT);
    EXPECT_EQ(view->Reserve(4, 2, RESERVE_OWN_TRIANGLES), nullptr);
    view->End_Scene();
}

TEST_F(View, PipelineModeOneDrawsFansAsTriangleLists) {
    view->Set_Pipeline_Mode(1);
    view->Begin_Scene();
    // A fan of 5 vertices is 3 triangles, written out as 3 x 3 = 9 vertices, and Emit_Polygon
    // returns the expanded count.
    EXPECT_EQ(Fan(nullptr, 0, 5), 9);
    Start();
    view->End_Scene();
    EXPECT_EQ(Calls("IDirect3DDevice3::Draw"),
              (Strings{"IDirect3DDevice3::DrawPrimitive(4, 0x1C4, 9, 0xC)"}));
    EXPECT_EQ(view->Triangle_Count, 3);
}

TEST_F(View, AlphaTestThenDecalLeavesTheBlendAtModulate) {
    view->Begin_Scene();
    Triangle(nullptr, 0x1);  // alpha test
    view->End_Scene();       // the device now reflects the alpha-test batch
    view->Begin_Scene();
    Triangle(nullptr, 0x800);  // decal
    Start();
    view->End_Scene();
    // The order of the sends decides the result. Decal sets state 21 first, then switching alpha
    // test off writes MODULATE to the same state, and the last write stays.
    EXPECT_EQ(Calls("IDirect3DDevice3::SetRenderState"),
              (Strings{State(21, D3DTBLEND_DECAL), State(19, D3DBLEND_INVSRCALPHA),
                       State(20, D3DBLEND_ONE), State(21, D3DTBLEND_MODULATE), State(15, 0)}));
    DWORD blend = 0;
    D3D_Device->GetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, &blend);
    EXPECT_EQ(blend, D3DTBLEND_MODULATE);
}

TEST_F(View, EveryStateBitReachesTheDeviceOnceAndBack) {
    // flags, then the states sent switching on and, in the next scene, back off.
    struct Case {
        uint32_t flags;
        Strings on, off;
    };
    const Case cases[] = {
        {0x4, {State(27, 1), State(26, 0)}, {State(27, 0), State(26, 1)}},
        {0x400,
         {State(19, D3DBLEND_SRCALPHA), State(20, D3DBLEND_ONE)},
         {State(19, D3DBLEND_SRCALPHA), State(20, D3DBLEND_INVSRCALPHA)}},
        {0x2, {State(3, D3DTADDRESS_WRAP)}, {State(3, D3DTADDRESS_CLAMP)}},
        {0x8, {State(8, D3DFILL_WIREFRAME)}, {State(8, D3DFILL_SOLID)}},
        {0x10, {State(14, 0)}, {State(14, 1)}},
        {0x200, {State(7, 0)}, {State(7, 1)}},
        {0x20, {State(28, 0)}, {State(28, 1)}},
        {0x1,
         {State(21, D3DTBLEND_MODULATEALPHA), State(15, 1)},
         {State(21, D3DTBLEND_MODULATE), State(15, 0)}},
    };
    // Each case ends with a scene drawn with flags 0. The next case thus starts from the plain
    // state, and its list shows the one flag alone.
    for (const Case& c : cases) {
        view->Begin_Scene();
        Triangle(nullptr, c.flags);
        Start();
        view->End_Scene();
        EXPECT_EQ(Calls("IDirect3DDevice3::SetRenderState"), c.on) << std::hex << c.flags;
        view->Begin_Scene();
        Triangle(nullptr, 0);
        Start();
        view->End_Scene();
        EXPECT_EQ(Calls("IDirect3DDevice3::SetRenderState"), c.off) << std::hex << c.flags;
    }
}

// Vertex_Fog_Flag is a global that decides whether the specular bit reaches the device. The first
// scene skips the switch, and that must not keep the second scene, with the same flags, from
// sending it. The global is put back at the end for the tests that follow.
TEST_F(View, SpecularFollowsItsBitOnlyWithTableFog) {
    ASSERT_EQ(Vertex_Fog_Flag, 1);  // the stand-in adapter fogs per vertex by default
    view->Begin_Scene();
    Triangle(nullptr, 0x40);
    Start();
    view->End_Scene();
    EXPECT_TRUE(Calls("IDirect3DDevice3::SetRenderState").empty());
    Vertex_Fog_Flag = 0;
    view->Begin_Scene();
    Triangle(nullptr, 0x40);
    Start();
    view->End_Scene();
    EXPECT_EQ(Calls("IDirect3DDevice3::SetRenderState"), (Strings{State(29, 1)}));
    Vertex_Fog_Flag = 1;
}

TEST_F(View, LayeredBatchesDrawEachLayerWithItsCoordinates) {
    auto* base = new Material();
    auto* detail = new Material();
    detail->Layer_Number = 1;
    detail->Material_Flags = STATE_DECAL;
    base->Next_Layer = detail;
    view->Begin_Scene();
    Start();
    // Layer bits with the 40-byte layout: two coordinate pairs per vertex.
    void* at = view->Set_Texture(base, RENDER_ONE_LAYER | RENDER_LAYOUT_1);
    // One reference belongs to this test and one to the chunk. The second has to last until the
    // batch is drawn, since the layers are needed only then.
    EXPECT_EQ(base->Get_Ref(), 2u);  // the chunk keeps the layer chain
    Vertex_40 v[3] = {};
    const float xy[3][2] = {{-1, -1}, {1, -1}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        v[i].x = xy[i][0], v[i].y = xy[i][1], v[i].z = -10;
        v[i].diffuse = 0xFF102030, v[i].specular = 0xFF000000;
    }
    std::memcpy(at, v, sizeof v);
    EXPECT_EQ(view->Emit_Polygon(3, 2, 2), 3);
    // The vertex size must match the batch's layout; a mismatch stores nothing and returns 0, so
    // the draws below still have 3 vertices.
    EXPECT_EQ(view->Emit_Polygon(3, 2, 1), 0);  // 32-byte vertices into a 40-byte batch
    view->End_Scene();
    EXPECT_EQ(Calls("IDirect3DDevice3::Draw"),
              (Strings{"IDirect3DDevice3::DrawIndexedPrimitive(4, 0x2C4, 3, 3, 0xC)",
                       "IDirect3DDevice3::DrawIndexedPrimitive(4, 0x2C4, 3, 3, 0xC)"}));
    // State 11 of stage 0 chooses the coordinate pair. It changes to 1 for the detail layer and
    // must end at 0, or later batches would read the wrong pair.
    EXPECT_EQ(Calls("IDirect3DDevice3::SetTextureStageState"),
              (Strings{"IDirect3DDevice3::SetTextureStageState(0, 11, 0)",
                       "IDirect3DDevice3::SetTextureStageState(0, 11, 0)",
                       "IDirect3DDevice3::SetTextureStageState(0, 11, 1)",
                       "IDirect3DDevice3::SetTextureStageState(0, 11, 0)"}));
    // The decal layer is drawn over white vertices.
    Vertex_40 second[3];
    std::memcpy(second, Dx_Recorded_Draws()[1].vertices.data(), sizeof second);
    // Four floats of position fill bytes 0 to 15, so byte 16 is the lowest byte of the diffuse
    // colour 0xFF102030, which is 0x30. The base layer thus keeps the caller's colour.
    EXPECT_EQ(Dx_Recorded_Draws()[0].vertices[16], 0x30);
    EXPECT_EQ(second[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(base->Get_Ref(), 1u);  // released with the emptied chunk
    base->Release();
}

TEST_F(View, BeyondTheFixedTablesTheViewFlushes) {
    view->Begin_Scene();
    // 100 different opaque state combinations: the 97th flushes the 96 open batches.
    const uint32_t bits[] = {0x2, 0x8, 0x10, 0x20, 0x200, 0x400, 0x40, 0x1};
    for (int n = 0; n < 100; ++n) {
        uint32_t flags = 0;
        for (int b = 0; b < 8; ++b)
            if (n & (1 << b)) flags |= bits[b];
        ASSERT_EQ(Triangle(nullptr, flags, 0.01f * n), 3);
    }
    // Opening the 97th batch empties the table of 96, which leaves the batches 97 to 100.
    // Triangle_Count below still covers the whole scene, including the 96 triangles drawn early.
    EXPECT_EQ(Open_Batches(), 4);
    Start();
    view->End_Scene();
    EXPECT_EQ(Dx_Recorded_Draws().size(), 4u);
    EXPECT_EQ(view->Triangle_Count, 100);

    // The 15-bit sequence never wraps: at its end the view flushes and starts again at 1.
    view->Begin_Scene();
    Triangle(nullptr, 0);
    view->Batch_Sequence = BATCH_SEQUENCE_LIMIT;
    Triangle(nullptr, 0x2);
    EXPECT_EQ(view->Current_Batch()->Key.State >> STATE_SEQUENCE_SHIFT, 0x7FFFu);
    // These flags already had an open batch, but the sequence has run out. Everything waiting is
    // flushed first, so a new batch with number 1 is the only one open.
    Triangle(nullptr, 0);
    EXPECT_EQ(view->Current_Batch()->Key.State, 1u << STATE_SEQUENCE_SHIFT);
    EXPECT_EQ(Open_Batches(), 1);
    view->End_Scene();

    // Polygons too large to clip within a chunk are refused.
    view->Begin_Scene();
    EXPECT_EQ(Fan(nullptr, 0, MAX_POLYGON_VERTICES + 1), 0);
    EXPECT_EQ(Fan(nullptr, 0, MAX_POLYGON_VERTICES), MAX_POLYGON_VERTICES);
    view->End_Scene();
}

TEST_F(View, FogStatesAndTheSoftwareTable) {
    Fog_Settings fog;
    fog.Start = 20, fog.End = 100, fog.Intensity = 0.5f;
    fog.Red = 0x11, fog.Green = 0x22, fog.Blue = 0x33, fog.Alpha = 0x44;
    Start();
    view->Set_Fog(fog);  // per vertex: the colour to the device, the rest to the camera's table
    EXPECT_EQ(Calls("IDirect3DDevice3::SetRenderState"), (Strings{State(34, 0x44112233)}));
    Fog_Settings back;
    view->Get_Fog(back);
    // The slope is the intensity spread over the distance from 20 to 100. At 60 the fog has
    // reached 40 x 0.5 / 80 = 0.25, so the table holds 0.75 x 255, cut to 191, in the alpha byte.
    EXPECT_FLOAT_EQ(back.Slope, 0.5f / 80);
    EXPECT_EQ(Fog_Alpha_Table[60], static_cast<uint32_t>(0.75 * 255) << 24);

    Vertex_Fog_Flag = 0;
    W_Fog_Flag = 0;
    Fog_Settings other = fog;
    other.End = 150;
    Start();
    view->Set_Fog(other);
    // Render states are passed as whole DWORDs, so the float settings travel as their bit patterns
    // and have to be compared that way.
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    // Without W fog the start and end are sent divided by 200, here 0.1 and 0.75. With it, the
    // distance 20 goes out unchanged.
    EXPECT_EQ(Calls("IDirect3DDevice3::SetRenderState"),
              (Strings{State(34, 0x44112233), State(36, bits(20.0f / 200)),
                       State(37, bits(150.0f / 200)), State(38, bits(0.5f))}));
    W_Fog_Flag = 1;
    Start();
    view->Set_Fog(other);
    EXPECT_EQ(Calls("IDirect3DDevice3::SetRenderState")[1], State(36, bits(20.0f)));
    view->Get_Fog(back);
    EXPECT_EQ(back.End, 100.0f);  // table fog leaves the camera's record as it was
    Vertex_Fog_Flag = 1;
    W_Fog_Flag = 0;
}

TEST_F(View, ClearAndTextureMemory) {
    Start();
    view->Clear(1, 2, 3);
    EXPECT_EQ(Calls("IDirect3DViewport3::Clear"),
              (Strings{"IDirect3DViewport3::Clear(1, 0, 0, 640, 480, 0x1)"}));
    EXPECT_EQ(view->Get_Texture_Memory(), Video_Textures->Bytes_In_Use);
}

TEST_F(View, StaleTextureHandlesDrawUntexturedAndAreFetchedAgain) {
    auto* texture = new Texture(8, 8, 0, 0);
    auto* material = new Material();
    material->Loaded_Texture = texture;  // the material's one reference
    view->Begin_Scene();
    Triangle(material, 0);
    const uint32_t handle = view->Current_Batch()->Key.Texture;
    ASSERT_NE(handle, 0u);
    Video_Textures->Evict_All();  // the copy goes while its batch still waits
    Start();
    view->End_Scene();
    ASSERT_EQ(Dx_Recorded_Draws().size(), 1u);
    // The batch keeps the handle number it was opened with. Evicting the texture does not change
    // the key, so the draw still carries a number that no longer leads to a texture.
    EXPECT_EQ(Dx_Recorded_Draws()[0].texture, handle);
    EXPECT_EQ(IDirect3DTexture2::From_Handle(handle), nullptr);  // drawn untextured

    view->Begin_Scene();
    Triangle(material, 0);
    const uint32_t fresh = view->Current_Batch()->Key.Texture;
    // A new number is required: if the old one were handed out again, a waiting batch could pick
    // up the wrong texture.
    EXPECT_NE(fresh, handle);
    EXPECT_NE(IDirect3DTexture2::From_Handle(fresh), nullptr);
    view->End_Scene();
    material->Release();
}

TEST_F(View, EndSceneClearsTheSpecularSwitchAndPurgesWhenAsked) {
    Specular_Switch = 1;
    auto* texture = new Texture(8, 8, 0, 0);
    // Asking for the handle puts a copy in video memory, which gives the purge something to
    // remove. The Texture object itself survives it and is released by the test.
    texture->Get_Handle();
    EXPECT_GT(Video_Textures->Bytes_In_Use, 0);
    Video_Textures->Purge_Request = 1;
    view->Begin_Scene();
    view->End_Scene();
    EXPECT_EQ(Specular_Switch, 0);
    EXPECT_EQ(Video_Textures->Bytes_In_Use, 0);
    EXPECT_EQ(Video_Textures->Purge_Request, 0);
    texture->Release();
}

TEST_F(View, TransformedVerticesAreLitByTheVisibleLights) {
    auto* light = new Point_Light("light", nullptr, 10.0f, 0);
    light->Matrix.m[3][1] = 5;
    view->Add_Light(light);
    view->Begin_Scene();
    // The vertex starts out black, so the colour found afterwards comes from the light alone. Each
    // channel is 191.25 cut to 191, or 0xBF, and the alpha stays at 0xFF.
    Vertex_32 v[1] = {Vertex(0, 0, 0, 0, 0, 0xFF000000)};
    const float normal[3] = {0, 1, 0};
    const uint16_t index[1] = {0};
    EXPECT_EQ(view->Light_TL_Vertices(v, normal, index, 0xFFFF, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(v[0].diffuse, 0xFFBFBFBFu);  // 2.55 x 75 = 191.25
    view->End_Scene();
}
