// The editor's handle on one Bezier curve of a path: the curve's segment, one marker per control
// point (the two ends are the path's own markers, the inner ones the tool's, which the designer
// drags), and the tools of the previous and next curve of the chain. Curves reference each
// other both ways, so a chain is taken apart only by unlinking both sides before the release
// (World_Path::Clear_Curves).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/ref.h"

class Bezier_Segment;
class Control_Point_Marker;
struct Model_Node;
struct Vector_3D;

// The model of control-point markers.
constexpr const char* CONTROL_POINT_MESH = "cntrlpnt.x";

class Curve_Tool : public Named_Object {
public:
    // A straight segment named "bezier" and no markers yet.
    explicit Curve_Tool(const char* name);
    // Unlinks the segment both ways and releases it, then the markers and the model.
    ~Curve_Tool() override;

    // The model of the inner markers, read from the Objects directory (none when missing).
    void Set_Marker_Mesh(const char* file);
    // Takes over a reference to each end marker; the segment runs straight from first to last
    // and the inner markers are made at its inner points.
    void Attach(Control_Point_Marker* first, Control_Point_Marker* last);

    // Null outside 0..Count - 1.
    Control_Point_Marker* Get_Marker(int i) const;
    Control_Point_Marker* First_Marker() const { return Get_Marker(0); }
    Control_Point_Marker* Last_Marker() const { return Get_Marker(Count - 1); }
    int Get_Count() const { return Count; }
    Bezier_Segment* Get_Segment() const { return Segment; }
    Model_Node* Get_Marker_Tree() const { return Marker_Tree; }
    const char* Get_Marker_Mesh_Name() const { return Marker_Mesh_Name.c_str(); }

    // Links next after this tool and its segment after ours with the kind; takes over the
    // caller's reference to next, which it releases at the end.
    void Link(Curve_Tool* next, int32_t kind);
    // The markers' positions into the segment, then the chain's continuity applied.
    void Update_Segment();
    // Every marker to its segment point.
    void Sync_Markers();
    void Unlink_Next();
    void Unlink_Previous();
    // Store a pointer that carries its own reference; the old link is released.
    void Set_Next_Tool(Curve_Tool* tool);
    void Set_Previous_Tool(Curve_Tool* tool);
    void Hide_Inner_Markers();
    void Show_Inner_Markers();

    Bezier_Segment* Segment = nullptr;           // one reference
    Curve_Tool* Previous_Tool = nullptr;         // one reference, or null
    Curve_Tool* Next_Tool = nullptr;             // one reference, or null
    std::vector<Control_Point_Marker*> Markers;  // Count entries, one reference each or null
    int32_t Count = 0;
    Model_Node* Marker_Tree = nullptr;  // owned
    std::string Marker_Mesh_Name;
};

// Reads a marker model from the configured Objects directory into tree (the old one freed)
// and its name into name.
void Read_Marker_Mesh(const char* file, Model_Node*& tree, std::string& name);
// A new marker of that name built from the tree (when there is one) at the point.
Control_Point_Marker* Make_Marker(const char* name, const Model_Node* tree, const Vector_3D& at);
