// The Path brush: lays out and edits the named paths of the world. With the modeless Path
// dialog open, each left click lays a control point at the brush (adding the one laid before
// to the path), numeric-pad + and - raise and lower it and a right click removes it. In point
// mode the keys select, insert, delete, move and turn points; in curve mode they pick a pair of
// consecutive points, build the Bezier curve between them and select and move its handles. A
// smoke trail running along the curves previews the path.
#pragma once

#include <cstdint>

#include "Landshaper/brush.h"

class Control_Point_Marker;
class Curve_Tool;
class Linked_List;
class Smoke_Trail;
class World_Path;
struct List_Node;

// The Path brush that owns the open Path List and Path dialogs, or null.
class Path_Brush;
extern Path_Brush* Path_Dialog_Brush;
// The path chosen in the Path List dialog (one reference), or null.
extern World_Path* Path_List_Current;
// 1 after the Path List dialog was cancelled.
extern int32_t Path_List_Cancelled;

// The curve type lines of the Path dialog.
constexpr const char* PATH_CURVE_TYPE_NAMES[] = {"none", "bezier"};
// The names of new paths and of the markers the brush makes.
constexpr const char* DEFAULT_PATH_NAME = "dfltpath.pth";
constexpr const char* NEW_PATH_NAME = "anewpath.pth";
constexpr const char* COPIED_PATH_NAME = "anewcopy.pth";
constexpr const char* LAYING_POINT_NAME = "laying_control_point";
constexpr const char* INSERTED_POINT_NAME = "insert_control_point";
// The longest path name the Path List dialog keeps.
constexpr int PATH_NAME_LIMIT = 15;

class Path_Brush : public Brush {
public:
    // Draws the cursor model; the lists are the terrain view's (not owned).
    Path_Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth,
               float value, Linked_List* draw_list, Linked_List* placed_list,
               Linked_List* path_list);
    // Releases the laying point, the path, the curve, the handle, the preview trail and curve.
    ~Path_Brush() override;

    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;
    // The Path List dialog, then the modeless Path dialog: armed while it is open.
    void Open_Dialog(HWND parent) override;
    // Armed with a path only: mode 1 adds the laying point to the path and lays a new one at
    // the brush; any other removes the laying point.
    void Apply(int mode) override;
    // The laying point one unit up (grow) or down.
    void Resize(int grow) override;

    int Show_Dialogs(void* instance, HWND parent);
    void Dialog_Closed();

    void Commit_Laying_Point();
    void New_Laying_Point();
    void Drop_Laying_Point();

    World_Path* Get_Path() const { return Path; }
    // Takes over the caller's reference; the previous path is released and the selections,
    // which point into its markers, are cleared.
    void Set_Path(World_Path* path);
    Linked_List* Get_Path_List() const { return Path_List; }
    Linked_List* Get_Draw_List() const { return Draw_List; }
    int32_t Get_Curve_Mode() const { return Curve_Mode; }
    // Leaving curve mode hides the current curve's handles; entering it shows them.
    void Set_Curve_Mode(int32_t mode);
    void Clear_Selection();
    void Clear_Pair();

    // The path moved rigidly so that its first point stands at the brush's x and z.
    void Place_Path_At_Brush();
    void Select_Next_Point();
    void Select_Next_Pair();
    void Select_Next_Handle();
    void Insert_Control_Point();
    void Delete_Selected_Point();
    // The Bezier curve between the pair, when the path's curve type is "bezier" and the pair
    // has none yet.
    void Make_Curve();
    // Steps along the camera's x and z (their horizontal part) and vertically.
    void Move_Path(double dx, double dy, double dz, const Camera* camera);
    void Move_Selected(double dx, double dy, double dz, const Camera* camera);
    // Turns the path about the selected point or handle.
    void Rotate_Path(double angle, double axis_x, double axis_y, double axis_z);
    // The first of the per-frame keys that is down acts.
    void Key_Commands(const Camera* camera);

    void Start_Preview();
    void Step_Preview();

    // The selections as the markers they name (null when none, or when the point has left
    // the path).
    Control_Point_Marker* Selected_Marker() const;
    Control_Point_Marker* Pair_First_Marker() const;
    Control_Point_Marker* Pair_Second_Marker() const;

    Control_Point_Marker* Laying_Point = nullptr;  // one reference
    World_Path* Path = nullptr;                    // one reference
    List_Node* Selected_Point = nullptr;           // a node of the path's marker list
    int32_t Armed = 0;
    HWND Dialog_Window = nullptr;
    Linked_List* Draw_List = nullptr;
    Linked_List* Placed_List = nullptr;
    Linked_List* Path_List = nullptr;
    int32_t Curve_Mode = 0;
    List_Node* Pair_First = nullptr;
    List_Node* Pair_Second = nullptr;
    Curve_Tool* Current_Curve = nullptr;  // one reference
    int32_t Handle_Index = -1;
    Control_Point_Marker* Handle = nullptr;  // one reference
    Curve_Tool* Preview_Curve = nullptr;     // one reference
    double Preview_Parameter = 0;
    Smoke_Trail* Preview_Trail = nullptr;  // one reference
    int32_t Preview_Running = 0;
    List_Node* Preview_Point = nullptr;

private:
    // The node when it is still one of the path's markers, else null.
    List_Node* Live(List_Node* node) const;
    // The marker that point mode or curve mode works on.
    Control_Point_Marker* Working_Marker() const;
    // The walk from the node for the first point that starts a curve; it becomes the preview
    // curve at parameter 0. False when none is left.
    bool Preview_From(List_Node* node);
    void Stop_Preview_Trail();
};

// The keys the main window hands on while the Path dialog is open.
void Path_Brush_Key_Hook(HWND window, UINT message, WPARAM key, LPARAM flags);

// The procedures of dialogs 145 "Path List" and 144 "Path", for Path_Dialog_Brush.
INT_PTR Path_List_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR Path_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
