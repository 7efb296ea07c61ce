// A camera for tests that need one without a device: over a buffer without a surface, its
// drawing slots doing nothing. Its shared lights (the "Sun" and "NightVision") live while it
// does, as the editor's cameras' do.
#pragma once

#include <vector>

#include "render/camera.h"
#include "render/graphbuf.h"

namespace test_support {

class Test_Camera : public Camera {
public:
    Test_Camera(Graphic_Buffer* buffer, float near_distance = 0.1f, float far_distance = 200.0f,
                float fov = 1.5707964f, float zoom = 1.0f, int capacity = 512)
        : Camera(buffer, near_distance, far_distance, fov, 1.0f, zoom, capacity, 1) {}
    float* Get_Scratch_Vertices() override { return Scratch.data(); }
    void Begin_Scene() override { Rebuild_Visible_Lights(); }
    void End_Scene() override {}
    void Flush_Sorted() override {}
    void Flush() override {}
    int Emit_Polygon(int, int, int) override { return 0; }
    void* Set_Texture(Material*, uint32_t) override { return nullptr; }
    void* Get_Write_Pointer() override { return nullptr; }
    std::vector<float> Scratch = std::vector<float>(32768 / 4);
};

// A 640 x 480 buffer without a surface, for a Test_Camera; one reference for the caller.
inline Graphic_Buffer* Make_Camera_Buffer() {
    auto* buffer = new Graphic_Buffer();
    buffer->Image.Width = 640;
    buffer->Image.Height = 480;
    buffer->Clip = Int_Rect{0, 0, 639, 479};
    return buffer;
}

}  // namespace test_support
