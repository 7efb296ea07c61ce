/*
 * Turns mouse clicks, held keys and dialog commands into edits of one path's markers and curves.
 * Handle_Input drives each frame: clicks go to Apply or Place_Path_At_Brush, then one key command
 * runs, then the preview advances if it is running. Selections are bare list nodes, so the methods
 * pass them through Live before using them, while the laying point, path, current curve, handle
 * and preview objects are held by reference. Show_Dialogs must succeed before Open_Dialog arms the
 * brush, and Dialog_Closed disarms it.
 */
#include "Landshaper/path_brush.h"

#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/curve_tool.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/editor_view.h"
#include "Landshaper/main_window.h"
#include "Landshaper/world_path.h"
#include "objects/smoke_trail.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "render/camera.h"
#include "render/curve_segment.h"
#include "render/d3d_view.h"
#include "util/key_state.h"
#include "util/linked_list.h"

Path_Brush* Path_Dialog_Brush = nullptr;
World_Path* Path_List_Current = nullptr;
// Show_Dialogs reads this after the modal dialog returns and sets it back to 0, so that one cancel
// does not count for the next opening.
int32_t Path_List_Cancelled = 0;

namespace {

// Pi / 180, as angles here are in radians; 90 steps make about 1.5708, a quarter turn.
constexpr double ONE_DEGREE = 0.01745329;
// One curve of the preview takes 20 frames.
constexpr double PREVIEW_STEP = 0.05;

// The keys of the per-frame commands, in the order they are looked at: each moves the path or
// the selected marker one unit along the camera's x or z or vertically (axis 0, 2 or 1), or
// turns the path one degree about a world axis, in the direction of its sign.
enum class Key_Action { Move_Path, Move_Selected, Rotate };
struct Path_Key_Command {
    uint8_t key;
    Key_Action action;
    // Index into the three-element step that Key_Commands builds: 0 is x, 1 is vertical, 2 is z.
    int axis;
    // For a move this is the step itself; for a turn it multiplies the angle and the axis stays
    // positive.
    double sign;
};
// The order is a priority: Key_Commands stops at the first key that is down, so with J and A both
// held the path moves and does not turn.
constexpr Path_Key_Command PATH_KEYS[] = {
    {'J', Key_Action::Move_Path, 0, 1},
    {'L', Key_Action::Move_Path, 0, -1},
    {'U', Key_Action::Move_Path, 1, 1},
    {'H', Key_Action::Move_Path, 1, -1},
    {'K', Key_Action::Move_Path, 2, 1},
    {'I', Key_Action::Move_Path, 2, -1},
    {VK_NUMPAD4, Key_Action::Move_Selected, 0, 1},
    {VK_NUMPAD6, Key_Action::Move_Selected, 0, -1},
    {VK_NUMPAD7, Key_Action::Move_Selected, 1, 1},
    {VK_NUMPAD1, Key_Action::Move_Selected, 1, -1},
    {VK_NUMPAD2, Key_Action::Move_Selected, 2, 1},
    {VK_NUMPAD8, Key_Action::Move_Selected, 2, -1},
    {'A', Key_Action::Rotate, 0, 1},
    {'D', Key_Action::Rotate, 0, -1},
    {'W', Key_Action::Rotate, 1, 1},
    {'S', Key_Action::Rotate, 1, -1},
    {'Q', Key_Action::Rotate, 2, 1},
    {'E', Key_Action::Rotate, 2, -1},
};

Vector_3D Plus(const Vector_3D& a, const Vector_3D& b) {
    return Vector_3D(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vector_3D Brush_Position(const Brush* brush) {
    // Row 3 of the 4x3 matrix is the translation.
    const double* at = brush->Matrix.m[3];
    return Vector_3D(at[0], at[1], at[2]);
}

// The node before node in the list (null for the head or a node not in it).
List_Node* Node_Before(const Linked_List& list, const List_Node* node) {
    // Compares Next pointers, so a null node would match the last one in the list; the caller
    // passes a node it has found to be live.
    for (List_Node* walk = list.Head; walk; walk = walk->Next)
        if (walk->Next == node) return walk;
    return nullptr;
}

// The matrix turned by the angle about the axis through the pivot.
void Turn_About(Scene_Object* object, const Vector_3D& pivot, double angle, const Vector_3D& axis) {
    Matrix_4x3 to_pivot, turn, back;
    to_pivot.m[3][0] = -pivot.x, to_pivot.m[3][1] = -pivot.y, to_pivot.m[3][2] = -pivot.z;
    turn.Set_Axis_Angle(angle, axis);
    back.m[3][0] = pivot.x, back.m[3][1] = pivot.y, back.m[3][2] = pivot.z;
    Matrix_Multiply(object->Matrix, object->Matrix, to_pivot);
    Matrix_Multiply(object->Matrix, object->Matrix, turn);
    Matrix_Multiply(object->Matrix, object->Matrix, back);
    Place_At(object, Translation_Of(object));
}

// The trail stands at the point, facing along z with y up.
void Put_Trail_At(Smoke_Trail* trail, const Vector_3D& point) {
    trail->Matrix.Set_Frame(point, Vector_3D(0, 1, 0), Vector_3D(0, 0, 1));
}

}  // namespace

Path_Brush::Path_Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth,
                       float value, Linked_List* draw_list, Linked_List* placed_list,
                       Linked_List* path_list)
    : Brush(model_file_name, terrain, width, depth, value, 1),
      Draw_List(draw_list),
      Placed_List(placed_list),
      Path_List(path_list) {}

Path_Brush::~Path_Brush() {
    Release_Reference(Laying_Point);
    Release_Reference(Path);
    // Without this the dialog procedures could still reach the destroyed brush through the global.
    if (Path_Dialog_Brush == this) Path_Dialog_Brush = nullptr;
    Clear_Selection();
    Clear_Pair();
    Release_Reference(Current_Curve);
    Release_Reference(Handle);
    Release_Reference(Preview_Trail);
    Release_Reference(Preview_Curve);
}

// Compares addresses along the path's list and does not read the node passed in, so a selection
// whose node has been removed can still be tested. No path means no live node.
List_Node* Path_Brush::Live(List_Node* node) const {
    if (!node || !Path) return nullptr;
    for (List_Node* walk = Path->Markers.Head; walk; walk = walk->Next)
        if (walk == node) return node;
    return nullptr;
}

Control_Point_Marker* Path_Brush::Selected_Marker() const {
    List_Node* node = Live(Selected_Point);
    return node ? Marker_At(node) : nullptr;
}

Control_Point_Marker* Path_Brush::Pair_First_Marker() const {
    List_Node* node = Live(Pair_First);
    return node ? Marker_At(node) : nullptr;
}

Control_Point_Marker* Path_Brush::Pair_Second_Marker() const {
    List_Node* node = Live(Pair_Second);
    return node ? Marker_At(node) : nullptr;
}

// In curve mode this is null until Select_Next_Handle has picked a handle, even if a point is
// selected; callers have to test it.
Control_Point_Marker* Path_Brush::Working_Marker() const {
    return Curve_Mode ? Handle : Selected_Marker();
}

void Path_Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    Brush_Cursor::Handle_Input(key_mask, terrain, camera);
    // The Alt click is tested before the plain one, which would otherwise take it and lay a point.
    // Each branch clears its button bit so that a held button does not act again on the next
    // frame.
    if ((Mouse_Held & MOUSE_LEFT_BIT) && Key_Down_In_Snapshot(VK_MENU)) {
        Place_Path_At_Brush();
        Mouse_Held &= ~MOUSE_LEFT_BIT;
    } else if (Mouse_Held & MOUSE_LEFT_BIT) {
        Apply(1);
        Mouse_Held &= ~MOUSE_LEFT_BIT;
    } else if (Mouse_Held & MOUSE_RIGHT_BIT) {
        Apply(0);
        Mouse_Held &= ~MOUSE_RIGHT_BIT;
    }
    Resize_On_Press();
    // The markers being worked on are told every frame: the pair and the handle in curve mode,
    // else the selected point. Those may be null, for instance when a point has left the path.
    if (Curve_Mode) {
        for (Control_Point_Marker* marker : {Pair_First_Marker(), Pair_Second_Marker(), Handle})
            if (marker) marker->On_Collide(nullptr);
    } else if (Control_Point_Marker* marker = Selected_Marker()) {
        marker->On_Collide(nullptr);
    }
    Key_Commands(camera);
    if (Preview_Running) Step_Preview();
    Follow_Mouse(terrain, camera, BRUSH_MOUSE_ON_GROUND);
    Compute_Footprint();
    Mouse_Pressed = 0;
}

