// Frames per second of a fixed 640x480 scene: a terrain-like grid of 20,000 textured, fogged,
// Z-tested triangles plus 200 alpha-blended quads, drawn by our rasteriser through the Direct3D
// facade and by Mesa's llvmpipe through OSMesa (single-threaded) with the same triangles and
// states. RASTER_BENCH_DUMP=1 writes both frames to /tmp/raster_ours.png and /tmp/raster_peer.png.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/ddraw/d3d.h"
#include "platform/headless/png_565.h"
#include "rate_reporter.h"

namespace {

constexpr int W = 640, H = 480;
constexpr int GRID = 100;  // cells per side: 2 x 100 x 100 triangles
constexpr float NEAR_Z = 4.0f, FAR_Z = 80.0f, FOG_START = 30.0f;
constexpr std::uint32_t FOG_COLOUR = 0xFF8090A0;

struct Tl_Vertex {
    float x, y, z, rhw;
    std::uint32_t diffuse, specular;
    float u, v;
};

struct Chunk {
    std::vector<Tl_Vertex> vertices;
    std::vector<std::uint16_t> indices;
    bool alpha;
};

float Depth(float zc) { return (1.0f / NEAR_Z - 1.0f / zc) / (1.0f / NEAR_Z - 1.0f / FAR_Z); }

Tl_Vertex Project(float x, float y, float zc, float u, float v, std::uint32_t alpha,
                  std::uint32_t shade) {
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

std::vector<Chunk> Make_Scene() {
    std::vector<Chunk> scene;
    const float a = 6.0526f, b = 0.763f;  // ground plane that fills the screen from top to bottom
    auto ground = [&](int i, int j) {
        const float zc = NEAR_Z + (FAR_Z - NEAR_Z) * j / GRID;
        const float x = (static_cast<float>(i) / GRID - 0.5f) * 2.2f * zc;
        const float y = -a + b * zc + 1.5f * std::sin(x * 0.3f) * std::cos(zc * 0.2f);
        const auto shade = static_cast<std::uint32_t>(180 + 70 * std::sin(x * 0.3f + zc * 0.1f));
        return Project(x, y, zc, x * 0.25f, zc * 0.25f, 255, shade);
    };
    for (int j = 0; j < GRID; ++j) {  // one row of cells per draw call, as the batches hold
        Chunk c{{}, {}, false};
        for (int i = 0; i <= GRID; ++i)
            c.vertices.push_back(ground(i, j)), c.vertices.push_back(ground(i, j + 1));
        for (int i = 0; i < GRID; ++i) {
            const std::uint16_t p = 2 * i, q = p + 1, r = p + 2, s = p + 3;
            c.indices.insert(c.indices.end(), {p, r, q, q, r, s});
        }
        scene.push_back(std::move(c));
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < 2; ++k) {
        Chunk c{{}, {}, true};
        for (int n = 0; n < 100; ++n) {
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

std::vector<std::uint16_t> Make_Texture() {
    std::vector<std::uint16_t> t(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int r = (x ^ y) & 31, g = ((x * 3 + y) >> 2) & 63, b = ((x + 2 * y) >> 3) & 31;
            t[y * 256 + x] = static_cast<std::uint16_t>(r << 11 | g << 5 | b);
        }
    return t;
}

const std::vector<Chunk>& Scene() {
    static const std::vector<Chunk> scene = Make_Scene();
    return scene;
}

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

    Our_Device() {
        IDirectDraw* first = nullptr;
        DirectDrawCreate(nullptr, &first, nullptr);
        first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd));
        first->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&d3d));
        first->Release();
        dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = W;
        d.dwHeight = H;
        d.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
        dd->CreateSurface(&d, &target, nullptr);
        d.dwFlags |= DDSD_PIXELFORMAT;
        d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
        d.ddpfPixelFormat = Dx_Format_Z16();
        dd->CreateSurface(&d, &z, nullptr);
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
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
        device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
        device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
        device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, FOG_COLOUR);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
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
        D3DRECT all{0, 0, W, H};
        viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        device->BeginScene();
        for (const Chunk& c : Scene()) {
            device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, c.alpha);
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

struct Gl_Chunk {
    std::vector<float> positions;  // clip coordinates: x, y, z, w
    std::vector<std::uint8_t> colours;
    std::vector<float> uvs, fog;
    const std::vector<std::uint16_t>* indices;
    bool alpha;
};

struct Peer_Device {
    OSMesaContext context = nullptr;
    std::vector<std::uint16_t> buffer = std::vector<std::uint16_t>(W * H);
    std::vector<Gl_Chunk> chunks;
    GLuint texture = 0;
    PFNGLFOGCOORDPOINTERPROC fog_pointer = nullptr;

