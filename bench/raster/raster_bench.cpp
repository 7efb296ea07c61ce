// Frames per second of a fixed scene, a terrain-like grid of 20,000 textured, fogged, Z-tested
// triangles plus 200 alpha-blended quads, drawn by our rasteriser through the Direct3D facade
// and by Mesa's llvmpipe through OSMesa with the same triangles and states, at 640x480 and at
// 1280x960. llvmpipe takes its thread count once per process, so the benchmark runs itself
// twice: once with both renderers on one thread (LP_NUM_THREADS=0: llvmpipe draws on the calling
// thread), once with both on every core (LP_NUM_THREADS from the environment when it is set,
// else the number of cores; ours then draws with as many threads). Each run checks that our
// frame equals our one-thread frame exactly and llvmpipe's within a stated tolerance. The last
// lines read "raster SIZE, N threads: ours X, peer Y, ratio Z", the every-core lines last.
// RASTER_BENCH_DUMP=1 writes the frames to /tmp/raster_ours_WxH.png and /tmp/raster_peer_WxH.png.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "llvmpipe_peer.h"
#include "peer_bench.h"
#include "platform/ddraw/d3d.h"
#include "platform/headless/png_565.h"
#include "platform/raster/raster_threads.h"

// Runs as two kinds of process. Without --threads=N, main starts this program again through
// Run_Child, once per thread setting, and holds back the ratio lines to print them at the end;
// with it, main hands over to Measure, which checks the frames of both renderers, times them and
// reports. W, H and Current_Scene are shared state: Project, both devices and Frame_Of read them,
// so they must be set for one size before a scene or a device of that size is made. environ is the
// environment that Run_Child copies for the child.
extern char** environ;

