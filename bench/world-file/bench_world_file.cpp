// Loading and saving a world of 10,000 placed objects (walkers, towers and lamps of the sample
// definitions, with names, scripts, lights and the rest of a world's sections), beside `cp`
// copying the same world file in the same run. A load reads the file into a new world document
// and makes every unit from its definition (read once from the objects directory, its model
// shared through the geometry cache); a save writes the document through the safe writer
// (temporary file, sync, rename). The files lie on memory-backed storage where there is one.
// The last two lines read "world-file/load: ours X, peer Y, ratio Z" and "world-file/save: ..."
// in megabytes of world file per second against one copy.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Landshaper/configuration.h"
#include "Landshaper/world_document.h"
#include "objects/unit.h"
#include "peer_bench.h"
#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/headless/headless_ui.h"
#include "render/geometry_resource.h"
#include "util/directory_cache.h"
#include "util/text_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int OBJECT_COUNT = 10000;

struct Workload {
    fs::path dir;
    std::string world_path;
    std::unique_ptr<World_Document> document;  // the world a save writes
    int64_t file_bytes = 0;
};

std::string Object_Record(int i) {
    static const char* const kinds[][2] = {{"Bipeded_Object", "walker.stf"},
                                           {"Radar_Object", "tower.stf"},
                                           {"Light_Object", "lamp.stf"}};
    const char* const* kind = kinds[i % 3];
    std::string text = Format_String(
        "Object_Header\n{      \n  Object_Name:  \"U%05d\" \n  Object_definition_file\n  {  \n"
        "      %s    \n      %s    \n\t\t Team_%d\t   \n  }        \n"
        "  Object_World_State\n  {                  \n"
        "      Object_position:\t%d.000;%d.000;%d.000;\n"
        "      Object_Rotation:\t0.000;%d.000;0.000;\n  }                        \n",
        i, kind[0], kind[1], 1 + i % 8, 40 * (i % 100), i % 7, 40 * (i / 100), i % 360);
    if (i % 3 == 0) text += "  Script_File\n  {                  \n      walker\n  }\n";
    if (i % 3 == 2)
        text +=
            "Light_Information\n { \n          255;200;120; \n"
            "          40.000000;0.000000;1.000000;0.000000; \n"
            "          45.000000;46.000000;1.000000; \n          0;0;0; \n  }\n";
    return text + "}        \n\n";
}

Workload& workload() {
    static Workload w = [] {
        Install_Ui_Backend(std::make_unique<Headless_Ui>());
        Workload w;
        w.dir = peer_bench::Scratch_Directory("world_file");
        fs::create_directories(w.dir / "objects");
        for (const auto& entry :
             fs::directory_iterator(fs::path(LS_SOURCE_DIR) / "samples/objects"))
            fs::copy_file(entry.path(), w.dir / "objects" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        const std::string objects = (w.dir / "objects").string() + "/";
        Main_Configuration = new Configuration("lndshapr.cfg");
        Main_Configuration->Objects_Directory = new char[objects.size() + 1];
        std::copy(objects.c_str(), objects.c_str() + objects.size() + 1,
                  Main_Configuration->Objects_Directory);
        Object_Directory = new Directory_Cache(objects.c_str(), Load_Geometry_Resource);

        std::string text =
            "Mission_Description:\n{     \nMission_Name:\t \"Crowd\"\n"
            "Mission_Description_File:\tcrowd.txt\nMission_Type:\t1\n}        \n\n";
        for (int i = 0; i < OBJECT_COUNT; ++i) text += Object_Record(i);
        Text_File file;
        file.Open_Text(text);
        w.document = std::make_unique<World_Document>();
        w.document->Read(file);
        w.world_path = (w.dir / "crowd.wld").string();
        Safe_File_Writer writer(w.world_path);
        if (writer.File()) w.document->Write(writer.File());
        if (writer.Commit()) w.file_bytes = int64_t(fs::file_size(w.world_path));
        return w;
    }();
    return w;
}

void BM_Load(benchmark::State& state) {
    Workload& w = workload();
    for (auto _ : state) {
        Text_File file;
        auto document = std::make_unique<World_Document>();
        if (!file.Open_User_File(w.world_path.c_str()) || !document->Read(file) ||
            document->Objects.size() != size_t(OBJECT_COUNT)) {
            state.SkipWithError("the world was not loaded whole");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w.file_bytes);
}

void BM_Save(benchmark::State& state) {
    Workload& w = workload();
    for (auto _ : state) {
        Safe_File_Writer writer(w.world_path);
        if (!writer.File()) break;
        w.document->Write(writer.File());
        if (!writer.Commit() || int64_t(fs::file_size(w.world_path)) != w.file_bytes) {
            state.SkipWithError("the world was not saved whole");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w.file_bytes);
}

// cp of the saved world to another name, checked by the copy's size.
void BM_Copy(benchmark::State& state) {
    Workload& w = workload();
    peer_bench::Run_Cp_Side(state, w.world_path, (w.dir / "copy.wld").string(),
                            uintmax_t(w.file_bytes));
}

}  // namespace

int main(int argc, char** argv) {
    peer_bench::Session session(argc, argv);
    peer_bench::Side("world-file/load", BM_Load, 1.0)->Unit(benchmark::kMillisecond);
    peer_bench::Side("world-file/save", BM_Save, 1.0)->Unit(benchmark::kMillisecond);
    peer_bench::Side("world-file/cp", BM_Copy, 1.0)->Unit(benchmark::kMillisecond);
    session.Run();
    const double load = session.Median("world-file/load", "bytes_per_second") / 1e6;
    const double save = session.Median("world-file/save", "bytes_per_second") / 1e6;
    const double copy = session.Median("world-file/cp", "bytes_per_second") / 1e6;
    workload().document.reset();
    std::error_code ignored;
    fs::remove_all(workload().dir, ignored);
    peer_bench::Report({{"world-file/load", load, copy, 1}, {"world-file/save", save, copy, 1}});
    return 0;
}