void Path_Brush::Open_Dialog(HWND parent) {
    if (Show_Dialogs(nullptr, parent) == 1) Armed = 1;
}

void Path_Brush::Apply(int mode) {
    if (!Armed || !Path) return;
    if (mode == 1) {
        // The order matters: New_Laying_Point releases whatever is still being laid, so the old
        // point has to go to the path first. After three clicks the path has gained two points and
        // the third is still being laid.
        Commit_Laying_Point();
        New_Laying_Point();
    } else {
        Drop_Laying_Point();
    }
}

void Path_Brush::Resize(int grow) {
    if (!Laying_Point) return;
    Vector_3D at = Translation_Of(Laying_Point);
    at.y += grow ? 1 : -1;
    Place_At(Laying_Point, at);
}

int Path_Brush::Show_Dialogs(void*, HWND parent) {
    // Set before the modal dialog runs, because its procedure finds the brush through this global.
    Path_Dialog_Brush = this;
    Dialog_Box_Param(IDD_PATH_LIST, parent, Path_List_Dialog, 0);
    if (Path_List_Cancelled) {
        Path_Dialog_Brush = nullptr;
        Path_List_Cancelled = 0;
        return 0;
    }
    // One modeless dialog at a time: the flag is set here and cleared in Dialog_Closed, so a close
    // that skipped that call would block later openings.
    if (Modeless_Dialog_Open || (Path_Dialog_Brush && Path_Dialog_Brush != this)) return 0;
    Modeless_Dialog_Open = 1;
    Dialog_Window = Create_Dialog_Param(IDD_PATH, parent, Path_Dialog, 0);
    Update_Window(Dialog_Window);
    Show_Window(Dialog_Window, SW_SHOW);
    Key_Down_Hook = Path_Brush_Key_Hook;
    return 1;
}

