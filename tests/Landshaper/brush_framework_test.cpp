// The brush framework on the terrain view's flat ground: the cursor's key and mouse steps with
// their clamps (and the space terrain's vertical keys), the footprint box and its list with the
// duplicate filter on coarse patches, the resize steps, and the footprint's wire grid as the
// view receives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "Landshaper/elevation_brushes.h"
#include "Landshaper/poly_brush.h"
#include "Landshaper/surface_quality_brush.h"
#include "Landshaper/texture_brush.h"
#include "brush_fixture.h"
#include "render/D3DClass.h"
#include "support/recording_view.h"

namespace {

// Adds a recording view to the brush fixture, created on first use by the tests that draw. It is
// built on the terrain view's back buffer, so it can exist only between the base SetUp and the
// base TearDown.
class Brush_Framework_Test : public test_support::Brush_Test {
protected:
    // A view recording what the brush hands it, looking as the terrain view's camera looks.
    test_support::Recording_View* Recording() {
        if (!recording) {
            recording.reset(new test_support::Recording_View(
                terrain_view->Device->Get_Back_Buffer(), EDITOR_CAMERA_NEAR, EDITOR_CAMERA_FAR,
                EDITOR_FIELD_OF_VIEW, 1.0f, 1.0f, EDITOR_LIGHT_CAPACITY, 1));
            Matrix_4x3 above;  // 20 units over (100, 100), looking down
            // A quarter turn about x points the view at the ground, whose height is 10 in these
            // tests.
            above.Set_Axis_Angle(1.5707963267948966, Vector_3D(1, 0, 0));
            above.m[3][0] = 100, above.m[3][1] = 30, above.m[3][2] = 100;
            recording->Set_View_Matrix(above);
        }
        return recording.get();
    }
    void TearDown() override {
        // Released first, while the device it was built on still exists.
        recording.reset();
        Brush_Test::TearDown();
    }
    // The view is reference counted, so the smart pointer gives up its reference instead of
    // deleting the object.
    struct Release_View {
        void operator()(Camera* view) const { view->Release(); }
    };
    std::unique_ptr<test_support::Recording_View, Release_View> recording;
};

TEST_F(Brush_Framework_Test, The_Brushes_Are_Of_Their_Types_Classes) {
    // typeid of the dereferenced pointer yields the exact dynamic type, so a class derived from
    // the expected one would fail as well.
    EXPECT_EQ(typeid(*terrain_view->Brushes[BRUSH_ELEVATOR]), typeid(Brush));
    EXPECT_EQ(typeid(*terrain_view->Brushes[BRUSH_GAUSSIAN]), typeid(Gaussian_Brush));
    EXPECT_EQ(typeid(*terrain_view->Brushes[BRUSH_SMOOTH]), typeid(Smooth_Brush));
    EXPECT_EQ(typeid(*terrain_view->Brushes[BRUSH_TEXTURE]), typeid(Texture_Brush));
    EXPECT_EQ(typeid(*terrain_view->Brushes[BRUSH_FIXED_HEIGHT]), typeid(Fixed_Height_Brush));
    EXPECT_EQ(typeid(*terrain_view->Brushes[BRUSH_SURFACE_QUALITY]), typeid(Surface_Quality_Brush));
    EXPECT_EQ(typeid(*terrain_view->Brushes[BRUSH_POLY]), typeid(Poly_Brush));
    auto* surfaces =
        static_cast<Surface_Quality_Brush*>(terrain_view->Brushes[BRUSH_SURFACE_QUALITY]);
    // Pointers are compared: the brush must share the view's own table, and the texture brush
    // below the view's own flag list, not an equal copy.
    EXPECT_EQ(surfaces->Surfaces, terrain_view->View_Surface_Table);
    EXPECT_EQ(surfaces->Surface_Type, 0);
    auto* texture = static_cast<Texture_Brush*>(terrain_view->Brushes[BRUSH_TEXTURE]);
    EXPECT_EQ(texture->Flag_List, terrain_view->Cluster_Flags);
    EXPECT_EQ(texture->Auto_Flipping, 1);
    auto* gaussian = static_cast<Gaussian_Brush*>(terrain_view->Brushes[BRUSH_GAUSSIAN]);
    EXPECT_EQ(gaussian->Sigma, -1.0f);
}

TEST_F(Brush_Framework_Test, Keys_Step_Along_The_View_And_Keep_The_Cursor_On_The_Ground) {
    struct Case {
        double x, z;
        uint32_t mask;
        double to_x, to_z;
    };
    // A plain key steps 1 unit in x or 2 in z, and with Ctrl ten times that. Opposite keys do not
    // cancel: right beats left and down beats up, so left with right goes from 100 to 99. The
    // result is held within 2 to 4063: 2.5 - 10 becomes 2, and 4060 + 10 becomes 4063.
    for (const Case& c : {
             Case{100, 100, BRUSH_KEY_LEFT, 101, 100},
             Case{100, 100, BRUSH_KEY_CTRL_LEFT, 110, 100},
             Case{100, 100, BRUSH_KEY_RIGHT, 99, 100},
             Case{100, 100, BRUSH_KEY_CTRL_RIGHT, 90, 100},
             Case{100, 100, BRUSH_KEY_LEFT | BRUSH_KEY_RIGHT, 99, 100},
             Case{100, 100, BRUSH_KEY_CTRL_LEFT | BRUSH_KEY_RIGHT, 99, 100},
             Case{100, 100, BRUSH_KEY_UP, 100, 98},
             Case{100, 100, BRUSH_KEY_CTRL_UP, 100, 80},
             Case{100, 100, BRUSH_KEY_DOWN, 100, 102},
             Case{100, 100, BRUSH_KEY_CTRL_DOWN, 100, 120},
             Case{100, 100, BRUSH_KEY_UP | BRUSH_KEY_DOWN, 100, 102},
             Case{100, 100, BRUSH_KEY_GROW | BRUSH_KEY_SHRINK, 100, 100},
             Case{100, 100, BRUSH_KEY_PAGE_UP | BRUSH_KEY_HOME, 100, 98},  // moves, stays down
             Case{3, 3, BRUSH_KEY_RIGHT | BRUSH_KEY_UP, 2, 2},
             Case{2.5, 2.5, BRUSH_KEY_CTRL_RIGHT, 2, 2.5},
             Case{4060, 4062, BRUSH_KEY_CTRL_LEFT | BRUSH_KEY_DOWN, 4063, 4063},
         }) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z << " mask " << c.mask);
        // Placing the brush anew keeps a case from starting where the one before it ended.
        Place(c.x, c.z);
        Step(c.mask);
        EXPECT_DOUBLE_EQ(Position()[0], c.to_x);
        EXPECT_DOUBLE_EQ(Position()[2], c.to_z);
        EXPECT_DOUBLE_EQ(Position()[1], 10.0) << "on the ground";
    }
}

