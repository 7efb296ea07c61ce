// Whole editor sessions in this process through the headless backend, on a copy of the samples:
// the object view's walkable graph built from a model, edited in its dialog and saved, the file
// checked and loaded back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Landshaper/object_view.h"
#include "render/walk_graph.h"
#include "session_fixture.h"

namespace {

using Links = std::vector<std::vector<uint16_t>>;

class Editor_Tool_Session : public test_support::Landshaper_Session_Test {
protected:
    void SetUp() override {
        Landshaper_Session_Test::SetUp();
        Copy_Samples();
    }
};

Links Graph_Links(const Walk_Graph& graph) {
    Links links;
    for (const Walk_Node& node : graph.Nodes) links.push_back(node.Links);
    return links;
}

TEST_F(Editor_Tool_Session, A_Walkable_Graph_Is_Built_Edited_Saved_And_Loaded_Back) {
    Links edited, loaded;
    int probes = 0;
    // The first probe takes the edited graph and clears it, so that the second sees only
    // what the load read.
    Probe = [&] {
        (probes++ == 0 ? edited : loaded) = Graph_Links(Main_Object_View->Graph);
        if (probes == 1) Main_Object_View->Clear_Graph();
    };
    int status =
        Run("key F7\n"
            "menu 40037\nchoose \"tower.stf\"\n"
            "menu 40135\nchoose \"tower.x\"\n"
            "frames 2\n"
            "dialog 165\n"
            "toggle 1328 0\ntoggle 1328 1\nclick 1278\n"  // node 0 to 1 and 2
            "select 1226 3\ntoggle 1328 3\nclick 1278\n"  // node 3 to 4
            "click 1\n"
            "frames 2\n"
            "menu 40137\nchoose \"hall.grx\"\n"
            "key P\n"
            "menu 40136\nchoose \"hall.grx\"\n"
            "key P\n"
            "frames 2\n"
            "menu 40064\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(report.Pooled_Objects_Left, 0);
    EXPECT_TRUE(ui->Boxes().empty());
    EXPECT_EQ(edited, (Links{{1, 2}, {0}, {0}, {4}, {3}}));
    EXPECT_EQ(loaded, edited);
    EXPECT_EQ(dir.read("objects/hall.grx"),
              "# \n# Geometry File \n# \nGeometry_File: tower.x \n\n"
              "# \n# Connection Graph \n# \n"
              "Vertex 0 {1 2 }\nVertex 1 {0 }\nVertex 2 {0 }\nVertex 3 {4 }\nVertex 4 {3 }\n");
}

}  // namespace
