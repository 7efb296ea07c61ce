/*
 * Moves a unit along a chosen path, turns it by mouse and records its poses as animation keys.
 * Show_Dialogs has an object and a path chosen if either is missing, then opens the modeless
 * frames dialog. Resize moves Parameter along the curves, keeping the curves already passed in
 * History so that it can go back, while Trackball changes only the rotation. Insert_Key stores the
 * resulting pose, Show_Key brings a stored one back, and Save_Keys writes them all as one track.
 * Drop_Animation forgets keys, object and path together, so the next opening starts with the
 * choice again.
 */
#include "Landshaper/path_animation_brush.h"

#include <cmath>

#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/configuration.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/curve_tool.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/editor_view.h"
#include "Landshaper/main_window.h"
#include "Landshaper/world_path.h"
#include "objects/unit.h"
#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "render/animation_track.h"
#include "render/camera.h"
#include "render/curve_segment.h"
#include "util/directory_cache.h"
#include "util/fileio.h"
#include "util/quaternion.h"

Path_Animation_Brush* Path_Animation_Dialog_Brush = nullptr;
// The extra element holds the terminating zero of a name of the full permitted length.
char Path_Animation_Object_Name[ANIMATION_OBJECT_NAME_LIMIT + 1] = {};
int32_t Path_Animation_Path_Index = 0;

namespace {

// The pointer's rest position, the centre of the 640 by 480 client area, and the depth of the
// trackball's sphere behind the screen, in pixels.
constexpr double TRACKBALL_CENTRE_X = 320, TRACKBALL_CENTRE_Y = 240, TRACKBALL_DEPTH = 100;
// Slightly under 1, so that rounding cannot push the sine computed in Trackball above 1, where
// asin gives NaN.
constexpr double UNIT_LENGTH = 0.9999999;
constexpr double QUARTER_TURN = 1.570796325;
// What a .x file starts with, so that the animation reader reads the file back.
constexpr const char* X_FILE_HEADER = "xof 0302txt 0032\nHeader {\n 1;\n 0;\n 1;\n}\n";

Vector_3D Scaled_To_Unit(const Vector_3D& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector has no direction and is returned as it is, which avoids dividing by zero.
    if (length == 0) return v;
    const double scale = UNIT_LENGTH / length;
    return Vector_3D(v.x * scale, v.y * scale, v.z * scale);
}

void Put_At(Scene_Object* object, const Vector_3D& p) {
    // Writes only the translation row, so the object keeps its rotation.
    object->Matrix.m[3][0] = p.x, object->Matrix.m[3][1] = p.y, object->Matrix.m[3][2] = p.z;
}

Curve_Tool* First_Curve(World_Path* path) {
    return path && path->Curves.Head ? Curve_At(path->Curves.Head) : nullptr;
}

// The curve after current in the path's list (the first when current is not in it), or null.
Curve_Tool* Next_Curve(World_Path* path, const Curve_Tool* current) {
    for (const List_Node* node = path->Curves.Head; node; node = node->Next)
        if (node->Item == current) return node->Next ? Curve_At(node->Next) : nullptr;
    return First_Curve(path);
}

}  // namespace

Path_Key& Path_Key_List::Insert_After(int32_t number, const Path_Key& key) {
    // In a list of three, number 0 puts the key at index 1, while -1 or 3 appends it. The returned
    // reference holds only until the list next changes.
    if (number >= 0 && number < Count()) return *Keys.insert(Keys.begin() + number + 1, key);
    Keys.push_back(key);
    return Keys.back();
}

const Path_Key* Path_Key_List::At(int32_t number) const {
    return number >= 0 && number < Count() ? &Keys[size_t(number)] : nullptr;
}

Curve_Tool* Curve_History::Pop() {
    if (Entries.empty()) return nullptr;
    Curve_Tool* top = Entries.back();
    Entries.pop_back();
    return top;
}

