// The display device: the abstract Display_Device (window, screen size, display-mode table,
// software rounding toward minus infinity for the device's life, present and clear) and D3DClass,
// the Direct3D device over DirectDraw that the editor makes once, windowed in its window: render
// target, Z buffer, device, viewport, fixed render states, texture and Z-buffer format lists, the
// video texture cache and the back buffer, presented each frame into the window.
#pragma once

#include <cstdint>

#include "platform/ddraw/d3d.h"
#include "render/device_globals.h"
#include "render/graphbuf.h"
#include "util/ref.h"

// One row of the display-mode table; a mode's index is its row (and its identifier).
struct Display_Mode {
    int32_t Identifier;
    int32_t Reserved;
    int32_t Width;
    int32_t Height;
    int32_t Bits;
};
constexpr int DISPLAY_MODE_COUNT = 11;
extern const Display_Mode Display_Modes[DISPLAY_MODE_COUNT];

// Index of the first mode of exactly this size and depth, or -1.
int Find_Display_Mode(int width, int height, int bits);

class Display_Device : public Ref_Object {
public:
    explicit Display_Device(HWND window);
    ~Display_Device() override;

    virtual int Set_Option(int option);
    virtual Graphic_Buffer* Get_Back_Buffer();
    virtual void Finish_Init();
    virtual int Get_Width();
    virtual int Get_Height();
    // 1, or -1 when the window's screen position cannot be found or the blit fails.
    virtual int Present() = 0;
    // Fills the render target with the colour: 1 when done, 0 otherwise.
    virtual int Clear(int red, int green, int blue) = 0;
    virtual void Refresh() = 0;
    virtual bool Query_Mode(int32_t a, int32_t b, int32_t c) = 0;
    virtual bool Activate(int flag) = 0;
    virtual bool Set_Resolution_Mode(int mode) = 0;
    virtual bool Supports_Table_Fog();
    virtual bool Load_Palette(const char* file_name) = 0;

    uint32_t Saved_FPU_Word = 0;
    Graphic_Buffer* Back_Buffer = nullptr;
    int32_t Screen_Width = 0;
    int32_t Screen_Height = 0;
    HWND Window = nullptr;
    int32_t Active_Flag = 1;
    int32_t Mode_Index = -1;
    Display_Mode Modes[DISPLAY_MODE_COUNT];
};

// A Direct3D device that enumeration reported.
struct Device_Record {
    char Name[30];
    char Text[50];
    D3DDEVICEDESC Caps;
    GUID Guid;
    int32_t Hardware;     // the hardware capability record was taken
    int32_t Perspective;  // perspective-correct texturing
    int32_t Z;            // the device has a Z-buffer depth
};
constexpr int DEVICE_RECORD_SLOTS = 8;
extern Device_Record Device_Records[DEVICE_RECORD_SLOTS];
extern int32_t Device_Record_Count;

class D3DClass : public Display_Device {
public:
    // Sets the device up in the window (windowed only). Raises Message_Error "Error Initializing
    // d3d" when the set-up fails; Last_Result then holds the failing code.
    D3DClass(HWND window, int32_t hardware, int32_t windowed, int32_t mode_index);
    ~D3DClass() override;

    int Present() override;
    int Clear(int red, int green, int blue) override;
    void Refresh() override;
    bool Query_Mode(int32_t a, int32_t b, int32_t c) override;
    bool Activate(int flag) override;
    bool Set_Resolution_Mode(int mode) override;
    bool Supports_Table_Fog() override;
    bool Load_Palette(const char* file_name) override;

    // Fills a surface with a 16-bit value by a colour-fill blit: 1 when done, 0 without the
    // colour-fill capability or on failure.
    int Fill_Surface(IDirectDrawSurface4* surface, uint32_t value);

    int32_t Hardware_Flag;
    int32_t Windowed_Flag;
    int32_t Colour_Fill_Flag = 0;
    uint8_t Table_Fog = 0;
    int32_t Device_Record_Index = 0;
    Video_Texture_Cache* Texture_Cache = nullptr;
    HRESULT Last_Result = DD_OK;
    IDirectDraw4* DirectDraw4 = nullptr;
    IDirectDraw* DirectDraw = nullptr;
    IDirectDrawSurface4* Primary_Surface = nullptr;
    IDirectDrawSurface4* Render_Target = nullptr;
    IDirectDrawSurface4* Z_Buffer = nullptr;
    DDSURFACEDESC2 Surface_Request{};
    IDirectDrawClipper* Clipper = nullptr;
    IDirect3D3* Direct3D = nullptr;
    IDirect3DDevice3* Device = nullptr;
    IDirect3DViewport3* Viewport = nullptr;
    DDPIXELFORMAT Texture_Format_List[TEXTURE_FORMAT_SLOTS]{};
    DDPIXELFORMAT Z_Format_List[TEXTURE_FORMAT_SLOTS]{};

private:
    int Setup_Windowed();
    int Create_Device(IDirectDrawSurface4* target);
    int Init_Viewport_And_States();
    void Release_All();
    const Display_Mode& Mode() const { return Modes[Mode_Index]; }
};

// A new device in the window (the editor passes windowed 1 and mode 3); null only when memory
// runs out. A failed set-up raises Message_Error "Error Initializing d3d".
D3DClass* Create_D3DClass(HWND window, bool windowed, int mode_index);
