// The walkable-graph file (*.grx, text, in the Objects directory): the model a graph was made for
// ("Geometry_File:") and, for every node with links, one "Vertex" line with the node's number
// and the numbers of the nodes it links to. The one reader and writer of the format: the object
// view saves and loads its graph with them, and placed objects of a world read the graphs they
// name. Reading builds the graph's nodes from the model, one per frame, then gives them the
// links the file lists.
#pragma once

#include <string>

class Text_File;
struct Walk_Graph;

// The most link numbers one "Vertex" line gives a node; more are read and dropped.
constexpr int WALK_GRAPH_FILE_LINK_MAX = 2048;

// The graph of the model file: a new reference model built from the model tree of the object
// geometry cache's resource (binary model, .x or SIX by the name) and one unlinked node per
// frame; the file name becomes the graph's file name. False, with the graph untouched, when the
// cache gives no model tree for the name.
bool Make_Walk_Graph_From_Model(const char* model_file, Walk_Graph* graph);

// Fills an empty graph from the text of a walkable-graph file: "Geometry_File:" builds the nodes
// from its model (Make_Walk_Graph_From_Model), each "Vertex" with at least one number and a node
// number below the node count makes those numbers that node's links, in file order. False when
// the model cannot be loaded or a "Vertex" comes before any "Geometry_File:"; the graph then
// keeps whatever it was given so far (the caller frees it).
bool Read_Walk_Graph_Text(Text_File& file, Walk_Graph* graph);

// Read_Walk_Graph_Text of the file of that name in the configuration's Objects directory; false
// for a null name or a missing file.
bool Read_Walk_Graph_File(const char* name, Walk_Graph* graph);

// The file's text: the model file's name, then a "Vertex" line for each node with links.
std::string Format_Walk_Graph_File(const char* model_file, const Walk_Graph& graph);