Path_Animation_Brush::Path_Animation_Brush(const char* model_file_name, Terrain* terrain,
                                           int32_t width, int32_t depth, float value,
                                           Linked_List* draw_list, Linked_List* placed_list,
                                           Linked_List* path_list)
    : Brush(model_file_name, terrain, width, depth, value, 1),
      Draw_List(draw_list),
      Placed_List(placed_list),
      Path_List(path_list) {}

Path_Animation_Brush::~Path_Animation_Brush() {
    // Gives up the brush's own reference; those held by the draw and placed lists are not touched
    // here.
    Release_Reference(Object);
    if (Path_Animation_Dialog_Brush == this) Path_Animation_Dialog_Brush = nullptr;
}

void Path_Animation_Brush::Handle_Input(uint32_t, Terrain*, Camera* camera) {
    // The base step is not called and the held bits stay set, so dragging keeps turning the unit
    // for as long as the button is down. Grow wins if both size keys are held.
    const int dx = Mouse_X - Previous_Mouse_X, dy = Mouse_Y - Previous_Mouse_Y;
    if (Mouse_Held & MOUSE_LEFT_BIT) Trackball(camera, dx, dy);
    if (Mouse_Held & MOUSE_GROW_BIT) Resize(1);
    else if (Mouse_Held & MOUSE_SHRINK_BIT) Resize(0);
}

void Path_Animation_Brush::Open_Dialog(HWND parent) {
    Armed = Show_Dialogs(nullptr, parent) == 1 ? 1 : 0;
}

// A click has nothing to place with this brush; poses are recorded through Insert_Key.
void Path_Animation_Brush::Apply(int) {}

void Path_Animation_Brush::Resize(int grow) {
    if (!Path) return;
    if (grow) {
        Parameter += Increment;
        if (Parameter >= 1) {
            // Crossing the end carries the excess over: with an increment of 0.1, 0.95 becomes
            // 0.05 on the next curve, and the same step back gives 0.95 again. At most one curve
            // is crossed per call, so Parameter stays within 0 to 1 only for increments no larger
            // than 1. On the last curve it stops at 1.
            if (Curve_Tool* next = Next_Curve(Path, Current_Curve)) {
                History.Push(Current_Curve);
                Current_Curve = next;
                Parameter -= 1;
            } else {
                Parameter = 1;
            }
        }
    } else {
        Parameter -= Increment;
        if (Parameter <= 0) {
            // The curve just left is taken from History rather than searched for. An empty history
            // means the start of the path, where Parameter stops at 0.
            if (History.Count() > 0) {
                Current_Curve = History.Pop();
                Parameter += 1;
            } else {
                Parameter = 0;
            }
        }
    }
    // Without a segment there is no point to evaluate, so unit and brush stay put although
    // Parameter has moved.
    if (!Current_Curve || !Current_Curve->Get_Segment()) return;
    const Vector_3D p = Current_Curve->Get_Segment()->Evaluate(Parameter);
    if (Object) Put_At(Object, p);
    Put_At(this, p);
}

int Path_Animation_Brush::Count_Paths() const {
    int count = 0;
    for (const List_Node* node = Path_List ? Path_List->Head : nullptr; node; node = node->Next)
        ++count;
    return count;
}

// A second frames dialog of the same brush is never opened while a tool dialog is open.
int Path_Animation_Brush::Show_Dialogs(void*, HWND parent) {
    if (Modeless_Dialog_Open) return 0;
    // Set before either dialog opens, because both are created with a parameter of 0 that says
    // nothing about the brush.
    Path_Animation_Dialog_Brush = this;
    if (!Object || !Path) {
        // The codes are 0 to go on, 1 for no paths and 2 for no object. With an empty path list
        // the chooser is not opened at all, and any other code ends without a message.
        INT_PTR chosen = Count_Paths() == 0 ? 1
                                            : Dialog_Box_Param(IDD_PATH_ANIMATION, parent,
                                                               Path_Animation_Dialog, 0);
        if (chosen == 1) Message_Box(parent, "There are no paths to load.", EDITOR_TITLE, MB_OK);
        else if (chosen == 2)
            Message_Box(parent, "There are no objects loaded.", EDITOR_TITLE, MB_OK);
        if (chosen != 0) return 0;
    }
    Modeless_Dialog_Open = 1;
    Dialog_Window =
        Create_Dialog_Param(IDD_PATH_ANIMATION_FRAMES, parent, Path_Animation_Frames_Dialog, 0);
    Update_Window(Dialog_Window);
    Show_Window(Dialog_Window, SW_SHOW);
    return 1;
}

