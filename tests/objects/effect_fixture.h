// A fixture for effect and projectile tests that draw: the editor's device and a recording
// view (the eye at the origin looking down -z, so world and camera space coincide), the
// program's object pools (a pooled object still alive at the end fails the test) and a fixed
// random seed restored afterwards. Helpers draw one scene and look at the golden frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/random.h"
#include "support/object_pools.h"
#include "support/raster_canvas.h"
#include "support/view_fixture.h"

namespace objects_test {

constexpr uint32_t EFFECT_TEST_SEED = 4242;

class Effect_View_Test : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        Create_Object_Pools();
        saved_rand = Rand_State();
        Srand(EFFECT_TEST_SEED);
        recording = Make_Recording_View();
    }
    void TearDown() override {
        Srand(saved_rand);
        EXPECT_EQ(test_support::Count_Pooled_Objects(), test_support::Pool_Census{})
            << "pooled objects leaked";
        Destroy_Object_Pools();
        View_Test::TearDown();
    }
    // The polygons the drawing hands the view in one scene.
    const std::vector<test_support::Recorded_Polygon>& Record(const std::function<void()>& draw) {
        recording->Polygons.clear();
        recording->Begin_Scene();
        draw();
        recording->End_Scene();
        return recording->Polygons;
    }
    // Draws one scene into a W x H frame (the eye placed by eye), presents it and compares it
    // with view_golden/name.png.
    std::string Frame(const std::string& name, const Matrix_4x3& eye,
                      const std::function<void()>& draw) {
        constexpr int W = 320, H = 240;
        if (view->Set_Viewport_Offset(0, 0, W - 1, H - 1) != 0) return "viewport refused";
        view->Set_View_Matrix(eye);
        D3DRECT all{0, 0, 640, 480};
        D3D_Viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        view->Begin_Scene();
        draw();
        view->End_Scene();
        if (device->Present() != 1) return "not presented";
        const Headless_Frame& shown = (*ui)->Last_Frame();
        return test_support::Compare_Pixels_With_Golden(
            std::string(LS_TEST_DIR) + "/view_golden/" + name + ".png", shown.pixels.data(), W, H,
            shown.width);
    }

    test_support::Recording_View* recording = nullptr;
    uint32_t saved_rand = 0;
};

}  // namespace objects_test
