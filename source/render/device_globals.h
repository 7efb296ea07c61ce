// The process-wide handles and capability flags that the Direct3D device publishes when it is set
// up, read by the view, the mesh and patch renderers, the graphic buffers and the textures.
#pragma once

#include <cstdint>

#include "platform/ddraw/d3d.h"

class Video_Texture_Cache;

constexpr int TEXTURE_FORMAT_SLOTS = 8;

extern IDirectDraw4* Direct_Draw;
extern DDPIXELFORMAT*
    Texture_Formats;  // TEXTURE_FORMAT_SLOTS entries; a zero flags word ends the list
extern Video_Texture_Cache* Video_Textures;
extern IDirect3DDevice3* D3D_Device;
extern IDirect3DViewport3* D3D_Viewport;
extern int32_t Display_Bits;
extern uint8_t Linear_Mip_Flag;
extern uint8_t Vertex_Fog_Flag;
extern uint8_t W_Fog_Flag;
extern uint8_t Dither_Flag;
extern int32_t Alpha_Texture_Blend;
extern int32_t Normal_Dest_Blend;
