// The object view's walkable graph editor through its menu (128) and the headless backend: a
// graph made from the sample tower model (five frames), the "Edit Walkable Grid" dialog driven
// by control id (current node, connect, disconnect, sequential, OK), the graph file saved,
// checked byte for byte and read back, and the messages of what cannot be done.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Landshaper/editor_input.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/graph_editor_dialog.h"
#include "Landshaper/landshaper_resources.h"
#include "main_window_fixture.h"
#include "platform/ui/dialog.h"
#include "render/geometry_resource.h"
#include "render/walk_graph.h"
#include "util/directory_cache.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using Links = std::vector<std::vector<uint16_t>>;

class Graph_Editor : public test_support::Main_Window_Test {
protected:
    // The Objects directory becomes the scratch directory, with the tower's model and definition.
    void SetUp() override {
        Main_Window_Test::SetUp();
        for (const char* name : {"tower.x", "tower.stf"})
            fs::copy(fs::path(LS_SOURCE_DIR) / "samples/objects" / name, dir->path() / name);
        std::string objects = dir->path().string() + "/";
        delete[] Main_Configuration->Objects_Directory;
        Main_Configuration->Objects_Directory = new char[objects.size() + 1];
        std::copy(objects.c_str(), objects.c_str() + objects.size() + 1,
                  Main_Configuration->Objects_Directory);
        delete Object_Directory;
        Object_Directory = new Directory_Cache(objects.c_str(), Load_Geometry_Resource);
    }
    void Load_Tower() {
        (*ui)->Answer_Next_Chooser((dir->path() / "tower.stf").string());
        Command(ID_OBJECT_LOAD);
        ASSERT_NE(object_view->Viewed_Object, nullptr);
    }
    void Create_From_Tower() {
        (*ui)->Answer_Next_Chooser((dir->path() / "tower.x").string());
        Command(ID_GRAPH_FROM_X);
    }
    Links Graph_Links() const {
        Links links;
        for (const Walk_Node& node : object_view->Graph.Nodes) links.push_back(node.Links);
        return links;
    }
    Lines Edges() const {
        Lines edges;
        for (int e = 0; e < object_view->Edge_Count; ++e)
            edges.push_back(std::to_string(object_view->Edges[e].Low) + "-" +
                            std::to_string(object_view->Edges[e].High));
        return edges;
    }
    Lines Box_Texts() const {
        Lines texts;
        for (const Headless_Box& box : (*ui)->Boxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }
    // The lines of a list of the open editor.
    Lines List_Lines(int id) const {
        Lines lines;
        HWND dialog = Open_Dialog(IDD_GRAPH_EDITOR);
        for (int i = 0; i < List_Get_Count(dialog, id); ++i)
            lines.push_back(List_Get_Text(dialog, id, i));
        return lines;
    }
    std::string In_Dir(const char* name) const { return (dir->path() / name).string(); }
};

TEST_F(Graph_Editor, Create_From_X_Builds_A_Node_Per_Frame_And_Edits_Only_With_An_Object) {
    Create_From_Tower();
    ASSERT_EQ(object_view->Graph.Node_Count(), 5);
    EXPECT_STREQ(object_view->Geometry_Name, "tower.x");
    EXPECT_EQ(Open_Dialog(IDD_GRAPH_EDITOR), nullptr) << "no object shown yet";
    Command(ID_GRAPH_EDIT);
    EXPECT_EQ(Box_Texts(),
              (Lines{std::string(EDITOR_TITLE) + ": You Must First Load a Reference Object"}));

    Load_Tower();
    Create_From_Tower();
    ASSERT_NE(Open_Dialog(IDD_GRAPH_EDITOR), nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 1);
    const Lines& transcript = (*ui)->Transcript();
    auto shown = std::find(
        transcript.begin(), transcript.end(),
        "dialog 165 \"Edit Walkable Grid\" modeless owner \"" + std::string(EDITOR_TITLE) + "\"");
    ASSERT_NE(shown, transcript.end());
    EXPECT_EQ(Lines(shown + 1, shown + 4),
              (Lines{"  static \"Current Node:\"", "  combo 1226 (5 lines)", "    * \"0\""}));
    EXPECT_EQ(List_Lines(IDC_GRAPH_AVAILABLE), (Lines{"1", "2", "3", "4"}));
    EXPECT_EQ(List_Lines(IDC_GRAPH_CONNECTIONS), Lines{});

    // One tool dialog at a time: a second editor does not open.
    size_t before = transcript.size();
    Command(ID_GRAPH_EDIT);
    EXPECT_EQ((*ui)->Transcript().size(), before);
}

TEST_F(Graph_Editor, Editing_Needs_A_Walkable_Object_First) {
    Load_Tower();
    Command(ID_GRAPH_EDIT);
    EXPECT_EQ(Box_Texts(),
              (Lines{std::string(EDITOR_TITLE) + ": You Must First Create a Walkable Object"}));
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    // A model file that gives no model changes nothing.
    dir->write("empty.x", "xof 0302txt 0032\n");
    (*ui)->Answer_Next_Chooser(In_Dir("empty.x"));
    Command(ID_GRAPH_FROM_X);
    EXPECT_EQ(object_view->Graph.Node_Count(), 0);
    EXPECT_EQ(Open_Dialog(IDD_GRAPH_EDITOR), nullptr);
}

TEST_F(Graph_Editor, The_Dialog_Connects_And_Disconnects_The_Current_Node) {
    Load_Tower();
    Create_From_Tower();
    // Node 0 to nodes 1 and 3; twice to 1 is one link each way.
    Play("dialog 165\ntoggle 1328 0\ntoggle 1328 2\nclick 1278\n");
    EXPECT_EQ(Graph_Links(), (Links{{1, 3}, {0}, {}, {0}, {}}));
    EXPECT_EQ(List_Lines(IDC_GRAPH_CONNECTIONS), (Lines{"1", "3"}));
    EXPECT_EQ(List_Lines(IDC_GRAPH_AVAILABLE), (Lines{"2", "4"}));
    EXPECT_EQ(Edges(), (Lines{"0-1", "0-3"}));
    object_view->Connect_Nodes(0, 1);
    object_view->Connect_Nodes(0, 7);  // not a node
    EXPECT_EQ(Graph_Links(), (Links{{1, 3}, {0}, {}, {0}, {}}));

    // Node 2 becomes current; with Sequential, connecting 1 and 4 makes 4 current and moves the
    // marker onto it.
    Play("dialog 165\nselect 1226 2\ncheck 1222 on\ntoggle 1328 1\ntoggle 1328 3\nclick 1278\n");
    EXPECT_EQ(Current_Graph_Node, 4);
    EXPECT_EQ(Graph_Links(), (Links{{1, 3}, {0, 2}, {1, 4}, {0}, {2}}));
    EXPECT_EQ(List_Lines(IDC_GRAPH_CONNECTIONS), (Lines{"2"}));
    const Vector_3D& node4 = object_view->Graph.Nodes[4].Position;
    EXPECT_EQ(object_view->Marker_Object->Matrix.m[3][0], node4.x);
    EXPECT_EQ(object_view->Marker_Object->Matrix.m[3][1], node4.y);
    EXPECT_EQ(object_view->Marker_Object->Matrix.m[3][2], node4.z);

    // Back to node 1: disconnecting 0 closes the gap in both link lists.
    Play("dialog 165\nselect 1226 1\ntoggle 1327 0\nclick 1008\n");
    EXPECT_EQ(Graph_Links(), (Links{{3}, {2}, {1, 4}, {0}, {2}}));
    EXPECT_EQ(Edges(), (Lines{"0-3", "1-2", "2-4"}));

    // OK: the marker goes back to node 0 and the interlock is cleared.
    Play("dialog 165\nclick 1\n");
    EXPECT_EQ(Open_Dialog(IDD_GRAPH_EDITOR), nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    EXPECT_EQ(object_view->Marker_Object->Matrix.m[3][1], object_view->Graph.Nodes[0].Position.y);
}

TEST_F(Graph_Editor, A_Saved_Graph_Has_Its_Exact_Text_And_Reads_Back_With_Its_Edges) {
    // Nothing to save yet.
    (*ui)->Answer_Next_Chooser(In_Dir("tower.grx"));
    Command(ID_GRAPH_SAVE);
    EXPECT_EQ(Box_Texts(), (Lines{std::string(EDITOR_TITLE) +
                                  ": You must first Create or Load a Walkable Graph"}));
    EXPECT_FALSE(fs::exists(dir->path() / "tower.grx"));

    Create_From_Tower();
    object_view->Connect_Nodes(0, 1);
    object_view->Connect_Nodes(1, 2);
    (*ui)->Answer_Next_Chooser(In_Dir("tower.grx"));
    Command(ID_GRAPH_SAVE);
    EXPECT_EQ(dir->read("tower.grx"),
              "# \n# Geometry File \n# \nGeometry_File: tower.x \n\n"
              "# \n# Connection Graph \n# \n"
              "Vertex 0 {1 }\nVertex 1 {0 2 }\nVertex 2 {1 }\n");

    object_view->Clear_Graph();
    EXPECT_EQ(object_view->Graph.Node_Count(), 0);
    (*ui)->Answer_Next_Chooser(In_Dir("tower.grx"));
    Command(ID_GRAPH_LOAD);
    EXPECT_STREQ(object_view->Geometry_Name, "tower.x");
    EXPECT_EQ(Graph_Links(), (Links{{1}, {0, 2}, {1}, {}, {}}));
    EXPECT_EQ(Edges(), (Lines{"0-1", "1-2"}));

    // Showing the view hides the bars until the next rebuild; the nodes stay.
    object_view->Show();
    EXPECT_EQ(object_view->Edge_Count, 0);
    EXPECT_EQ(object_view->Graph.Node_Count(), 5);
    (*ui)->Answer_Next_Chooser(In_Dir("tower.grx"));
    Command(ID_GRAPH_LOAD);
    EXPECT_EQ(Edges(), (Lines{"0-1", "1-2"}));
    EXPECT_EQ(Box_Texts().size(), 1u);
}

TEST_F(Graph_Editor, Files_That_Cannot_Be_Read_Or_Written_Leave_The_Graph_As_It_Was) {
    Create_From_Tower();
    object_view->Connect_Nodes(3, 4);
    const Links kept = Graph_Links();
    const std::string objects = Main_Configuration->Objects_Directory;

    dir->write("gone.grx", "Geometry_File: gone.x\nVertex 0 {1 }\n");
    (*ui)->Answer_Next_Chooser(In_Dir("gone.grx"));
    Command(ID_GRAPH_LOAD);
    EXPECT_EQ(Graph_Links(), kept) << "a model that cannot be loaded";
    EXPECT_STREQ(object_view->Geometry_Name, "tower.x");

    object_view->Load_Graph_File("nothing.grx");
    ASSERT_FALSE(Box_Texts().empty());
    EXPECT_EQ(Box_Texts().back(), objects + "nothing.grx: Unable to Open File for Reading");
    EXPECT_EQ(Graph_Links(), kept);

    // An Objects directory that is not there: nothing is written, and the user is told.
    const std::string missing = objects + "missing/";
    delete[] Main_Configuration->Objects_Directory;
    Main_Configuration->Objects_Directory = new char[missing.size() + 1];
    std::copy(missing.c_str(), missing.c_str() + missing.size() + 1,
              Main_Configuration->Objects_Directory);
    object_view->Save_Graph_File("tower.grx");
    EXPECT_EQ(Box_Texts().back(), missing + "tower.grx: Unable to Open File for Writing");
    EXPECT_FALSE(fs::exists(dir->path() / "missing"));
}

}  // namespace
