// Whole editor sessions in this process through the headless backend, on a copy of the samples:
// the object view's walkable graph built from a model, edited in its dialog and saved, the file
// checked and loaded back; the sample world's environment changed through its dialogs and saved.
#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// The saved world is the sample with exactly the lines the dialogs changed.
TEST_F(Editor_Tool_Session, The_Environment_Dialogs_Change_The_World_That_Is_Saved) {
    int status =
        Run("menu 40060\nchoose \"ridge.wld\"\nframes 2\n"
            // Light Parameters: fog start and red, clipping, ambient.
            "menu 40051\ndialog 119\n"
            "spin 1193 up 5\nspin 1007 up\nspin 1014 up 2\nspin 1232 up\nclick 1\n"
            // Lights: the lamp's red wraps, its radius grows, it becomes animated.
            "menu 40121\ndialog 155\n"
            "select 1269 0\nspin 1315 up\nspin 1319 up 2\ncheck 1317 on\nclick 1\n"
            // Water: level up, alpha down.
            "menu 40052\ndialog 130\nspin 1009 up\nspin 1010 down\nclick 1\n"
            // Mission Description: a new name, and "Duel" too.
            "menu 40133\ndialog 164\ntext 1328 \"Ridge Pass\"\ncheck 1342 on\nclick 1\n"
            // No mission script; the sky rebuilt; the wire frame on.
            "menu 40112\ndialog 147\nclick 1008\nclick 2\n"
            "menu 40053\ndialog 129\nclick 1\n"
            "menu 40116\ndialog 151\ncheck 1278 on\nclick 1\n"
            "frames 2\n"
            "menu 40061\nchoose \"edited.wld\"\n"
            "frames 2\nmenu 40064\n");
    EXPECT_EQ(status, 0);
    // The sky rebuilt from "none" finds no model, and says so.
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "none not found.");
    EXPECT_EQ(report.Pooled_Objects_Left, 0);
    std::string expected = dir.read("mission/ridge.wld");
    ASSERT_FALSE(expected.empty());
    for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\"Ridge Outpost\"", "\"Ridge Pass\""},
             {"Mission_Type:\t3", "Mission_Type:\t7"},
             {"Fog_Min:\t100.00", "Fog_Min:\t105.00"},
             {"Fog_Red:\t120 ", "Fog_Red:\t121 "},
             {"Clipping:\t600 ", "Clipping:\t602 "},
             {"Light_Ambiant:\t0.40", "Light_Ambiant:\t0.42"},
             {"Water_Alpha:\t128 ", "Water_Alpha:\t127 "},
             {"Water_Level:\t12.500", "Water_Level:\t13.500"},
             {"255;200;120;", "0;200;120;"},
             {"40.000000;0.500000", "41.000000;0.500000"},
             {"1;0;1;", "1;1;1;"},
         }) {
        size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(dir.read("mission/edited.wld"), expected);
}

}  // namespace