namespace {

int W = 640, H = 480;      // the size being measured
// A row of cells has 2 x 101 = 202 vertices, well within the 16-bit indices.
constexpr int GRID = 100;  // cells per side: 2 x 100 x 100 triangles
constexpr float NEAR_Z = 4.0f, FAR_Z = 80.0f, FOG_START = 30.0f;
constexpr std::uint32_t FOG_COLOUR = 0xFF8090A0;

using llvmpipe_peer::Tl_Vertex;

struct Chunk {
    std::vector<Tl_Vertex> vertices;
    std::vector<std::uint16_t> indices;
    bool alpha;
};

// Linear in 1/zc, so it can be interpolated linearly across the screen: NEAR_Z gives 0, FAR_Z
// gives 1, and zc = 8 already gives 0.125 / 0.2375 = 0.53.
float Depth(float zc) { return (1.0f / NEAR_Z - 1.0f / zc) / (1.0f / NEAR_Z - 1.0f / FAR_Z); }

// Projects a camera-space point to pixels of the current W and H. Both x and y scale by W / 2,
// which keeps pixels square: at 640x480, x = zc lands on column 640 and y = 0.75 zc on row 0. The
// 1 / zc is for perspective-correct texturing. shade must stay within 0..255, or it would spill
// into the next colour channel.
Tl_Vertex Project(float x, float y, float zc, float u, float v, std::uint32_t alpha,
                  std::uint32_t shade) {
    // The fog factor is 1 up to FOG_START and falls to 0 at FAR_Z: zc = 55 gives 0.5, stored as
    // 127 in the top byte of the second colour.
    const float f = std::min(std::max((FAR_Z - zc) / (FAR_Z - FOG_START), 0.0f), 1.0f);
    const auto fog = static_cast<std::uint32_t>(f * 255.0f);
    return {W / 2 + x / zc * (W / 2),
            H / 2 - y / zc * (W / 2),
            Depth(zc),
            1.0f / zc,
            alpha << 24 | shade << 16 | shade << 8 | shade,
            fog << 24,
            u,
            v};
}

// Builds the scene in pixels of the current size, so each size needs its own. The opaque ground
// comes first and the blended quads last, because blending mixes with what is already drawn.
std::vector<Chunk> Make_Scene() {
    std::vector<Chunk> scene;
    // Before the wave is added, the near edge (zc = 4) has y = -3.0, which is -0.75 zc and so
    // projects to the bottom row of a 4:3 screen.
    const float a = 6.0526f, b = 0.763f;  // ground plane that fills the screen from top to bottom
    auto ground = [&](int i, int j) {
        const float zc = NEAR_Z + (FAR_Z - NEAR_Z) * j / GRID;
        // The row's width grows with zc, so the ground spans 1.1 times the half screen to each
        // side at every depth: columns -32 to 672 at 640 wide, with no gap at the edges.
        const float x = (static_cast<float>(i) / GRID - 0.5f) * 2.2f * zc;
        const float y = -a + b * zc + 1.5f * std::sin(x * 0.3f) * std::cos(zc * 0.2f);
        // Stays within 110..250, so it fits the byte Project gives it.
        const auto shade = static_cast<std::uint32_t>(180 + 70 * std::sin(x * 0.3f + zc * 0.1f));
        return Project(x, y, zc, x * 0.25f, zc * 0.25f, 255, shade);
    };
    for (int j = 0; j < GRID; ++j) {  // one row of cells per draw call, as the batches hold
        Chunk c{{}, {}, false};
        // Even vertices lie on the row's near edge and odd ones on its far edge, so neighbouring
        // cells share two vertices.
        for (int i = 0; i <= GRID; ++i)
            c.vertices.push_back(ground(i, j)), c.vertices.push_back(ground(i, j + 1));
        for (int i = 0; i < GRID; ++i) {
            // p and r are the near corners, q and s the far ones; the two triangles share the
            // diagonal q-r. The last cell, i = 99, uses 198 to 201, the end of the 202 vertices.
            const std::uint16_t p = 2 * i, q = p + 1, r = p + 2, s = p + 3;
            c.indices.insert(c.indices.end(), {p, r, q, q, r, s});
        }
        scene.push_back(std::move(c));
    }
    // The fixed seed places the same quads on every call, so the sizes and both child processes
    // draw the same scene.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < 2; ++k) {
        Chunk c{{}, {}, true};
        for (int n = 0; n < 100; ++n) {
            // The size grows with zc, so distance cancels out in the projection: each quad is 24
            // to 56 pixels wide at 640x480, whatever its depth. The quads are not sorted by depth,
            // so the blended result depends on both renderers keeping this order.
            const float zc = 10 + 50 * unit(random), size = (1.5f + 2 * unit(random)) * zc / 20;
            const float x = (unit(random) - 0.5f) * 2 * zc, y = -a + b * zc + 2 * unit(random);
            const auto base = static_cast<std::uint16_t>(c.vertices.size());
            c.vertices.push_back(Project(x, y + size, zc, 0, 0, 0x80, 255));
            c.vertices.push_back(Project(x + size, y + size, zc, 1, 0, 0x80, 255));
            c.vertices.push_back(Project(x + size, y, zc, 1, 1, 0x80, 255));
            c.vertices.push_back(Project(x, y, zc, 0, 1, 0x80, 255));
            c.indices.insert(c.indices.end(),
                             {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                              std::uint16_t(base + 2), std::uint16_t(base + 3)});
        }
        scene.push_back(std::move(c));
    }
    return scene;
}

// The 5-6-5 texture both renderers use. Each channel is masked to its width before packing: x = 3,
// y = 5 gives r 6, g 3, b 1. All three patterns repeat after 256 texels in both directions, so
// wrapping shows no seam.
std::vector<std::uint16_t> Make_Texture() {
    std::vector<std::uint16_t> t(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int r = (x ^ y) & 31, g = ((x * 3 + y) >> 2) & 63, b = ((x + 2 * y) >> 3) & 31;
            t[y * 256 + x] = static_cast<std::uint16_t>(r << 11 | g << 5 | b);
        }
    return t;
}

// Our_Device reads this on every Frame, while Peer_Device converts it once in its constructor; a
// change of scene therefore needs a new Peer_Device.
std::vector<Chunk> Current_Scene;
const std::vector<Chunk>& Scene() { return Current_Scene; }

// Our rasteriser through the facade --------------------------------------------------------

struct Our_Device {
    IDirectDraw4* dd = nullptr;
    IDirect3D3* d3d = nullptr;
    IDirectDrawSurface4* target = nullptr;
    IDirectDrawSurface4* z = nullptr;
    IDirectDrawSurface4* texture_surface = nullptr;
    IDirect3DTexture2* texture = nullptr;
    IDirect3DDevice3* device = nullptr;
    IDirect3DViewport3* viewport = nullptr;