// Undoes what Show_Dialogs and Open_Dialog set up. It destroys no window and keeps the path and
// the selections; with Armed at 0 Apply ignores further clicks.
void Path_Brush::Dialog_Closed() {
    Armed = 0;
    Modeless_Dialog_Open = 0;
    Key_Down_Hook = nullptr;
    if (Path_Dialog_Brush == this) Path_Dialog_Brush = nullptr;
    Dialog_Window = nullptr;
}

void Path_Brush::Commit_Laying_Point() {
    if (!Path || !Laying_Point) return;
    Path->Add_Marker(Laying_Point);  // the brush's reference passes to the path
    // Cleared without a release, since the reference now belongs to the path.
    Laying_Point = nullptr;
}

// The new marker is drawn at once but is not a point of the path until Commit_Laying_Point adds
// it. The brush and the draw list each hold a reference.
void Path_Brush::New_Laying_Point() {
    Release_Reference(Laying_Point);
    if (!Path) return;
    Laying_Point = Make_Marker(LAYING_POINT_NAME, Path->Get_Marker_Tree(), Brush_Position(this));
    Append_With_Reference(Draw_List, Laying_Point);
}

void Path_Brush::Drop_Laying_Point() {
    // The draw list has its own reference, so releasing the brush's would not take the marker out
    // of view; it is deactivated while the pointer is still good.
    if (Laying_Point) Laying_Point->Deactivate();
    Release_Reference(Laying_Point);
}

