// The frame counter of the terrain's drawing: Terrain::Draw advances it once per frame, and
// whatever several clusters hold is drawn only by the first cluster that meets it with the new
// stamp. The collision proxies refresh their volumes by it too.
#pragma once

#include <cstdint>

constexpr int32_t RENDER_STAMP_MASK = 0x3FFF;  // 14 bits

extern int32_t Render_Stamp;  // starts at 1

// The next frame's stamp.
inline void Advance_Render_Stamp() { Render_Stamp = (Render_Stamp + 1) & RENDER_STAMP_MASK; }
