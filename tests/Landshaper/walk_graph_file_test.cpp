// The walkable-graph file: the text written for a graph, and the reader's cases (nodes from the
// model, links by "Vertex", the lines it passes over, the files it refuses), over the sample
// tower model (five frames) in a scratch Objects directory.
#include "Landshaper/walk_graph_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Landshaper/configuration.h"
#include "render/geometry_resource.h"
#include "render/hierarchy_object.h"
#include "render/walk_graph.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "util/directory_cache.h"
#include "util/text_file.h"

namespace fs = std::filesystem;

namespace {

using Links = std::vector<std::vector<uint16_t>>;

// The graph gets one node per frame of the model, so this is also the length of each full Links
// value below.
constexpr int TOWER_FRAMES = 5;

class Walk_Graph_File_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch directory holds only this model, so a file naming any other cannot be
        // loaded.
        fs::copy(fs::path(LS_SOURCE_DIR) / "samples/objects/tower.x", dir.path() / "tower.x");
        std::string objects = dir.path().string() + "/";
        Main_Configuration = new Configuration("lndshapr.cfg");
        // The configuration keeps a character array of its own, so the path is copied with its
        // terminator.
        Main_Configuration->Objects_Directory = new char[objects.size() + 1];
        std::memcpy(Main_Configuration->Objects_Directory, objects.c_str(), objects.size() + 1);
        Object_Directory = new Directory_Cache(objects.c_str(), Load_Geometry_Resource);
    }
    void TearDown() override {
        delete Object_Directory;
        Object_Directory = nullptr;
        Main_Configuration->Release();
        Main_Configuration = nullptr;
    }

    // The links of every node after reading the text into a new graph; the result in `read`.
    Links Read(const std::string& text, bool* read = nullptr) {
        Text_File file;
        file.Open_Text(text);
        // The graph lives only inside this function, so the links are copied out. They are
        // returned even when reading fails; callers then look at the result flag instead.
        Walk_Graph graph;
        bool ok = Read_Walk_Graph_Text(file, &graph);
        if (read) *read = ok;
        Links links;
        for (const Walk_Node& node : graph.Nodes) links.push_back(node.Links);
        return links;
    }

    test_support::Scripted_Ui ui;
    test_support::Temp_Dir dir;
};

TEST_F(Walk_Graph_File_Test, A_Graph_Is_Written_With_Its_Model_And_A_Line_Per_Linked_Node) {
    Walk_Graph graph;
    ASSERT_TRUE(Make_Walk_Graph_From_Model("tower.x", &graph));
    ASSERT_EQ(graph.Node_Count(), TOWER_FRAMES);
    EXPECT_EQ(graph.File_Name, "tower.x");
    graph.Nodes[0].Links = {1};
    graph.Nodes[1].Links = {0, 2};
    graph.Nodes[2].Links = {1};
    // Nodes 3 and 4 have no links and so get no line. Reading the text back still gives five
    // entries, since the nodes come from the model and not from the Vertex lines.
    const std::string text = Format_Walk_Graph_File("tower.x", graph);
    EXPECT_EQ(text,
              "# \n# Geometry File \n# \nGeometry_File: tower.x \n\n"
              "# \n# Connection Graph \n# \n"
              "Vertex 0 {1 }\nVertex 1 {0 2 }\nVertex 2 {1 }\n");
    EXPECT_EQ(Read(text), (Links{{1}, {0, 2}, {1}, {}, {}}));
}

// One text for the reader and what it should make of it. The name becomes the test's name, so it
// must be unique and contain only letters, digits and underscores.
struct Reader_Case {
    const char* name;
    std::string text;
    bool read;
    Links links;  // of the five nodes, when read
};

class Walk_Graph_Reader : public Walk_Graph_File_Test,
                          public ::testing::WithParamInterface<Reader_Case> {};

TEST_P(Walk_Graph_Reader, Reads_The_Links_It_Can_Use) {
    const Reader_Case& c = GetParam();
    bool read = false;
    Links links = Read(c.text, &read);
    EXPECT_EQ(read, c.read);
    // A refused file promises nothing about the links, so they are compared only after a
    // successful read.
    if (c.read) {
        EXPECT_EQ(links, c.links);
    }
}

const Links None = {{}, {}, {}, {}, {}};

// Puts count links on node 4, cycling through 0, 1, 2, so four give "0 1 2 0". The line for node 3
// after it shows that the reader finds its place again behind a list that is too long.
std::string Many_Links(int count) {
    std::string text = "Geometry_File: tower.x Vertex 4 {";
    for (int i = 0; i < count; ++i) text += " " + std::to_string(i % 3);
    return text + " } Vertex 3 { 2 }";
}

