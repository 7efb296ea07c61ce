/*
 * Checks paths of control points and the curves between them: building, finding and dropping
 * curves, moving a path, copying it, and saving and loading its point file. Tests make a path from
 * a list of positions, act on it and read the positions back from its marker list. Paths, curves
 * and markers are reference counted, so a test adds a reference to whatever it must still look at
 * after the path has dropped it, and releases what it made at the end. Main_Configuration has to
 * be set up before a path is made or read.
 */
#include "Landshaper/world_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Landshaper/configuration.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/curve_tool.h"
#include "render/curve_segment.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

using test_support::Scripted_Ui;
using test_support::Temp_Dir;

// The array has room for the closing zero, so a text of 3 characters takes 4 bytes. It is made
// with new[], and the callers here hand it to Main_Configuration and keep no pointer to it.
char* Copy_Text(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

class World_Path_Test : public ::testing::Test {
protected:
    // Object files are read from the source tree's samples, while path files go to the temporary
    // folder. Saving a path in a test therefore writes nothing into the source tree.
    void SetUp() override {
        Main_Configuration = new Configuration("lndshapr.cfg");
        Main_Configuration->Objects_Directory =
            Copy_Text(std::string(LS_SOURCE_DIR) + "/samples/objects/");
        Main_Configuration->Ascii_Directory = Copy_Text(dir.path().string() + "/");
    }
    // The pointer is global, so it is cleared after the release and does not dangle between tests.
    void TearDown() override {
        Main_Configuration->Release();
        Main_Configuration = nullptr;
    }

    // A path of markers at the points (the path holds them).
    World_Path* Path_Of(const std::vector<Vector_3D>& points, const char* name = "route.pth") {
        // The caller gets the path with the reference it was created with, and ends its test with
        // Release.
        auto* path = new World_Path(name);
        for (const Vector_3D& p : points) path->Add_Marker(Make_Marker("point", nullptr, p));
        return path;
    }

    // Reads the markers in list order, which is the order in which the points were added.
    static std::vector<Vector_3D> Positions(World_Path* path) {
        std::vector<Vector_3D> out;
        for (const List_Node* node = path->Get_Markers()->Head; node; node = node->Next)
            out.push_back(Translation_Of(Marker_At(node)));
        return out;
    }

    static int Curve_Count(World_Path* path) {
        int count = 0;
        for (const List_Node* node = path->Get_Curves()->Head; node; node = node->Next) ++count;
        return count;
    }

    Scripted_Ui ui;
    Temp_Dir dir;
};

// Compares each coordinate with a small tolerance, because the points have been through sums that
// need not be exact in floating point.
void Expect_Near(const Vector_3D& a, const Vector_3D& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
}

TEST_F(World_Path_Test, Builds_One_Curve_Per_Pair_Linked_With_Kind_Two) {
    World_Path* single = Path_Of({{0, 0, 0}});
    // One point has no neighbour, so no curve is made. The null list means that the caller does
    // not want the inner markers.
    single->Build_Curves(nullptr);
    EXPECT_EQ(Curve_Count(single), 0);
    single->Release();

    // Four points make three neighbouring pairs, hence three curves. Each has two inner markers,
    // which gives the 6 counted below.
    World_Path* path = Path_Of({{0, 0, 0}, {30, 0, 0}, {30, 0, 30}, {0, 0, 60}});
    Linked_List draggable;
    path->Build_Curves(&draggable);
    ASSERT_EQ(Curve_Count(path), 3);
    int inner = 0;
    // First and Next give the address of the item's slot, not the item itself, so the slot is read
    // once more to reach the marker.
    for (void** slot = draggable.First(); slot; slot = draggable.Next()) {
        auto* marker = static_cast<Control_Point_Marker*>(*slot);
        EXPECT_EQ(marker->Visible, 0);
        ++inner;
    }
    EXPECT_EQ(inner, 6);
    std::vector<Curve_Tool*> curves;
    for (const List_Node* node = path->Get_Curves()->Head; node; node = node->Next)
        curves.push_back(Curve_At(node));
    // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap to a huge number
    // if the list were empty.
    for (size_t i = 0; i + 1 < curves.size(); ++i) {
        EXPECT_EQ(curves[i]->Next_Tool, curves[i + 1]);
        EXPECT_EQ(curves[i + 1]->Previous_Tool, curves[i]);
        EXPECT_EQ(curves[i]->Get_Segment()->Next, curves[i + 1]->Get_Segment());
        EXPECT_EQ(curves[i]->Get_Segment()->Next_Kind, CONTINUITY_FIRST_DERIVATIVE);
        // The first handle of the next curve mirrors the last handle of this one.
        const Vector_3D* a = curves[i]->Get_Segment()->Points;
        const Vector_3D* b = curves[i + 1]->Get_Segment()->Points;
        // Equal difference vectors on both sides of the joint mean that direction and speed agree
        // there, which is what first-derivative continuity asks of two cubic curves.
        Expect_Near(Vector_Subtract(b[1], b[0]), Vector_Subtract(a[3], a[2]));
        // The inner markers stand on the segment's points.
        Expect_Near(Translation_Of(curves[i + 1]->Get_Marker(1)), b[1]);
    }
    // The draggable list holds references of its own, so they are given back here as well as
    // through the path.
    for (void** slot = draggable.First(); slot; slot = draggable.Next())
        static_cast<Control_Point_Marker*>(*slot)->Release();
    path->Release();
}

TEST_F(World_Path_Test, A_Curve_Between_The_Same_Markers_Is_Dropped) {
    World_Path* path = Path_Of({{0, 0, 0}, {10, 0, 0}});
    path->Build_Curves(nullptr);
    ASSERT_EQ(Curve_Count(path), 1);
    Curve_Tool* existing = Curve_At(path->Get_Curves()->Head);
    auto* again = new Curve_Tool("curve");
    // The second curve will hold the same two markers, so each gets a reference for it before
    // Attach. Otherwise releasing both curves would release the markers once too often.
    existing->First_Marker()->Add_Ref();
    existing->Last_Marker()->Add_Ref();
    again->Attach(existing->First_Marker(), existing->Last_Marker());
    // Add_Curve gives up the curve it rejects. This reference keeps it alive, so its count can be
    // read as 1 afterwards.
    again->Add_Ref();
    path->Add_Curve(again);
    EXPECT_EQ(Curve_Count(path), 1);
    EXPECT_EQ(Curve_At(path->Get_Curves()->Head), existing);
    EXPECT_EQ(again->Get_Ref(), 1u);
    again->Release();
    path->Release();
}

TEST_F(World_Path_Test, Find_Curve_Matches_Either_End_Unless_Both_Are_Asked) {
    World_Path* path = Path_Of({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    path->Build_Curves(nullptr);
    Curve_Tool* second = Curve_At(path->Get_Curves()->Head->Next);
    Control_Point_Marker* last = second->Last_Marker();
    // last ends the second curve and no other. With false that one match is enough; with true the
    // null first marker must match too, so nothing is found.
    EXPECT_EQ(path->Find_Curve(nullptr, last, false), second);
    EXPECT_EQ(path->Find_Curve(nullptr, last, true), nullptr);
    EXPECT_EQ(path->Find_Curve(second->First_Marker(), last, true), second);
    path->Release();
}

TEST_F(World_Path_Test, Save_Writes_The_Points_Relative_To_The_First) {
    World_Path* path = Path_Of({{10, 0, 5}, {12, 0, 5}, {12, 3, 5}});
    ASSERT_EQ(path->Save(), 1);
    // The first line is the number of points, and the first point is subtracted from all of them:
    // (12, 3, 5) less (10, 0, 5) gives (2, 3, 0).
    EXPECT_EQ(dir.read("route.pth"),
              "3\n0.000000,0.000000,0.000000\n2.000000,0.000000,0.000000\n"
              "2.000000,3.000000,0.000000\n");
    path->Release();

    auto* loaded = new World_Path("route.pth");
    ASSERT_EQ(loaded->Load(), 1);
    EXPECT_EQ(loaded->Get_Point_Count(), 3);
    // The loaded points are relative, so the anchor is put at zero before the move. Move_To shifts
    // by the distance from anchor to target, here (10, 0, 5), which restores the saved positions.
    loaded->Set_Anchor(Vector_3D());
    loaded->Move_To(Vector_3D(10, 0, 5));
    std::vector<Vector_3D> back = Positions(loaded);
    ASSERT_EQ(back.size(), 3u);
    Expect_Near(back[0], {10, 0, 5});
    Expect_Near(back[1], {12, 0, 5});
    Expect_Near(back[2], {12, 3, 5});
    loaded->Release();
}

TEST_F(World_Path_Test, Load_Of_A_Damaged_File_Keeps_What_It_Read) {
    struct Case {
        const char* text;
        int result;
        size_t points;
    } cases[] = {
        {"3\n0,0,0\n1,0,0\n", 0, 2},        // ends early
        {"5\n0,0,0\nleft\n2,0,0\n", 0, 1},  // not three numbers
        {"2147483647\n1,2,3\n", 0, 1},      // a count the file does not hold
        {"-4\n1,2,3\n", 1, 0},              // nothing to read
        {"", 0, 0},                         // no count
    };
    // The point count must follow what was really read, not the number at the top of the file. A
    // huge count has to end with the data, and a negative one counts as a successful read of no
    // points.
    for (const Case& c : cases) {
        dir.write("bad.pth", c.text);
        auto* path = new World_Path("bad.pth");
        EXPECT_EQ(path->Load(), c.result) << c.text;
        EXPECT_EQ(Positions(path).size(), c.points) << c.text;
        EXPECT_EQ(path->Get_Point_Count(), static_cast<int32_t>(c.points)) << c.text;
        path->Release();
    }
    auto* missing = new World_Path("none.pth");
    EXPECT_EQ(missing->Load(), 0);
    missing->Release();
}

TEST_F(World_Path_Test, Hidden_Inner_Markers_Move_With_The_Path_And_Go_With_Its_Curves) {
    World_Path* path = Path_Of({{0, 0, 0}, {9, 0, 0}});
    path->Build_Curves(nullptr);
    Curve_Tool* curve = Curve_At(path->Get_Curves()->Head);
    Control_Point_Marker* inner = curve->Get_Marker(1);
    // Held by the test so that the marker can still be examined after its curve is gone.
    inner->Add_Ref();
    EXPECT_EQ(inner->Visible, 0);
    // Must come before the move: it makes the first point the place from which the move is
    // measured.
    path->Anchor_To_First();
    path->Move_To(Vector_3D(100, 0, 50));
    // The inner marker stands a third of the way along the 9 units, at x 3, and moves with the
    // path to 103 although it is not in the path's own marker list.
    Expect_Near(Translation_Of(inner), {103, 0, 50});
    Expect_Near(Positions(path)[1], {109, 0, 50});
    path->Clear_Curves(1);
    EXPECT_FALSE(inner->Is_Active());
    // The count of 1 is the test's own reference: clearing the curves released theirs as well as
    // making the marker inactive.
    EXPECT_EQ(inner->Get_Ref(), 1u);
    inner->Release();
    path->Release();
}

TEST_F(World_Path_Test, Copy_Takes_The_Markers_But_Not_The_Curves) {
    World_Path* path = Path_Of({{1, 2, 3}, {4, 5, 6}});
    path->Build_Curves(nullptr);
    auto* copy = new World_Path("copy.pth", path);
    EXPECT_EQ(copy->Get_Point_Count(), 2);
    EXPECT_EQ(Curve_Count(copy), 0);
    std::vector<Vector_3D> points = Positions(copy);
    ASSERT_EQ(points.size(), 2u);
    Expect_Near(points[1], {4, 5, 6});
    // The copy has markers of its own at the same places, so moving one path cannot drag the other
    // along.
    EXPECT_NE(Marker_At(copy->Get_Markers()->Head), Marker_At(path->Get_Markers()->Head));
    path->Release();
    copy->Release();
}

}  // namespace
