// A named path of a world that game objects follow: control-point markers in order, and
// optionally a chain of Bezier curves between consecutive markers, each held by a Curve_Tool.
// The markers stand at absolute world positions; the anchor is the path's own position, the
// origin of a rigid move. The bare point list is also kept in its own path file (*.pth, in the
// Ascii directory), relative to the first point.
#pragma once

#include <cstdint>
#include <string>

#include "util/linked_list.h"
#include "util/ref.h"
#include "util/vector_3d.h"

class Control_Point_Marker;
class Curve_Tool;
struct Model_Node;

// Curve types chosen in the path dialog.
constexpr int32_t PATH_CURVE_NONE = 0;
constexpr int32_t PATH_CURVE_BEZIER = 1;
// The continuity every creator of curves links them with.
constexpr int32_t PATH_CONTINUITY_KIND = 2;

class World_Path : public Named_Object {
public:
    explicit World_Path(const char* name);
    // A copy of other's markers (not its curves).
    World_Path(const char* name, World_Path* other);
    // Deactivates and releases the markers, frees the model, unlinks, deactivates and releases
    // the curves.
    ~World_Path() override;

    // The path file named by the path's name in the Ascii directory: 1, or 0 when it cannot be
    // written (the old file is kept) or read. Load appends the points, relative to the first,
    // as new markers; a file cut short, or a line that is not three numbers, ends the read (0)
    // with the markers read so far kept.
    int Save() override;
    int Load() override;

    // The point count, anchor and model of other, and a new marker at each of its markers.
    void Copy_From(World_Path* other);
    // The model every marker this path makes gets, read from the Objects directory.
    void Set_Marker_Mesh(const char* file);
    // Takes over the caller's reference.
    void Add_Marker(Control_Point_Marker* marker);
    // Each marker deactivated first when deactivate is 1, then released; no points left.
    void Clear_Markers(int deactivate);
    // Each inner marker of each curve deactivated first when deactivate is 1 (and still
    // active); each curve unlinked both ways and released.
    void Clear_Curves(int deactivate);
    Linked_List* Get_Markers() { return &Markers; }
    Linked_List* Get_Curves() { return &Curves; }
    const Vector_3D& Get_Anchor() const { return Anchor; }
    void Set_Anchor(const Vector_3D& v) { Anchor = v; }
    Model_Node* Get_Marker_Tree() const { return Marker_Tree; }
    const char* Get_Marker_Mesh_Name() const { return Marker_Mesh_Name.c_str(); }
    void Set_Continuity_Kind(int32_t kind) { Continuity_Kind = kind; }
    void Set_Curve_Type(int32_t type) { Curve_Type = type; }
    int32_t Get_Curve_Type() const { return Curve_Type; }
    int32_t Get_Point_Count() const { return Point_Count; }

    // The first marker's position, or the origin without markers.
    void Anchor_To_First();
    // Every marker made again from the path's model, at the position it had.
    void Rebuild_Markers();
    // Takes over the caller's reference. A curve between the same two markers as one already
    // listed is dropped; otherwise it is appended and linked to the curves that meet its ends.
    void Add_Curve(Curve_Tool* curve);
    // One curve per pair of consecutive markers, inner markers hidden; each inner marker is
    // also appended (one reference each) to out when it is given.
    void Build_Curves(Linked_List* out);
    // The first curve from first to last (both), or from first or to last (not both).
    Curve_Tool* Find_Curve(Control_Point_Marker* first, Control_Point_Marker* last, bool both);
    void Sync_All_Curves();
    // Moves the whole path rigidly so that the anchor lands on v.
    void Move_To(const Vector_3D& v);

    int32_t Point_Count = 0;
    Vector_3D Anchor;
    Linked_List Markers;                // of Control_Point_Marker, one reference each
    Model_Node* Marker_Tree = nullptr;  // owned
    std::string Marker_Mesh_Name;
    Linked_List Curves;  // of Curve_Tool, one reference each
    int32_t Continuity_Kind = 0;
    int32_t Curve_Type = PATH_CURVE_NONE;

private:
    // Every inner marker of every curve shifted by delta, each curve's segment following.
    void Shift_Inner_Markers(const Vector_3D& delta);
};

// The marker at the list node's item.
inline Control_Point_Marker* Marker_At(const List_Node* node) {
    return static_cast<Control_Point_Marker*>(node->Item);
}
inline Curve_Tool* Curve_At(const List_Node* node) { return static_cast<Curve_Tool*>(node->Item); }