    Peer_Device() {
        setenv("LP_NUM_THREADS", "0", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        context = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
        if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_SHORT_5_6_5, W, H)) {
            std::fprintf(stderr, "OSMesa context failed\n");
            std::exit(1);
        }
        std::fprintf(stderr, "peer renderer: %s\n",
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        fog_pointer =
            reinterpret_cast<PFNGLFOGCOORDPOINTERPROC>(OSMesaGetProcAddress("glFogCoordPointer"));
        glViewport(0, 0, W, H);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DITHER);
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, 1.0f);
        glFogi(GL_FOG_COORDINATE_SOURCE, GL_FOG_COORDINATE);
        const float rgba[4] = {((FOG_COLOUR >> 16) & 255) / 255.0f,
                               ((FOG_COLOUR >> 8) & 255) / 255.0f, (FOG_COLOUR & 255) / 255.0f,
                               1.0f};
        glFogfv(GL_FOG_COLOR, rgba);
        glEnable(GL_TEXTURE_2D);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const std::vector<std::uint16_t> texels = Make_Texture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                     texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_FOG_COORD_ARRAY);
        glClearColor(0, 0, 0, 0);
        // The same pre-transformed vertices as clip coordinates (w = 1 / rhw keeps the
        // interpolation perspective-correct), colours as bytes, fog as a fog coordinate.
        for (const Chunk& c : Scene()) {
            Gl_Chunk g;
            g.indices = &c.indices;
            g.alpha = c.alpha;
            for (const Tl_Vertex& v : c.vertices) {
                const float w = 1.0f / v.rhw;
                g.positions.insert(g.positions.end(), {(2 * v.x / W - 1) * w, (1 - 2 * v.y / H) * w,
                                                       (2 * v.z - 1) * w, w});
                g.colours.insert(g.colours.end(),
                                 {std::uint8_t(v.diffuse >> 16), std::uint8_t(v.diffuse >> 8),
                                  std::uint8_t(v.diffuse), std::uint8_t(v.diffuse >> 24)});
                g.uvs.insert(g.uvs.end(), {v.u, v.v});
                g.fog.push_back(1.0f - (v.specular >> 24) / 255.0f);
            }
            chunks.push_back(std::move(g));
        }
    }
    ~Peer_Device() { OSMesaDestroyContext(context); }
    void Frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const Gl_Chunk& g : chunks) {
            if (g.alpha) glEnable(GL_BLEND), glDepthMask(GL_FALSE);
            else glDisable(GL_BLEND), glDepthMask(GL_TRUE);
            glVertexPointer(4, GL_FLOAT, 0, g.positions.data());
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, g.colours.data());
            glTexCoordPointer(2, GL_FLOAT, 0, g.uvs.data());
            fog_pointer(GL_FLOAT, 0, g.fog.data());
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.indices->size()), GL_UNSIGNED_SHORT,
                           g.indices->data());
        }
        glFinish();
    }
};

template <class Device>
void Run_Frames(benchmark::State& state, Device& device) {
    device.Frame();  // warm up
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        device.Frame();
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
}

void BM_Ours(benchmark::State& state) {
    Our_Device device;
    Run_Frames(state, device);
    if (const char* dump = std::getenv("RASTER_BENCH_DUMP"); dump && *dump == '1')
        Write_Png_565("/tmp/raster_ours.png",
                      reinterpret_cast<std::uint16_t*>(device.target->Pixels()), W, H, W);
}

void BM_Peer(benchmark::State& state) {
    Peer_Device device;
    Run_Frames(state, device);
    if (const char* dump = std::getenv("RASTER_BENCH_DUMP"); dump && *dump == '1') {
        std::vector<std::uint16_t> flipped(W * H);
        for (int y = 0; y < H; ++y)
            std::copy(device.buffer.begin() + (H - 1 - y) * W, device.buffer.begin() + (H - y) * W,
                      flipped.begin() + y * W);
        Write_Png_565("/tmp/raster_peer.png", flipped.data(), W, H, W);
    }
}

BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Peer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Rate_Reporter reporter("fps");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.Rate("BM_Ours/min_time:2.000"),
                 peer = reporter.Rate("BM_Peer/min_time:2.000");
    std::printf("raster: ours %.1f, peer %.1f, ratio %.2f\n", ours, peer,
                peer > 0 ? ours / peer : 0.0);
    return 0;
}
