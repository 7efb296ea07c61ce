// Decoding a set of textures such as the editor loads, from memory, into the surfaces a texture
// keeps: 5-6-5 for images without alpha, 4-4-4-4 for images with it. Our readers write the
// surface directly; the peer is stb_image decoding to 8-bit channels, then the same packing
// (each channel truncated) into the same kind of surface, one surface buffer kept for the whole
// set on both sides. The textures are made here: 256x256 to 1024x1024, Targa raw and RLE with
// 24 and 32 bits, and 24-bit bitmaps, with smooth colour, grain and, in the RLE and alpha ones,
// flat areas and transparent backgrounds as painted textures and sprites have. Both sides must
// give the same surface pixels. The last line reads "images: ours X, peer Y, ratio Z" in
// megabytes of file per second.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include <stb_image.h>

#include "peer_bench.h"
#include "platform/ddraw/ddraw.h"
#include "render/image_readers.h"

namespace {

enum class Kind { Targa_Raw, Targa_Rle, Bitmap };

struct Texture_File {
    std::string name;
    Kind kind;
    int side;
    bool alpha;
    std::vector<uint8_t> bytes;
};

// Smooth value noise in 0..1 over a lattice of the given cell size.
float Lattice(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float Noise(float x, float y) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = Lattice(ix, iy) + (Lattice(ix + 1, iy) - Lattice(ix, iy)) * sx;
    const float bottom = Lattice(ix, iy + 1) + (Lattice(ix + 1, iy + 1) - Lattice(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Blue, green, red, alpha of a texel: ground-like colour with grain; with flat set, painted
// markings of one colour over part of it; with alpha, a sprite over a transparent background.
void Texel(int x, int y, int side, bool flat, bool alpha, uint8_t out[4]) {
    const float u = static_cast<float>(x) / side * 8, v = static_cast<float>(y) / side * 8;
    const float base =
        0.6f * Noise(u, v) + 0.3f * Noise(u * 4, v * 4) + 0.1f * Noise(u * 32, v * 32);
    float r = 70 + 120 * base, g = 60 + 110 * base, b = 40 + 70 * base;
    if (flat && Noise(u * 0.5f + 11, v * 0.5f + 5) > 0.55f) r = 200, g = 190, b = 40;
    out[0] = static_cast<uint8_t>(b), out[1] = static_cast<uint8_t>(g),
    out[2] = static_cast<uint8_t>(r), out[3] = 255;
    if (alpha) {
        const float dx = static_cast<float>(x) / side - 0.5f,
                    dy = static_cast<float>(y) / side - 0.5f;
        const float radius = 0.3f + 0.12f * Noise(u * 2 + 3, v * 2 + 7);
        if (dx * dx + dy * dy > radius * radius) out[0] = out[1] = out[2] = out[3] = 0;
        else out[3] = static_cast<uint8_t>(160 + 95 * Noise(u * 3, v * 3));
    }
}

void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(v & 255), b.push_back(v >> 8 & 255); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

// A Targa file, bottom row first, raw or run-length encoded (runs of equal pixels as repeat
// packets, everything else as literal packets of up to 128 pixels, never across rows).
std::vector<uint8_t> Make_Targa(int side, bool rle, bool alpha) {
    const int bytes = alpha ? 4 : 3;
    std::vector<uint8_t> b = {0, 0, static_cast<uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, side), Put16(b, side);
    b.push_back(static_cast<uint8_t>(8 * bytes));
    b.push_back(alpha ? 8 : 0);
    std::vector<uint8_t> row(static_cast<size_t>(side) * bytes);
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            uint8_t t[4];
            Texel(x, y, side, rle, alpha, t);
            std::memcpy(&row[static_cast<size_t>(x) * bytes], t, bytes);
        }
        if (!rle) {
            b.insert(b.end(), row.begin(), row.end());
            continue;
        }
        auto same = [&](int i, int j) {
            return std::memcmp(&row[static_cast<size_t>(i) * bytes],
                               &row[static_cast<size_t>(j) * bytes], bytes) == 0;
        };
        for (int x = 0; x < side;) {
            int run = 1;
            while (x + run < side && run < 128 && same(x, x + run)) ++run;
            if (run >= 2) {
                b.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                b.insert(b.end(), &row[static_cast<size_t>(x) * bytes],
                         &row[static_cast<size_t>(x) * bytes] + bytes);
                x += run;
                continue;
            }
            int literal = 1;
            while (x + literal < side && literal < 128 &&
                   !(x + literal + 1 < side && same(x + literal, x + literal + 1)))
                ++literal;
            b.push_back(static_cast<uint8_t>(literal - 1));
            b.insert(b.end(), &row[static_cast<size_t>(x) * bytes],
                     &row[static_cast<size_t>(x + literal) * bytes]);
            x += literal;
        }
    }
    return b;
}

// A 24-bit Windows bitmap, bottom row first, rows padded to four bytes.
std::vector<uint8_t> Make_Bitmap(int side) {
    const uint32_t row_bytes = (static_cast<uint32_t>(side) * 3 + 3) & ~3u;
    const uint32_t pixel_bytes = row_bytes * side;
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, 54 + pixel_bytes), Put32(b, 0), Put32(b, 54);
    Put32(b, 40), Put32(b, side), Put32(b, side), Put16(b, 1), Put16(b, 24), Put32(b, 0);
    Put32(b, pixel_bytes), Put32(b, 2835), Put32(b, 2835), Put32(b, 0), Put32(b, 0);
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            uint8_t t[4];
            Texel(x, y, side, false, false, t);
            b.insert(b.end(), t, t + 3);
        }
        b.resize(b.size() + (row_bytes - static_cast<uint32_t>(side) * 3));
    }
    return b;
}

