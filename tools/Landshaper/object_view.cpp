/*
 * Shows one object with a walkable graph laid over it, and edits, loads and saves that graph.
 * Loading builds a separate Walk_Graph first and passes it to Take_Graph only on success, so a
 * failed load leaves the current graph alone. Links live in the nodes, while the bars on screen
 * come from the Edges array, which is a snapshot: after links change, Rebuild_Edges must run
 * before the bars follow. Each frame Draw_Graph recomputes the node positions from the model's
 * frames and the object's place. Destroy must run before the destructor, since it is what releases
 * the object, the marker and the reference model.
 */
#include "Landshaper/object_view.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Landshaper/configuration.h"
#include "Landshaper/dialog_routines.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/graph_editor_dialog.h"
#include "Landshaper/walk_graph_file.h"
#include "platform/data_files.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "render/D3DClass.h"
#include "render/d3d_view.h"
#include "render/font.h"
#include "render/gizmo.h"
#include "render/hierarchy_object.h"
#include "render/scene_object.h"
#include "util/fileio.h"
#include "util/pacing_clock.h"
#include "util/text_file.h"

namespace {

constexpr uint32_t NODE_BOX_COLOUR = 0x80FF0000;
constexpr uint32_t NODE_NUMBER_COLOUR = 0xFFFFFFFF;
constexpr uint32_t EDGE_COLOUR = 0x8000FF00;
// Measured from the centre to each side, so a node's box is 0.6 across; the number is drawn at the
// box's top.
constexpr double NODE_HALF_SIZE = 0.3;
constexpr float NODE_NUMBER_SCALE = 1.3f;
constexpr float EDGE_HALF_WIDTH = 0.3f;

// The extra byte is the terminating zero. The caller owns the array and frees it with delete[].
char* Copy_Name(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// A link already present is not added again, so connecting the same pair twice changes nothing.
// Links are stored in 16 bits, which limits node numbers to 65535.
void Add_Link(Walk_Node& node, int link) {
    if (std::find(node.Links.begin(), node.Links.end(), link) == node.Links.end())
        node.Links.push_back(uint16_t(link));
}

void Remove_Link(Walk_Node& node, int link) {
    node.Links.erase(std::remove(node.Links.begin(), node.Links.end(), link), node.Links.end());
}

}  // namespace

Object_View::Object_View(Program_Instance instance, HWND window, D3DClass* device)
    : Editor_View(instance) {
    Window = window;
    Device = device;
    if (Device) Device->Add_Ref();
}

Object_View::~Object_View() {
    Graph.Nodes.clear();
    Graph.File_Name.clear();
    delete[] Geometry_Name;
}

void Object_View::Show() {
    Set_View_Menu(OBJECT_MENU);
    Editor_View::Show();
    Edge_Count = 0;
}

int Object_View::Create() {
    Editor_View::Create();
    Marker_Object = new Scene_Object(nullptr, 1);
    Marker_Object->Matrix.Set_Euler(0, 0, 0, Vector_3D(0, 0, 0));
    Marker_Object->Set_Bounding_Sphere(0, 0, 0, float(OBJECT_MARKER_RADIUS));
    Marker_Object->Set_World_Sphere(0, 0, 0, float(OBJECT_MARKER_RADIUS));
    // The two lists take references of their own; the one from new stays with Marker_Object until
    // Destroy.
    Append_With_Reference(Draw_List, Marker_Object);
    Append_With_Reference(Update_List, Marker_Object);
    Edge_Count = 0;
    delete[] Geometry_Name;
    Geometry_Name = nullptr;
    return 1;
}

int Object_View::Destroy() {
    Editor_View::Destroy();
    if (Viewed_Object) Viewed_Object->Release();
    // Cleared after the release so that a second Destroy cannot release it again, and so that
    // Run_Frame sees there is nothing to show.
    Viewed_Object = nullptr;
    if (Marker_Object) Marker_Object->Release();
    Marker_Object = nullptr;
    Clear_Graph();
    return 1;
}

void Object_View::Set_Viewed_Object(Scene_Object* object) {
    // The lists add their own references, while the caller's becomes the one held in
    // Viewed_Object.
    for (Linked_List* list : {World_Object_List, Draw_List, Update_List, Placed_Object_List})
        Append_With_Reference(list, object);
    if (Viewed_Object) Viewed_Object->Release();
    Viewed_Object = object;
}

// The new graph replaces the old one only once its model is there.
void Object_View::Load_Geometry(const char* file) {
    Walk_Graph loaded;
    if (!Make_Walk_Graph_From_Model(file, &loaded)) return;
    Take_Graph(loaded);
}

void Object_View::Load_Graph_File(const char* name) {
    if (!name) return;
    Text_File file;
    if (!file.Open_In(Configured_Objects_Path(), name)) {
        Message_Box(Window, "Unable to Open File for Reading",
                    (std::string(Configured_Objects_Path()) + name).c_str(), MB_OK);
        return;
    }
    Walk_Graph loaded;
    if (!Read_Walk_Graph_Text(file, &loaded)) return;
    Take_Graph(loaded);
}

void Object_View::Take_Graph(Walk_Graph& loaded) {
    Clear_Graph();
    // The name is copied before the string is moved out of the loaded graph two lines below; after
    // the move it could no longer be relied on.
    Geometry_Name = Copy_Name(loaded.File_Name);
    Graph.Reference_Model = loaded.Reference_Model;
    Graph.File_Name = std::move(loaded.File_Name);
    Graph.Nodes = std::move(loaded.Nodes);
    loaded.Clear();  // its model passed to the view's graph
    Rebuild_Edges();
}

void Object_View::Save_Graph_File(const char* name) {
    if (!name) return;
    // Both conditions matter, because the file is written from the geometry name as well as from
    // the nodes.
    if (Graph.Node_Count() == 0 || !Geometry_Name) {
        Message_Box(Window, "You must first Create or Load a Walkable Graph", EDITOR_TITLE, MB_OK);
        return;
    }
    // The whole text is made in memory before the target is touched. An empty target path and a
    // failed write give the same message.
    std::string text = Format_Walk_Graph_File(Geometry_Name, Graph);
    std::string target = Data_File_Target(Configured_Objects_Path(), name);
    if (target.empty() || !Write_File_Safely(target, text.data(), text.size()))
        Message_Box(Window, "Unable to Open File for Writing",
                    (std::string(Configured_Objects_Path()) + name).c_str(), MB_OK);
}

void Object_View::Open_Graph_Editor(HWND window) {
    if (!Graph.Reference_Model) {
        Message_Box(Window, "You Must First Create a Walkable Object", EDITOR_TITLE, MB_OK);
        return;
    }
    if (!Viewed_Object) {
        Message_Box(Window, "You Must First Load a Reference Object", EDITOR_TITLE, MB_OK);
        return;
    }
    Open_Tool_Dialog(IDD_GRAPH_EDITOR, window, Graph_Editor_Proc);
}

// Only the nodes' link lists change here. The bar appears after the next Rebuild_Edges, and a node
// linked to itself never gets one.
void Object_View::Connect_Nodes(int a, int b) {
    if (a < 0 || b < 0 || a >= Graph.Node_Count() || b >= Graph.Node_Count()) return;
    Add_Link(Graph.Nodes[size_t(a)], b);
    Add_Link(Graph.Nodes[size_t(b)], a);
}

void Object_View::Disconnect_Nodes(int a, int b) {
    if (a < 0 || b < 0 || a >= Graph.Node_Count() || b >= Graph.Node_Count()) return;
    Remove_Link(Graph.Nodes[size_t(a)], b);
    Remove_Link(Graph.Nodes[size_t(b)], a);
}

void Object_View::Move_Marker_To_Node(int n) {
    // Moves the translation alone and leaves the marker's rotation as it was.
    if (!Marker_Object || n < 0 || n >= Graph.Node_Count()) return;
    const Vector_3D& at = Graph.Nodes[size_t(n)].Position;
    Marker_Object->Matrix.m[3][0] = at.x;
    Marker_Object->Matrix.m[3][1] = at.y;
    Marker_Object->Matrix.m[3][2] = at.z;
}

void Object_View::Clear_Graph() {
    if (Graph.Reference_Model) Graph.Reference_Model->Release();
    Graph.Clear();
    delete[] Geometry_Name;
    Geometry_Name = nullptr;
}

void Object_View::Rebuild_Edges() {
    Edge_Count = 0;
    for (int i = 0; i < Graph.Node_Count(); ++i) {
        for (uint16_t link : Graph.Nodes[i].Links) {
            // Both ends store the link, so taking it only from the lower node gives one bar for
            // each pair: with 0-1 and 1-2 linked, the four stored links become (0,1) and (1,2).
            // Connections beyond the capacity stay in the graph but get no bar.
            if (i >= link || Edge_Count >= OBJECT_VIEW_EDGE_CAPACITY) continue;
            Edges[Edge_Count++] = Graph_Edge{uint16_t(i), link};
        }
    }
}

void Object_View::Place_Graph_At(const Matrix_4x3& matrix) {
    if (!Graph.Reference_Model) return;
    std::vector<Render_Entry> entries(WALK_GRAPH_MAX_FRAMES);
    int count = Graph.Reference_Model->Flatten(entries, Identity_Matrix, false);
    // Positions are worked out afresh from the frames on every call, so repeated calls do not add
    // up. A frame at (2, 0, 1) under an object at (10, 5, 0) puts its node at (12, 5, 1); turning
    // the object does not turn the graph.
    for (int k = 0; k < count && k < Graph.Node_Count(); ++k) {
        const Matrix_4x3& at = entries[k].Matrix;
        Graph.Nodes[k].Position = Vector_3D(
            at.m[3][0] + matrix.m[3][0], at.m[3][1] + matrix.m[3][1], at.m[3][2] + matrix.m[3][2]);
    }
}

void Object_View::Draw_Graph(D3D_View* view, Scene_Object* object) {
    Scene_Object* on = object ? object : Viewed_Object ? Viewed_Object : Marker_Object;
    if (!on) return;
    // The nodes must be placed before anything is drawn, since the boxes, numbers and bars all
    // read Position.
    Place_Graph_At(*on->Get_Matrix());
    for (int i = 0; i < Graph.Node_Count(); ++i) {
        const Vector_3D& p = Graph.Nodes[i].Position;
        Draw_Box(view, p.x - NODE_HALF_SIZE, p.y - NODE_HALF_SIZE, p.z - NODE_HALF_SIZE,
                 p.x + NODE_HALF_SIZE, p.y + NODE_HALF_SIZE, p.z + NODE_HALF_SIZE, NODE_BOX_COLOUR);
        if (Main_Font)
            Main_Font->Draw_Text(view, p.x, p.y + NODE_HALF_SIZE, p.z, NODE_NUMBER_COLOUR,
                                 NODE_NUMBER_SCALE, NODE_NUMBER_SCALE, "%d", i);
    }
    for (int e = 0; e < Edge_Count; ++e) {
        const Graph_Edge& edge = Edges[e];
        // Edges can be older than the nodes, because Clear_Graph does not reset Edge_Count; this
        // check keeps such an entry from indexing past the node list.
        if (edge.Low >= Graph.Node_Count() || edge.High >= Graph.Node_Count()) continue;
        Draw_Thick_Segment(view, Graph.Nodes[edge.Low].Position, Graph.Nodes[edge.High].Position,
                           EDGE_COLOUR, EDGE_HALF_WIDTH);
    }
}

int Object_View::Run_Frame() {
    Camera->Set_Viewport(-1, -1, 0xffff, 0xffff);
    Device->Clear(0, 0, 255);
    // With no object the frame is just the cleared background, still presented so that the window
    // shows it.
    if (!Viewed_Object) {
        Device->Present();
        return 1;
    }
    Camera->Set_Viewport(-1, -1, 0xffff, 0xffff);
    // The camera is steered and the object advanced before the scene begins, so the graph and the
    // object are drawn from the same camera position and pose.
    Drive_Camera_Controller(Controller.get(), Camera, Marker_Object, nullptr);
    Viewed_Object->Update(Main_Clock.Get_Elapsed());
    Camera->Begin_Scene();
    Draw_Graph(Camera, nullptr);
    Viewed_Object->Draw(Viewed_Object->Get_Matrix(), Camera);
    Camera->Triangle_Count = 0;
    Camera->End_Scene();
    Device->Present();
    return 1;
}
