// Frames per second of the whole view path: a D3D_View drawing 2,000 lit, fogged, textured box
// models (one frame of 24 quads each, drawn through the frame hierarchy as every model is)
// scattered over a field at 640x480 - sphere culling, software lighting by the Sun and three
// point lights, fog per vertex, projection or near and screen clipping, batching by texture, and
// rasterising on every core - beside Mesa's llvmpipe (through OSMesa, on every core) drawing
// alone the same triangles that our view handed to the device, with the same states. Before
// measuring, both frames are checked: ours must equal our one-thread frame, and llvmpipe's must
// cover the same pixels with colours close to ours. The last line reads "scene: ours X, peer Y,
// ratio Z" in frames per second. SCENE_BENCH_DUMP=1 writes both frames to /tmp/scene_ours.png
// and /tmp/scene_peer.png.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "llvmpipe_peer.h"
#include "peer_bench.h"
#include "platform/ddraw/dx_trace.h"
#include "platform/headless/headless_ui.h"
#include "platform/raster/raster_threads.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/window.h"
#include "render/D3DClass.h"
#include "render/Texture.h"
#include "render/d3d_view.h"
#include "render/hierarchy_object.h"
#include "support/mesh_fixtures.h"

namespace {

constexpr int W = 640, H = 480;
constexpr int MODELS = 2000;
constexpr int TEXTURES = 2;
constexpr std::uint32_t FOG_COLOUR = 0xFF8090A0;

LRESULT Plain_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return Def_Window_Proc(window, message, wparam, lparam);
}

// Two 256 x 256 patterns of soft colour waves, in 5-6-5: the boxes are small on the screen, and
// a pattern of fine detail would be decided by which texel each renderer happens to pick.
std::vector<std::uint16_t> Texels(int n) {
    std::vector<std::uint16_t> t(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double a = 6.2831853 * x / 256, b = 6.2831853 * y / 256;
            const int r = int(15.5 + 15.5 * std::sin(a + n));
            const int g = int(31.5 + 31.5 * std::cos(b - n));
            const int bl = int(15.5 + 15.5 * std::sin(a + b));
            t[y * 256 + x] = static_cast<std::uint16_t>(r << 11 | g << 5 | bl);
        }
    return t;
}

// Our side: the editor's device in a headless window, one view, and the models: a box of each
// texture, each model built from one of them and placed by its matrix.
struct Our_Scene {
    HWND window = nullptr;
    D3DClass* device = nullptr;
    D3D_View* view = nullptr;
    Material* materials[TEXTURES] = {};
    Model_Node* trees[TEXTURES] = {};
    std::vector<Hierarchy_Object*> models;

    Our_Scene() {
        Install_Ui_Backend(std::make_unique<Headless_Ui>());
        Register_Window_Class("SceneBench", Plain_Proc);
        window = Create_Window("SceneBench", "scene", W, H, nullptr);
        device = Create_D3DClass(window, true, 3);
        view = Create_D3D_View(device->Get_Back_Buffer(), EDITOR_CAMERA_NEAR, EDITOR_CAMERA_FAR,
                               EDITOR_FIELD_OF_VIEW, 1.0f, 1.0f, EDITOR_LIGHT_CAPACITY, 1);
        if (!device || !view) peer_bench::Fail("scene", "the device or the view cannot be made");
        for (int n = 0; n < TEXTURES; ++n) {
            auto* texture = new Texture(256, 256, 0, 0);
            Locked_Image* image = texture->Lock();
            const std::vector<std::uint16_t> texels = Texels(n);
            for (int y = 0; y < 256; ++y)
                std::memcpy(static_cast<std::uint16_t*>(image->Pixels) + y * image->Width,
                            texels.data() + y * 256, 512);
            texture->Unlock();
            materials[n] = new Material();
            materials[n]->Loaded_Texture = texture;
            // Wrapped, as the materials of model files are.
            materials[n]->Kind_Flags = MATERIAL_SIX;
            trees[n] = test_support::Make_Node("box", test_support::Make_Box_Mesh(materials[n], 2));
        }

        // Boxes over a field 190 deep in front of the camera and below it, turned at random,
        // some outside the view and some across its edges; four more lie so near the lower
        // corners that they cross the near plane.
        std::mt19937 random(23);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < MODELS; ++i) {
            const bool near = i < 4;
            const double depth = near ? 1.2 : 5 + 185 * std::sqrt(unit(random));
            const Vector_3D at = near ? Vector_3D(i % 2 ? -2.7 : 2.7, i < 2 ? -2.1 : 2.1, -depth)
                                      : Vector_3D((unit(random) - 0.5) * 2.4 * depth,
                                                  (unit(random) - 0.75) * 0.8 * depth, -depth);
            auto* model = new Hierarchy_Object("box");
            model->Build(trees[i % TEXTURES]);
            model->Matrix.Set_Euler(6.3 * unit(random), 6.3 * unit(random), 6.3 * unit(random), at);
            models.push_back(model);
        }
        Fog_Settings fog;
        fog.Start = 20, fog.End = 160, fog.Intensity = 1.0f;
        fog.Red = (FOG_COLOUR >> 16) & 255, fog.Green = (FOG_COLOUR >> 8) & 255;
        fog.Blue = FOG_COLOUR & 255, fog.Alpha = 0xFF;
        view->Set_Fog(fog);
        view->Set_Sun(0.3, 0.9, -0.4, 1.0, 0.5, 255, 250, 235);
        const double lamps[3][3] = {{-10, 0, -25}, {15, -5, -60}, {0, 10, -110}};
        for (const auto& p : lamps) {
            auto* lamp = new Point_Light("light", nullptr, 30.0f, 0);
            lamp->Set_Colour(255, 160, 60);
            lamp->Matrix.m[3][0] = p[0], lamp->Matrix.m[3][1] = p[1], lamp->Matrix.m[3][2] = p[2];
            view->Add_Light(lamp);
        }
        view->Set_View_Matrix(Identity_Matrix);
    }
    ~Our_Scene() {
        for (Hierarchy_Object* model : models) model->Release();
        for (Model_Node* tree : trees) Free_Model_Tree(tree);
        for (Material* m : materials) m->Release();
        view->Release();
        device->Release();
    }
    void Frame() {
        D3DRECT all{0, 0, W, H};
        D3D_Viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        view->Begin_Scene();
        for (Hierarchy_Object* model : models) model->Draw(model->Get_Matrix(), view);
        view->End_Scene();
    }
    std::vector<std::uint16_t> Pixels() const {
        return llvmpipe_peer::Surface_Pixels(device->Render_Target->Pixels(),
                                             device->Render_Target->Pitch(), W, H);
    }
};

