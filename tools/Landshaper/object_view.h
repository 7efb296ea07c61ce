// The object view: one unit definition shown on a blue background, the orbit camera turning
// around an invisible marker, with the walkable graph of a reference model drawn on the object
// (a box and number per node, a bar per connection). It shares the main window and the device
// with the terrain view; F7 makes it current.
#pragma once

#include <cstdint>

#include "Landshaper/editor_view.h"
#include "render/walk_graph.h"
#include "util/matrix_4x3.h"

class Scene_Object;

constexpr int OBJECT_MENU = 128;
constexpr int OBJECT_VIEW_EDGE_CAPACITY = 2048;
constexpr double OBJECT_MARKER_RADIUS = 8.0;

struct Graph_Edge {
    uint16_t Low = 0;
    uint16_t High = 0;
};

class Object_View : public Editor_View {
public:
    // The main window and one more reference on the device; nothing shown yet.
    Object_View(Program_Instance instance, HWND window, D3DClass* device);
    // Frees the graph's nodes and name; the reference model went with Destroy.
    ~Object_View() override;

    // Menu 128, the window shown; the connection bars wait for the next rebuild.
    void Show() override;
    int Run_Frame() override;
    // Editor_View::Create and the marker at the origin (radius 8) in the draw and update lists.
    int Create() override;
    // Editor_View::Destroy, the viewed object, the marker and the graph.
    int Destroy() override;

    // Shows the object (in the world, draw, update and placed lists); takes over the caller's
    // reference and releases the object shown before.
    void Set_Viewed_Object(Scene_Object* object);
    // A new graph from the model file ("Create From X"): one unlinked node per frame, the file
    // as the geometry name. Nothing changes when the model cannot be loaded.
    void Load_Geometry(const char* file);
    // The graph of a walkable-graph file of the Objects directory ("Load"): its model's nodes
    // with the file's links. A file that cannot be opened is reported; one whose model cannot
    // be loaded leaves the graph as it was.
    void Load_Graph_File(const char* name);
    // Writes the graph to that file of the Objects directory ("Save"); without nodes or a
    // geometry name it says so and writes nothing.
    void Save_Graph_File(const char* name);
    // Opens the modeless "Edit Walkable Grid" dialog on the main window, once there is a
    // reference model and a viewed object and no other tool dialog is open.
    void Open_Graph_Editor(HWND window);
    // Links a and b both ways (once); nothing unless both are nodes.
    void Connect_Nodes(int a, int b);
    // Removes the links between a and b; nothing unless both are nodes.
    void Disconnect_Nodes(int a, int b);
    // The marker (and so the orbit camera) goes to node n; nothing unless n is a node.
    void Move_Marker_To_Node(int n);
    // Frees the nodes with their links, releases the reference model, forgets the geometry name.
    void Clear_Graph();
    // Every connection once, as (lower, higher), in node and link order.
    void Rebuild_Edges();
    // Puts node k at frame k's world position (identity flattening) moved by the matrix's
    // translation; nothing without a reference model.
    void Place_Graph_At(const Matrix_4x3& matrix);
    // The node boxes with their numbers and the connection bars on the object (null: the
    // viewed object, else the marker).
    void Draw_Graph(D3D_View* view, Scene_Object* object);

    Scene_Object* Marker_Object = nullptr;  // one reference
    Scene_Object* Viewed_Object = nullptr;  // one reference, or null
    char* Geometry_Name = nullptr;          // heap copy, or null
    Walk_Graph Graph;
    Graph_Edge Edges[OBJECT_VIEW_EDGE_CAPACITY];
    int32_t Edge_Count = 0;

private:
    // The loaded graph (with its model reference and the geometry name as its file name)
    // becomes the view's; the old graph goes.
    void Take_Graph(Walk_Graph& loaded);
};
