// The brushes that paint attributes: the Texture brush's three painting modes with their seeded
// random orientation, its mirror and rotation (also on flagged patches, where painting covers
// all four quadrants unoriented); the Surface Quality brush's surface types on the footprint
// and flagged patches, and its refusal of a type the vertices cannot hold; the Poly brush's
// diagonals, once per click, and its cell markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Landshaper/poly_brush.h"
#include "Landshaper/surface_list_dialog.h"
#include "Landshaper/surface_quality_brush.h"
#include "Landshaper/texture_brush.h"
#include "brush_fixture.h"
#include "platform/random.h"
#include "platform/ui/resources.h"
#include "render/D3DClass.h"
#include "render/gizmo.h"
#include "support/recording_view.h"
#include "terrain/terrain_vertex.h"

namespace {

// Paints the terrain with the Texture, Surface Quality and Poly brushes and checks what reached
// the patches and vertices. A test chooses a brush, places it, runs frames with a mouse button
// held, and reads quadrant textures, orientation bits, surface types or diagonal flags back from
// the terrain. Material reference counts show who holds a texture, and Change_Flags, cleared just
// before an action, shows whether it reported a change. The random generator is shared by the
// whole program, so the fixture saves its state and puts it back after each test.
class Painting_Brush_Test : public test_support::Brush_Test {
protected:
    void SetUp() override {
        Brush_Test::SetUp();
        saved_rand = Rand_State();
    }
    void TearDown() override {
        // The generator's whole state is one 32-bit value that Srand accepts, so seeding with the
        // saved value continues the old sequence.
        Srand(saved_rand);
        Brush_Test::TearDown();
    }
    Terrain_Patch* Patch(float x, float z) { return terrain->Terrain_Zone->Patch_At(x, z); }
    // A new material for the Texture brush, as the texture choosers give it.
    Material* Give_Texture(Texture_Brush* brush) {
        // The brush holds the only reference to the new material, and the previous one loses the
        // brush's reference here. A test that looks at a texture after giving the brush another
        // must add a reference first.
        Release_Reference(brush->Footprint_Material);
        brush->Footprint_Material = new Material;
        return brush->Footprint_Material;
    }
    int Mirror_State(Terrain_Patch* patch, int quadrant) {
        // Gives 0 to 3 from one bit per quadrant in each of two masks: A counts 1 and B counts 2.
        // With bit 2 set in both masks, quadrant 2 gives 3.
        return ((patch->Mirror_A_Bits >> quadrant) & 1) +
               2 * ((patch->Mirror_B_Bits >> quadrant) & 1);
    }
    uint16_t Attribute_At(float x, float z) {
        Terrain_Patch* patch = Patch(x, z);
        return patch->Attributes[patch->Vertex_Index(x, z)];
    }
    uint32_t saved_rand = 0;
};

TEST_F(Painting_Brush_Test, Painting_A_Quadrant_Turns_And_Mirrors_It_By_The_Seeded_Generator) {
    auto* brush = Choose<Texture_Brush>(BRUSH_TEXTURE);
    Material* stone = Give_Texture(brush);
    stone->Add_Ref();  // the test's own
    Srand(37);
    // Draws in advance what the brush will draw, the turn first and the mirror second. Seeding
    // again with 37 then gives the brush the same two numbers, so a change in its order of draws
    // would show here.
    const int turns = Rand() % 4, mirrored = Rand() % 2;
    Srand(37);
    // Patches are 32 units wide, so this one starts at (96, 96). The offset (4, 24) lies in the
    // lower half of x and the upper half of z, since a quadrant is 16 wide.
    Place(100, 120);  // patch (3, 3), quadrant 2 (the z-max half)
    terrain_view->Change_Flags = 0;
    Hold(MOUSE_LEFT_BIT, 1);
    Terrain_Patch* patch = Patch(100, 120);
    EXPECT_EQ(patch->Quadrant_Textures[2], stone);
    EXPECT_EQ(stone->Get_Ref(), 3u) << "the brush's, the quadrant's and the test's";
    EXPECT_EQ(patch->Rotations[2], turns);
    EXPECT_EQ(Mirror_State(patch, 2), mirrored);
    for (int q : {0, 1, 3}) EXPECT_EQ(patch->Quadrant_Textures[q], nullptr);
    EXPECT_EQ(terrain_view->Change_Flags, 3);
    // Without auto flipping the quadrant keeps its orientation.
    brush->Auto_Flipping = 0;
    // The brush gives up stone here and the quadrant does so when it is repainted, which takes the
    // count from 3 to 1, the test's own.
    Material* sand = Give_Texture(brush);
    Hold(MOUSE_LEFT_BIT, 3);
    EXPECT_EQ(patch->Quadrant_Textures[2], sand);
    EXPECT_EQ(stone->Get_Ref(), 1u) << "the quadrant let the old texture go";
    EXPECT_EQ(patch->Rotations[2], turns);
    EXPECT_EQ(Mirror_State(patch, 2), mirrored);
    const uint32_t after_painting = Rand_State();
    // The state is read before this seeding. Two draws from 37 lead to the same state, so the
    // three frames painted without flipping took no number.
    Srand(37);
    Rand(), Rand();
    EXPECT_EQ(after_painting, Rand_State()) << "only the first paint drew numbers";
    stone->Release();
}

TEST_F(Painting_Brush_Test, Filling_Open_Cells_Leaves_The_Painted_Ones_And_Filling_All_Repaints) {
    auto* brush = Choose<Texture_Brush>(BRUSH_TEXTURE);
    brush->Auto_Flipping = 0;
    Material* grass = Give_Texture(brush);
    // Keeps grass alive once the brush is given rock, so that its count can still be read at the
    // end.
    grass->Add_Ref();
    Place(2000, 2000);
    Hold(MOUSE_LEFT_BIT, 1);
    Material* rock = Give_Texture(brush);
    brush->Value = PAINT_OPEN_QUADRANTS;
    Hold(MOUSE_LEFT_BIT, 1);
    EXPECT_EQ(terrain->Terrain_Zone->Quadrant_Texture_At(2000, 2000), grass);
    // The samples take the first, second, a middle and the last column of quadrants, all in the
    // last row.
    for (float at : {0.0f, 16.0f, 2016.0f, 4080.0f})
        EXPECT_EQ(terrain->Terrain_Zone->Quadrant_Texture_At(at, 4095), rock) << at;
    // The terrain is 4096 units wide, so it has 256 quadrants of 16 on a side. The brush holds one
    // reference and 65536 - 1 quadrants hold the others, because the quadrant painted with grass
    // keeps it.
    EXPECT_EQ(rock->Get_Ref(), 1u + 256 * 256 - 1);
    // Filling all terrain repaints every quadrant, each frame a new orientation with auto
    // flipping.
    brush->Value = PAINT_ALL_QUADRANTS;
    brush->Auto_Flipping = 1;
    // A fixed seed makes the comparison of the two fillings come out the same on every run.
    Srand(5);
    Hold(MOUSE_LEFT_BIT, 1);
    EXPECT_EQ(terrain->Terrain_Zone->Quadrant_Texture_At(2000, 2000), rock);
    EXPECT_EQ(grass->Get_Ref(), 1u);
    std::vector<int> first, second;
    for (int i = 0; i < 64; ++i) first.push_back(terrain->Terrain_Zone->Patch(i)->Rotations[0]);
    Hold(MOUSE_LEFT_BIT, 1);
    for (int i = 0; i < 64; ++i) second.push_back(terrain->Terrain_Zone->Patch(i)->Rotations[0]);
    EXPECT_NE(first, second);
    // Without this check, a first filling that left all rotations at 0 could still differ from the
    // second and pass.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](int r) { return r != 0; }));
    // A painting mode outside 0..2 paints nothing.
    Material* none = Give_Texture(brush);
    brush->Value = 3;
    Hold(MOUSE_LEFT_BIT, 1);
    // The single reference is the brush's own, so no quadrant took the material.
    EXPECT_EQ(none->Get_Ref(), 1u);
    grass->Release();
}

TEST_F(Painting_Brush_Test, Right_Clicks_Mirror_And_Rotations_Turn_Here_And_On_Flagged_Patches) {
    auto* brush = Choose<Texture_Brush>(BRUSH_TEXTURE);
    Material* stone = Give_Texture(brush);
    Flag_Patch(500, 500);
    Place(100, 100);
    // The button is down for four frames, yet the state moves one step, from 0 to 1. The next
    // click takes it to 3 and the F5 mirror below to 2, so one mask bit changes at a time.
    Hold(MOUSE_RIGHT_BIT, 4);  // one mirror per click
    Terrain_Patch* here = Patch(100, 100);
    Terrain_Patch* flagged = Patch(500, 500);
    EXPECT_EQ(Mirror_State(here, 0), 1);
    // The flagged patch spans 480 to 512 on both axes. Its centre at 496 belongs to the upper half
    // of each, which makes it quadrant 3, so quadrant 0 must stay unmirrored.
    EXPECT_EQ(Mirror_State(flagged, 3), 1) << "the marker stands at the patch's centre";
    EXPECT_EQ(Mirror_State(flagged, 0), 0);
    Click(MOUSE_RIGHT_BIT);
    EXPECT_EQ(Mirror_State(here, 0), 3);
    // F6 turns (any mode but 0 and 1), F5 mirrors.
    brush->Apply(2);
    brush->Apply(2);
    EXPECT_EQ(here->Rotations[0], 2);
    EXPECT_EQ(flagged->Rotations[3], 2);
    brush->Apply(0);
    EXPECT_EQ(Mirror_State(here, 0), 2);
    // Painting covers a flagged patch's four quadrants and leaves their orientation.
    Hold(MOUSE_LEFT_BIT, 1);
    for (Material* quadrant : flagged->Quadrant_Textures) EXPECT_EQ(quadrant, stone);
    EXPECT_EQ(flagged->Rotations[3], 2);
    // One reference for the brush, one for the quadrant under it and four for the flagged patch.
    EXPECT_EQ(stone->Get_Ref(), 1u + 1 + 4);
}

TEST_F(Painting_Brush_Test, The_Surface_Quality_Brush_Writes_Its_Type_While_A_Button_Is_Held) {
    Level_At(100, 100, 4);
    auto* brush = Choose<Surface_Quality_Brush>(BRUSH_SURFACE_QUALITY);
    Place(100, 100);
    // The right button paints as well. It comes before a surface type is set, so the vertices must
    // still read 0.
    Hold(MOUSE_RIGHT_BIT, 1);
    EXPECT_EQ(terrain->Surface_Type_At(100, 100), 0) << "type 0 before the Surface List chose";
    brush->Surface_Type = 5;
    Flag_Patch(700, 300);
    terrain_view->Change_Flags = 0;
    Hold(MOUSE_LEFT_BIT, 1);
    // The footprint reaches 2 units to either side of the brush: 98 to 102 take the type, while 96
    // and 104 stay at 0.
    for (float x : {98.0f, 100.0f, 102.0f})
        for (float z : {98.0f, 102.0f}) EXPECT_EQ(terrain->Surface_Type_At(x, z), 5) << x << z;
    EXPECT_EQ(terrain->Surface_Type_At(96, 100), 0);
    EXPECT_EQ(terrain->Surface_Type_At(104, 100), 0);
    // The flagged patch starts at x = 672 and z = 288, so 703 is still inside it and 704 already
    // belongs to its neighbour.
    for (float x : {672.0f, 690.0f, 703.0f}) EXPECT_EQ(terrain->Surface_Type_At(x, 290), 5) << x;
    EXPECT_EQ(terrain->Surface_Type_At(704, 290), 0) << "the next patch";
    EXPECT_EQ(terrain_view->Change_Flags, 3);
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Painting_Brush_Test, A_Type_The_Vertices_Cannot_Hold_Is_Refused_Once_With_A_Message) {
    auto* brush = Choose<Surface_Quality_Brush>(BRUSH_SURFACE_QUALITY);
    Place(100, 100);
    // Three bits hold 0 to 7, while 9 needs four. Cut to three bits it would be stored as 1, a
    // different surface.
    brush->Surface_Type = 9;  // a row of the table, beyond the vertex's three bits
    terrain_view->Change_Flags = 0;
    // The button is set by hand and not through Hold, so that the final check can see the brush
    // itself clear it. The second frame would bring up another message if the button still counted
    // as held.
    Mouse_Held = Mouse_Pressed = MOUSE_LEFT_BIT;
    Step();
    Step();
    ASSERT_EQ((*ui)->Boxes().size(), 1u) << "the held button is let go";
    EXPECT_EQ((*ui)->Boxes()[0].text,
              "Surface type 9 cannot be painted: terrain vertices hold surface types 0 to 7.");
    EXPECT_EQ((*ui)->Boxes()[0].caption, "Terrain Editing Tool - Beta Version 0.9");
    EXPECT_EQ(terrain->Surface_Type_At(100, 100), 0);
    EXPECT_EQ(terrain_view->Change_Flags, 0);
    EXPECT_EQ(Mouse_Held & MOUSE_LEFT_BIT, 0u);
}

TEST_F(Painting_Brush_Test, The_Surface_List_Dialog_Runs_With_The_Brush_As_Its_Dialog_Brush) {
    auto* brush = Choose<Surface_Quality_Brush>(BRUSH_SURFACE_QUALITY);
    // A template with just the OK button is enough here, since the test only needs the dialog to
    // open and close under its own number.
    Register_Dialog_Template(
        {IDD_SURFACE_LIST, "Surface List", {{Control_Kind::Push_Button, IDC_SURFACE_OK, "OK"}}});
    std::string error;
    // The dialog runs to its end inside Open_Dialog, so the answer has to be loaded before that
    // call.
    ASSERT_TRUE((*ui)->Load_Session("dialog 141\nclick 1242\n", error)) << error;
    brush->Open_Dialog(terrain_view->Window);
    EXPECT_TRUE((*ui)->Session_Finished()) << "the dialog ran and closed with OK";
    EXPECT_EQ(Surface_Dialog_Brush(), nullptr) << "cleared once the dialog is closed";
}

TEST_F(Painting_Brush_Test, The_Poly_Brush_Changes_The_Diagonals_Once_Per_Click) {
    Level_At(100, 100, 4);
    auto* poly = Choose<Poly_Brush>(BRUSH_POLY);
    Place(101, 101);
    // Both latches start set: a button already down when the brush is chosen does nothing.
    Hold(MOUSE_RIGHT_BIT, 2);
    EXPECT_EQ(Attribute_At(98, 98) & ATTRIBUTE_DIAGONAL_FLIP, 0);
    // A frame with no button down releases both latches. Without it the next hold would still be
    // ignored.
    Step();
    terrain_view->Change_Flags = 0;
    Hold(MOUSE_RIGHT_BIT, 3);
    // Vertices are 2 units apart and a cell keeps its flag at its lowest corner. The brush at
    // (101, 101) covers four cells, and the vertices at 96 and 102 checked below lie outside them.
    const float cells[][2] = {{98, 98}, {98, 100}, {100, 98}, {100, 100}};
    for (const auto& c : cells)
        EXPECT_EQ(Attribute_At(c[0], c[1]) & ATTRIBUTE_DIAGONAL_FLIP, ATTRIBUTE_DIAGONAL_FLIP);
    EXPECT_EQ(Attribute_At(96, 98) & ATTRIBUTE_DIAGONAL_FLIP, 0);
    EXPECT_EQ(Attribute_At(102, 100) & ATTRIBUTE_DIAGONAL_FLIP, 0);
    EXPECT_EQ(terrain_view->Change_Flags, 3);
    // Again a frame with the buttons up, so that the left button counts as a new click. It then
    // takes the flips off.
    Step();
    Hold(MOUSE_LEFT_BIT, 2);
    for (const auto& c : cells) EXPECT_EQ(Attribute_At(c[0], c[1]) & ATTRIBUTE_DIAGONAL_FLIP, 0);
    // The brush does not follow the mouse while a button is down; it does once both are up.
    Mouse_Offset_X = 100;
    Hold(MOUSE_LEFT_BIT, 1);
    EXPECT_EQ(Position()[0], 101.0);
    Step();
    EXPECT_EQ(Position()[0], 102.0);
    // Width 0 changes nothing.
    Mouse_Offset_X = 0;
    // The offset was cleared first, so the brush stays at 102 and the vertex checked below is one
    // it would otherwise cover. The free frame that follows keeps the latch from being the reason
    // nothing changes.
    poly->Resize(0);
    Step();
    Hold(MOUSE_RIGHT_BIT, 1);
    EXPECT_EQ(Attribute_At(102, 100) & ATTRIBUTE_DIAGONAL_FLIP, 0);
}

TEST_F(Painting_Brush_Test, The_Poly_Brush_Marks_Its_Cells_With_Boxes_On_The_Ground) {
    Level_At(100, 100, 4);
    auto* poly = Choose<Poly_Brush>(BRUSH_POLY);
    Place(101, 101);
    auto* view = new test_support::Recording_View(
        terrain_view->Device->Get_Back_Buffer(), EDITOR_CAMERA_NEAR, EDITOR_CAMERA_FAR,
        EDITOR_FIELD_OF_VIEW, 1.0f, 1.0f, EDITOR_LIGHT_CAPACITY, 1);
    Matrix_4x3 above;
    // A quarter turn about x points the camera straight down, and the position puts it 30 units up
    // over the cells.
    above.Set_Axis_Angle(1.5707963267948966, Vector_3D(1, 0, 0));
    above.m[3][0] = 100, above.m[3][1] = 30, above.m[3][2] = 100;
    view->Set_View_Matrix(above);
    poly->Draw(poly->Get_Matrix(), view);
    int faces = 0;
    for (const auto& polygon : view->Polygons) {
        // Both checks run on each recorded polygon, so a face drawn with other flags or another
        // colour fails here as well as in the count.
        EXPECT_EQ(polygon.Render_Flags, RENDER_FLAGS_GIZMO);
        EXPECT_EQ(polygon.Vertices[0].diffuse, POLY_MARKER_COLOUR);
        ++faces;
    }
    EXPECT_EQ(faces, 4 * 6) << "a box for each of the four cells, and no cursor model";
    view->Release();
}

}  // namespace