std::vector<Texture_File> Make_Set() {
    struct Spec {
        Kind kind;
        int side;
        bool alpha;
    };
    const Spec specs[] = {
        {Kind::Targa_Raw, 1024, false}, {Kind::Targa_Raw, 512, false},
        {Kind::Targa_Raw, 256, true},   {Kind::Targa_Raw, 512, true},
        {Kind::Targa_Rle, 1024, false}, {Kind::Targa_Rle, 256, false},
        {Kind::Targa_Rle, 512, true},   {Kind::Targa_Rle, 256, true},
        {Kind::Bitmap, 1024, false},    {Kind::Bitmap, 512, false},
        {Kind::Bitmap, 256, false},
    };
    std::vector<Texture_File> set;
    for (const Spec& s : specs) {
        Texture_File f{"", s.kind, s.side, s.alpha, {}};
        const char* kind = s.kind == Kind::Bitmap      ? "bmp"
                           : s.kind == Kind::Targa_Rle ? "tga-rle"
                                                       : "tga";
        f.name = std::string(kind) + "-" + std::to_string(s.side) + (s.alpha ? "-32" : "-24");
        f.bytes = s.kind == Kind::Bitmap ? Make_Bitmap(s.side)
                                         : Make_Targa(s.side, s.kind == Kind::Targa_Rle, s.alpha);
        set.push_back(std::move(f));
    }
    return set;
}

const std::vector<Texture_File>& Set() {
    static const std::vector<Texture_File> set = Make_Set();
    return set;
}

size_t Set_Bytes() {
    size_t total = 0;
    for (const Texture_File& f : Set()) total += f.bytes.size();
    return total;
}

const DDPIXELFORMAT& Surface_Format(bool alpha) {
    static const DDPIXELFORMAT opaque = Dx_Format_565(), translucent = Dx_Format_4444();
    return alpha ? translucent : opaque;
}

bool Decode_Ours(const Texture_File& f, std::vector<uint16_t>& surface) {
    Image_Header header;
    const bool targa = f.kind != Kind::Bitmap;
    if (!(targa ? Parse_Targa_Header(f.bytes.data(), f.bytes.size(), "", header)
                : Parse_Bmp_Header(f.bytes.data(), f.bytes.size(), "", header)))
        return false;
    surface.assign(static_cast<size_t>(header.Width) * header.Height, 0);
    const Pixel_Target target{surface.data(), header.Width, header.Width, header.Height,
                              &Surface_Format(header.Bytes_Per_Pixel == 4)};
    return targa ? Decode_Targa(f.bytes.data(), f.bytes.size(), "", target)
                 : Decode_Bmp(f.bytes.data(), f.bytes.size(), "", target);
}

// stb_image's 8-bit channels, top row first, packed as our readers pack them.
bool Decode_Peer(const Texture_File& f, std::vector<uint16_t>& surface) {
    int w, h, channels;
    stbi_uc* rgba = stbi_load_from_memory(f.bytes.data(), static_cast<int>(f.bytes.size()), &w, &h,
                                          &channels, 0);
    if (!rgba) return false;
    surface.assign(static_cast<size_t>(w) * h, 0);
    const size_t count = static_cast<size_t>(w) * h;
    if (channels == 4) {
        for (size_t i = 0; i < count; ++i) {
            const stbi_uc* p = rgba + 4 * i;
            surface[i] = static_cast<uint16_t>((p[3] >> 4) << 12 | (p[0] >> 4) << 8 |
                                               (p[1] >> 4) << 4 | p[2] >> 4);
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            const stbi_uc* p = rgba + 3 * i;
            surface[i] = static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
        }
    }
    stbi_image_free(rgba);
    return channels == 3 || channels == 4;
}

template <class Decode>
void Decode_Set(benchmark::State& state, Decode decode) {
    std::vector<uint16_t> surface;
    for (auto _ : state) {
        for (const Texture_File& f : Set()) {
            if (!decode(f, surface)) {
                state.SkipWithError(("cannot decode " + f.name).c_str());
                return;
            }
            benchmark::DoNotOptimize(surface.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Set_Bytes()));
}

}  // namespace

int main(int argc, char** argv) {
    // Every file decodes on both sides to the same surface pixels.
    for (const Texture_File& f : Set()) {
        std::vector<uint16_t> ours, peer;
        if (!Decode_Ours(f, ours)) peer_bench::Fail("images", "our reader refuses " + f.name);
        if (!Decode_Peer(f, peer)) peer_bench::Fail("images", "stb_image refuses " + f.name);
        if (ours != peer) peer_bench::Fail("images", "the surfaces of " + f.name + " differ");
    }
    std::printf("%zu textures, %zu bytes\n", Set().size(), Set_Bytes());
    peer_bench::Session session(argc, argv);
    peer_bench::Side("images/ours", [](benchmark::State& s) {
        Decode_Set(s, Decode_Ours);
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("images/stb", [](benchmark::State& s) {
        Decode_Set(s, Decode_Peer);
    })->Unit(benchmark::kMillisecond);
    session.Run();
    peer_bench::Report({{"images", session.Median("images/ours", "bytes_per_second") / 1e6,
                         session.Median("images/stb", "bytes_per_second") / 1e6, 1}});
    return 0;
}