TEST_F(Brush_Framework_Test, A_Space_Terrain_Moves_The_Cursor_Up_And_Down_And_Along_The_View) {
    terrain->Destroy_Zone();
    terrain->Create_Zone(true);
    Matrix_4x3 pitched;  // the camera looks 30 degrees down
    pitched.Set_Axis_Angle(0.5235987755982988, Vector_3D(1, 0, 0));
    terrain_view->Camera->Set_View_Matrix(pitched);
    // Points into the brush's live matrix, so writing through it moves the cursor and each step's
    // result can be read back from it.
    double* at = terrain_view->Current_Brush->Matrix.m[3];
    struct Case {
        uint32_t mask;
        double dy;
    };
    // The page keys move 2 units, or 20 with Ctrl, and down wins when both are pressed. The arrow
    // keys leave the height alone even though the camera is pitched.
    for (const Case& c : {Case{BRUSH_KEY_PAGE_UP, 2}, Case{BRUSH_KEY_CTRL_PAGE_UP, 20},
                          Case{BRUSH_KEY_PAGE_DOWN, -2}, Case{BRUSH_KEY_CTRL_PAGE_DOWN, -20},
                          Case{BRUSH_KEY_PAGE_UP | BRUSH_KEY_PAGE_DOWN, -2}, Case{BRUSH_KEY_UP, 0},
                          Case{BRUSH_KEY_LEFT | BRUSH_KEY_DOWN, 0}}) {
        SCOPED_TRACE(c.mask);
        at[0] = 100, at[1] = 50, at[2] = 100;
        Step(c.mask);
        EXPECT_DOUBLE_EQ(at[1], 50 + c.dy);
    }
    // Home and End step along the camera's z axis, which climbs as it goes back.
    at[0] = 100, at[1] = 50, at[2] = 100;
    Step(BRUSH_KEY_END);
    // With the camera pitched 30 degrees, a step of 2 along its z axis splits into a rise of 2 *
    // 0.5 = 1 and about 1.73 in z.
    EXPECT_NEAR(at[1], 50 + 2 * std::sin(0.5235987755982988), 1e-12);
    EXPECT_NEAR(at[2], 100 + 2 * std::cos(0.5235987755982988), 1e-12);
    Step(BRUSH_KEY_CTRL_HOME);
    // Home with Ctrl goes 20 the other way from where End left the cursor, a net -18 along the
    // axis: 50 - 9 = 41.
    EXPECT_NEAR(at[1], 50 - 18 * std::sin(0.5235987755982988), 1e-12);
}

