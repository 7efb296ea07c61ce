// Loading the largest .x model of the shared corpus with its animations: our model reader and
// our animation reader over one file, beside the Open Asset Import Library loading the same
// file (no post-processing), which reads meshes and animation sets in one pass. Both read from
// disk. Neither side keeps skin weights (our scene objects do not use them), so both read a
// copy without the SkinWeights and XSkinMeshHeader objects; the copy we read says
// "xof 0302txt 0032" on its first line, the peer's keeps the original header. Both sides must
// find the same faces, corners and animation tracks. The last line reads
// "xload: ours X, peer Y, ratio Z" in loads per second.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "peer_bench.h"
#include "render/animation_file.h"
#include "render/mesh.h"
#include "render/x_reader.h"
#include "util/fileio.h"

namespace {

namespace fs = std::filesystem;

const std::string OUR_COPY = "model.x";
const std::string PEER_COPY = "peer.x";
fs::path Copy_Dir;

struct Counts {
    long faces = 0, corners = 0, animation_sets = 0, tracks = 0;
    bool operator==(const Counts&) const = default;
    std::string Text() const {
        return std::to_string(faces) + " faces, " + std::to_string(corners) + " corners, " +
               std::to_string(animation_sets) + " animation sets, " + std::to_string(tracks) +
               " tracks";
    }
};

// The text without the data objects named word (a template of that name stays).
std::string Without_Objects(std::string text, const std::string& word) {
    size_t at = 0;
    while ((at = text.find(word, at)) != std::string::npos) {
        const bool starts_word = at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1]));
        const bool is_template = at >= 9 && text.compare(at - 9, 9, "template ") == 0;
        const size_t open = text.find('{', at);
        if (!starts_word || is_template || open == std::string::npos) {
            at += word.size();
            continue;
        }
        size_t close = open;
        for (int depth = 0; close < text.size(); ++close) {
            if (text[close] == '{') ++depth;
            else if (text[close] == '}' && --depth == 0) break;
        }
        text.erase(at, close + 1 - at);
    }
    return text;
}

void Count_Tree(const Model_Node* node, Counts& counts) {
    for (; node; node = node->Next) {
        if (node->Geometry)
            for (const Polygon* p = node->Geometry->Polygons; p; p = p->Next) {
                ++counts.faces;
                counts.corners += p->Corner_Count;
            }
        Count_Tree(node->Child, counts);
    }
}

Counts Load_Ours() {
    Counts counts;
    Model_Node* tree = Read_X_File(OUR_COPY.c_str());
    if (!tree) return counts;
    Count_Tree(tree, counts);
    Free_Model_Tree(tree);
    std::vector<Track_Node*> lists;
    counts.animation_sets = Read_Animations(OUR_COPY.c_str(), lists);
    for (Track_Node* list : lists) {
        for (const Track_Node* n = list; n; n = n->Next) ++counts.tracks;
        Release_List(list);
    }
    return counts;
}

Counts Load_Peer() {
    Counts counts;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile((Copy_Dir / PEER_COPY).string(), 0);
    if (!scene || !scene->mRootNode) return counts;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        counts.faces += mesh->mNumFaces;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            counts.corners += mesh->mFaces[f].mNumIndices;
    }
    counts.animation_sets = scene->mNumAnimations;
    for (unsigned a = 0; a < scene->mNumAnimations; ++a)
        counts.tracks += scene->mAnimations[a]->mNumChannels;
    return counts;
}

template <class Load>
void Loads(benchmark::State& state, Load load) {
    for (auto _ : state) {
        if (load().faces == 0) {
            state.SkipWithError("the model did not load");
            return;
        }
    }
    peer_bench::Set_Rate(state, "loads_per_second");
}

}  // namespace

int main(int argc, char** argv) {
    // LS_CORPUS_DIR in the environment names another corpus (a worktree beside the shared one).
    const char* corpus = std::getenv("LS_CORPUS_DIR");
    const fs::path dir = fs::path(corpus ? corpus : LS_CORPUS_DIR) / "x";
    if (!fs::is_directory(dir))
        peer_bench::Fail("xload", "the shared corpus of .x files is absent");
    fs::path original;
    size_t original_bytes = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if ((ext == ".x" || ext == ".X") && entry.file_size() > original_bytes)
            original = entry.path(), original_bytes = entry.file_size();
    }
    std::ifstream in(original, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text =
        Without_Objects(Without_Objects(bytes.str(), "SkinWeights"), "XSkinMeshHeader");
    const std::string body = text.substr(std::min(text.find('\n'), text.size()));
    Copy_Dir = fs::temp_directory_path() / ("bench_xload_" + std::to_string(getpid()));
    fs::create_directories(Copy_Dir);
    std::ofstream(Copy_Dir / OUR_COPY, std::ios::binary) << "xof 0302txt 0032" << body;
    std::ofstream(Copy_Dir / PEER_COPY, std::ios::binary) << text;
    const std::string prefix = Copy_Dir.string() + "/";
    Set_Path_Name(prefix.c_str());

    const Counts ours = Load_Ours(), peer = Load_Peer();
    std::printf("%s without skin weights, %zu bytes: ours %s; peer %s\n",
                original.filename().c_str(), text.size(), ours.Text().c_str(), peer.Text().c_str());
    if (ours.faces == 0 || !(ours == peer)) {
        fs::remove_all(Copy_Dir);
        peer_bench::Fail("xload", "the two sides read different models");
    }

    peer_bench::Session session(argc, argv);
    peer_bench::Side("xload/ours", [](benchmark::State& s) {
        Loads(s, Load_Ours);
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("xload/assimp", [](benchmark::State& s) {
        Loads(s, Load_Peer);
    })->Unit(benchmark::kMillisecond);
    session.Run();
    fs::remove_all(Copy_Dir);
    peer_bench::Report({{"xload", session.Median("xload/ours", "loads_per_second"),
                         session.Median("xload/assimp", "loads_per_second"), 1}});
    return 0;
}
