// Frames per second of the editor's terrain view as the program runs it, in the headless
// backend: start-up from a copy of the samples, the brush on the ground at the terrain's centre
// and the camera 30 degrees above it, then whole frames of the frame loop (the pacing clock,
// the keyboard snapshot, the brush, the camera, the update list, the draw list with the
// terrain, the fountains, the end of the scene and the present, one message taken) on the
// sample's ground and on the same ground with every patch at the finest level 4. Beside each,
// the editor's own part of a frame alone (all but clearing, drawing and presenting) gives the
// share of the frame spent outside drawing; the goal is under a fifth. The clock is virtual, so
// no frame waits. The last lines read "editor-frame: NAME X frames/s, editor's own work Y% of
// the frame".
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Landshaper/brush.h"
#include "Landshaper/camera_controller.h"
#include "Landshaper/startup.h"
#include "Landshaper/terrain_view.h"
#include "objects/fountain_system.h"
#include "peer_bench.h"
#include "platform/clock.h"
#include "platform/headless/headless_ui.h"
#include "platform/keyboard.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_backend.h"
#include "render/D3DClass.h"
#include "render/d3d_view.h"
#include "terrain/terrain.h"
#include "util/key_state.h"
#include "util/pacing_clock.h"

namespace fs = std::filesystem;

namespace {

// The two grounds: the start-up's (every patch at level 1) and the finest (level 4).
Zone* Sample_Zone = nullptr;
Zone* Finest_Zone = nullptr;

Terrain_View* View() { return Main_Terrain_View; }

void Take_One_Message() {
    MSG message;
    if (Peek_Message(message, PM_REMOVE) && message.message != WM_QUIT) {
        Translate_Message(message);
        Dispatch_Message(message);
    }
}

// One pass of the frame loop.
void Whole_Frame() {
    Main_Clock.Wait_Frame();
    Snapshot_Keyboard();
    View()->Run_Frame();
    Take_One_Message();
}

// The same pass without what draws: the clock, the keys, the brush, the camera, the updates
// and the message.
void Editor_Part() {
    Main_Clock.Wait_Frame();
    Snapshot_Keyboard();
    Terrain_View* view = View();
    Brush_Key_Mask(view->Current_Brush, view->View_Terrain, view->Camera);
    Drive_Camera_Controller(view->Controller.get(), view->Camera, view->Current_Brush, nullptr);
    double elapsed = Main_Clock.Get_Elapsed();
    Walk_Active_Objects(view->Update_List, [&](Ref_Object* object) {
        static_cast<Scene_Object*>(object)->Update(elapsed);
    });
    Take_One_Message();
}

void Use_Zone(Zone* zone) {
    Terrain* terrain = View()->View_Terrain;
    if (terrain->Terrain_Zone == zone) return;
    terrain->Terrain_Zone = zone;
    terrain->Compute_Stitch_Codes();
    terrain->Rebuild_Height_Cache();
}

// The brush on the ground at the centre, the camera pitched down by Alt and the up arrow and
// settled.
void Aim_Camera() {
    double plane[4];
    Matrix_4x3& at = View()->Current_Brush->Matrix;
    at.m[3][0] = at.m[3][2] = 2048;
    at.m[3][1] = View()->View_Terrain->Ground_Height(2048, 0, 2048, plane);
    Set_Key_Down(VK_MENU);
    Set_Key_Down(VK_UP);
    for (int i = 0; i < 12; ++i) Whole_Frame();
    Set_Key_Up(VK_MENU);
    Set_Key_Up(VK_UP);
    for (int i = 0; i < 160; ++i) Whole_Frame();
}

bool Start(const fs::path& folder) {
    fs::remove_all(folder);
    fs::copy(fs::path(LS_SOURCE_DIR) / "samples", folder, fs::copy_options::recursive);
    Set_Current_Directory(folder.string());
    auto ui = std::make_unique<Headless_Ui>();
    std::string error;
    // The session never ends while the benchmark runs.
    ui->Load_Session("frames 1000000000\n", error);
    Install_Ui_Backend(std::move(ui));
    Use_Virtual_Clock(0);
    if (!Landshaper_Start_Up()) return false;
    Terrain* terrain = View()->View_Terrain;
    Sample_Zone = terrain->Terrain_Zone;
    terrain->Terrain_Zone = nullptr;
    terrain->Create_Zone(false);
    Finest_Zone = terrain->Terrain_Zone;
    for (int level = 1; level < MAX_PATCH_LEVEL; ++level)
        for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
            Finest_Zone->Patch(index)->Raise_Level(0);
    terrain->Terrain_Zone = nullptr;
    Use_Zone(Sample_Zone);
    Aim_Camera();
    return true;
}

void Frames(benchmark::State& state, Zone* zone, void (*pass)()) {
    Use_Zone(zone);
    for (int i = 0; i < 3; ++i) pass();
    for (auto _ : state) pass();
    peer_bench::Set_Rate(state, "fps");
}

}  // namespace

int main(int argc, char** argv) {
    fs::path folder = peer_bench::Scratch_Directory("editor_frame");
    if (!Start(folder)) peer_bench::Fail("editor-frame", "the start-up failed");

    peer_bench::Session session(argc, argv);
    const struct {
        const char* name;
        Zone** zone;
    } grounds[] = {{"sample", &Sample_Zone}, {"level-4", &Finest_Zone}};
    for (const auto& ground : grounds) {
        Zone** zone = ground.zone;
        peer_bench::Side(std::string("editor-frame/") + ground.name + "/frame",
                         [zone](benchmark::State& s) { Frames(s, *zone, Whole_Frame); })
            ->Unit(benchmark::kMillisecond);
        peer_bench::Side(std::string("editor-frame/") + ground.name + "/editor",
                         [zone](benchmark::State& s) { Frames(s, *zone, Editor_Part); })
            ->Unit(benchmark::kMillisecond);
    }
    session.Run();

    std::string lines;
    for (const auto& ground : grounds) {
        std::string side = std::string("editor-frame/") + ground.name;
        double frame = session.Median(side + "/frame", "fps");
        double editor = session.Median(side + "/editor", "fps");
        if (frame <= 0 || editor <= 0) peer_bench::Fail("editor-frame", side + " did not run");
        char line[200];
        std::snprintf(line, sizeof line,
                      "editor-frame: %s %.1f frames/s, editor's own work %.3f%% of the frame\n",
                      ground.name, frame, 100.0 * frame / editor);
        lines += line;
    }
    Use_Zone(Sample_Zone);
    Finest_Zone->Release();
    Landshaper_Shut_Down();
    fs::remove_all(folder);
    std::printf("%s\n%s", peer_bench::Load_Average_Line().c_str(), lines.c_str());
    return 0;
}