    // Makes the surfaces at the current W and H, so a device serves only the size it was built
    // for.
    Our_Device() {
        IDirectDraw* first = nullptr;
        DirectDrawCreate(nullptr, &first, nullptr);
        first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd));
        first->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&d3d));
        // Each interface obtained by QueryInterface holds its own reference, so the first one can
        // go.
        first->Release();
        dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = W;
        d.dwHeight = H;
        d.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
        dd->CreateSurface(&d, &target, nullptr);
        // The description is reused: the depth buffer keeps the target's width and height, which
        // it must match, and adds an explicit pixel format.
        d.dwFlags |= DDSD_PIXELFORMAT;
        d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
        d.ddpfPixelFormat = Dx_Format_Z16();
        dd->CreateSurface(&d, &z, nullptr);
        // The depth buffer has to be attached before the device is created on the target.
        target->AddAttachedSurface(z);
        d.dwWidth = d.dwHeight = 256;
        d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        d.ddpfPixelFormat = Dx_Format_565();
        dd->CreateSurface(&d, &texture_surface, nullptr);
        DDSURFACEDESC2 lock{};
        lock.dwSize = sizeof lock;
        texture_surface->Lock(nullptr, &lock, 0, nullptr);
        const std::vector<std::uint16_t> texels = Make_Texture();
        std::copy(texels.begin(), texels.end(), static_cast<std::uint16_t*>(lock.lpSurface));
        texture_surface->Unlock(nullptr);
        texture_surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&texture));
        Dx_Create_Device_With_Viewport(d3d, target, &device, &viewport);
        // States that hold for the whole scene are set once here; Frame changes only the two that
        // differ between ground and quads.
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
        device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
        // The ground's triangles and the quads wind in opposite directions on the screen, so
        // culling either direction would drop one of them.
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
        device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
        device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, FOG_COLOUR);
        // The 5-6-5 texture has no alpha, so the vertex alpha decides: 0x80 mixes a quad about
        // half and half with what lies behind it.
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        // The ground's u reaches about 22 either way (x = 88 at the far edge, times 0.25), so the
        // texture must repeat.
        device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
        device->SetTexture(0, texture->Handle());
    }
    ~Our_Device() {
        viewport->Release();
        device->Release();
        texture->Release();
        texture_surface->Release();
        z->Release();
        target->Release();
        d3d->Release();
        dd->Release();
    }
    void Frame() {
        D3DRECT all{0, 0, static_cast<LONG>(W), static_cast<LONG>(H)};
        // Without clearing depth, the new frame would be tested against the depths of the last
        // one.
        viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        device->BeginScene();
        for (const Chunk& c : Scene()) {
            device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, c.alpha);
            // Quads are tested against the ground but leave no depth, so a quad drawn later behind
            // another one is still blended.
            device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, !c.alpha);
            device->DrawIndexedPrimitive(
                D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, const_cast<Tl_Vertex*>(c.vertices.data()),
                static_cast<DWORD>(c.vertices.size()), const_cast<std::uint16_t*>(c.indices.data()),
                static_cast<DWORD>(c.indices.size()), D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS);
        }
        device->EndScene();
    }
};

// llvmpipe through OSMesa --------------------------------------------------------------------

struct Peer_Device {
    llvmpipe_peer::Context context{"raster", W, H, FOG_COLOUR};
    std::vector<llvmpipe_peer::Draw_Arrays> draws;

    // Converts the whole scene to arrays up front, so this work stays out of the timed frames.
    Peer_Device() {
        const GLuint texture = context.Make_Texture(Make_Texture(), 256);
        for (const Chunk& c : Scene()) {
            llvmpipe_peer::Draw_Arrays d;
            for (const Tl_Vertex& v : c.vertices) d.Add_Vertex(v, W, H);
            d.indices = c.indices;
            d.texture = texture;
            d.alpha = c.alpha;
            draws.push_back(std::move(d));
        }
    }
    void Frame() { context.Frame(draws); }
};

std::vector<std::uint16_t> Frame_Of(Our_Device& device) {
    return llvmpipe_peer::Surface_Pixels(device.target->Pixels(), device.target->Pitch(), W, H);
}
std::vector<std::uint16_t> Frame_Of(Peer_Device& device) { return device.context.Pixels(); }

// Callers draw one frame beforehand, which keeps first-use costs out of the timing. Measure asks
// for the counter by the same name, "fps".
template <class Device>
void Run_Frames(benchmark::State& state, Device& device) {
    for (auto _ : state) device.Frame();
    peer_bench::Set_Rate(state, "fps");
}

