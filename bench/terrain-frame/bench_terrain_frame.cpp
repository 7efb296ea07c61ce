// Frames per second of the terrain view: a full terrain of 16,384 level-4 patches on rolling
// ground with lakes, four textures with mip chains on its quadrants (turned and mirrored patch
// by patch), drawn at 640x480 through the editor's camera (near 0.1, far 200, a 110-degree
// field of view) as the orbit controller places it around a brush at the terrain's middle
// (yaw 0, distance factor 10, pitch 15 degrees) - the water step, the visible rectangle, the
// patches' sphere culling, lighting by the normal table and two point lights, fog per vertex,
// the cell routines, clipping and batching, and rasterising on every core - beside Mesa's
// llvmpipe (through OSMesa, on every core) drawing alone the triangles our view handed to the
// device, with the same states (mip chains, clamped ground and wrapped water, blended water).
// Both frames are checked first: ours must equal our one-thread frame, and llvmpipe's must
// cover the same pixels with colours close to ours. The last line reads "terrain-frame: ours X,
// peer Y, ratio Z" in frames per second. TERRAIN_FRAME_DUMP=1 writes both frames to
// /tmp/terrain_frame_ours.png and /tmp/terrain_frame_peer.png.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "llvmpipe_peer.h"
#include "peer_bench.h"
#include "platform/ddraw/dx_trace.h"
#include "platform/headless/headless_ui.h"
#include "platform/raster/raster_threads.h"
#include "platform/rounding.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/window.h"
#include "render/D3DClass.h"
#include "render/Texture.h"
#include "render/d3d_view.h"
#include "render/light.h"
#include "terrain/terrain.h"
#include "terrain/water.h"
#include "util/fileio.h"

namespace {

constexpr int W = 640, H = 480;
constexpr int GROUNDS = 4;
constexpr int TEXTURE_SIZE = 256;
constexpr int GROUND_MIP_LEVELS = 3;  // as the terrain file's quadrant textures are made
constexpr std::uint32_t FOG_COLOUR = 0xFF8898B0;
// The brush the camera orbits: its radius, and the controller's pitch and distance factor.
constexpr double BRUSH_RADIUS = 3.0, PITCH = 0.2617994, DISTANCE = 10.0;

LRESULT Plain_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return Def_Window_Proc(window, message, wparam, lparam);
}

double Ground(double x, double z) {
    return 17.0 + 7.0 * std::sin(x * 0.021) * std::cos(z * 0.017) +
           3.0 * std::sin(x * 0.067 + z * 0.051) + 1.5 * std::cos(x * 0.13 - z * 0.11);
}

// Soft waves of colour, one pattern per ground (and one for the water), as 0xRRGGBB.
std::uint32_t Pattern(int n, int x, int y) {
    const double a = 6.2831853 * x / TEXTURE_SIZE, b = 6.2831853 * y / TEXTURE_SIZE;
    if (n == GROUNDS)
        return std::uint32_t(30 + 20 * std::sin(a * 3 + b)) << 16 |
               std::uint32_t(80 + 30 * std::cos(b * 2)) << 8 |
               std::uint32_t(170 + 40 * std::sin(a));
    const int r = int(90 + 40 * std::sin(a * 2 + n) + 20 * n);
    const int g = int(120 + 50 * std::cos(b * 3 - n));
    const int bl = int(50 + 30 * std::sin(a + b + n));
    return std::uint32_t(std::clamp(r, 0, 255)) << 16 | std::uint32_t(std::clamp(g, 0, 255)) << 8 |
           std::uint32_t(std::clamp(bl, 0, 255));
}

void Write_Targa(const std::filesystem::path& path, int n) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(TEXTURE_SIZE & 255), bytes[13] = char(TEXTURE_SIZE >> 8);
    bytes[14] = char(TEXTURE_SIZE & 255), bytes[15] = char(TEXTURE_SIZE >> 8);
    bytes[16] = 24;
    for (int y = 0; y < TEXTURE_SIZE; ++y)
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            const std::uint32_t c = Pattern(n, x, y);
            bytes += {char(c & 255), char((c >> 8) & 255), char(c >> 16)};
        }
    std::ofstream(path, std::ios::binary) << bytes;
}

// The top level of a texture as 5-6-5 rows.
std::vector<std::uint16_t> Top_Level(Texture* texture) {
    std::vector<std::uint16_t> texels(std::size_t(TEXTURE_SIZE) * TEXTURE_SIZE);
    Locked_Image* image = texture->Lock();
    for (int y = 0; y < TEXTURE_SIZE; ++y)
        std::memcpy(texels.data() + y * TEXTURE_SIZE,
                    static_cast<std::uint16_t*>(image->Pixels) + y * image->Width,
                    2 * TEXTURE_SIZE);
    texture->Unlock();
    return texels;
}