Links Many_Links_Read(int count) {
    Links links = None;
    // Stops at whichever comes first, the count or the limit: the surplus links are dropped and
    // the file is still accepted.
    for (int i = 0; i < count && i < WALK_GRAPH_FILE_LINK_MAX; ++i)
        links[4].push_back(uint16_t(i % 3));
    links[3] = {2};
    return links;
}

// Links are stored in 16 bits without a check against the node count: 70000 becomes 70000 - 65536
// = 4464, and -1 becomes 65535. The vertex number is checked, so with five nodes 5 and -1 are
// passed over. A list cut off by the end of the text, "{0 ", keeps what it had. A Vertex line
// before the model is refused, while a text with no model is accepted and gives no nodes, hence {}
// and not None.
INSTANTIATE_TEST_SUITE_P(
    Files, Walk_Graph_Reader,
    ::testing::Values(
        Reader_Case{"Model_Alone", "Geometry_File: tower.x\n", true, None},
        Reader_Case{"Links_In_File_Order_Unchecked",
                    "Geometry_File: tower.x Vertex 3 {4 0 70000 } Vertex 1 { -1 }",
                    true,
                    {{}, {65535}, {}, {4, 0, 4464}, {}}},
        Reader_Case{"Comment_Words_And_Crlf_Pass_Over",
                    "# Geometry File\r\n# \r\nGeometry_File: tower.x\r\n# Connection "
                    "Graph\r\nVertex 2 {3 }\r\n",
                    true,
                    {{}, {}, {3}, {}, {}}},
        Reader_Case{"A_Later_Line_Replaces_An_Earlier",
                    "Geometry_File: tower.x Vertex 0 {1 2 } Vertex 0 {3 }",
                    true,
                    {{3}, {}, {}, {}, {}}},
        Reader_Case{"Empty_Lists_And_Nodes_Past_The_Count_Are_Ignored",
                    "Geometry_File: tower.x Vertex 1 { } Vertex 5 {1 } Vertex -1 {1 } "
                    "Vertex 2 {0 ",
                    true,
                    {{}, {}, {0}, {}, {}}},
        Reader_Case{"A_Word_Counts_As_Link_Zero",
                    "Geometry_File: tower.x Vertex 1 {x 2 }",
                    true,
                    {{}, {0, 2}, {}, {}, {}}},
        Reader_Case{"Links_Up_To_The_Limit", Many_Links(WALK_GRAPH_FILE_LINK_MAX), true,
                    Many_Links_Read(WALK_GRAPH_FILE_LINK_MAX)},
        Reader_Case{"Links_Past_The_Limit_Are_Dropped", Many_Links(WALK_GRAPH_FILE_LINK_MAX + 5),
                    true, Many_Links_Read(WALK_GRAPH_FILE_LINK_MAX + 5)},
        Reader_Case{"Vertex_Before_The_Model", "Vertex 0 {1 } Geometry_File: tower.x", false, {}},
        Reader_Case{
            "A_Model_That_Cannot_Load", "Geometry_File: missing.x Vertex 0 {1 }", false, {}},
        Reader_Case{"No_Model_At_All", "# nothing here\n", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Walk_Graph_File_Test, Files_Are_Read_From_The_Objects_Directory) {
    // Written straight into the scratch directory, which the configuration names as the Objects
    // directory; the reader is given only the bare file name.
    dir.write("hall.grx", "Geometry_File: tower.x\nVertex 0 {4 }\nVertex 4 {0 }\n");
    Walk_Graph graph;
    ASSERT_TRUE(Read_Walk_Graph_File("hall.grx", &graph));
    ASSERT_EQ(graph.Node_Count(), TOWER_FRAMES);
    EXPECT_EQ(graph.Nodes[4].Links, (std::vector<uint16_t>{0}));
    ASSERT_NE(graph.Reference_Model, nullptr);
    EXPECT_EQ(graph.File_Name, "tower.x");

    // One graph serves all three refused calls, so the last check shows that none of them left a
    // model in it.
    Walk_Graph missing;
    EXPECT_FALSE(Read_Walk_Graph_File("nowhere.grx", &missing));
    EXPECT_FALSE(Read_Walk_Graph_File(nullptr, &missing));
    EXPECT_FALSE(Read_Walk_Graph_File("../hall.grx", &missing)) << "outside its directory";
    EXPECT_EQ(missing.Reference_Model, nullptr);
}

}  // namespace