struct Size {
    int width, height;
    std::string Label() const { return std::to_string(width) + "x" + std::to_string(height); }
};
// Both sizes are 4:3; the ground plane is fitted to that shape.
constexpr Size SIZES[] = {{640, 480}, {1280, 960}};

// One process's measurement: both renderers on `threads` threads (0: one thread, llvmpipe
// drawing on the calling thread), at every size.
int Measure(int argc, char** argv, int threads) {
    // 0 is llvmpipe's setting for drawing on the calling thread; our rasteriser gets 1 for the
    // same case.
    const int ours_threads = std::max(threads, 1);
    std::vector<peer_bench::Comparison> lines;
    peer_bench::Session session(argc, argv);
    // One device of each kind per size lives through the session: the sides are registered
    // per size, and each side makes the size current before it draws.
    struct Sized {
        Size size;
        std::vector<Chunk> scene;
    };
    // Static, because the registered benchmarks keep pointers into it.
    static std::vector<Sized> sized;
    for (const Size& size : SIZES) {
        // Make_Scene projects with W and H, so they are set first.
        W = size.width, H = size.height;
        sized.push_back({size, Make_Scene()});
        Current_Scene = sized.back().scene;
        // Checks: ours on every thread equals ours on one, and llvmpipe is close.
        Raster_Set_Thread_Count(1);
        std::vector<std::uint16_t> one_thread;
        {
            Our_Device device;
            device.Frame();
            one_thread = Frame_Of(device);
        }
        // This count also stays in force for the timed runs. llvmpipe's cannot be set here: it
        // comes from the environment Run_Child gave this process.
        Raster_Set_Thread_Count(ours_threads);
        std::vector<std::uint16_t> ours, peer;
        {
            Our_Device device;
            device.Frame();
            ours = Frame_Of(device);
        }
        {
            Peer_Device device;
            device.Frame();
            peer = Frame_Of(device);
        }
        const std::string label = size.Label();
        // Written before the checks, so the pictures exist even when a check fails. A third
        // picture, raster_diff_WxH.png, shows the difference. The names carry no thread count, so
        // the every-core run overwrites those of the one-thread run.
        if (const char* dump = std::getenv("RASTER_BENCH_DUMP"); dump && *dump == '1') {
            Write_Png_565("/tmp/raster_ours_" + label + ".png", ours.data(), W, H, W);
            Write_Png_565("/tmp/raster_peer_" + label + ".png", peer.data(), W, H, W);
            std::vector<std::uint16_t> diff(ours.size());
            for (std::size_t i = 0; i < ours.size(); ++i) {
                const std::uint32_t p = Raster_Widen_565(ours[i]), q = Raster_Widen_565(peer[i]);
                std::uint32_t out = 0;
                // Each channel's difference is multiplied by 4 and capped to make it visible: 8
                // becomes 32, and 64 or more becomes 255.
                for (int c = 0; c < 3; ++c)
                    out |= std::uint32_t(std::min(255, 4 * std::abs(int((p >> 8 * c) & 255) -
                                                                    int((q >> 8 * c) & 255))))
                           << 8 * c;
                diff[i] = Raster_Narrow_565(out);
            }
            Write_Png_565("/tmp/raster_diff_" + label + ".png", diff.data(), W, H, W);
        }
        // With one thread this compares two separate one-thread frames, and so checks that drawing
        // is repeatable.
        if (ours != one_thread)
            peer_bench::Fail("raster", "at " + label + " the frame of " +
                                           std::to_string(ours_threads) +
                                           " threads differs from the one-thread frame");
        const llvmpipe_peer::Frame_Difference d = llvmpipe_peer::Compare_Frames(ours, peer, W, H);
        std::printf(
            "raster %s: 8x8 blocks differ from llvmpipe's by %.2f levels on average, "
            "%.1f at most (tolerance %.1f and %.1f)\n",
            label.c_str(), d.mean_levels, d.worst_levels, llvmpipe_peer::MAX_MEAN_LEVELS,
            llvmpipe_peer::MAX_BLOCK_LEVELS);
        if (!d.Within_Tolerance())
            peer_bench::Fail("raster", "at " + label + " our frame is not llvmpipe's");
    }
    // A separate loop, because the pointers taken here would dangle if sized grew afterwards.
    for (std::size_t i = 0; i < sized.size(); ++i) {
        const Sized* s = &sized[i];
        // Repetitions of different sizes are interleaved, so the globals may hold the other size
        // when a run starts; each run resets them before making its device.
        auto make_current = [s] {
            W = s->size.width, H = s->size.height;
            Current_Scene = s->scene;
        };
        // The device is made anew in each run, with its construction and first frame outside the
        // timed loop.
        peer_bench::Side("raster/ours/" + s->size.Label(), [make_current](benchmark::State& state) {
            make_current();
            Our_Device device;
            device.Frame();
            Run_Frames(state, device);
        })->Unit(benchmark::kMillisecond);
        peer_bench::Side("raster/llvmpipe/" + s->size.Label(), [make_current](
                                                                   benchmark::State& state) {
            make_current();
            Peer_Device device;
            device.Frame();
            Run_Frames(state, device);
        })->Unit(benchmark::kMillisecond);
    }
    session.Run();
    const std::string threads_label =
        threads == 0 ? "1 thread" : std::to_string(threads) + " threads";
    // These names must match the registered ones exactly: Median gives 0 for an unknown name, and
    // Report then fails. The same happens when a command-line filter leaves out a side.
    for (const Size& size : SIZES)
        lines.push_back({"raster " + size.Label() + ", " + threads_label,
                         session.Median("raster/ours/" + size.Label(), "fps"),
                         session.Median("raster/llvmpipe/" + size.Label(), "fps"), 1});
    peer_bench::Report(lines);
    return 0;
}