std::uint32_t Hash(int x, int y) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// The view, counting the polygons the terrain hands it (before clipping and the sub-pixel test).
class Counting_View : public D3D_View {
public:
    using D3D_View::D3D_View;
    int Emit_Polygon(int vertex_count, int kind, int group) override {
        ++Emitted;
        return D3D_View::Emit_Polygon(vertex_count, kind, group);
    }
    long Emitted = 0;
};

// Our side: the editor's device in a headless window, one view, and the terrain.
struct Our_Terrain {
    HWND window = nullptr;
    D3DClass* device = nullptr;
    Counting_View* view = nullptr;
    Terrain* terrain = nullptr;
    Texture* textures[GROUNDS + 1] = {};  // the grounds, then the water
    Material* grounds[GROUNDS] = {};
    Rounding_Mode_Scope rounding{Rounding_Mode::Toward_Minus_Infinity};

    explicit Our_Terrain(const std::filesystem::path& folder) {
        Install_Ui_Backend(std::make_unique<Headless_Ui>());
        Register_Window_Class("TerrainFrameBench", Plain_Proc);
        window = Create_Window("TerrainFrameBench", "terrain-frame", W, H, nullptr);
        device = Create_D3DClass(window, true, 3);
        if (!device) peer_bench::Fail("terrain-frame", "the device cannot be made");
        view = new Counting_View(device->Get_Back_Buffer(), EDITOR_CAMERA_NEAR, EDITOR_CAMERA_FAR,
                                 EDITOR_FIELD_OF_VIEW, 1.0f, 1.0f, EDITOR_LIGHT_CAPACITY, 1);
        const std::string directory = folder.string() + "/";
        Set_Path_Name(directory.c_str());
        for (int n = 0; n <= GROUNDS; ++n) {
            const std::string name = "pattern" + std::to_string(n) + ".tga";
            Write_Targa(folder / name, n);
            textures[n] = new Texture(name.c_str(), 0, 0, n < GROUNDS ? GROUND_MIP_LEVELS : 0);
            if (textures[n]->Image.Width != TEXTURE_SIZE)
                peer_bench::Fail("terrain-frame", "a texture was not read");
        }
        Set_Path_Name("");
        for (int n = 0; n < GROUNDS; ++n) {
            grounds[n] = new Material();
            textures[n]->Add_Ref();
            grounds[n]->Loaded_Texture = textures[n];
        }

        terrain = new Terrain();
        terrain->Create_Zone(false);
        Current_Terrain = terrain;
        textures[GROUNDS]->Add_Ref();
        Water_Material->Loaded_Texture = textures[GROUNDS];
        Zone* zone = terrain->Terrain_Zone;
        for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
            Terrain_Patch* patch = zone->Patch(index);
            while (patch->Level < MAX_PATCH_LEVEL) patch->Raise_Level(0);
            for (int row = 0; row < patch->Side; ++row)
                for (int column = 0; column < patch->Side; ++column)
                    patch->Set_Grid_Height(
                        column, row,
                        int(100 * Ground(patch->X_Min + column * patch->Cell_Size,
                                         patch->Z_Min + row * patch->Cell_Size)));
            patch->Derive_Bounds();
            for (int q = 0; q < 4; ++q) {
                const float x = float(patch->X_Min + 8 + 16 * (q & 1));
                const float z = float(patch->Z_Min + 8 + 8 * (q & 2));
                const std::uint32_t h = Hash(index, q);
                patch->Set_Quadrant_Texture(x, z, grounds[h % GROUNDS]);
                for (std::uint32_t r = (h >> 4) % 4; r; --r) patch->Rotate_Quadrant(x, z);
                if ((h >> 8) & 1) patch->Cycle_Quadrant_Mirror(x, z);
            }
        }
        terrain->Refresh_Water_Flags();
        terrain->Compute_Stitch_Codes();
        terrain->Compute_Normals();