void Path_Brush::Set_Path(World_Path* path) {
    Release_Reference(Path);
    Path = path;
    Clear_Selection();
    Clear_Pair();
    // This node belongs to the old path's list. A preview under way finishes its current curve,
    // which it holds by reference, and then ends because there is no point to go on from.
    Preview_Point = nullptr;
}

void Path_Brush::Set_Curve_Mode(int32_t mode) {
    if (Current_Curve) {
        if (mode == 0) Current_Curve->Hide_Inner_Markers();
        else if (mode == 1) Current_Curve->Show_Inner_Markers();
    }
    Curve_Mode = mode;
}

void Path_Brush::Clear_Selection() { Selected_Point = nullptr; }

void Path_Brush::Clear_Pair() { Pair_First = Pair_Second = nullptr; }

void Path_Brush::Place_Path_At_Brush() {
    if (!Path) return;
    // The anchor is first put on the first point, so the move below is measured from there and
    // keeps that point's height. With the first point at (10, 5, 10) and the brush at x 30, z 40
    // it goes to (30, 5, 40).
    Path->Anchor_To_First();
    Path->Move_To(Vector_3D(Matrix.m[3][0], Path->Get_Anchor().y, Matrix.m[3][2]));
}

void Path_Brush::Select_Next_Point() {
    List_Node* selected = Live(Selected_Point);
    // Wraps to the first point after the last one, and also starts there when nothing is selected
    // or the selected point is gone.
    Selected_Point = selected && selected->Next ? selected->Next
                     : Path                     ? Path->Markers.Head
                                                : nullptr;
}

// Pairs overlap by one point: with points A, B, C the calls give AB, BC and then AB again. A
// missing or dead half of the pair restarts at the head, and a path with a single point leaves the
// second half null and no current curve.
void Path_Brush::Select_Next_Pair() {
    List_Node* first = Live(Pair_First);
    List_Node* second = Live(Pair_Second);
    if (first && second) {
        first = second;
        second = second->Next;
    }
    if (!first || !second) {
        first = Path ? Path->Markers.Head : nullptr;
        second = first ? first->Next : nullptr;
    }
    Pair_First = first;
    Pair_Second = second;
    Release_Reference(Handle);
    // The handle belonged to the former curve; -1 makes the next Select_Next_Handle start at 0.
    Handle_Index = -1;
    // Hidden before the release, while the curve can still be reached.
    if (Current_Curve) Current_Curve->Hide_Inner_Markers();
    Release_Reference(Current_Curve);
    if (first && second) {
        Current_Curve = Path->Find_Curve(Marker_At(first), Marker_At(second), true);
        if (Current_Curve) {
            Current_Curve->Add_Ref();
            Current_Curve->Show_Inner_Markers();
        }
    }
}

void Path_Brush::Select_Next_Handle() {
    if (!Current_Curve) return;
    // Counts through all the curve's markers, the two end points included: with four markers the
    // index runs 0, 1, 2, 3 and back to 0.
    if (++Handle_Index >= Current_Curve->Get_Count()) Handle_Index = 0;
    Release_Reference(Handle);
    Handle = Current_Curve->Get_Marker(Handle_Index);
    if (Handle) Handle->Add_Ref();
}

void Path_Brush::Make_Curve() {
    if (!Path || Path->Get_Curve_Type() != PATH_CURVE_BEZIER) return;
    Control_Point_Marker* first = Pair_First_Marker();
    Control_Point_Marker* second = Pair_Second_Marker();
    // A pair that already has a curve is left alone, so pressing the command twice does not stack
    // two curves on it.
    if (!first || !second || Path->Find_Curve(first, second, true)) return;
    auto* curve = new Curve_Tool("curve");
    curve->Set_Marker_Mesh(CONTROL_POINT_MESH);
    first->Add_Ref();
    second->Add_Ref();
    curve->Attach(first, second);
    // From 1 to the last but one: the end markers are points of the path, which this brush adds to
    // the draw list when it makes them.
    for (int i = 1; i < curve->Get_Count() - 1; ++i)
        Append_With_Reference(Draw_List, curve->Get_Marker(i));
    Path->Set_Continuity_Kind(PATH_CONTINUITY_KIND);
    Release_Reference(Current_Curve);
    Current_Curve = curve;  // the creation reference
    // A second reference, for the path; the creation reference stays with Current_Curve, so each
    // can let go of the curve by itself.
    curve->Add_Ref();
    Path->Add_Curve(curve);
}

