// The Path Animation brush: turns a path of the world into a keyframe animation of an object.
// The object is made from a chosen definition and stepped along the path's chain of Bezier
// curves with numeric-pad + and -; the left mouse button turns it as a trackball does. Keys
// (position and orientation) are inserted at chosen steps, browsed, and saved as an .ADT file:
// a .x animation set named "path_anim" that the animation reader reads back.
#pragma once

#include <cstdint>
#include <vector>

#include "Landshaper/brush.h"

class Curve_Tool;
class Linked_List;
class Unit;
class World_Path;

// One key taken: the curve parameter at the time, the object's position and its orientation
// as a quaternion, w first.
struct Path_Key {
    double Parameter = 0;
    float X = 0, Y = 0, Z = 0;
    float W = 1, QX = 0, QY = 0, QZ = 0;
};

// The keys in their order; a key is inserted after a given one or appended.
class Path_Key_List {
public:
    int32_t Count() const { return int32_t(Keys.size()); }
    // Right after the key of that number, or at the end when there is none.
    Path_Key& Insert_After(int32_t number, const Path_Key& key);
    const Path_Key* At(int32_t number) const;
    void Clear() { Keys.clear(); }
    const std::vector<Path_Key>& All() const { return Keys; }

private:
    std::vector<Path_Key> Keys;
};

// The curves already passed, most recent last.
class Curve_History {
public:
    Curve_History() { Entries.reserve(32); }
    void Push(Curve_Tool* curve) { Entries.push_back(curve); }
    // The most recent curve, taken off; null when empty.
    Curve_Tool* Pop();
    int32_t Count() const { return int32_t(Entries.size()); }
    void Clear() { Entries.clear(); }

private:
    std::vector<Curve_Tool*> Entries;  // no references: the path holds its curves
};

// The Path_Animation_Brush whose dialogs are open, or null.
class Path_Animation_Brush;
extern Path_Animation_Brush* Path_Animation_Dialog_Brush;
// The object definition chosen in dialog 152 and the index of the path chosen there.
constexpr int ANIMATION_OBJECT_NAME_LIMIT = 15;
extern char Path_Animation_Object_Name[ANIMATION_OBJECT_NAME_LIMIT + 1];
extern int32_t Path_Animation_Path_Index;

// The name of the animation set an .ADT file holds.
constexpr const char* PATH_ANIMATION_TRACK_NAME = "path_anim";
// The parameter step after construction (the single-precision 0.01).
constexpr double PATH_ANIMATION_INCREMENT = 0.01f;

class Path_Animation_Brush : public Brush {
public:
    // Draws the cursor model; the lists are the terrain view's (not owned).
    Path_Animation_Brush(const char* model_file_name, Terrain* terrain, int32_t width,
                         int32_t depth, float value, Linked_List* draw_list,
                         Linked_List* placed_list, Linked_List* path_list);
    // Releases the object; the keys and the history go with the brush.
    ~Path_Animation_Brush() override;

    // The trackball while the left button is held, then one step per frame while numeric-pad
    // + or - is held; the brush does not follow the cursor keys.
    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;
    // Dialog 152 (unless the object and path are set), then the modeless dialog 153: armed
    // while it is open.
    void Open_Dialog(HWND parent) override;
    void Apply(int mode) override;
    // Steps the object along the path: grow forward, otherwise back.
    void Resize(int grow) override;

    int Show_Dialogs(void* instance, HWND parent);
    void Dialog_Closed();
    int Count_Paths() const;
    // Turns the object about its own position the way the pointer moved across the screen.
    void Trackball(const Camera* camera, int dx, int dy);

    // Dialog 152's OK: the object of that definition at the start of the path; 0, or 2 with
    // no object name.
    int Choose_Object_And_Path(const char* object_name, int path_index);
    // Dialog 153's Insert: a key of the object's pose after the current one.
    void Insert_Key();
    // Dialog 153's frame buttons: the previous or next key's pose, when there is one.
    void Show_Key(int step);
    // Dialog 153's Save: the keys as an .ADT file in the objects directory; false when it
    // cannot be written.
    bool Save_Keys(const char* file_name) const;
    // Dialog 153's Cancel: keys, object, path and history dropped.
    void Drop_Animation();

    int32_t Armed = 0;
    HWND Dialog_Window = nullptr;
    Path_Key_List Keys;
    int32_t Last_Inserted = -1;  // the number the last Insert gave its key
    int32_t Key_Number = 0;
    double Parameter = 0;
    double Increment = PATH_ANIMATION_INCREMENT;
    Curve_Tool* Current_Curve = nullptr;  // no reference
    Curve_History History;
    World_Path* Path = nullptr;  // no reference: the path list holds it
    Unit* Object = nullptr;      // one reference
    Linked_List* Draw_List = nullptr;
    Linked_List* Placed_List = nullptr;
    Linked_List* Path_List = nullptr;
};

// The procedures of dialogs 152 and 153, both "Path Animation", for
// Path_Animation_Dialog_Brush.
INT_PTR Path_Animation_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR Path_Animation_Frames_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
