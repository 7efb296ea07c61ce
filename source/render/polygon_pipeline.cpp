// The pipeline functions for both vertex layouts: near/far and screen clipping (Sutherland-
// Hodgman), projection, the sub-pixel test, occlusion filling and the fan's indices. Everything
// works in place in the chunk or in the one clip scratch area; nothing is allocated per polygon.
#include "render/polygon_pipeline.h"

#include <cmath>
#include <cstring>

#include "platform/rounding.h"
#include "render/camera.h"
#include "render/d3d_view.h"
#include "render/occlusion_bitmap.h"

namespace {

// The most vertices one clipping pass may leave: a convex polygon of MAX_POLYGON_VERTICES gains
// at most one per plane. A pass that would leave more drops the polygon.
constexpr int MAX_CLIPPED_VERTICES = MAX_POLYGON_VERTICES + 8;
constexpr int NEAR_FAR_PASSES = 2, SCREEN_PASSES = 4;
constexpr int SCRATCH_VERTICES = (NEAR_FAR_PASSES + SCREEN_PASSES) * MAX_CLIPPED_VERTICES;

// The near/far passes write from the start, the screen passes behind them, each pass behind
// the previous one.
alignas(32) uint8_t Clip_Scratch[SCRATCH_VERTICES * sizeof(Vertex_40)];

template <int P>
using Vertex = Pipeline_Vertex<P>;

template <int P>
Vertex<P>* Scratch_Pass(int pass) {
    return reinterpret_cast<Vertex<P>*>(Clip_Scratch) + pass * MAX_CLIPPED_VERTICES;
}

template <int P>
Vertex<P>* Write_Position(Batch_Chunk& chunk) {
    return reinterpret_cast<Vertex<P>*>(chunk.Vertices + chunk.Vertex_Count * sizeof(Vertex<P>));
}

// The point at t along the edge a -> b: coordinates and pairs linear, colours by the table.
template <int P>
void Lerp_Vertex(Vertex<P>& out, const Vertex<P>& a, const Vertex<P>& b, float t) {
    out.x = a.x + t * (b.x - a.x);
    out.y = a.y + t * (b.y - a.y);
    out.z = a.z + t * (b.z - a.z);
    out.w = a.w + t * (b.w - a.w);
    for (int i = 0; i < 2 * P; ++i) out.uv[i] = a.uv[i] + t * (b.uv[i] - a.uv[i]);
    const int f = Round_To_Int(255.0 * t);
    out.diffuse = Lerp_Colour(f, a.diffuse, b.diffuse);
    out.specular = Lerp_Colour(f, a.specular, b.specular);
}

// One Sutherland-Hodgman pass over the edges (previous, current), starting with the last
// vertex as previous; inside answers whether a vertex is kept and cross(out, a, b) makes the
// crossing point. Answers the vertices left, or -1 when they would not fit.
template <int P, class Inside, class Cross>
int Clip_Pass(const Vertex<P>* in, int count, Vertex<P>* out, Inside inside, Cross cross) {
    int kept = 0;
    const Vertex<P>* previous = &in[count - 1];
    bool previous_inside = inside(*previous);
    for (int i = 0; i < count; ++i) {
        const Vertex<P>& current = in[i];
        const bool current_inside = inside(current);
        if (current_inside != previous_inside) {
            if (kept == MAX_CLIPPED_VERTICES) return -1;
            cross(out[kept++], *previous, current);
        }
        if (current_inside) {
            if (kept == MAX_CLIPPED_VERTICES) return -1;
            out[kept++] = current;
        }
        previous = &current;
        previous_inside = current_inside;
    }
    return kept;
}

// Clipping against z = plane.
template <int P>
void Cross_Depth(Vertex<P>& out, const Vertex<P>& a, const Vertex<P>& b, float plane) {
    Lerp_Vertex(out, a, b, (plane - a.z) / (b.z - a.z));
    out.z = plane;
}

// Twice the signed area test: under one pixel when s^2 < 4. Either winding is kept.
template <int P>
bool Under_One_Pixel(const Vertex<P>* v, int count) {
    float s = 0;
    for (int i = 0, previous = count - 1; i < count; previous = i++)
        s += (v[i].x - v[previous].x) * (v[previous].y + v[i].y);
    return s * s < 4;
}

template <int P>
void Fill_Occlusion(D3D_View& view, const Vertex<P>* v, int count) {
    if (!view.Occlusion_Active || count >= OCCLUSION_MAX_VERTICES) return;
    Occlusion_Polygon polygon;
    polygon.Count = count;
    for (int i = 0; i < count; ++i) {
        polygon.Points[i][0] = v[i].x * view.Occlusion_Scale_X;
        polygon.Points[i][1] = v[i].y * view.Occlusion_Scale_Y;
    }
    view.Occlusion->Fill_Polygon(polygon);
}

// How a function hands its triangles on.
enum class Output { Indexed, Reserved, List };

// Indexed: the fan's indices; List: the fan written out as triangles in place. Answers the
// vertices now at the write position.
template <int P, Output O>
int Hand_On(Batch_Chunk& chunk, Vertex<P>* v, int count) {
    if constexpr (O == Output::Indexed) {
        const int base = chunk.Vertex_Count;
        uint16_t* index = chunk.Indices + chunk.Index_Count;
        for (int i = 2; i < count; ++i) {
            *index++ = static_cast<uint16_t>(base);
            *index++ = static_cast<uint16_t>(base + i - 1);
            *index++ = static_cast<uint16_t>(base + i);
        }
        chunk.Index_Count += 3 * (count - 2);
        return count;
    } else if constexpr (O == Output::List) {
        // Back to front, so that no vertex is overwritten before the triangles that need it.
        for (int k = count - 3; k >= 0; --k) {
            const Vertex<P> a = v[0], b = v[k + 1], c = v[k + 2];
            v[3 * k] = a, v[3 * k + 1] = b, v[3 * k + 2] = c;
        }
        return 3 * (count - 2);
    } else {
        return count;
    }
}

float Finished_Depth(const D3D_View& view, float w) {
    return view.Depth_Scale + view.Depth_Bias + w * view.Depth_Offset;
}

// Kind 0.
template <int P, Output O>
int Emit_Full(D3D_View& view, Batch_Chunk& chunk, int count) {
    if (count < 3) return 0;
    Vertex<P>* polygon = Write_Position<P>(chunk);
    const float near_z = static_cast<float>(view.Near_Z());
    const float far_z = static_cast<float>(view.Far_Z());
    int all = 3, any = 0;
    for (int i = 0; i < count; ++i) {
        const float z = polygon[i].z;
        const int code = (std::signbit(near_z - z) ? 2 : 0) | (std::signbit(z - far_z) ? 1 : 0);
        all &= code;
        any |= code;
    }
    if (all) return 0;

    const Vertex<P>* source = polygon;
    int kept = count;
    if (any & 2) {
        Vertex<P>* out = Scratch_Pass<P>(0);
        kept = Clip_Pass<P>(
            source, kept, out, [&](const Vertex<P>& v) { return v.z <= near_z; },
            [&](Vertex<P>& o, const Vertex<P>& a, const Vertex<P>& b) {
                Cross_Depth(o, a, b, near_z);
            });
        if (kept <= 0) return 0;
        source = out;
    }
    if (any & 1) {
        Vertex<P>* out = Scratch_Pass<P>(1);
        kept = Clip_Pass<P>(
            source, kept, out, [&](const Vertex<P>& v) { return v.z > far_z; },
            [&](Vertex<P>& o, const Vertex<P>& a, const Vertex<P>& b) {
                Cross_Depth(o, a, b, far_z);
            });
        if (kept <= 0) return 0;
        source = out;
    }

    // Projection; the pairs are kept divided by w so that screen clipping stays perspective
    // correct.
    for (int i = 0; i < kept; ++i) {
        Vertex<P> v = source[i];
        const float r = -1.0f / v.z;
        v.x = v.x * r * view.Scale_X + view.Centre_X;
        v.y = v.y * r * view.Scale_Y + view.Centre_Y;
        v.w = r;
        for (float& uv : v.uv) uv *= r;
        polygon[i] = v;
    }
    if (Under_One_Pixel(polygon, kept)) return 0;
    Vertex<P>* clipped = Screen_Clip<P>(view, polygon, kept);
    if (!clipped) return 0;

    const float origin_x = static_cast<float>(view.Origin_X);
    const float origin_y = static_cast<float>(view.Origin_Y);
    for (int i = 0; i < kept; ++i) {
        Vertex<P> v = clipped[i];
        v.x += origin_x;
        v.y += origin_y;
        v.z = Finished_Depth(view, v.w);
        for (float& uv : v.uv) uv /= v.w;
        polygon[i] = v;
    }
    if constexpr (O != Output::Reserved) Fill_Occlusion(view, polygon, kept);
    return Hand_On<P, O>(chunk, polygon, kept);
}

// Kind 2.
template <int P, Output O>
int Emit_Projected(D3D_View& view, Batch_Chunk& chunk, int count) {
    if (count < 3) return 0;
    Vertex<P>* polygon = Write_Position<P>(chunk);
    const float x_offset = static_cast<float>(view.Origin_X) + view.Centre_X;
    const float y_offset = static_cast<float>(view.Origin_Y) + view.Centre_Y;
    for (int i = 0; i < count; ++i) {
        Vertex<P>& v = polygon[i];
        const float r = -1.0f / v.z;
        v.x = v.x * r * view.Scale_X + x_offset;
        v.y = v.y * r * view.Scale_Y + y_offset;
        v.z = Finished_Depth(view, r);
        v.w = r;
    }
    // A reserved block's triangles are already in the chunk: it is never dropped here.
    if constexpr (O != Output::Reserved) {
        if (Under_One_Pixel(polygon, count)) return 0;
        Fill_Occlusion(view, polygon, count);
    }
    return Hand_On<P, O>(chunk, polygon, count);
}

// Kind 3.
template <int P, Output O>
int Emit_Screen(D3D_View& view, Batch_Chunk& chunk, int count) {
    if (count < 3) return 0;
    Vertex<P>* polygon = Write_Position<P>(chunk);
    if constexpr (O != Output::Reserved) Fill_Occlusion(view, polygon, count);
    const float origin_x = static_cast<float>(view.Origin_X);
    const float origin_y = static_cast<float>(view.Origin_Y);
    for (int i = 0; i < count; ++i) {
        Vertex<P>& v = polygon[i];
        v.x += origin_x;
        v.y += origin_y;
        v.w = -v.z;
        v.z = Finished_Depth(view, v.w);
    }
    return Hand_On<P, O>(chunk, polygon, count);
}

// Kind 1.
template <int P, Output O>
int Emit_Screen_Clipped(D3D_View& view, Batch_Chunk& chunk, int count) {
    if (count < 3) return 0;
    Vertex<P>* polygon = Write_Position<P>(chunk);
    int kept = count;
    Vertex<P>* clipped = Screen_Clip<P>(view, polygon, kept);
    if (!clipped) return 0;
    if (clipped != polygon) std::memcpy(polygon, clipped, kept * sizeof(Vertex<P>));
    return Emit_Screen<P, O>(view, chunk, kept);
}

template <int P>
void Fill_Group(Pipeline_Function* table, int mode) {
    Pipeline_Function* plain = table + Pipeline_Index(P, 0, 0);
    Pipeline_Function* reserved = table + Pipeline_Index(P, 1, 0);
    if (mode == 1) {
        for (Pipeline_Function* row : {plain, reserved}) {
            row[0] = Emit_Full<P, Output::List>;
            row[1] = Emit_Screen_Clipped<P, Output::List>;
            row[2] = Emit_Projected<P, Output::List>;
            row[3] = Emit_Screen<P, Output::List>;
        }
        return;
    }
    for (Pipeline_Function* row : {plain, reserved}) {
        row[0] = Emit_Full<P, Output::Indexed>;
        row[1] = Emit_Screen_Clipped<P, Output::Indexed>;
    }
    plain[2] = Emit_Projected<P, Output::Indexed>;
    plain[3] = Emit_Screen<P, Output::Indexed>;
    reserved[2] = Emit_Projected<P, Output::Reserved>;
    reserved[3] = Emit_Screen<P, Output::Reserved>;
}

}  // namespace

