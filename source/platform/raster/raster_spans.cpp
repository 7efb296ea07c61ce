// The table of specialised span loops: one instance per (texture filter, Z test, blend, fog,
// specular).
#include "platform/raster/raster_span.h"

namespace raster_detail {
namespace {

// Turns five runtime choices into template arguments one at a time: Select_Span fixes the filter,
// then Pick_Z, Pick_Blend, Pick_Fog and Pick_Specular each fix one more, until the address of a
// single Draw_Span instance remains. Taking these addresses instantiates 3 * 2 * 4 * 3 * 2 = 144
// loops, which keeps the tests for these kinds out of the pixel loop.
template <Tex_Kind T, bool Z, Blend_Kind B, Fog_Kind F>
Span_Function Pick_Specular(bool specular) {
    return specular ? &Draw_Span<T, Z, B, F, true> : &Draw_Span<T, Z, B, F, false>;
}

template <Tex_Kind T, bool Z, Blend_Kind B>
Span_Function Pick_Fog(Fog_Kind f, bool specular) {
    switch (f) {
    case Fog_Kind::Vertex: return Pick_Specular<T, Z, B, Fog_Kind::Vertex>(specular);
    case Fog_Kind::Table: return Pick_Specular<T, Z, B, Fog_Kind::Table>(specular);
    default: return Pick_Specular<T, Z, B, Fog_Kind::None>(specular);
    }
}

template <Tex_Kind T, bool Z>
Span_Function Pick_Blend(Blend_Kind b, Fog_Kind f, bool sp) {
    switch (b) {
    case Blend_Kind::Alpha: return Pick_Fog<T, Z, Blend_Kind::Alpha>(f, sp);
    case Blend_Kind::Additive: return Pick_Fog<T, Z, Blend_Kind::Additive>(f, sp);
    case Blend_Kind::Generic: return Pick_Fog<T, Z, Blend_Kind::Generic>(f, sp);
    // Blend_Kind::None and any enumerator without a case of its own land here and are drawn
    // unblended, so a new kind needs a case above.
    default: return Pick_Fog<T, Z, Blend_Kind::None>(f, sp);
    }
}

template <Tex_Kind T>
Span_Function Pick_Z(bool z, Blend_Kind b, Fog_Kind f, bool sp) {
    return z ? Pick_Blend<T, true>(b, f, sp) : Pick_Blend<T, false>(b, f, sp);
}

}  // namespace

Span_Function Select_Span(Tex_Kind tex, bool z_test, Blend_Kind blend, Fog_Kind fog,
                          bool specular) {
    switch (tex) {
    case Tex_Kind::Point: return Pick_Z<Tex_Kind::Point>(z_test, blend, fog, specular);
    case Tex_Kind::Bilinear: return Pick_Z<Tex_Kind::Bilinear>(z_test, blend, fog, specular);
    default: return Pick_Z<Tex_Kind::None>(z_test, blend, fog, specular);
    }
}

}  // namespace raster_detail
