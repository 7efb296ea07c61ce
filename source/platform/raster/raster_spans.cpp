// The table of specialised span loops: one instance per (texture filter, Z test, blend, fog).
#include "platform/raster/raster_span.h"

namespace raster_detail {
namespace {

template <Tex_Kind T, bool Z, Blend_Kind B>
Span_Function Pick_Fog(Fog_Kind f) {
    switch (f) {
    case Fog_Kind::Vertex: return &Draw_Span<T, Z, B, Fog_Kind::Vertex>;
    case Fog_Kind::Table: return &Draw_Span<T, Z, B, Fog_Kind::Table>;
    default: return &Draw_Span<T, Z, B, Fog_Kind::None>;
    }
}

template <Tex_Kind T, bool Z>
Span_Function Pick_Blend(Blend_Kind b, Fog_Kind f) {
    switch (b) {
    case Blend_Kind::Alpha: return Pick_Fog<T, Z, Blend_Kind::Alpha>(f);
    case Blend_Kind::Additive: return Pick_Fog<T, Z, Blend_Kind::Additive>(f);
    case Blend_Kind::Generic: return Pick_Fog<T, Z, Blend_Kind::Generic>(f);
    default: return Pick_Fog<T, Z, Blend_Kind::None>(f);
    }
}

template <Tex_Kind T>
Span_Function Pick_Z(bool z, Blend_Kind b, Fog_Kind f) {
    return z ? Pick_Blend<T, true>(b, f) : Pick_Blend<T, false>(b, f);
}

}  // namespace

Span_Function Select_Span(Tex_Kind tex, bool z_test, Blend_Kind blend, Fog_Kind fog) {
    switch (tex) {
    case Tex_Kind::Point: return Pick_Z<Tex_Kind::Point>(z_test, blend, fog);
    case Tex_Kind::Bilinear: return Pick_Z<Tex_Kind::Bilinear>(z_test, blend, fog);
    default: return Pick_Z<Tex_Kind::None>(z_test, blend, fog);
    }
}

}  // namespace raster_detail
