/*
 * Keeps one curve's control points, the markers that stand for them and the links to its
 * neighbours in step. Attach supplies the markers; before it the entries are null and the copying
 * loops skip them. Update_Segment carries marker positions into the segment and applies
 * continuity, and whatever that changes reaches the markers only through Sync_Markers. Links exist
 * twice, between the tools and between their segments, and both are made and cut together.
 */
#include "Landshaper/curve_tool.h"

#include "Landshaper/configuration.h"
#include "Landshaper/control_point_marker.h"
#include "render/curve_segment.h"
#include "render/model_node.h"
#include "render/x_reader.h"
#include "util/fileio.h"

void Read_Marker_Mesh(const char* file, Model_Node*& tree, std::string& name) {
    Free_Model_Tree(tree);
    tree = nullptr;
    name = file ? file : "";
    if (!file) return;
    Set_Path_Name(Configured_Objects_Path());
    tree = Read_X_File(file);
}

Control_Point_Marker* Make_Marker(const char* name, const Model_Node* tree, const Vector_3D& at) {
    auto* marker = new Control_Point_Marker(name);
    if (tree) marker->Build(tree);
    // A marker without a tree still exists and has a position. Placing comes after Build because
    // it reads the local sphere.
    Place_At(marker, at);
    return marker;
}

Curve_Tool::Curve_Tool(const char* name) : Named_Object(name) {
    Segment = new Bezier_Segment("bezier");
    Count = Segment->Get_Control_Point_Count();
    Markers.assign(static_cast<size_t>(Count), nullptr);
}

Curve_Tool::~Curve_Tool() {
    if (Segment) {
        Segment->Unlink_Previous();
        Segment->Unlink_Next();
        Segment->Release();
        Segment = nullptr;
    }
    for (Control_Point_Marker*& marker : Markers) Release_Reference(marker);
    Markers.clear();
    Free_Model_Tree(Marker_Tree);
    Marker_Tree = nullptr;
    Marker_Mesh_Name.clear();
}

void Curve_Tool::Set_Marker_Mesh(const char* file) {
    Read_Marker_Mesh(file, Marker_Tree, Marker_Mesh_Name);
}

void Curve_Tool::Attach(Control_Point_Marker* first, Control_Point_Marker* last) {
    if (Markers.empty()) return;
    // The old references go before the new ones are stored, so a marker that is already attached
    // must be passed with a further reference of its own.
    Release_Reference(Markers[0]);
    Release_Reference(Markers[static_cast<size_t>(Count - 1)]);
    Markers[0] = first;
    Markers[static_cast<size_t>(Count - 1)] = last;
    if (!Segment) return;
    // Both ends must be non-null here. The ends are set before the loop because the inner markers
    // are made at the segment's inner points: with a Count of 4, markers 1 and 2.
    Segment->Set_Ends(Translation_Of(first), Translation_Of(last));
    for (int i = 1; i < Count - 1; ++i) {
        Release_Reference(Markers[static_cast<size_t>(i)]);
        Markers[static_cast<size_t>(i)] =
            Make_Marker("curvetool_control_point", Marker_Tree, *Segment->Get_Control_Point(i));
    }
}

Control_Point_Marker* Curve_Tool::Get_Marker(int i) const {
    if (i < 0 || i >= Count || Markers.empty()) return nullptr;
    return Markers[static_cast<size_t>(i)];
}

void Curve_Tool::Link(Curve_Tool* next, int32_t kind) {
    if (Segment && next) {
        // One reference is added for each direction of the link. The caller's own is spent by the
        // final Release, even when nothing was linked.
        next->Add_Ref();
        Set_Next_Tool(next);
        Add_Ref();
        next->Set_Previous_Tool(this);
        if (next->Segment) {
            // The segment takes over the reference only when it makes the link.
            bool had_next = Segment->Next != nullptr;
            next->Segment->Add_Ref();
            Segment->Link(next->Segment, kind);
            // Comparing the pointers alone would not do: with the two segments already linked they
            // are equal although no new link took the reference.
            if (had_next || Segment->Next != next->Segment) next->Segment->Release();
        }
    }
    if (next) next->Release();
}

void Curve_Tool::Update_Segment() {
    if (Markers.empty() || !Segment) return;
    for (int i = 0; i < Count; ++i)
        if (Control_Point_Marker* marker = Markers[static_cast<size_t>(i)])
            *Segment->Get_Control_Point(i) = Translation_Of(marker);
    Segment->Apply_Continuity();
}

void Curve_Tool::Sync_Markers() {
    if (Markers.empty() || !Segment) return;
    for (int i = 0; i < Count; ++i)
        if (Control_Point_Marker* marker = Markers[static_cast<size_t>(i)])
            Place_At(marker, *Segment->Get_Control_Point(i));
}

void Curve_Tool::Unlink_Next() {
    if (Segment) Segment->Unlink_Next();
    // Clears this side only; the neighbour keeps its pointer and reference to this tool until its
    // own Unlink_Previous.
    Set_Next_Tool(nullptr);
}

void Curve_Tool::Unlink_Previous() {
    if (Segment) Segment->Unlink_Previous();
    Set_Previous_Tool(nullptr);
}

void Curve_Tool::Set_Next_Tool(Curve_Tool* tool) {
    // The new pointer is stored before the old tool is released, so the field never holds a tool
    // that the release destroyed. Setting the same tool again balances, as the passed reference
    // replaces the released one.
    Curve_Tool* old = Next_Tool;
    Next_Tool = tool;
    if (old) old->Release();
}

void Curve_Tool::Set_Previous_Tool(Curve_Tool* tool) {
    Curve_Tool* old = Previous_Tool;
    Previous_Tool = tool;
    if (old) old->Release();
}

void Curve_Tool::Hide_Inner_Markers() {
    for (int i = 1; i < Count - 1; ++i)
        if (Control_Point_Marker* marker = Get_Marker(i)) marker->Set_Visible(0);
}

void Curve_Tool::Show_Inner_Markers() {
    for (int i = 1; i < Count - 1; ++i)
        if (Control_Point_Marker* marker = Get_Marker(i)) marker->Set_Visible(1);
}
