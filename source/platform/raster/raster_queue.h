// The frame queue behind the Direct3D facade: draw calls are queued with copies of their
// vertices and indices, and Raster_Finish draws everything queued with the raster threads
// (raster_threads.h). The frame is cut into bands of rows; each thread draws whole bands, every
// queued call in the order it came, so each pixel sees the same triangles in the same order as
// when the calls are drawn one by one, and the frame is bit-identical to Raster_Draw_Indexed and
// Raster_Draw_List called in turn, whatever the number of threads. With one thread the calls
// are drawn as they come.
//
// The queue keeps the buffers of each call's target and the texels of its texture (not copies):
// whatever reads or changes them calls Raster_Finish first.
#pragma once

#include <cstdint>

#include "platform/raster/raster.h"

// Queues what Raster_Draw_Indexed would draw now.
void Raster_Queue_Indexed(const Raster_State& state, const Raster_Target& target,
                          const Raster_Vertex_Layout& layout, const void* vertices,
                          std::uint32_t vertex_count, const std::uint16_t* indices,
                          std::uint32_t index_count);
// Queues what Raster_Draw_List would draw now.
void Raster_Queue_List(const Raster_State& state, const Raster_Target& target,
                       const Raster_Vertex_Layout& layout, const void* vertices,
                       std::uint32_t vertex_count);

// Draws every queued call and empties the queue; returns once the buffers hold the frame.
void Raster_Finish();