// The selection stays on the old point, so repeated inserts come out in reverse: after A,
// inserting X and then Y gives A, Y, X. The marker is put into the list directly, which is why
// Point_Count is raised by hand.
void Path_Brush::Insert_Control_Point() {
    List_Node* selected = Live(Selected_Point);
    if (!selected) return;
    auto* marker = Make_Marker(INSERTED_POINT_NAME, Path->Get_Marker_Tree(), Brush_Position(this));
    List_Insert_After(&Path->Markers, selected, marker);  // the creation reference
    ++Path->Point_Count;
    Append_With_Reference(Draw_List, marker);
}

void Path_Brush::Delete_Selected_Point() {
    List_Node* selected = Live(Selected_Point);
    if (!selected) return;
    Control_Point_Marker* marker = Marker_At(selected);
    // The neighbour and the pair tests are taken before the removal, because afterwards the node
    // is no longer in the list and Live would give null for it.
    List_Node* before = Node_Before(Path->Markers, selected);
    const bool was_first = selected == Live(Pair_First), was_second = selected == Live(Pair_Second);
    marker->Deactivate();
    Remove_With_Reference(Draw_List, marker);
    Path->Markers.Remove(marker);
    --Path->Point_Count;
    // The reference the marker list held; it comes last because the calls above still use the
    // marker.
    marker->Release();
    Selected_Point = before;
    // Steps the second half back so that the next pair closes the gap: with points A, B, C, D and
    // the pair BC, deleting C leaves B twice, and Select_Next_Pair then gives BD. Losing the first
    // half clears the pair, and selection restarts at the head.
    if (was_second) Pair_Second = before;
    if (was_first) Clear_Pair();
}

void Path_Brush::Move_Path(double dx, double dy, double dz, const Camera* camera) {
    if (!Path) return;
    // Just the horizontal part is turned to the camera's directions; dy is added to the world
    // height as it is.
    const Vector_3D s = World_Step(camera, dx, dz);
    const Vector_3D& anchor = Path->Get_Anchor();
    Path->Move_To(Vector_3D(anchor.x + s.x, anchor.y + dy, anchor.z + s.z));
}

void Path_Brush::Move_Selected(double dx, double dy, double dz, const Camera* camera) {
    Control_Point_Marker* marker = Working_Marker();
    if (!marker || !Path) return;
    const Vector_3D s = World_Step(camera, dx, dz);
    const Vector_3D at = Plus(Translation_Of(marker), Vector_3D(s.x, dy, s.z));
    Place_At(marker, at);
    // The anchor follows the first point, since Move_Path computes its target from the anchor.
    if (Path->Markers.Head && Marker_At(Path->Markers.Head) == marker) Path->Set_Anchor(at);
    if (Curve_Mode) {
        if (Current_Curve) Current_Curve->Update_Segment();
    } else {
        // In point mode the marker is given as both ends to look for a curve that uses it; a point
        // without a curve needs no further update.
        Curve_Tool* curve = Path->Find_Curve(marker, marker, false);
        if (!curve) return;
        curve->Update_Segment();
    }
    Path->Sync_All_Curves();
}