void Path_Animation_Brush::Dialog_Closed() {
    // Keys, object and path are left alone, so by itself closing the dialog loses no work and the
    // next opening can skip the chooser.
    Armed = 0;
    Modeless_Dialog_Open = 0;
    Key_Down_Hook = nullptr;
    if (Path_Animation_Dialog_Brush == this) Path_Animation_Dialog_Brush = nullptr;
    Dialog_Window = nullptr;
}

void Path_Animation_Brush::Trackball(const Camera* camera, int dx, int dy) {
    if (!Object || !camera || (dx == 0 && dy == 0)) return;
    // Both pointer positions become unit vectors from a point 100 pixels behind the screen centre.
    // Their cross product is the turning axis and its length the sine of the angle: from (320,
    // 240) to (420, 240) the sine is about 0.707, a turn of 45 degrees about the view's y axis.
    const Vector_3D a =
        Scaled_To_Unit(Vector_3D(Previous_Mouse_X - TRACKBALL_CENTRE_X,
                                 Previous_Mouse_Y - TRACKBALL_CENTRE_Y, TRACKBALL_DEPTH));
    const Vector_3D b = Scaled_To_Unit(
        Vector_3D(Mouse_X - TRACKBALL_CENTRE_X, Mouse_Y - TRACKBALL_CENTRE_Y, TRACKBALL_DEPTH));
    const Vector_3D n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    const double length_squared = n.x * n.x + n.y * n.y + n.z * n.z;
    // Nearly parallel vectors give no usable axis. The limit is on the square, so it cuts off
    // sines below 0.00001.
    if (length_squared < 1e-10) return;
    double angle = std::asin(std::sqrt(length_squared));
    if (a.x * b.x + a.y * b.y + a.z * b.z < 0) angle += QUARTER_TURN;
    Matrix_4x3 view = camera->World_To_Camera, back, turn;
    // Only the camera's rotation is wanted, as the axis is a direction and not a place.
    view.m[3][0] = view.m[3][1] = view.m[3][2] = 0;
    view.Rigid_Inverse(back);
    turn.Set_Axis_Angle(angle, Scaled_To_Unit(n));
    Matrix_4x3& m = Object->Matrix;
    // Saved because the three products below also rotate the translation row; it is put back at
    // the end so that the unit turns where it stands.
    const Vector_3D at(m.m[3][0], m.m[3][1], m.m[3][2]);
    // The order matters: into camera axes, the turn there, then back to world axes. This makes the
    // unit follow the pointer on screen from whatever side the camera looks.
    Matrix_Multiply(m, m, view);
    Matrix_Multiply(m, m, turn);
    Matrix_Multiply(m, m, back);
    Put_At(Object, at);
}

int Path_Animation_Brush::Choose_Object_And_Path(const char* object_name, int path_index) {
    // Checked before anything is changed, so a missing name leaves the current object and path in
    // place.
    if (!object_name || !object_name[0]) return 2;
    Path = nullptr;
    int index = 0;
    // An index outside the list leaves Path null; there is then no current curve, and the unit is
    // put at the brush's own position.
    for (const List_Node* node = Path_List ? Path_List->Head : nullptr; node;
         node = node->Next, ++index)
        if (index == path_index) Path = static_cast<World_Path*>(node->Item);
    Current_Curve = First_Curve(Path);
    Set_Path_Name(Object_Directory ? Object_Directory->Directory() : "");
    Release_Reference(Object);
    Object = new Unit(object_name, 0, nullptr, 0);
    Object->Start_Animation(0, 0);
    Object->Pose_Parts(0, true);
    const Vector_3D at =
        Path ? Path->Get_Anchor() : Vector_3D(Matrix.m[3][0], Matrix.m[3][1], Matrix.m[3][2]);
    Object->Set_Rotation_Angles(0, 0, 0);
    Place_At(Object, at);
    // Each list takes its own reference, besides the one from new that Object keeps.
    // Drop_Animation undoes all three.
    Append_With_Reference(Draw_List, Object);
    Append_With_Reference(Placed_List, Object);
    Put_At(this, at);
    return 0;
}

