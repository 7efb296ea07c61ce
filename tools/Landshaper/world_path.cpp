/*
 * Keeps a path's markers and the curves between them in step, and saves and loads the bare point
 * list. Markers and curves are counted references: the lists hold one each, and a curve gets its
 * own to the two markers it joins. Build_Curves makes a curve per pair of neighbouring markers and
 * passes it to Add_Curve, which links it to curves that share an end marker. Neighbouring curves
 * therefore meet at the same marker object, not merely at the same position. Continuity_Kind has
 * to be set before a curve is added, because the links are made with it.
 */
#include "Landshaper/world_path.h"

#include "Landshaper/configuration.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/curve_tool.h"
#include "platform/data_files.h"
#include "platform/format.h"
#include "render/model_node.h"
#include "util/fileio.h"
#include "util/text_file.h"

namespace {

Vector_3D Plus(const Vector_3D& a, const Vector_3D& b) {
    Vector_3D out;
    Vector_Add(&out, &a, &b);
    return out;
}

}  // namespace

World_Path::World_Path(const char* name) : Named_Object(name) {}

World_Path::World_Path(const char* name, World_Path* other) : Named_Object(name) {
    Copy_From(other);
}

World_Path::~World_Path() {
    Clear_Markers(1);
    Anchor = Vector_3D();
    Point_Count = 0;
    Marker_Mesh_Name.clear();
    Free_Model_Tree(Marker_Tree);
    Marker_Tree = nullptr;
    // The curves were given references of their own to their end markers, so these outlive the
    // release of the path's markers above.
    Clear_Curves(1);
}

void World_Path::Copy_From(World_Path* other) {
    // Copying a path onto itself would clear the very markers it is about to read.
    if (!other || other == this) return;
    Clear_Markers(1);
    Point_Count = other->Point_Count;
    Anchor = other->Anchor;
    // The model has to be in place before the loop, which hands Marker_Tree to each new marker.
    // The loop appends to the list directly, so the count is copied above and not raised here.
    Set_Marker_Mesh(other->Marker_Mesh_Name.c_str());
    for (const List_Node* node = other->Markers.Head; node; node = node->Next)
        Markers.Append(Make_Marker("pathtool_copy_control_point", Marker_Tree,
                                   Translation_Of(Marker_At(node))));
}

void World_Path::Set_Marker_Mesh(const char* file) {
    Read_Marker_Mesh(file, Marker_Tree, Marker_Mesh_Name);
}

void World_Path::Add_Marker(Control_Point_Marker* marker) {
    Markers.Append(marker);
    ++Point_Count;
}

void World_Path::Clear_Markers(int deactivate) {
    if (Point_Count <= 0 && Markers.Is_Empty()) return;
    for (const List_Node* node = Markers.Head; node; node = node->Next) {
        Control_Point_Marker* marker = Marker_At(node);
        // Deactivating comes first because the release may drop the last reference.
        if (deactivate == 1) marker->Deactivate();
        marker->Release();
    }
    Markers.Clear();
    Point_Count = 0;
}

void World_Path::Clear_Curves(int deactivate) {
    for (const List_Node* node = Curves.Head; node; node = node->Next) {
        Curve_Tool* curve = Curve_At(node);
        if (deactivate == 1) {
            // The first and last markers are the path's own and are left to Clear_Markers; with
            // four markers on a curve, only 1 and 2 are handled here.
            for (int i = 1; i < curve->Get_Count() - 1; ++i) {
                Control_Point_Marker* inner = curve->Get_Marker(i);
                if (inner && inner->Is_Active()) inner->Deactivate();
            }
        }
        curve->Unlink_Next();
        curve->Unlink_Previous();
        curve->Release();
    }
    Curves.Clear();
}

void World_Path::Anchor_To_First() {
    Anchor = Markers.Head ? Translation_Of(Marker_At(Markers.Head)) : Vector_3D();
}

void World_Path::Rebuild_Markers() {
    if (!Marker_Tree) return;
    for (const List_Node* node = Markers.Head; node; node = node->Next) {
        Control_Point_Marker* marker = Marker_At(node);
        // A marker that already has frames below or after it keeps its model: building over
        // them would leave them unowned.
        if (marker->First_Child || marker->Next_Sibling) continue;
        // The position is read before the build and set again after it, so that a new model does
        // not move the marker.
        Vector_3D at = Translation_Of(marker);
        marker->Build(Marker_Tree);
        Place_At(marker, at);
    }
}

void World_Path::Add_Curve(Curve_Tool* curve) {
    if (!curve) return;
    Control_Point_Marker* first = curve->First_Marker();
    Control_Point_Marker* last = curve->Last_Marker();
    if (Find_Curve(first, last, true)) {
        curve->Release();
        return;
    }
    // The list gets its own reference, each link below gets another, and the caller's is dropped
    // at the end. Ends are compared as pointers: with A-B and B-C listed, adding C-A finds B-C
    // before it and A-B after it, which closes a ring.
    Curves.Append(curve->Add_Ref());
    bool before_found = false, after_found = false;
    for (const List_Node* node = Curves.Head; node && !(before_found && after_found);
         node = node->Next) {
        Curve_Tool* other = Curve_At(node);
        if (other->Last_Marker() == first) {
            before_found = true;
            curve->Add_Ref();
            other->Link(curve, Continuity_Kind);
            curve->Sync_Markers();
        }
        if (other->First_Marker() == last) {
            after_found = true;
            other->Add_Ref();
            curve->Link(other, Continuity_Kind);
            other->Sync_Markers();
        }
    }
    curve->Release();
}

