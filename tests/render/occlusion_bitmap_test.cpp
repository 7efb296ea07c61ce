/*
 * Fills polygons into a one-bit coverage bitmap and checks the result pixel by pixel, as a raw row
 * word and as a written BMP file. A helper turns literal points into the polygon that Fill_Polygon
 * takes, and another counts coverage over the whole bitmap, so stray pixels show up as well as
 * missing ones. The last test drives Clear through the global frame number and the process's
 * current directory, and has to put both back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "render/occlusion_bitmap.h"
#include "support/temp_dir.h"

namespace {

// Count doubles as the write index, so it must start at zero, and the list must fit in Points.
Occlusion_Polygon Polygon(std::initializer_list<std::pair<float, float>> points) {
    Occlusion_Polygon p;
    for (const auto& [x, y] : points) {
        p.Points[p.Count][0] = x;
        p.Points[p.Count][1] = y;
        ++p.Count;
    }
    return p;
}

int Covered_Count(const Occlusion_Bitmap& bitmap) {
    int count = 0;
    for (int y = 0; y < OCCLUSION_HEIGHT; ++y)
        for (int x = 0; x < OCCLUSION_WIDTH; ++x) count += bitmap.Is_Covered(x, y);
    return count;
}

TEST(Occlusion_Bitmap, ATriangleCoversItsInside) {
    auto bitmap = std::make_unique<Occlusion_Bitmap>();
    EXPECT_EQ(Covered_Count(*bitmap), 0);
    bitmap->Fill_Polygon(Polygon({{10, 10}, {100, 10}, {10, 100}}));
    // The slanted edge is x + y = 110: (50, 20) sums to 70 and is inside, (100, 100) sums to 200
    // and is outside. Both ends of a span are drawn, hence columns 10 and 100 on row 10.
    EXPECT_TRUE(bitmap->Is_Covered(50, 20));
    EXPECT_TRUE(bitmap->Is_Covered(10, 10));
    EXPECT_TRUE(bitmap->Is_Covered(100, 10));
    EXPECT_FALSE(bitmap->Is_Covered(100, 100));
    EXPECT_FALSE(bitmap->Is_Covered(9, 50));
    EXPECT_FALSE(bitmap->Is_Covered(50, 9));
    EXPECT_FALSE(bitmap->Is_Covered(10, 100));  // the last row is not drawn
    bitmap->Clear();
    EXPECT_EQ(Covered_Count(*bitmap), 0);
}

TEST(Occlusion_Bitmap, SquaresAndWordBoundariesInBothWindings) {
    for (const auto& square : {Polygon({{30, 5}, {70, 5}, {70, 15}, {30, 15}}),
                               Polygon({{30, 5}, {30, 15}, {70, 15}, {70, 5}})}) {
        auto bitmap = std::make_unique<Occlusion_Bitmap>();
        bitmap->Fill_Polygon(square);
        // Rows 5..14, columns 30..70 inclusive: spans cross the words at 32 and 64.
        EXPECT_EQ(Covered_Count(*bitmap), 10 * 41);
        EXPECT_TRUE(bitmap->Is_Covered(30, 5) && bitmap->Is_Covered(70, 14) &&
                    bitmap->Is_Covered(31, 9) && bitmap->Is_Covered(32, 9) &&
                    bitmap->Is_Covered(63, 9) && bitmap->Is_Covered(64, 9));
        EXPECT_FALSE(bitmap->Is_Covered(29, 9) || bitmap->Is_Covered(71, 9) ||
                     bitmap->Is_Covered(40, 15));
        // Word 1 holds columns 32 to 63, all within 30..70, so every bit is set.
        EXPECT_EQ(bitmap->Rows[9][1], 0xFFFFFFFFu);
    }
}

TEST(Occlusion_Bitmap, ASpanWhoseEndsTruncateAlikeSetsNothing) {
    auto bitmap = std::make_unique<Occlusion_Bitmap>();
    // All x values lie between 10.2 and 10.9 and truncate to 10, so each row's span is empty
    // although the outline is 35 rows tall.
    bitmap->Fill_Polygon(Polygon({{10.2f, 5}, {10.9f, 5}, {10.5f, 40}}));
    EXPECT_EQ(Covered_Count(*bitmap), 0);
    // Outlines reaching outside the bitmap and degenerate ones change nothing outside it.
    bitmap->Fill_Polygon(Polygon({{-50, -50}, {400, -50}, {400, 300}, {-50, 300}}));
    EXPECT_EQ(Covered_Count(*bitmap), OCCLUSION_WIDTH * OCCLUSION_HEIGHT);
    bitmap->Clear();
    bitmap->Fill_Polygon(Polygon({{1, 1}, {2, 2}}));
    bitmap->Fill_Polygon(Polygon({{1e30f, 1}, {-1e30f, 2}, {5, 1e30f}}));
    // Coverage is not checked for the last two outlines; getting here without a crash is the test.
    SUCCEED();
}

TEST(Occlusion_Bitmap, TheWrittenFileIsAnUprightOneBitBitmap) {
    test_support::Temp_Dir dir;
    auto bitmap = std::make_unique<Occlusion_Bitmap>();
    bitmap->Fill_Polygon(Polygon({{10, 10}, {100, 10}, {10, 100}}));
    const std::string path = (dir.path() / "occ.bmp").string();
    ASSERT_TRUE(bitmap->Write(path.c_str()));
    const std::string file = dir.read("occ.bmp");
    // 62 bytes before the pixels, 240 rows of 320 / 8 = 40 bytes, and 2 trailing bytes: 62 + 9600
    // + 2 = 9664.
    ASSERT_EQ(file.size(), 9664u);
    // Little-endian read. The uint8_t cast comes first because a signed char of 0x80 or more would
    // sign-extend into the higher bytes.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8 |
               uint32_t(uint8_t(file[at + 2])) << 16 | uint32_t(uint8_t(file[at + 3])) << 24;
    };
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 9664u);
    EXPECT_EQ(u32(10), 62u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 320u);
    EXPECT_EQ(u32(22), 240u);
    EXPECT_EQ(u32(26), 1u | (1u << 16));  // planes 1, 1 bit per pixel
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(38), 2834u);
    EXPECT_EQ(u32(42), 2834u);
    // The two palette entries: 0 is black and 1 is white, so covered pixels show white.
    EXPECT_EQ(u32(54), 0u);
    EXPECT_EQ(u32(58), 0x00FFFFFFu);
    EXPECT_EQ(file.substr(9662), std::string(2, '\0'));
    // Pixel (x, y) is in file row 239 - y, byte x / 8, bit 7 - x % 8.
    auto pixel = [&](int x, int y) {
        return (uint8_t(file[62 + (239 - y) * 40 + x / 8]) >> (7 - x % 8)) & 1;
    };
    EXPECT_EQ(pixel(50, 20), 1);
    EXPECT_EQ(pixel(10, 10), 1);
    EXPECT_EQ(pixel(100, 100), 0);
    // Row 219 mirrors row 20 (239 - 20), so this pixel would be set if the rows were stored
    // top-down.
    EXPECT_EQ(pixel(50, 219), 0);
}

TEST(Occlusion_Bitmap, ClearDumpsOnlyEveryThirtiethFrameAfterThreeHundred) {
    test_support::Temp_Dir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    auto bitmap = std::make_unique<Occlusion_Bitmap>();
    // 0 and 300 are multiples of 30 but not above 300, 301 is above but no multiple; only 330
    // meets both conditions.
    for (int frame : {0, 300, 301, 330}) {
        Occlusion_Frame_Number = frame;
        bitmap->Clear();
    }
    // The frame number is global: left at 330, a Clear in a later test would write a file too.
    Occlusion_Frame_Number = 0;
    std::filesystem::current_path(previous);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), "OccFrame330.bmp");
        ++files;
    }
    EXPECT_EQ(files, 1);
}

}  // namespace