        Fog_Settings fog;
        fog.Start = 80, fog.End = 195, fog.Intensity = 1.0f;
        fog.Red = (FOG_COLOUR >> 16) & 255, fog.Green = (FOG_COLOUR >> 8) & 255;
        fog.Blue = FOG_COLOUR & 255, fog.Alpha = 0xFF;
        view->Set_Fog(fog);
        view->Set_Sun(0.3, 0.85, -0.4, 1.0, 0.5, 255, 248, 230);
        const double lamps[2][3] = {{2040, 20, 2030}, {2065, 18, 1990}};
        for (const auto& p : lamps) {
            auto* lamp = new Point_Light("light", nullptr, 25.0f, 0);
            lamp->Set_Colour(255, 170, 80);
            lamp->Matrix.m[3][0] = p[0], lamp->Matrix.m[3][1] = p[1], lamp->Matrix.m[3][2] = p[2];
            view->Add_Light(lamp);
        }
        // The orbit controller's placement: the camera at the brush's centre plus (0, r d sin p,
        // r d cos p), its axes those of the pitch about x.
        const double cx = 2048, cz = 2048, cy = Ground(cx, cz);
        Matrix_4x3 frame;
        frame.m[1][1] = std::cos(PITCH), frame.m[1][2] = -std::sin(PITCH);
        frame.m[2][1] = std::sin(PITCH), frame.m[2][2] = std::cos(PITCH);
        frame.m[3][0] = cx;
        frame.m[3][1] = cy + BRUSH_RADIUS * DISTANCE * std::sin(PITCH);
        frame.m[3][2] = cz + BRUSH_RADIUS * DISTANCE * std::cos(PITCH);
        view->Set_View_Matrix(frame);
    }
    ~Our_Terrain() {
        Current_Terrain = nullptr;
        terrain->Release();
        for (Material* m : grounds) m->Release();
        for (Texture* t : textures) t->Release();
        view->Release();
        device->Release();
    }
    void Frame() {
        terrain->Update(0.04);
        D3DRECT all{0, 0, W, H};
        D3D_Viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        view->Begin_Scene();
        terrain->Draw(&Identity_Matrix, view);
        view->End_Scene();
    }
    std::vector<std::uint16_t> Pixels() const {
        return llvmpipe_peer::Surface_Pixels(device->Render_Target->Pixels(),
                                             device->Render_Target->Pitch(), W, H);
    }
};

// The peer: the draw calls of one of our frames as OpenGL arrays, with the textures' top levels
// and mip chains of as many levels, the ground clamped, the water wrapped and blended.
struct Peer_Terrain {
    llvmpipe_peer::Context context{"terrain-frame", W, H, FOG_COLOUR};
    std::vector<llvmpipe_peer::Draw_Arrays> draws;

    Peer_Terrain(const std::vector<Dx_Draw_Record>& recorded, const Our_Terrain& ours) {
        std::map<D3DTEXTUREHANDLE, GLuint> textures;
        for (int n = 0; n <= GROUNDS; ++n) {
            const D3DTEXTUREHANDLE handle =
                n < GROUNDS ? ours.grounds[n]->Texture_Handle : Water_Material->Texture_Handle;
            textures[handle] =
                context.Make_Texture(Top_Level(ours.textures[n]), TEXTURE_SIZE,
                                     n < GROUNDS ? GROUND_MIP_LEVELS : 0, n < GROUNDS);
        }
        for (const Dx_Draw_Record& record : recorded) {
            const auto texture = textures.find(record.texture);
            if (texture == textures.end())
                peer_bench::Fail("terrain-frame", "a draw call without one of the textures");
            llvmpipe_peer::Draw_Arrays draw =
                llvmpipe_peer::Arrays_Of("terrain-frame", record, texture->second, W, H);
            draw.alpha = record.texture == Water_Material->Texture_Handle;
            draws.push_back(std::move(draw));
        }
    }
    void Frame() { context.Frame(draws); }
    std::vector<std::uint16_t> Pixels() const { return context.Pixels(); }
};

}  // namespace

int main(int argc, char** argv) {
    const int every_core = llvmpipe_peer::Every_Core();
    peer_bench::Session session(argc, argv);
    const std::filesystem::path folder = peer_bench::Scratch_Directory("terrain-frame");
    std::filesystem::create_directories(folder);

    static Our_Terrain* ours = new Our_Terrain(folder);
    // The water stands still, so that every frame is the same frame.
    Water_Anim_Rate = 0, Water_Tidal_Rate = 0;
    ours->view->Emitted = 0;
    const std::vector<std::uint16_t> our_frame = llvmpipe_peer::Recorded_Frame(
        "terrain-frame", [] { ours->Frame(); }, [] { return ours->Pixels(); }, every_core);
    const long emitted = ours->view->Emitted / 2;  // of the two frames drawn
    std::size_t triangles = 0;
    for (const Dx_Draw_Record& record : Dx_Recorded_Draws()) triangles += record.indices.size() / 3;
    std::printf(
        "terrain-frame: %ld polygons emitted, %zu triangles drawn in %zu draw calls per "
        "frame\n",
        emitted, triangles, Dx_Recorded_Draws().size());

    static Peer_Terrain* peer = new Peer_Terrain(Dx_Recorded_Draws(), *ours);
    const auto [our_fps, peer_fps] = llvmpipe_peer::Checked_Frame_Rates(
        session, "terrain-frame", "TERRAIN_FRAME_DUMP", "terrain_frame", our_frame,
        [] { ours->Frame(); }, [] { peer->Frame(); }, [] { return peer->Pixels(); }, W, H);
    delete peer;
    delete ours;
    std::filesystem::remove_all(folder);
    peer_bench::Report({{"terrain-frame", our_fps, peer_fps, 1}});
    return 0;
}