uint32_t Lerp_Colour(int f, uint32_t c0, uint32_t c1) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((c0 >> shift) & 0xFF);
        const int b = static_cast<int>((c1 >> shift) & 0xFF);
        out |= static_cast<uint32_t>((a + Colour_Product(b - a, f)) & 0xFF) << shift;
    }
    return out;
}

template <int P>
Pipeline_Vertex<P>* Screen_Clip(const D3D_View& view, Pipeline_Vertex<P>* polygon, int& count) {
    const float left = view.View_Rect[0], top = view.View_Rect[1];
    const float right = view.View_Rect[2], bottom = view.View_Rect[3];
    int all = 15, any = 0;
    for (int i = 0; i < count; ++i) {
        const Vertex<P>& v = polygon[i];
        const int code = (v.x < left ? 1 : 0) | (v.y < top ? 2 : 0) | (v.x > right ? 4 : 0) |
                         (v.y > bottom ? 8 : 0);
        all &= code;
        any |= code;
    }
    if (all) {
        count = 0;
        return nullptr;
    }
    if (!any) return polygon;

    auto cross_x = [](float edge) {
        return [edge](Vertex<P>& o, const Vertex<P>& a, const Vertex<P>& b) {
            Lerp_Vertex(o, a, b, (edge - a.x) / (b.x - a.x));
            o.x = edge;
        };
    };
    auto cross_y = [](float edge) {
        return [edge](Vertex<P>& o, const Vertex<P>& a, const Vertex<P>& b) {
            Lerp_Vertex(o, a, b, (edge - a.y) / (b.y - a.y));
            o.y = edge;
        };
    };
    Vertex<P>* source = polygon;
    int pass = NEAR_FAR_PASSES;
    auto run = [&](auto inside, auto cross) {
        Vertex<P>* out = Scratch_Pass<P>(pass++);
        count = Clip_Pass<P>(source, count, out, inside, cross);
        source = out;
        return count > 0;
    };
    if ((any & 1) && !run([=](const Vertex<P>& v) { return v.x >= left; }, cross_x(left)))
        return count = 0, nullptr;
    if ((any & 2) && !run([=](const Vertex<P>& v) { return v.y >= top; }, cross_y(top)))
        return count = 0, nullptr;
    if ((any & 4) && !run([=](const Vertex<P>& v) { return v.x < right; }, cross_x(right)))
        return count = 0, nullptr;
    if ((any & 8) && !run([=](const Vertex<P>& v) { return v.y < bottom; }, cross_y(bottom)))
        return count = 0, nullptr;
    return source;
}

template Vertex_32* Screen_Clip<1>(const D3D_View&, Vertex_32*, int&);
template Vertex_40* Screen_Clip<2>(const D3D_View&, Vertex_40*, int&);

void Fill_Pipeline_Table(Pipeline_Function table[PIPELINE_TABLE_SIZE], int mode) {
    Fill_Group<1>(table, mode);
    Fill_Group<2>(table, mode);
}