TEST_F(Brush_Framework_Test,
       The_Mouse_Moves_The_Base_Brush_To_Zero_And_The_Painting_Brushes_To_Two) {
    struct Case {
        int type;
        double x, z;
        int offset_x, offset_y;
        double to_x, to_z;
    };
    // An offset of 100 moves any of these brushes 1 unit in x. In z the elevator, Gaussian and
    // poly brushes take 0.01 per count and the smooth and texture brushes 0.05, with the sign
    // turned: 50 gives -0.5 or -2.5. The lower clamp differs too: from 3 an offset of -200 would
    // take the smooth brush to 1, and it stops at 2, while the elevator goes down to 0.
    for (const Case& c : {
             Case{BRUSH_ELEVATOR, 100, 100, 100, 50, 101, 99.5},
             Case{BRUSH_GAUSSIAN, 100, 100, -30, -20, 99.7, 100.2},
             Case{BRUSH_SMOOTH, 100, 100, 100, 50, 101, 97.5},
             Case{BRUSH_TEXTURE, 100, 100, 0, -20, 100, 101},
             Case{BRUSH_POLY, 100, 100, 10, 10, 100.1, 99.9},
             Case{BRUSH_ELEVATOR, 0.5, 0.5, -100, -200, 0, 2.5},
             Case{BRUSH_ELEVATOR, 1, 1, -200, 200, 0, 0},
             Case{BRUSH_SMOOTH, 3, 3, -200, 200, 2, 2},
             Case{BRUSH_TEXTURE, 4062, 4062, 300, -100, 4063, 4063},
         }) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.x << ", " << c.z);
        Choose(c.type);
        Place(c.x, c.z);
        Mouse_Offset_X = c.offset_x, Mouse_Offset_Y = c.offset_y;
        Step();
        EXPECT_NEAR(Position()[0], c.to_x, 1e-12);
        EXPECT_NEAR(Position()[2], c.to_z, 1e-12);
        EXPECT_DOUBLE_EQ(Position()[1], 10.0);
    }
}

TEST_F(Brush_Framework_Test,
       On_A_Space_Terrain_Only_The_Painting_Brushes_Change_Height_With_The_Mouse) {
    terrain->Destroy_Zone();
    terrain->Create_Zone(true);
    Matrix_4x3 pitched;
    pitched.Set_Axis_Angle(0.5235987755982988, Vector_3D(1, 0, 0));
    terrain_view->Camera->Set_View_Matrix(pitched);
    Mouse_Offset_Y = -100;  // a step back along camera z
    for (int type : {int(BRUSH_ELEVATOR), int(BRUSH_SMOOTH)}) {
        Choose(type);
        double* at = terrain_view->Current_Brush->Matrix.m[3];
        at[0] = 100, at[1] = 50, at[2] = 100;
        Step();
        // The offset of -100 is 5 units along camera z for the smooth brush, which lifts it by 5 *
        // 0.5 to 52.5. The elevator's height must stay exactly as it was.
        if (type == BRUSH_ELEVATOR) EXPECT_EQ(at[1], 50.0);
        else EXPECT_NEAR(at[1], 50 + 5 * std::sin(0.5235987755982988), 1e-12);
    }
}

