/*
 * Turns a walk graph into text and back, storing links but rebuilding the nodes from the model. A
 * file is opened by name, then a keyword loop builds the nodes at the model line and fills in
 * links at each vertex line, so the model line has to come first. Node numbers are indexes into
 * Nodes, so a file fits its model only while the model yields its nodes in the same order.
 */
#include "Landshaper/walk_graph_file.h"

#include <cstdlib>
#include <vector>

#include "Landshaper/configuration.h"
#include "Landshaper/world_keywords.h"
#include "platform/format.h"
#include "render/geometry_resource.h"
#include "render/hierarchy_object.h"
#include "render/walk_graph.h"
#include "util/directory_cache.h"
#include "util/fileio.h"
#include "util/keyword_tables.h"
#include "util/text_file.h"

namespace {

// The numbers of a "Vertex" line after its "{", up to the value that is not a word (its "}",
// which stays to be read as the next keyword, or the end of the file).
std::vector<uint16_t> Read_Link_Numbers(Text_File& file) {
    std::vector<uint16_t> links;
    for (;;) {
        std::string value = Keyword_Table::Read_Value(file);
        if (value.empty()) break;
        // Past the limit the loop goes on reading without storing, so the surplus numbers are
        // consumed along with the rest of the line.
        if (links.size() < size_t(WALK_GRAPH_FILE_LINK_MAX))
            links.push_back(static_cast<uint16_t>(std::atoi(value.c_str())));
    }
    return links;
}

}  // namespace

bool Make_Walk_Graph_From_Model(const char* model_file, Walk_Graph* graph) {
    if (!model_file || !graph) return false;
    Geometry_Resource_Six* geometry = Get_Geometry(Object_Directory, model_file);
    if (!geometry) return false;
    // The resource holds a reference for this function, which each exit from here on gives back.
    if (!geometry->Tree) {
        geometry->Release();
        return false;
    }
    auto* model = new Hierarchy_Object(static_cast<const char*>(nullptr));
    model->Build(geometry->Tree);
    // Released only now, because Build reads the tree that belongs to the resource.
    geometry->Release();
    if (graph->Reference_Model) graph->Reference_Model->Release();
    graph->Clear();
    graph->Reference_Model = model;
    // The builder receives nothing but the graph, so the reference model has to be in place before
    // this call, and after Clear.
    Build_Walk_Graph(graph);
    graph->File_Name = model_file;
    return true;
}

bool Read_Walk_Graph_Text(Text_File& file, Walk_Graph* graph) {
    const Keyword_Table& keywords = Walk_Graph_Table();
    bool has_model = false;
    while (Keyword_Token token = keywords.Next_Token(file)) {
        switch (token) {
        case WALK_GRAPH_TOKEN_GEOMETRY_FILE:
            // A second model line rebuilds the graph and discards the links read so far. The
            // temporary string lives until the call returns, so the pointer passed stays valid.
            if (!Make_Walk_Graph_From_Model(Keyword_Table::Read_Value(file).c_str(), graph))
                return false;
            has_model = true;
            break;
        case WALK_GRAPH_TOKEN_VERTEX: {
            if (!has_model) return false;
            // Stays -1 when no number can be read, which the range test below rejects.
            int node = -1;
            file.Scan("%d", &node);
            keywords.Next_Token(file);  // its "{"
            std::vector<uint16_t> links = Read_Link_Numbers(file);
            // The links were read before this test, so a rejected line is still consumed: node 12
            // of a 10-node graph is passed over and the load goes on. A repeated node takes the
            // links of its last line that has any.
            if (!links.empty() && node >= 0 && node < graph->Node_Count())
                graph->Nodes[size_t(node)].Links = std::move(links);
            break;
        }
        default: break;  // braces and words of comments
        }
    }
    return true;
}

bool Read_Walk_Graph_File(const char* name, Walk_Graph* graph) {
    if (!name || !graph) return false;
    Text_File file;
    if (!file.Open_In(Configured_Objects_Path(), name)) return false;
    return Read_Walk_Graph_Text(file, graph);
}

std::string Format_Walk_Graph_File(const char* model_file, const Walk_Graph& graph) {
    const Keyword_Table& keywords = Walk_Graph_Table();
    std::string text = "# \n# Geometry File \n# \n";
    Format_Append(text, "%s %s \n\n", keywords.Keyword_Text(WALK_GRAPH_TOKEN_GEOMETRY_FILE),
                  model_file ? model_file : "");
    text += "# \n# Connection Graph \n# \n";
    for (int i = 0; i < graph.Node_Count(); ++i) {
        const Walk_Node& node = graph.Nodes[size_t(i)];
        // Nodes left out here come back unlinked, since reading creates every node from the model
        // first.
        if (node.Links.empty()) continue;
        Format_Append(text, "%s %d %s", keywords.Keyword_Text(WALK_GRAPH_TOKEN_VERTEX), i,
                      keywords.Keyword_Text(WALK_GRAPH_TOKEN_OPEN_BRACE));
        for (uint16_t link : node.Links) Format_Append(text, "%d ", int(link));
        Format_Append(text, "%s\n", keywords.Keyword_Text(WALK_GRAPH_TOKEN_CLOSE_BRACE));
    }
    return text;
}
