// The frame queue: calls are recorded as they come; Raster_Finish loads every vertex (in chunks
// spread over the threads), finds the rows each triangle can touch and sets it up (likewise),
// then draws the bands of rows on the threads, each band walking the whole frame in call order.
#include "platform/raster/raster_queue.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "platform/raster/raster_threads.h"
#include "platform/raster/raster_triangle.h"

using namespace raster_detail;

namespace {

constexpr std::uint32_t CHUNK = 1024;  // vertices or triangles per loading task
// Bands per thread: more than one, so that a thread that drew a light band takes another.
constexpr int BANDS_PER_THREAD = 4;
constexpr int MIN_BAND_ROWS = 4, MAX_BAND_ROWS = 64;
constexpr std::int32_t NO_ROWS = std::numeric_limits<std::int32_t>::max();

struct Queued_Draw {
    Raster_Target target;
    Raster_Vertex_Layout layout;
    Draw_Call call;                // points at target and layout above
    std::size_t vertex_bytes = 0;  // where its vertices start in Frame::Vertex_Bytes
    std::uint32_t vertex_count = 0;
    std::size_t first_vertex = 0;    // its first vertex in Frame::Loaded
    std::size_t first_index = 0;     // its first index in Frame::Indices
    std::size_t first_triangle = 0;  // its first triangle in Frame::Triangle_Rows
    std::uint32_t triangle_count = 0;
    bool indexed = false;
};

// The rows a triangle can touch, in 28.4 fixed point (NO_ROWS in first: dropped).
struct Triangle_Rows {
    std::int32_t first, last;
};

// A run of one call's triangles (at most CHUNK), with the rows any of them can touch.
struct Triangle_Chunk {
    const Queued_Draw* draw;
    std::uint32_t begin, end;
    std::int32_t first, last;
};

class Frame {
public:
    Queued_Draw* Add(const Raster_State& state, const Raster_Target& target,
                     const Raster_Vertex_Layout& layout, const void* vertices,
                     std::uint32_t vertex_count) {
        Queued_Draw& d = Draws.emplace_back();
        d.target = target;
        d.layout = layout;
        if (!vertices || !Prepare(state, d.target, d.layout, d.call)) {
            Draws.pop_back();
            return nullptr;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(vertices);
        d.vertex_bytes = Vertex_Bytes.size();
        d.vertex_count = vertex_count;
        Vertex_Bytes.insert(Vertex_Bytes.end(), bytes,
                            bytes + static_cast<std::size_t>(vertex_count) * layout.stride);
        d.first_vertex = Vertex_Total;
        Vertex_Total += vertex_count;
        d.first_index = Indices.size();
        return &d;
    }

    void Add_Indices(Queued_Draw& d, const std::uint16_t* indices, std::uint32_t index_count) {
        d.indexed = true;
        d.triangle_count = index_count / 3;
        Indices.insert(Indices.end(), indices, indices + std::size_t{d.triangle_count} * 3);
        Count_Triangles(d);
    }

    void Count_Triangles(Queued_Draw& d) {
        if (!d.indexed) d.triangle_count = d.vertex_count / 3;
        d.first_triangle = Triangle_Total;
        Triangle_Total += d.triangle_count;
    }

    void Finish() {
        if (Draws.empty()) return;
        Load_Vertices();
        Find_Rows();
        Draw_Bands();
        Draws.clear();
        Vertex_Bytes.clear();
        Indices.clear();
        Vertex_Total = Triangle_Total = 0;
    }

private:
    void Load_Vertices() {
        Loaded.resize(Vertex_Total);
        Loaded_Ok.resize(Vertex_Total);
        struct Vertex_Chunk {
            const Queued_Draw* draw;
            std::uint32_t begin, end;
        };
        std::vector<Vertex_Chunk> chunks;
        for (const Queued_Draw& d : Draws)
            for (std::uint32_t v = 0; v < d.vertex_count; v += CHUNK)
                chunks.push_back({&d, v, std::min(d.vertex_count, v + CHUNK)});
        Raster_Run_Tasks(static_cast<int>(chunks.size()), [&](int i) {
            const Vertex_Chunk& c = chunks[i];
            const Queued_Draw& d = *c.draw;
            const std::uint8_t* bytes = Vertex_Bytes.data() + d.vertex_bytes;
            for (std::uint32_t v = c.begin; v < c.end; ++v)
                Loaded_Ok[d.first_vertex + v] =
                    Load_Vertex(d.call, bytes + static_cast<std::size_t>(v) * d.layout.stride,
                                Loaded[d.first_vertex + v]);
        });
    }

    // The three loaded vertices of a triangle, or false when the triangle is dropped.
    bool Triangle(const Queued_Draw& d, std::uint32_t t, const Setup_Vertex* v[3]) const {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t index =
                d.indexed ? Indices[d.first_index + std::size_t{t} * 3 + k] : t * 3 + k;
            if (index >= d.vertex_count || !Loaded_Ok[d.first_vertex + index]) return false;
            v[k] = &Loaded[d.first_vertex + index];
        }
        return true;
    }

