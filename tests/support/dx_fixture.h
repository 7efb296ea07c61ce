// A test fixture for code that talks to the DirectDraw and Direct3D facade: every test starts
// with the default adapter settings, no armed failures and no recording, and ends by checking that
// no facade object was leaked.
#pragma once

#include <gtest/gtest.h>

#include "platform/ddraw/d3d.h"
#include "platform/ddraw/dx_settings.h"
#include "platform/ddraw/dx_trace.h"

namespace test_support {

class Dx_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Dx_Reset_Settings();
        Dx_Reset_Trace();
        live_before = Dx_Live_Objects();
    }
    void TearDown() override {
        Dx_Reset_Trace();
        Dx_Reset_Settings();
        EXPECT_EQ(Dx_Live_Objects(), live_before) << "facade objects leaked";
    }
    int live_before = 0;
};

}  // namespace test_support