// The peer: the draw calls of one of our frames as OpenGL arrays, drawn by llvmpipe with the
// states our view set: Z test and write, bilinear wrapped textures modulated by the vertex
// colour, linear fog from the vertex fog factor.
struct Peer_Scene {
    llvmpipe_peer::Context context{"scene", W, H, FOG_COLOUR};
    std::vector<llvmpipe_peer::Draw_Arrays> draws;

    // pattern_of: the Texels pattern of each of our texture handles.
    Peer_Scene(const std::vector<Dx_Draw_Record>& recorded,
               const std::map<D3DTEXTUREHANDLE, int>& pattern_of) {
        std::map<D3DTEXTUREHANDLE, GLuint> textures;
        for (const Dx_Draw_Record& record : recorded) {
            const auto pattern = pattern_of.find(record.texture);
            if (pattern == pattern_of.end())
                peer_bench::Fail("scene", "a draw call with a texture of no material");
            GLuint& name = textures[record.texture];
            if (!name) name = context.Make_Texture(Texels(pattern->second), 256);
            draws.push_back(llvmpipe_peer::Arrays_Of("scene", record, name, W, H));
        }
    }
    void Frame() { context.Frame(draws); }
    std::vector<std::uint16_t> Pixels() const { return context.Pixels(); }
};

}  // namespace

int main(int argc, char** argv) {
    const int every_core = llvmpipe_peer::Every_Core();
    peer_bench::Session session(argc, argv);

    static Our_Scene* ours = new Our_Scene();
    const std::vector<std::uint16_t> our_frame = llvmpipe_peer::Recorded_Frame(
        "scene", [] { ours->Frame(); }, [] { return ours->Pixels(); }, every_core);
    std::size_t triangles = 0;
    for (const Dx_Draw_Record& record : Dx_Recorded_Draws()) triangles += record.indices.size() / 3;
    std::printf("scene: %d models, %zu triangles in %zu draw calls per frame\n", MODELS, triangles,
                Dx_Recorded_Draws().size());

    std::map<D3DTEXTUREHANDLE, int> pattern_of;
    for (int n = 0; n < TEXTURES; ++n) pattern_of[ours->materials[n]->Texture_Handle] = n;
    static Peer_Scene* peer = new Peer_Scene(Dx_Recorded_Draws(), pattern_of);
    const auto [our_fps, peer_fps] = llvmpipe_peer::Checked_Frame_Rates(
        session, "scene", "SCENE_BENCH_DUMP", "scene", our_frame, [] { ours->Frame(); },
        [] { peer->Frame(); }, [] { return peer->Pixels(); }, W, H);
    delete peer;
    delete ours;
    peer_bench::Report({{"scene", our_fps, peer_fps, 1}});
    return 0;
}