// Runs this program again with --threads=N and LP_NUM_THREADS=N, passing its output through
// and keeping its ratio lines; false when it failed.
bool Run_Child(const char* self, int threads, const std::vector<std::string>& flags,
               std::vector<std::string>& ratio_lines) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end; its standard error stays ours.
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    std::vector<std::string> args = {self, "--threads=" + std::to_string(threads)};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    // Pointers are taken only once args is complete, since growing it could move the strings; args
    // must also outlive the spawn. The environment below follows the same rule.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = {"LP_NUM_THREADS=" + std::to_string(threads)};
    // An inherited LP_NUM_THREADS is dropped, so the child sees just the value set above.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) env_text.push_back(*e);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t child;
    const bool spawned = posix_spawn(&child, self, &actions, nullptr, argv.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must be closed before reading, or the loop below would never see
    // the end of the output.
    close(pipe_ends[1]);
    FILE* out = fdopen(pipe_ends[0], "r");
    char line[4096];
    while (out && std::fgets(line, sizeof line, out)) {
        const std::string text = line;
        // Both tests are needed: the tolerance line also starts with "raster " but has no ": ours
        // ", so it is passed through at once.
        if (text.rfind("raster ", 0) == 0 && text.find(": ours ") != std::string::npos)
            ratio_lines.push_back(text);
        else std::fputs(line, stdout);
    }
    if (out) std::fclose(out);
    int status = 0;
    // child is set only if the spawn succeeded, hence the order of the tests. Waiting comes after
    // all output is read, because a child blocked on a full pipe would never exit. A failed check
    // in the child ends it with status 1 and so gives false here.
    return spawned && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strncmp(argv[1], "--threads=", 10) == 0) {
        const int threads = std::atoi(argv[1] + 10);
        // Drops the --threads argument, which is ours and not the benchmark library's: {prog,
        // --threads=4, flag} becomes {prog, flag}.
        argv[1] = argv[0];
        return Measure(argc - 1, argv + 1, threads);
    }
    // hardware_concurrency may return 0 when the number is unknown.
    int every_core = std::max(1, int(std::thread::hardware_concurrency()));
    // A value of 0, or one that is not a number, is ignored here, since the one-thread run is made
    // anyway.
    if (const char* lp = std::getenv("LP_NUM_THREADS"); lp && std::atoi(lp) > 0)
        every_core = std::atoi(lp);
    std::vector<std::string> flags(argv + 1, argv + argc);
    std::vector<std::string> ratio_lines;
    // /proc/self/exe names this program whatever directory or path it was started from. The
    // one-thread run goes first, which puts its ratio lines first.
    for (int threads : {0, every_core})
        if (!Run_Child("/proc/self/exe", threads, flags, ratio_lines))
            peer_bench::Fail(
                "raster", "the run with " + std::to_string(threads) + " llvmpipe threads failed");
    std::printf("%s\n", peer_bench::Load_Average_Line().c_str());
    // Each kept line still has its own newline.
    for (const std::string& line : ratio_lines) std::fputs(line.c_str(), stdout);
    return 0;
}
