// The walk-graph operations of a frame tree: building a graph's nodes from its reference model,
// copying a template graph, keeping node positions current and listing each link once.
#include <algorithm>
#include <vector>

#include "render/hierarchy_object.h"
#include "render/walk_graph.h"

Walk_Graph::~Walk_Graph() {
    if (Reference_Model) Reference_Model->Release();
}

void Walk_Graph::Clear() {
    std::vector<Walk_Node>().swap(Nodes);
    File_Name.clear();
    Reference_Model = nullptr;
}

int Build_Walk_Graph(Walk_Graph* graph) {
    if (!graph) return 0;
    graph->Nodes.clear();
    Hierarchy_Object* model = graph->Reference_Model;
    if (!model || model->Count_Geometry_Frames() >= WALK_GRAPH_MAX_FRAMES) return 0;
    // One entry more than the limit tells a model of too many frames.
    std::vector<Hierarchy_Object*> frames = model->Frame_List(nullptr, WALK_GRAPH_MAX_FRAMES + 1);
    int count = static_cast<int>(frames.size());
    if (count > WALK_GRAPH_MAX_FRAMES) return 0;
    graph->Nodes.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Walk_Node& node = graph->Nodes[static_cast<size_t>(i)];
        node.Node_Number = static_cast<uint16_t>(i);
        const double* translation = frames[static_cast<size_t>(i)]->Matrix.m[3];
        node.Position = Vector_3D(translation[0], translation[1], translation[2]);
    }
    return count;
}

void Hierarchy_Object::Copy_Walk_Graph(const Walk_Graph* template_graph) {
    if (!template_graph || !template_graph->Reference_Model) return;
    // The copy is made before the old graph goes: the template may be this object's own.
    auto* graph = new Walk_Graph;
    graph->Reference_Model = template_graph->Reference_Model;
    graph->Reference_Model->Add_Ref();
    Build_Walk_Graph(graph);
    graph->File_Name = template_graph->File_Name;
    const int count = std::min(graph->Node_Count(), template_graph->Node_Count());
    for (int i = 0; i < count; ++i) {
        const Walk_Node& from = template_graph->Nodes[static_cast<size_t>(i)];
        Walk_Node& to = graph->Nodes[static_cast<size_t>(i)];
        to.Node_Number = from.Node_Number;
        to.Position = from.Position;
        to.Links.clear();
        // A link to a node the model does not have is dropped.
        for (uint16_t link : from.Links)
            if (link < graph->Node_Count()) to.Links.push_back(link);
    }
    Free_Walk_Graph();
    Graph = graph;
    Walk_Graph_Owned = 1;
    Build_Link_Pairs();
}

void Hierarchy_Object::Build_Link_Pairs() {
    Link_Pairs.clear();
    if (!Graph) return;
    const int count = Graph->Node_Count();
    for (int i = 0; i < count; ++i)
        for (uint16_t j : Graph->Nodes[static_cast<size_t>(i)].Links)
            if (i < j && j < count) Link_Pairs.push_back({static_cast<uint16_t>(i), j});
}

void Hierarchy_Object::Refresh_Walk_Graph() {
    if (!Graph || !Walk_Graph_Owned || !Graph->Reference_Model) return;
    Hierarchy_Object* model = Graph->Reference_Model;
    model->Matrix = Matrix;
    std::vector<Render_Entry> entries(WALK_GRAPH_MAX_FRAMES);
    int count = model->Flatten(entries, Identity_Matrix, false);
    count = std::min(count, Graph->Node_Count());
    for (int i = 0; i < count; ++i) {
        const double* translation = entries[static_cast<size_t>(i)].Matrix.m[3];
        Graph->Nodes[static_cast<size_t>(i)].Position =
            Vector_3D(translation[0], translation[1], translation[2]);
    }
}

void Hierarchy_Object::Free_Walk_Graph() {
    if (Graph && Walk_Graph_Owned) delete Graph;
    Graph = nullptr;
    Walk_Graph_Owned = 0;
}