void Path_Brush::Rotate_Path(double angle, double axis_x, double axis_y, double axis_z) {
    Control_Point_Marker* pivot = Working_Marker();
    if (!pivot || !Path) return;
    const Vector_3D centre = Translation_Of(pivot), axis(axis_x, axis_y, axis_z);
    for (const List_Node* node = Path->Markers.Head; node; node = node->Next)
        if (Marker_At(node) != pivot) Turn_About(Marker_At(node), centre, angle, axis);
    for (const List_Node* node = Path->Curves.Head; node; node = node->Next) {
        Curve_Tool* curve = Curve_At(node);
        // Inner markers only: the ends are path points and were turned by the loop above, so a
        // second pass would turn them by twice the angle.
        for (int i = 1; i < curve->Get_Count() - 1; ++i) {
            Control_Point_Marker* inner = curve->Get_Marker(i);
            if (inner && inner != pivot) Turn_About(inner, centre, angle, axis);
        }
        curve->Update_Segment();
    }
}

void Path_Brush::Key_Commands(const Camera* camera) {
    for (const Path_Key_Command& entry : PATH_KEYS) {
        if (!Key_Down_In_Snapshot(entry.key)) continue;
        double along[3] = {0, 0, 0};
        along[entry.axis] = entry.sign;
        switch (entry.action) {
        case Key_Action::Move_Path: Move_Path(along[0], along[1], along[2], camera); break;
        case Key_Action::Move_Selected: Move_Selected(along[0], along[1], along[2], camera); break;
        case Key_Action::Rotate:
            // The sign goes into the angle, so D, with axis 0 and sign -1, turns by -0.01745329
            // about (1, 0, 0).
            along[entry.axis] = 1;
            Rotate_Path(entry.sign * ONE_DEGREE, along[0], along[1], along[2]);
            break;
        }
        return;
    }
}

void Path_Brush::Stop_Preview_Trail() {
    if (Preview_Trail) Preview_Trail->Deactivate();
    Release_Reference(Preview_Trail);
    Preview_Running = 0;
}

bool Path_Brush::Preview_From(List_Node* node) {
    // Points that start no curve are skipped, so the preview jumps over gaps. When nothing is
    // found the preview's curve, point and parameter are left as they were.
    for (; node; node = node->Next) {
        Curve_Tool* curve = Path->Find_Curve(Marker_At(node), nullptr, false);
        if (!curve) continue;
        Release_Reference(Preview_Curve);
        Preview_Curve = curve;
        Preview_Curve->Add_Ref();
        Preview_Point = node;
        Preview_Parameter = 0;
        return true;
    }
    return false;
}

void Path_Brush::Start_Preview() {
    // A restart drops the old trail first, so there is one preview trail at most.
    Stop_Preview_Trail();
    const Smoke_Params look = Default_Smoke_Params();
    Preview_Trail = new Smoke_Trail(look, look);
    if (!Path || !Preview_From(Path->Markers.Head)) return;
    Put_Trail_At(Preview_Trail, Preview_Curve->Get_Segment()->Evaluate(0));
    Preview_Trail->Update(0);
    Append_With_Reference(Draw_List, Preview_Trail);
    Preview_Running = 1;
}

void Path_Brush::Step_Preview() {
    if (!Path || !Preview_Trail || !Preview_Curve) return;
    // Tested before the step, so the curve's end is reached: 0.95 still advances to about 1. The
    // call after that picks the next curve at parameter 0 without moving the trail, which goes on
    // from 0.05 one call later.
    if (Preview_Parameter < 1) {
        Preview_Parameter += PREVIEW_STEP;
        Put_Trail_At(Preview_Trail, Preview_Curve->Get_Segment()->Evaluate(Preview_Parameter));
        return;
    }
    List_Node* point = Live(Preview_Point);
    // If the current point was deleted meanwhile, Live gives null and the preview ends instead of
    // following a dead node.
    if (point && Preview_From(point->Next)) return;
    // The static_cast is unchecked, so Main_Camera has to be a D3D_View whenever it is set.
    if (Main_Camera)
        Preview_Trail->Draw(Preview_Trail->Get_Matrix(), static_cast<D3D_View*>(Main_Camera));
    Release_Reference(Preview_Curve);
    Preview_Running = 0;
}
