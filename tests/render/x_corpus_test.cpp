// The .x files of the shared corpus, made by other tools: refused as they stand ("xof 0303txt"),
// read with their first line rewritten to "xof 0302txt 0032", and compared with an independent
// scan of the text for frame names and mesh sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "render/x_reader.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// One mesh as counted either in the tree or in the text. The defaulted comparison lets EXPECT_EQ
// compare whole vectors of them.
struct Mesh_Size {
    int Vertices;
    int Faces;
    bool operator==(const Mesh_Size&) const = default;
};

// Binary mode keeps carriage returns, so the reader gets the bytes as they are on disk. An empty
// file gives an empty string.
std::string Read_Whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Swaps everything before the first newline and keeps the newline and the rest. A text without a
// newline, such as an empty file, becomes the header line alone.
std::string With_0302_Header(const std::string& text) {
    size_t end = text.find('\n');
    return "xof 0302txt 0032" + (end == std::string::npos ? std::string("\n") : text.substr(end));
}

// The text without its template declarations.
std::string Without_Templates(const std::string& text) {
    // A declaration such as "template Frame {" would otherwise be scanned as a nameless frame. The
    // match ends at the first closing brace, so it relies on template bodies having no braces
    // inside.
    return std::regex_replace(text, std::regex(R"(\btemplate\s+\w+\s*\{[^}]*\})"), "");
}

// Names come in the order of the text, and a frame without a name gives an empty one.
// FrameTransformMatrix does not match, because white space must follow the word Frame.
std::vector<std::string> Scanned_Frame_Names(const std::string& text) {
    std::vector<std::string> names;
    std::regex frame(R"(\bFrame\s+([A-Za-z0-9_\-]*)\s*\{)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), frame);
         it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

// Each mesh's vertex count, then (after three numbers per vertex) its face count.
std::vector<Mesh_Size> Scanned_Mesh_Sizes(const std::string& text) {
    std::vector<Mesh_Size> sizes;
    std::regex mesh(R"(\bMesh\s+[^\s{]*\s*\{)");
    std::regex number(R"([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mesh);
         it != std::sregex_iterator(); ++it) {
        auto from = text.begin() + it->position() + it->length();
        auto numbers = std::sregex_iterator(from, text.end(), number);
        int vertices = std::stoi(numbers->str());
        // Steps 3 * vertices + 1 times: over the vertex count itself and then all coordinates.
        // With 24 vertices, number 0 is the count, 1 to 72 are coordinates and 73 is the face
        // count.
        for (int i = 0; i <= 3 * vertices; ++i) ++numbers;
        sizes.push_back({vertices, std::stoi(numbers->str())});
    }
    return sizes;
}

// Visits a node, then its children, then its next sibling, which is the order in which frames open
// in the text. Polygon_Count is taken after reading, so a face that the reader split would make
// the sizes differ from the scan.
void Collect(const Model_Node* node, std::vector<std::string>& names,
             std::vector<Mesh_Size>& meshes) {
    for (; node; node = node->Next) {
        names.push_back(node->Name);
        if (node->Geometry)
            meshes.push_back({node->Geometry->Vertex_Count(), node->Geometry->Polygon_Count});
        Collect(node->Child, names, meshes);
    }
}

std::vector<fs::path> Corpus_X_Files() {
    std::vector<fs::path> files;
    fs::path dir = test_support::corpus_dir() / "x";
    // An empty corpus path must be caught here, since joined with "x" it would name a folder of
    // the current directory. The callers skip their test when the list comes back empty.
    if (test_support::corpus_dir().empty() || !fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        if (ext == ".x" || ext == ".X") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(X_Corpus, AsTheyStandEveryFileIsRefusedWithoutAMessage) {
    std::vector<fs::path> files = Corpus_X_Files();
    if (files.empty()) GTEST_SKIP() << "the shared corpus of .x files is absent";
    for (const fs::path& path : files) {
        std::string text = Read_Whole(path);
        test_support::Scripted_Ui ui;
        Model_Node* tree = Read_X_Text(text.data(), text.size(), path.filename().c_str());
        EXPECT_EQ(tree, nullptr) << path;
        Free_Model_Tree(tree);
        EXPECT_TRUE(ui->Boxes().empty()) << path;
    }
}

TEST(X_Corpus, WithTheHeaderRewrittenEachFileReadsItsFramesAndMeshes) {
    std::vector<fs::path> files = Corpus_X_Files();
    if (files.empty()) GTEST_SKIP() << "the shared corpus of .x files is absent";
    for (const fs::path& path : files) {
        std::string name = path.filename().string();
        std::string original = Read_Whole(path);
        std::string text = With_0302_Header(original);
        test_support::Scripted_Ui ui;
        Model_Node* tree = Read_X_Text(text.data(), text.size(), name.c_str());
        if (name == "malformed_skinweights_oob.x") {
            // A skin weight names vertex 1000000 of a mesh of 24.
            EXPECT_EQ(tree, nullptr);
            ASSERT_EQ(ui->Boxes().size(), 1u);
            EXPECT_EQ(ui->Boxes()[0].text, name + " not found.");
            continue;
        }
        // Only the new header line is left of an empty file, so there is no model to return.
        if (original.empty()) {
            EXPECT_EQ(tree, nullptr) << name;
            continue;
        }
        ASSERT_NE(tree, nullptr) << name;
        std::string body = Without_Templates(original);
        std::vector<std::string> names;
        std::vector<Mesh_Size> meshes;
        const Model_Node* top = tree;
        // A root that the reader added above several top-level frames is not in the text. Starting
        // at its first child leaves it out, and Collect reaches the others through Next.
        if (!tree->Name[0] && !tree->Geometry && tree->Child && tree->Child->Next)
            top = tree->Child;  // made for siblings
        Collect(top, names, meshes);
        EXPECT_EQ(names, Scanned_Frame_Names(body)) << name;
        EXPECT_EQ(meshes, Scanned_Mesh_Sizes(body)) << name;
        // Texture names here are absolute Windows paths: refused as outside the data directory.
        for (const Headless_Box& box : ui->Boxes())
            EXPECT_NE(box.text.find(":\\"), std::string::npos) << box.text;
        Free_Model_Tree(tree);
    }
}

}  // namespace
