/*
 * Presents 16-bit 565 frames without a display and checks what is kept of them: the packed pixels,
 * the number of frames accepted, and the PNG saved from the last one. Each test makes its
 * Scripted_Ui before presenting and reads the results through it. The PNG is read back from a
 * temporary directory, so writing and widening to 8 bits are checked together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/png_565.h"
#include "platform/present.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

TEST(Present, HeadlessKeepsTheLastFrameWithoutPitchPadding) {
    test_support::Scripted_Ui ui;
    // 3x2 pixels in rows of 4 pixels: the padding must not reach the kept frame.
    std::vector<std::uint16_t> buffer = {0xF800, 0x07E0, 0x001F, 0xAAAA,
                                         0xFFFF, 0x0000, 0x8410, 0xBBBB};
    // The width counts pixels but the pitch counts bytes: 4 pixels of 2 bytes make 8.
    Present_Frame(buffer.data(), 3, 2, 8);
    const Headless_Frame& frame = ui->Last_Frame();
    ASSERT_EQ(frame.width, 3);
    ASSERT_EQ(frame.height, 2);
    EXPECT_EQ(frame.pixels,
              (std::vector<std::uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410}));
    EXPECT_EQ(ui->Frames_Presented(), 1);
}

TEST(Present, RefusesABufferThatCannotHoldItsRows) {
    test_support::Scripted_Ui ui;
    std::uint16_t pixel = 0;
    // Two pixels need 4 bytes.
    Present_Frame(&pixel, 2, 1, 2);  // pitch shorter than a row
    Present_Frame(nullptr, 1, 1, 2);
    EXPECT_EQ(ui->Frames_Presented(), 0);
}

TEST(Present, CapturedPngWidensEveryChannelExactly) {
    test_support::Scripted_Ui ui;
    test_support::Temp_Dir dir;
    std::vector<std::uint16_t> buffer(640 * 480, 0);
    buffer[0] = 0xF800;                // pure red
    buffer[1] = 0x07E0;                // pure green
    buffer[640 * 479 + 639] = 0x001F;  // pure blue, last pixel
    // Widening repeats the high bits in the low ones: 16 becomes (16 << 3) | (16 >> 2) = 132, and
    // the 6-bit 32 becomes (32 << 2) | (32 >> 4) = 130.
    buffer[640 + 5] = (16 << 11) | (32 << 5) | 16;
    Present_Frame(buffer.data(), 640, 480, 640 * 2);
    std::string path = (dir.path() / "frame.png").string();
    ASSERT_TRUE(ui->Save_Frame_Png(path));

    Rgb_Image image;
    ASSERT_TRUE(Read_Png_Rgb(path, image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &image.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(0, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(1, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(at(639, 479), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(5, 1), (std::vector<int>{132, 130, 132}));
    EXPECT_EQ(at(2, 0), (std::vector<int>{0, 0, 0}));
}

TEST(Present, NoFrameNoCapture) {
    test_support::Scripted_Ui ui;
    test_support::Temp_Dir dir;
    // Nothing has been presented, so saving must report failure.
    EXPECT_FALSE(ui->Save_Frame_Png((dir.path() / "none.png").string()));
}

}  // namespace
