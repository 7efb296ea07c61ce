/*
 * Draws the same pseudo-random frame call by call and through the queue, and requires equal colour
 * and depth values at several thread counts. Make_Calls builds the scene from a fixed seed, and
 * Draw_Frame sends it down one of the two paths into fresh buffers. The queued path must call
 * Raster_Finish before the buffers are read. Smaller tests cover an empty queue and the choice of
 * the default thread count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "platform/raster/raster_queue.h"
#include "platform/raster/raster_threads.h"
#include "support/raster_canvas.h"

using test_support::Tl_Vertex;

namespace {

constexpr int W = 160, H = 120;

// A frame of many calls with the states the engine uses: textured (point and bilinear, wrap
// and clamp), blended, fogged, alpha-tested, flat, culled, wireframe, Z-tested or not, some
// clipped to a scissor rectangle, with triangles reaching past every edge of the target.
struct Call {
    Raster_State state;
    Raster_Target target;
    std::vector<Tl_Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

struct Frame_Buffers {
    std::vector<std::uint16_t> colour = std::vector<std::uint16_t>(W * H, 0x1234);
    std::vector<std::uint16_t> depth = std::vector<std::uint16_t>(W * H, 0xFFFF);
    // The target points into this object's vectors, so the object must outlive the drawing and the
    // vectors must not be resized. Pitches are in bytes, 160 * 2 = 320. The full target is passed
    // as 0, 0, W, H, so the right and bottom bounds are exclusive.
    Raster_Target Target(int x0, int y0, int x1, int y1) {
        Raster_Target t;
        t.colour = colour.data();
        t.depth = depth.data();
        t.colour_pitch = t.depth_pitch = W * 2;
        t.clip_x0 = x0, t.clip_y0 = y0, t.clip_x1 = x1, t.clip_y1 = y1;
        return t;
    }
};

// 37 is odd, so i * 37 modulo 256 takes each alpha value once, which gives the alpha test and the
// blends the full range. Texel 1 is 0x25070D01.
std::vector<std::uint32_t> Texels() {
    std::vector<std::uint32_t> t(16 * 16);
    for (int i = 0; i < 256; ++i)
        t[i] = (((i * 37) & 255) << 24) | ((i * 7 & 255) << 16) | ((i * 13 & 255) << 8) | i;
    return t;
}

// The calls keep the texture pointer and pointers into the buffers, so both must outlive the
// returned list.
std::vector<Call> Make_Calls(const Raster_Texture* texture, Frame_Buffers& buffers) {
    // Seeded afresh on each call, so the direct and the queued frame get identical vertices.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(-30, W + 30), y(-30, H + 30), unit(0, 1);
    std::vector<Call> calls;
    // The different moduli make the states meet in many combinations. Call 3, for example, is
    // blended with D3DBLEND_ONE as destination, clamped, point-sampled, indexed and drawn without
    // a Z test.
    for (int n = 0; n < 40; ++n) {
        Call c;
        Raster_State& s = c.state;
        s.z_enable = n % 3 != 0;
        s.z_write = n % 4 != 1;
        s.texture = n % 5 == 2 ? nullptr : texture;
        s.bilinear = n % 2 == 0;
        s.address_u = s.address_v = n % 7 == 3 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
        s.blend = n % 4 == 3;
        s.src_blend = D3DBLEND_SRCALPHA;
        s.dest_blend = n % 8 == 3 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA;
        s.fog = n % 3 == 1;
        s.fog_colour = 0xFF406080;
        s.alpha_test = n % 9 == 4;
        s.alpha_func = D3DCMP_GREATER;
        s.alpha_ref = 100;
        s.specular = n % 6 == 5;
        s.shade_mode = n % 10 == 7 ? D3DSHADE_FLAT : D3DSHADE_GOURAUD;
        s.cull_mode = n % 11 == 6 ? D3DCULL_CCW : D3DCULL_NONE;
        s.fill_mode = n % 13 == 8 ? D3DFILL_WIREFRAME : D3DFILL_SOLID;
        c.target = n % 6 == 4 ? buffers.Target(17, 9, 131, 101) : buffers.Target(0, 0, W, H);
        const int triangles = 5 + n % 12;
        for (int k = 0; k < 3 * triangles; ++k) {
            // Between 0.2 and 1.2, so 1/w stays well above zero.
            const float rhw = 0.2f + unit(random);
            // Values in braces are evaluated left to right, so the random numbers are drawn in a
            // fixed order; ordinary function arguments would not promise that.
            c.vertices.push_back(
                {x(random), y(random), unit(random), rhw, static_cast<std::uint32_t>(random()),
                 static_cast<std::uint32_t>(random()), 4 * unit(random) - 1, 4 * unit(random) - 1});
        }
        // Odd calls are indexed. Steps of 7 mix the vertices between triangles and the modulo
        // keeps them in range: with 18 vertices the indices run 0, 7, 14, 3, 10, 17.
        if (n % 2)
            for (int k = 0; k < 3 * triangles; ++k)
                c.indices.push_back(static_cast<std::uint16_t>((k * 7) % (3 * triangles)));
        calls.push_back(std::move(c));
    }
    return calls;
}

struct Drawn {
    std::vector<std::uint16_t> colour, depth;
};

Drawn Draw_Frame(bool queued) {
    // Texels, texture and buffers are declared outside the loop, so they are still alive when
    // Raster_Finish completes the queued calls.
    const std::vector<std::uint32_t> texels = Texels();
    const Raster_Texture texture{texels.data(), 16, 16, true};
    Frame_Buffers buffers;
    const Raster_Vertex_Layout layout = Raster_Layout_For_FVF(D3DFVF_TLVERTEX);
    for (const Call& c : Make_Calls(&texture, buffers)) {
        const auto count = static_cast<std::uint32_t>(c.vertices.size());
        if (c.indices.empty()) {
            if (queued) Raster_Queue_List(c.state, c.target, layout, c.vertices.data(), count);
            else Raster_Draw_List(c.state, c.target, layout, c.vertices.data(), count);
        } else {
            const auto indices = static_cast<std::uint32_t>(c.indices.size());
            if (queued)
                Raster_Queue_Indexed(c.state, c.target, layout, c.vertices.data(), count,
                                     c.indices.data(), indices);
            else
                Raster_Draw_Indexed(c.state, c.target, layout, c.vertices.data(), count,
                                    c.indices.data(), indices);
        }
    }
    // Must come before the copy below, which could otherwise miss drawing that is still queued.
    if (queued) Raster_Finish();
    return {buffers.colour, buffers.depth};
}

}  // namespace

TEST(Raster_Queue, FramesOfAnyThreadCountEqualTheCallByCallFrame) {
    // The thread count outlives this test, so it is put back at the end.
    const int saved = Raster_Thread_Count();
    const Drawn expected = Draw_Frame(false);
    for (int threads : {1, 2, 3, 8}) {
        Raster_Set_Thread_Count(threads);
        const Drawn frame = Draw_Frame(true);
        // Comparing inside EXPECT_TRUE keeps a failure message to the thread count instead of
        // listing pixels.
        EXPECT_TRUE(frame.colour == expected.colour) << threads << " threads";
        EXPECT_TRUE(frame.depth == expected.depth) << threads << " threads";
    }
    Raster_Set_Thread_Count(saved);
}

TEST(Raster_Queue, FinishWithNothingQueuedChangesNothing) {
    Raster_Finish();
    Frame_Buffers buffers;
    Raster_Finish();
    EXPECT_EQ(buffers.colour[0], 0x1234);
}

TEST(Raster_Threads, CountComesFromTheEnvironmentOrTheCores) {
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // A whole positive number is used as it stands. Unset, empty, zero, negative and non-numeric
    // text fall back to the cores, and so does "3x", because of the letter after its digit.
    const struct {
        const char* environment;
        int count;
    } cases[] = {{nullptr, cores}, {"", cores},   {"4", 4},      {"1", 1},
                 {"0", cores},     {"-2", cores}, {"3x", cores}, {"abc", cores}};
    for (const auto& c : cases)
        EXPECT_EQ(Raster_Default_Thread_Count(c.environment), c.count)
            << (c.environment ? c.environment : "(none)");
}
