// Reads arbitrary bytes as a world file into a world document, with an objects directory that
// holds one object definition (a model of several frames, so that composite objects split), a
// walkable graph and the control-point marker. Nothing null enters the document; what it writes
// reads back as the same world, and a second save writes the same text (but for the rotation
// and quaternion lines, whose conversions are not exact inverses); releasing the documents
// leaves nothing allocated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "Landshaper/configuration.h"
#include "Landshaper/world_document.h"
#include "Landshaper/world_path.h"
#include "objects/unit.h"
#include "platform/headless/headless_ui.h"
#include "render/geometry_resource.h"
#include "util/directory_cache.h"
#include "util/text_file.h"

namespace {

const char* const Model_Text =
    "xof 0302txt 0032\n"
    "Frame Body {\n"
    " Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }\n"
    " Frame Arm { Mesh { 3; 0;1;0;, 1;1;0;, 0;1;1;; 1; 3;0,1,2;; } }\n"
    " Frame Empty { }\n"
    "}\n";

void Write_File(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// The objects directory, made once per run.
void Set_Up_Directories() {
    static bool done = false;
    if (done) return;
    done = true;
    char pattern[] = "/tmp/fuzz_world_file.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    std::string directory = std::string(pattern) + "/";
    Write_File(directory + "model.x", Model_Text);
    Write_File(directory + "cntrlpnt.x", Model_Text);
    Write_File(directory + "unit.stf", "Geometry_Files\n{\n    Model = 1.0 model.x\n}\n");
    Write_File(directory + "graph.grx",
               "Geometry_File: model.x\nVertex 0 { 1 }\nVertex 1 { 0 2 }\nVertex 2 { 1 }\n");
    Main_Configuration = new Configuration("lndshapr.cfg");
    Main_Configuration->Objects_Directory = new char[directory.size() + 1];
    std::copy(directory.c_str(), directory.c_str() + directory.size() + 1,
              Main_Configuration->Objects_Directory);
    Object_Directory = new Directory_Cache(directory.c_str(), Load_Geometry_Resource);
}

void Check(const World_Document& document) {
    for (const Unit* unit : document.Objects)
        if (!unit || !unit->Name) __builtin_trap();
    for (const Scene_Object* piece : document.Extra_Drawn)
        if (!piece) __builtin_trap();
    for (World_Path* path : document.Paths) {
        int32_t markers = 0;
        for (const List_Node* node = path->Get_Markers()->Head; node; node = node->Next) ++markers;
        if (!path || markers != path->Get_Point_Count()) __builtin_trap();
    }
}

std::string Written(const World_Document& document) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    document.Write(out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

std::unique_ptr<World_Document> Read(const char* data, size_t size) {
    auto document = std::make_unique<World_Document>();
    Text_File file(data, size);
    document->Read(file);
    Check(*document);
    return document;
}

// The text without the numbers of the rotation and quaternion lines.
std::string Without_Turns(const std::string& text) {
    std::istringstream lines(text);
    std::string out, line;
    while (std::getline(lines, line)) {
        for (const char* keyword : {"Object_Rotation:", "Object_Quaternion:"})
            if (line.find(keyword) != std::string::npos) line = keyword;
        out += line + "\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Install_Ui_Backend(std::make_unique<Headless_Ui>());
    Set_Up_Directories();
    auto first = Read(reinterpret_cast<const char*>(data), size);
    const std::string saved = Written(*first);
    auto second = Read(saved.data(), saved.size());
    if (second->Objects.size() != first->Objects.size() ||
        second->Paths.size() != first->Paths.size() || second->Lights.size() > first->Lights.size())
        __builtin_trap();
    const std::string again = Written(*second);
    auto third = Read(again.data(), again.size());
    if (Without_Turns(Written(*third)) != Without_Turns(again)) __builtin_trap();
    return 0;
}