TEST_F(Brush_Framework_Test, The_Footprint_Names_Each_Vertex_Once) {
    Brush* brush = terrain_view->Current_Brush;
    // Level 1: the patch's cells are 16 units, so the nine points of a small footprint name one
    // vertex; across two patch borders they name one vertex of each of four patches.
    Place(100.7, 200.3);
    // The return value is the index of the last point, not a count: nine points give 8, a single
    // point 0 and none -1.
    EXPECT_EQ(brush->Compute_Footprint(), 8);
    // The centre is taken down to even coordinates, 100.7 to 100 and 200.3 to 200, and the box
    // reaches half the width of 4 to each side. Its order is first x, first z, last x, last z.
    EXPECT_EQ(std::vector<int32_t>(brush->Footprint_Box, brush->Footprint_Box + 4),
              (std::vector<int32_t>{98, 198, 102, 202}));
    // A point whose vertex is already named keeps its place in the list but holds -1, so a vertex
    // is not changed twice by one stroke.
    EXPECT_EQ(
        std::vector<int32_t>(brush->Footprint_List.begin(), brush->Footprint_List.begin() + 10),
        (std::vector<int32_t>{0, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    Place(96, 192);
    // The points lie at x 94, 96, 98 and z 190, 192, 194 around a corner of four patches, each 32
    // units wide with 3 vertices to a row at level 1. The point (94, 190) is 30 units into its
    // patch both ways, so it falls in row 1, column 1: 1 * 3 + 1 = 4. The point (96, 190) is in
    // the next patch at row 1, column 0, which is 3, and (98, 190) repeats it. The second row
    // gives 1 and 0 in the same way, and the third only repeats.
    EXPECT_EQ(
        std::vector<int32_t>(brush->Footprint_List.begin(), brush->Footprint_List.begin() + 9),
        (std::vector<int32_t>{4, 3, -1, 1, 0, -1, -1, -1, -1}));
    // Level 4: a vertex every 2 units, each point its own.
    Level_At(100, 200, 4);
    Place(100.7, 200.3);
    // At level 4 a patch has 17 vertices to a row. The point (98, 198) lies 2 and 6 units into the
    // patch that starts at (96, 192), so column 1, row 3: 3 * 17 + 1 = 52. The next rows follow 17
    // further on.
    EXPECT_EQ(
        std::vector<int32_t>(brush->Footprint_List.begin(), brush->Footprint_List.begin() + 10),
        (std::vector<int32_t>{52, 53, 54, 69, 70, 71, 86, 87, 88, -1}));
    EXPECT_TRUE(std::all_of(brush->Footprint_List.begin() + 9, brush->Footprint_List.end(),
                            [](int32_t entry) { return entry == -1; }));
}

TEST_F(Brush_Framework_Test, Width_Zero_Is_One_Point_And_A_Bound_Below_Zero_Leaves_No_Points) {
    Brush* brush = terrain_view->Current_Brush;
    brush->Resize(0);
    EXPECT_EQ(brush->Width, 0);
    // The step is 1 / (Width - 1), which gives -1 for width 0 and 1/31 for width 32.
    EXPECT_EQ(brush->U_Step, -1.0f);
    EXPECT_EQ(brush->V_Step, -1.0f);
    Place(101.5, 33.9);
    EXPECT_EQ(brush->Compute_Footprint(), 0);
    Footprint_Grid grid = brush->Grid();
    // Coordinates go down to the even one below, not to the nearest: 101.5 becomes 100 and 33.9
    // becomes 32.
    EXPECT_EQ(grid.X_First, 100);
    EXPECT_EQ(grid.Z_First, 32);
    EXPECT_EQ(grid.Points(), 1);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int indices = -1;
    EXPECT_EQ(brush->Build_Footprint_Mesh(indices), 1);
    EXPECT_EQ(indices, 0);
    // No cell: no triangle, but the cursor model is drawn.
    Place(100, 100);
    brush->Draw(brush->Get_Matrix(), Recording());
    // Without this check an empty recording would let the loop below pass with nothing examined.
    ASSERT_FALSE(Recording()->Polygons.empty());
    for (const auto& polygon : Recording()->Polygons) EXPECT_NE(polygon.Render_Flags, 8u);

    brush->Resize(1), brush->Resize(1);  // 8
    Place(3, 50);
    // At width 8 the box reaches 4 units to each side of the centre. From x 3, taken down to 2, it
    // would begin at -2, and a bound below zero drops the whole footprint instead of trimming it.
    EXPECT_EQ(brush->Compute_Footprint(), -1);
    EXPECT_EQ(brush->Grid().Points(), 0);
    // The same view serves the whole test and still holds the polygons of the draw before.
    Recording()->Polygons.clear();
    EXPECT_EQ(brush->Draw(brush->Get_Matrix(), Recording()), 0);
    EXPECT_TRUE(Recording()->Polygons.empty()) << "neither footprint nor cursor model";
    brush->Apply(1);
    // The vertex at (2, 50) would lie inside the footprint, so its unchanged height shows that
    // Apply did nothing.
    EXPECT_EQ(Height(2, 50), 10.0f);
}

TEST_F(Brush_Framework_Test, Resizing_Steps_By_Four_To_24_Then_32) {
    Brush* brush = terrain_view->Current_Brush;
    // Records the width after each call. Growing jumps to 32 from 24 and also from 28, while
    // shrinking does pass through 28: 32, 28, 24. At 0 and at 32 further calls change nothing.
    std::vector<int32_t> widths;
    for (int i = 0; i < 8; ++i) brush->Resize(0), widths.push_back(brush->Width);
    for (int i = 0; i < 9; ++i) brush->Resize(1), widths.push_back(brush->Width);
    for (int grow : {0, 1, 0, 0, 1}) brush->Resize(grow), widths.push_back(brush->Width);
    EXPECT_EQ(widths, (std::vector<int32_t>{0,  0,  0,  0,  0,  0,  0,  0,  4,  8,  12,
                                            16, 20, 24, 32, 32, 32, 28, 32, 28, 24, 32}));
    EXPECT_EQ(brush->Depth, brush->Width);
    EXPECT_EQ(brush->U_Step, 1.0f / 31);
    EXPECT_EQ(brush->V_Step, 1.0f / 31);
    // The numeric-pad keys reach Resize through the frame step, once per press.
    Place(500, 500);
    // The frame step acts on the pressed bits and clears them, so a key that stays held does not
    // resize again in the second step.
    Mouse_Pressed = MOUSE_GROW_BIT;
    Mouse_Held = MOUSE_GROW_BIT;
    Step();
    Step();
    EXPECT_EQ(brush->Width, 32);
    // Shrinking would show as 28, so a width still at 32 means the grow bit was taken.
    Mouse_Pressed = MOUSE_SHRINK_BIT | MOUSE_GROW_BIT;  // grow wins
    Step();
    EXPECT_EQ(brush->Width, 32);
    Mouse_Pressed = MOUSE_SHRINK_BIT;
    Step();
    EXPECT_EQ(brush->Width, 28);
    EXPECT_EQ(brush->U_Step, 1.0f / 27);
    // The points are 2 units apart with both edges included, so a side has 28 / 2 + 1 = 15.
    EXPECT_EQ(brush->Grid().Points(), 15 * 15);
    EXPECT_EQ(Mouse_Pressed, 0u);
}

TEST_F(Brush_Framework_Test, The_Footprint_Is_A_White_Wire_Grid_On_The_Ground) {
    Brush* brush = terrain_view->Current_Brush;
    // Level 4 puts a vertex every 2 units, so each footprint point has its own and the height set
    // below shows at the middle point alone.
    Level_At(100, 100, 4);
    Place(100, 100);
    // Set after the brush is placed, so the 12.5 expected in the triangles shows that heights are
    // read when drawing.
    terrain->Set_Height_At(100, 100, 12.5f);
    brush->Draw(brush->Get_Matrix(), Recording());
    std::vector<test_support::Recorded_Polygon> grid;
    // The draw also hands over the cursor model's polygons; the render flags tell the footprint's
    // triangles apart.
    for (const auto& polygon : Recording()->Polygons)
        if (polygon.Render_Flags == BRUSH_FOOTPRINT_FLAGS) grid.push_back(polygon);
    ASSERT_EQ(grid.size(), 8u) << "two triangles for each of the four cells";
    for (const auto& triangle : grid) {
        EXPECT_EQ(triangle.Material_Used, brush->Footprint_Material);
        EXPECT_EQ(triangle.Kind, 0);
        EXPECT_EQ(triangle.Group, 1);
        ASSERT_EQ(triangle.Vertices.size(), 3u);
        for (const Vertex_40& v : triangle.Vertices) {
            EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
            EXPECT_EQ(v.specular, 0u);
        }
    }
    // The first cell's triangles: (row 1, column 0), (1, 1), (0, 1), then (1, 0), (0, 1),
    // (0, 0); in camera space the view 30 units over (100, 100) sees world (x, y, z) at
    // (x - 100, 100 - z, y - 30).
    auto expect_at = [](const Vertex_40& v, float x, float y, float z, float u, float w) {
        // For example, the raised middle point (100, 12.5, 100) is seen at (0, 0, -17.5), and the
        // ground point (98, 10, 100) at (-2, 0, -20).
        EXPECT_NEAR(v.x, x - 100, 1e-4);
        EXPECT_NEAR(v.y, 100 - z, 1e-4);
        EXPECT_NEAR(v.z, y - 30, 1e-4);
        EXPECT_FLOAT_EQ(v.uv[0], u);
        EXPECT_FLOAT_EQ(v.uv[1], w);
    };
    // The texture step at width 4 is 1 / (4 - 1), so a vertex one column or row in from the first
    // has the coordinate 1/3.
    const float third = 1.0f / 3;
    expect_at(grid[0].Vertices[0], 98, 10, 100, 0, third);
    expect_at(grid[0].Vertices[1], 100, 12.5f, 100, third, third);
    expect_at(grid[0].Vertices[2], 100, 10, 98, third, 0);
    expect_at(grid[1].Vertices[0], 98, 10, 100, 0, third);
    expect_at(grid[1].Vertices[2], 98, 10, 98, 0, 0);
}

}  // namespace
