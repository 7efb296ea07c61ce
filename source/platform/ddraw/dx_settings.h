// What the stand-in display adapter reports and allows: its capability profile (vertex fog, or
// table fog by eye depth), its vendor and device ids, and the video memory that texture copies may
// take. Tests change the settings before DirectDrawCreate; Dx_Reset_Settings restores the defaults.
#pragma once

#include <cstddef>

#include "platform/ddraw/d3d_defs.h"

enum class Dx_Profile {
    Vertex_Fog,  // no table fog: the engine fogs per vertex
    Table_Fog,   // linear table fog by eye depth (FOGTABLE and WFOG)
};

struct Dx_Settings {
    Dx_Profile profile = Dx_Profile::Vertex_Fog;
    std::size_t video_memory = 8u << 20;  // bytes for texture copies in video memory
    DWORD vendor_id = 0x4C53;
    DWORD device_id = 0x0001;
};

Dx_Settings& Dx_Current_Settings();
void Dx_Reset_Settings();

// Bytes of video memory that live texture copies take.
std::size_t Dx_Video_Bytes_In_Use();

// The capability record of the adapter's Direct3D device under the current profile.
D3DDEVICEDESC Dx_Device_Caps();