void Path_Animation_Brush::Insert_Key() {
    if (!Object) return;
    const Matrix_4x3& m = Object->Matrix;
    Quaternion q;
    m.To_Quaternion(q);
    Path_Key key;
    key.Parameter = Parameter;
    key.X = float(m.m[3][0]), key.Y = float(m.m[3][1]), key.Z = float(m.m[3][2]);
    key.W = float(q.w), key.QX = float(q.x), key.QY = float(q.y), key.QZ = float(q.z);
    // Key_Number is the key being shown, or equals the count just after an append. With keys 0 and
    // 1 and Key_Number 0, the new key lands at index 1, the old key 1 moves to 2, and both
    // Last_Inserted and Key_Number become 1.
    Keys.Insert_After(Key_Number, key);
    Last_Inserted = Key_Number < Keys.Count() - 1 ? Key_Number + 1 : Keys.Count() - 1;
    ++Key_Number;
}

void Path_Animation_Brush::Show_Key(int step) {
    // Only the sign of step counts, with zero taken as forward, and the move is one key at a time.
    // At either end nothing happens.
    if (step < 0 ? Key_Number <= 0 : Key_Number >= Keys.Count() - 1) return;
    Key_Number += step < 0 ? -1 : 1;
    const Path_Key* key = Keys.At(Key_Number);
    if (!Object || !key) return;
    // The key restores the pose alone. Parameter and Current_Curve stay as they were, so the next
    // Resize continues from the earlier place on the path.
    Object->Matrix = Quaternion(key->W, key->QX, key->QY, key->QZ).To_Matrix();
    Put_At(Object, Vector_3D(key->X, key->Y, key->Z));
}

// Key i stands at frame i, whatever its parameter.
bool Path_Animation_Brush::Save_Keys(const char* file_name) const {
    const char* directory = Main_Configuration ? Main_Configuration->Objects_Path() : "";
    std::string target = Data_File_Target(directory, file_name);
    if (target.empty()) return false;
    Safe_File_Writer writer(target);
    if (!writer.File()) return false;
    std::vector<Animation_Rotation_Key> rotations;
    std::vector<Animation_Position_Key> positions;
    int32_t frame = 0;
    // Frames are numbered by list order: keys with parameters 0.1, 0.5 and 0.3 go to frames 0, 1
    // and 2. Rotations and positions are filled together, so both have one entry per key.
    for (const Path_Key& key : Keys.All()) {
        rotations.push_back({frame, key.W, key.QX, key.QY, key.QZ});
        positions.push_back({frame, key.X, key.Y, key.Z});
        ++frame;
    }
    auto* track = new Animation_Track(PATH_ANIMATION_TRACK_NAME, Keys.Count(), rotations.data(),
                                      Keys.Count(), positions.data(), false, 1.0f, 1.0f, 1.0f);
    Format_File(writer.File(), "%s", X_FILE_HEADER);
    track->Write_X(writer.File());
    track->Release();
    // The result is that of the commit, the last step after header and track are written; the
    // earlier exits return without reaching it.
    return writer.Commit();
}

void Path_Animation_Brush::Drop_Animation() {
    Keys.Clear();
    Last_Inserted = -1;
    Key_Number = 0;
    Parameter = 0;
    if (Object) {
        // The object leaves both lists first, while the brush's own reference still keeps it alive
        // for the two calls.
        Remove_With_Reference(Draw_List, Object);
        Remove_With_Reference(Placed_List, Object);
        Release_Reference(Object);
    }
    Current_Curve = nullptr;
    Path = nullptr;
    // History holds bare curve pointers belonging to the path just forgotten, so it must be
    // emptied too, or a later step back could return to a curve of the old path.
    History.Clear();
}