    // The rows every triangle can touch, widened by a pixel on each side for wireframe lines,
    // which round to the nearest row.
    void Find_Rows() {
        Rows.resize(Triangle_Total);
        Setups.resize(Triangle_Total);
        Chunks.clear();
        for (const Queued_Draw& d : Draws)
            for (std::uint32_t t = 0; t < d.triangle_count; t += CHUNK)
                Chunks.push_back({&d, t, std::min(d.triangle_count, t + CHUNK), 0, 0});
        Raster_Run_Tasks(static_cast<int>(Chunks.size()), [&](int i) {
            Triangle_Chunk& c = Chunks[i];
            const Queued_Draw& d = *c.draw;
            c.first = NO_ROWS, c.last = std::numeric_limits<std::int32_t>::min();
            for (std::uint32_t t = c.begin; t < c.end; ++t) {
                Triangle_Rows& r = Rows[d.first_triangle + t];
                const Setup_Vertex* v[3];
                if (!Triangle(d, t, v)) {
                    r.first = NO_ROWS;
                    continue;
                }
                r.first = std::min({v[0]->Y, v[1]->Y, v[2]->Y}) - 16;
                r.last = std::max({v[0]->Y, v[1]->Y, v[2]->Y}) + 16;
                Set_Up_Triangle(d.call, *v[0], *v[1], *v[2], Setups[d.first_triangle + t]);
                c.first = std::min(c.first, r.first);
                c.last = std::max(c.last, r.last);
            }
        });
    }

    void Draw_Bands() {
        int rows = 0;
        for (const Queued_Draw& d : Draws) rows = std::max(rows, d.target.clip_y1);
        const int threads = Raster_Thread_Count();
        const int band_rows = threads == 1 ? std::max(rows, 1)
                                           : std::clamp(rows / (threads * BANDS_PER_THREAD),
                                                        MIN_BAND_ROWS, MAX_BAND_ROWS);
        const int bands = (rows + band_rows - 1) / band_rows;
        Raster_Run_Tasks(bands, [&](int band) {
            const int y0 = band * band_rows, y1 = std::min(rows, y0 + band_rows);
            for (const Triangle_Chunk& c : Chunks) Draw_Chunk_Rows(c, y0, y1);
        });
    }

    void Draw_Chunk_Rows(const Triangle_Chunk& c, int y0, int y1) const {
        const Queued_Draw& d = *c.draw;
        const int row0 = std::max(y0, d.target.clip_y0), row1 = std::min(y1, d.target.clip_y1);
        if (row0 >= row1) return;
        // Rows in 28.4: a triangle whose rows end before row0 or start at row1 or later is
        // not in the band.
        const std::int32_t low = row0 * 16, high = row1 * 16;
        if (c.first == NO_ROWS || c.last < low || c.first >= high) return;
        for (std::uint32_t t = c.begin; t < c.end; ++t) {
            const Triangle_Rows& r = Rows[d.first_triangle + t];
            if (r.first == NO_ROWS || r.last < low || r.first >= high) continue;
            const Setup_Vertex* v[3];
            Triangle(d, t, v);
            Draw_Set_Up_Triangle(d.call, Setups[d.first_triangle + t], *v[0], *v[1], *v[2], row0,
                                 row1);
        }
    }

    std::deque<Queued_Draw> Draws;  // a deque: a call's pointers into itself stay valid
    std::vector<std::uint8_t> Vertex_Bytes;
    std::vector<std::uint16_t> Indices;
    std::size_t Vertex_Total = 0, Triangle_Total = 0;
    std::vector<Setup_Vertex> Loaded;
    std::vector<std::uint8_t> Loaded_Ok;
    std::vector<Triangle_Rows> Rows;
    std::vector<Triangle_Setup> Setups;  // of every triangle with rows, made with them
    std::vector<Triangle_Chunk> Chunks;
};

Frame& Queue() {
    static Frame frame;
    return frame;
}

// With one thread a call is drawn at once: the same pixels, without the copies.
bool Draws_At_Once() {
    if (Raster_Thread_Count() > 1) return false;
    Queue().Finish();  // what was queued while there were more threads
    return true;
}

}  // namespace

void Raster_Queue_Indexed(const Raster_State& state, const Raster_Target& target,
                          const Raster_Vertex_Layout& layout, const void* vertices,
                          std::uint32_t vertex_count, const std::uint16_t* indices,
                          std::uint32_t index_count) {
    if (!indices) return;
    if (Draws_At_Once())
        return Raster_Draw_Indexed(state, target, layout, vertices, vertex_count, indices,
                                   index_count);
    if (Queued_Draw* d = Queue().Add(state, target, layout, vertices, vertex_count))
        Queue().Add_Indices(*d, indices, index_count);
}

void Raster_Queue_List(const Raster_State& state, const Raster_Target& target,
                       const Raster_Vertex_Layout& layout, const void* vertices,
                       std::uint32_t vertex_count) {
    if (Draws_At_Once()) return Raster_Draw_List(state, target, layout, vertices, vertex_count);
    if (Queued_Draw* d = Queue().Add(state, target, layout, vertices, vertex_count))
        Queue().Count_Triangles(*d);
}

void Raster_Finish() { Queue().Finish(); }