void World_Path::Build_Curves(Linked_List* out) {
    if (Point_Count < 2) return;
    // Four markers give three curves; the last marker only ends one.
    for (const List_Node* node = Markers.Head; node && node->Next; node = node->Next) {
        auto* curve = new Curve_Tool("curve");
        curve->Set_Marker_Mesh(CONTROL_POINT_MESH);
        Control_Point_Marker* a = Marker_At(node);
        Control_Point_Marker* b = Marker_At(node->Next);
        // Attach takes one reference to each end, while the path's list keeps its own.
        a->Add_Ref();
        b->Add_Ref();
        curve->Attach(a, b);
        if (out)
            for (int i = 1; i < curve->Get_Count() - 1; ++i)
                out->Append(curve->Get_Marker(i)->Add_Ref());
        curve->Hide_Inner_Markers();
        Continuity_Kind = PATH_CONTINUITY_KIND;
        // Add_Curve uses up one reference, so a second is taken for it and the one from new is
        // released afterwards.
        curve->Add_Ref();
        Add_Curve(curve);
        curve->Release();
    }
}

Curve_Tool* World_Path::Find_Curve(Control_Point_Marker* first, Control_Point_Marker* last,
                                   bool both) {
    for (const List_Node* node = Curves.Head; node; node = node->Next) {
        Curve_Tool* curve = Curve_At(node);
        bool first_matches = curve->First_Marker() == first;
        bool last_matches = curve->Last_Marker() == last;
        // With both false a single matching end is enough, which lets Write_Path search by the
        // first marker and pass null for the last.
        if (both ? first_matches && last_matches : first_matches || last_matches) return curve;
    }
    return nullptr;
}

void World_Path::Sync_All_Curves() {
    for (const List_Node* node = Curves.Head; node; node = node->Next)
        Curve_At(node)->Sync_Markers();
}

void World_Path::Shift_Inner_Markers(const Vector_3D& delta) {
    for (const List_Node* node = Curves.Head; node; node = node->Next) {
        Curve_Tool* curve = Curve_At(node);
        // The end markers are skipped because Move_To has already moved them with the path's list;
        // moving them here too would shift them twice.
        for (int i = 1; i < curve->Get_Count() - 1; ++i) {
            if (Control_Point_Marker* inner = curve->Get_Marker(i))
                Place_At(inner, Plus(Translation_Of(inner), delta));
            curve->Update_Segment();
        }
    }
}

void World_Path::Move_To(const Vector_3D& v) {
    // The path first goes back by its anchor and then out to v, keeping its shape. With the anchor
    // at x = 10, a marker at 12 and v at 50, the marker goes to 2 and then to 52.
    const Vector_3D back = Vector_Subtract(Vector_3D(), Anchor);
    for (const List_Node* node = Markers.Head; node; node = node->Next)
        Place_At(Marker_At(node), Plus(Translation_Of(Marker_At(node)), back));
    Shift_Inner_Markers(back);
    Anchor = v;
    for (const List_Node* node = Markers.Head; node; node = node->Next)
        Place_At(Marker_At(node), Plus(Translation_Of(Marker_At(node)), Anchor));
    Shift_Inner_Markers(Anchor);
}

int World_Path::Save() {
    if (!Name) return 0;
    std::string target = Data_File_Target(Configured_Ascii_Path(), Name);
    if (target.empty()) return 0;
    Safe_File_Writer writer(target);
    FILE* file = writer.File();
    if (!file) return 0;
    Format_File(file, "%d\n", Point_Count);
    // Points are written relative to the first marker and not to Anchor: markers at 5,0,1 and
    // 7,0,4 give the count 2 and the points 0,0,0 and 2,0,3.
    Vector_3D origin = Markers.Head ? Translation_Of(Marker_At(Markers.Head)) : Vector_3D();
    for (const List_Node* node = Markers.Head; node; node = node->Next) {
        Vector_3D p = Vector_Subtract(Translation_Of(Marker_At(node)), origin);
        Format_File(file, "%6.6f,%6.6f,%6.6f\n", p.x, p.y, p.z);
    }
    return writer.Commit() ? 1 : 0;
}

int World_Path::Load() {
    if (!Name) return 0;
    Text_File file;
    if (!file.Open_In(Configured_Ascii_Path(), Name)) return 0;
    int32_t count = 0;
    if (file.Scan("%d", &count) != 1) return 0;
    int result = 1;
    // New markers go behind those already held, so a caller that wants only the file's points
    // clears the path first. A count of zero reads nothing and succeeds.
    for (int32_t i = 0; i < count; ++i) {
        float x, y, z;
        if (file.Scan("%f,%f,%f", &x, &y, &z) != 3) {
            result = 0;
            break;
        }
        Markers.Append(Make_Marker("load_control_point", Marker_Tree, Vector_3D(x, y, z)));
    }
    // The count follows the markers held, so that a save writes as many lines as it says.
    Point_Count = 0;
    for (const List_Node* node = Markers.Head; node; node = node->Next) ++Point_Count;
    return result;
}
