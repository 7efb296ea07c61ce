// Reads arbitrary text as a walkable-graph file whose "Geometry_File:" may name the model
// "hall.x" (four frames) in a scratch Objects directory: no node holds more links than a line
// may give, and a graph that was read is written and read back with the same links.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Landshaper/walk_graph_file.h"
#include "platform/headless/headless_ui.h"
#include "render/geometry_resource.h"
#include "render/walk_graph.h"
#include "util/directory_cache.h"
#include "util/text_file.h"

namespace {

constexpr const char* HALL_MODEL =
    "xof 0302txt 0032\n"
    "Frame Hall {\n"
    " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
    " Frame Deck { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,0,1;; } }\n"
    " Frame Ramp { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 3,1,0,1;; } }\n"
    " Frame Door { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,5,1;; } }\n"
    "}\n";

// The scratch directory with the model, made once per run and removed at its end.
void Remove_Scratch_Directory();

const std::string& Objects_Directory_Path() {
    // On the heap and never freed: the exit handler still needs it.
    static const std::string* path = new std::string([] {
        char pattern[] = "/tmp/fuzz_grx_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        std::string directory = std::string(made) + "/";
        FILE* model = std::fopen((directory + "hall.x").c_str(), "w");
        if (!model) std::abort();
        std::fputs(HALL_MODEL, model);
        std::fclose(model);
        std::atexit(Remove_Scratch_Directory);
        return directory;
    }());
    return *path;
}

void Remove_Scratch_Directory() {
    std::error_code ignored;
    std::filesystem::remove_all(Objects_Directory_Path(), ignored);
}

bool Same_Links(const Walk_Graph& a, const Walk_Graph& b) {
    if (a.Node_Count() != b.Node_Count()) return false;
    for (int i = 0; i < a.Node_Count(); ++i)
        if (a.Nodes[size_t(i)].Links != b.Nodes[size_t(i)].Links) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Install_Ui_Backend(std::make_unique<Headless_Ui>());
    Object_Directory =
        new Directory_Cache(Objects_Directory_Path().c_str(), Load_Geometry_Resource);
    {
        Text_File file(reinterpret_cast<const char*>(data), size);
        Walk_Graph graph;
        bool read = Read_Walk_Graph_Text(file, &graph);
        for (const Walk_Node& node : graph.Nodes)
            if (node.Link_Count() > WALK_GRAPH_FILE_LINK_MAX) __builtin_trap();
        if (read && graph.Reference_Model) {
            std::string text = Format_Walk_Graph_File(graph.File_Name.c_str(), graph);
            Text_File again(text.data(), text.size());
            Walk_Graph copy;
            if (!Read_Walk_Graph_Text(again, &copy) || !Same_Links(graph, copy)) __builtin_trap();
        }
    }
    delete Object_Directory;
    Object_Directory = nullptr;
    return 0;
}
