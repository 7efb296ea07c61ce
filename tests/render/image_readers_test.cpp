/*
 * Checks how an image reader is chosen by file name, and how the Targa, bitmap and pixmap readers
 * decode small files assembled in memory. The decoders run through Decode_16, which supplies a
 * target filled with 0xDEAD, so tests can tell written pixels from untouched ones. Targa and
 * bitmap readers must print an exact message when they refuse a file, while the pixmap reader must
 * stay silent.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/image_fixtures.h"
#include "platform/ddraw/ddraw.h"
#include "render/image_readers.h"

namespace {

using namespace image_fixtures;

// The names fixed in these wrappers turn up in the expected messages below, so the two must be
// changed together.
auto Targa_Decoder = [](const uint8_t* d, size_t n, const Pixel_Target& t) {
    return Decode_Targa(d, n, "t.tga", t);
};
auto Bmp_Decoder = [](const uint8_t* d, size_t n, const Pixel_Target& t) {
    return Decode_Bmp(d, n, "b.bmp", t);
};
auto Ppm_Decoder = [](const uint8_t* d, size_t n, const Pixel_Target& t) {
    return Decode_Ppm(d, n, t);
};

// The row is an index into Image_Readers, or -1 when no reader fits. Only a lower-case ".ppm" is
// redirected: "wall.ppm" gives row 2 and "wall.tga", but "wall.PPM" keeps its name and row 0. The
// dot in "a.b\wall.BMP" must not be taken for the start of the extension.
TEST(Image_Reader_Choice, ExtensionsAndThePixmapNameReadFromItsTarga) {
    struct Case {
        const char* name;
        int row;
        const char* read;
    };
    for (const Case c :
         {Case{"wall.ppm", 2, "wall.tga"}, Case{"wall.PPM", 0, "wall.PPM"},
          Case{"wall", -1, "wall"}, Case{"a.b\\wall.BMP", 1, "a.b\\wall.BMP"},
          Case{"wall.Tga", 2, "wall.Tga"}, Case{"wall.png", -1, "wall.png"}, Case{"", -1, ""}}) {
        const std::string caller = c.name;
        std::string read;
        EXPECT_EQ(Find_Image_Reader(caller.c_str(), read), c.row) << c.name;
        EXPECT_EQ(read, c.read) << c.name;
        EXPECT_EQ(caller, c.name);  // the caller's name is left alone
    }
    // Fixes the order of the table, on which the row numbers above depend.
    EXPECT_STREQ(Image_Readers[0].Extension, ".ppm");
    EXPECT_STREQ(Image_Readers[1].Extension, ".bmp");
    EXPECT_STREQ(Image_Readers[2].Extension, ".tga");
}

TEST(Targa_Reader, A565PixelFromBgrAndTheFirstStoredRowAtTheBottom) {
    // 3 x 2, stored bottom row first: row 0 of the file is (8,128,255) BGR three times.
    const std::string file = Targa(2, 3, 2, 24,
                                   Bgr(8, 128, 255) + Bgr(8, 128, 255) + Bgr(8, 128, 255) +
                                       Bgr(0, 0, 0) + Bgr(255, 255, 255) + Bgr(0, 0, 255));
    Image_Header header;
    ASSERT_TRUE(Parse_Targa_Header(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "t",
                                   header));
    EXPECT_EQ(header.Width, 3);
    EXPECT_EQ(header.Height, 2);
    EXPECT_EQ(header.Bytes_Per_Pixel, 3);
    const Decoded d = Decode_16(Targa_Decoder, file, 3, 2, Dx_Format_565());
    ASSERT_TRUE(d.Ok);
    // The row stored second comes out first. For the pixel (8, 128, 255) in BGR order, red gives
    // 31 << 11 = 0xF800, green 32 << 5 = 0x0400 and blue 1, together 0xFC01.
    EXPECT_EQ(d.Pixels, (std::vector<uint16_t>{0x0000, 0xFFFF, 0xF800, 0xFC01, 0xFC01, 0xFC01}));
}

TEST(Targa_Reader, TopLeftOriginLoadsUprightAndTheIdFieldIsSkipped) {
    const std::string rows = Bgr(255, 0, 0) + Bgr(0, 255, 0);  // top row blue, bottom row green
    // The 0x20 in the descriptor byte says that the top row is stored first, so the rows must not
    // be turned over. The three bytes of "id!" stand between header and pixels, and reading them
    // as pixels would shift every colour.
    const Decoded d =
        Decode_16(Targa_Decoder, Targa(2, 1, 2, 24, rows, 0x20, "id!"), 1, 2, Dx_Format_565());
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Pixels, (std::vector<uint16_t>{0x001F, 0x07E0}));
}

TEST(Targa_Reader, RunLengthPacketsAndAlphaInto4444) {
    // Row of 4 pixels: a run of 3 (BGRA 0x10,0x20,0x30,0xF0) then one literal pixel.
    std::string data;
    // The high bit of 0x82 marks a run and the low seven bits hold the count less one, so one
    // pixel is repeated three times. In the next packet, 0x00 means a single literal pixel.
    data += char(0x82) + std::string{0x10, 0x20, 0x30, char(0xF0)};
    data += char(0x00) + std::string{char(0xFF), 0, 0, 0x70};
    const Decoded d = Decode_16(Targa_Decoder, Targa(10, 4, 1, 32, data), 4, 1, Dx_Format_4444());
    ASSERT_TRUE(d.Ok);
    // Each channel keeps its top four bits, in the order alpha, red, green, blue: F0, 30, 20, 10
    // becomes 0xF321.
    EXPECT_EQ(d.Pixels, (std::vector<uint16_t>{0xF321, 0xF321, 0xF321, 0x700F}));
}

TEST(Targa_Reader, BrokenFilesAreRefusedWithTheirMessageAndWriteNothing) {
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    // Each packet is valid in itself, and two of them are given for two rows. What must be refused
    // is a run that goes on past the end of its row.
    const std::string run_across =
        std::string(1, char(0x81)) + Bgr(1, 2, 3);  // 2 pixels in a 1-wide row
    // Missing data gives "Error reading", a kind of image that is not supported gets its own
    // message, and a bad packet gives "Error decoding". The huge claim needs 10.8 thousand million
    // bytes, more than 32 bits can hold, so its size must not be worked out in 32-bit arithmetic.
    const Case cases[] = {
        {"short header", std::string(10, '\0'), "Error reading file \"t.tga\"\n"},
        {"16-bit", Targa(2, 1, 1, 16, "ab"), "File \"t.tga\" is not a 24 or 32 bit Targa\n"},
        {"colour-mapped", Targa(1, 1, 1, 24, "abc"),
         "File \"t.tga\" is not a 24 or 32 bit Targa\n"},
        {"grey run-length", Targa(11, 1, 1, 24, "abc"),
         "File \"t.tga\" is not a 24 or 32 bit Targa\n"},
        {"pixels missing", Targa(2, 2, 2, 24, Bgr(1, 2, 3)), "Error reading file \"t.tga\"\n"},
        {"huge claim", Targa(2, 60000, 60000, 24, Bgr(1, 2, 3)), "Error reading file \"t.tga\"\n"},
        {"zero width", Targa(2, 0, 1, 24, ""), "Error reading file \"t.tga\"\n"},
        {"run across the row end", Targa(10, 1, 2, 24, run_across + run_across),
         "Error decoding file \"t.tga\"\n"},
        {"packets missing", Targa(10, 2, 1, 24, std::string(1, char(0x01)) + Bgr(1, 2, 3)),
         "Error reading file \"t.tga\"\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const Decoded d = Decode_16(Targa_Decoder, c.file, 2, 2, Dx_Format_565());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.what;
        EXPECT_FALSE(d.Ok) << c.what;
        // All four pixels must still hold the fill value, even where the file had data for the
        // first of them.
        EXPECT_EQ(d.Pixels, std::vector<uint16_t>(4, 0xDEAD)) << c.what;
    }
}

TEST(Targa_Reader, AnImageLargerThanItsTargetIsRefused) {
    testing::internal::CaptureStdout();
    // The file itself is sound, but its row of two pixels does not fit a target one pixel wide.
    const Decoded d = Decode_16(Targa_Decoder, Targa(2, 2, 1, 24, Bgr(1, 2, 3) + Bgr(1, 2, 3)), 1,
                                1, Dx_Format_565());
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    EXPECT_FALSE(d.Ok);
}

TEST(Bmp_Reader, ThreeWideRowsReadThreePaddingBytesAndThePixelOffsetIsHonoured) {
    // Bottom row red, top row white; 3 padding bytes after each row; 5 unrelated bytes before
    // the pixels (the offset says where they start).
    const std::string pad(3, '\x55');
    // Bitmap rows are padded to a multiple of four bytes: three pixels take 9 bytes, so 3 more
    // follow. The padding is 0x55 and not zero, so reading it as colour would show up in the
    // result.
    const std::string rows = Bgr(0, 0, 255) + Bgr(0, 0, 255) + Bgr(0, 0, 255) + pad +
                             Bgr(255, 255, 255) + Bgr(255, 255, 255) + Bgr(8, 128, 255) + pad;
    const Decoded d = Decode_16(Bmp_Decoder, Bmp(3, 2, rows, 5), 3, 2, Dx_Format_565());
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Pixels, (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFC01, 0xF800, 0xF800, 0xF800}));
}

TEST(Bmp_Reader, ANegativeHeightIsStoredTopDown) {
    const std::string rows =
        Bgr(255, 0, 0) + std::string(1, '\0') + Bgr(0, 255, 0) + std::string(1, '\0');
    // The height of -2 means two rows with the top one first, so blue comes before green without
    // any reversal.
    const Decoded d = Decode_16(Bmp_Decoder, Bmp(1, -2, rows), 1, 2, Dx_Format_565());
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Pixels, (std::vector<uint16_t>{0x001F, 0x07E0}));
}

TEST(Bmp_Reader, UnsupportedOrLyingHeadersAreRefused) {
    std::string not_bm = Bmp(1, 1, Bgr(1, 2, 3) + "\0");
    // Each variant spoils one field of a good bitmap: the "BM" mark, the plane count at offset 26,
    // the start of the pixels at offset 10, and the info header's size at offset 14.
    not_bm[0] = 'X';
    std::string two_planes = Bmp(1, 1, Bgr(1, 2, 3) + "\0");
    Put_16(two_planes, 26, 2);
    std::string offset_beyond = Bmp(1, 1, Bgr(1, 2, 3) + "\0");
    Put_32(offset_beyond, 10, 5000);
    std::string os2 = Bmp(1, 1, Bgr(1, 2, 3) + "\0");
    Put_32(os2, 14, 12);
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    // Header values that are not supported give "Error decoding". A file too short for its header,
    // for its rows or for its pixel offset gives "Error reading".
    const Case cases[] = {
        {"short", std::string(30, 'B'), "Error reading file \"b.bmp\"\n"},
        {"not BM", not_bm, "Error decoding file \"b.bmp\"\n"},
        {"8-bit", Bmp(1, 1, "abcd", 0, 8), "Error decoding file \"b.bmp\"\n"},
        {"32-bit", Bmp(1, 1, "abcd", 0, 32), "Error decoding file \"b.bmp\"\n"},
        {"run-length", Bmp(1, 1, "abcd", 0, 24, 1), "Error decoding file \"b.bmp\"\n"},
        {"two planes", two_planes, "Error decoding file \"b.bmp\"\n"},
        {"small info header", os2, "Error decoding file \"b.bmp\"\n"},
        {"huge", Bmp(100000, 1, "abcd"), "Error decoding file \"b.bmp\"\n"},
        {"rows missing", Bmp(2, 2, Bgr(1, 2, 3)), "Error reading file \"b.bmp\"\n"},
        {"offset beyond the file", offset_beyond, "Error reading file \"b.bmp\"\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const Decoded d = Decode_16(Bmp_Decoder, c.file, 2, 2, Dx_Format_565());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.what;
        EXPECT_FALSE(d.Ok) << c.what;
        EXPECT_EQ(d.Pixels, std::vector<uint16_t>(4, 0xDEAD)) << c.what;
    }
}

TEST(Ppm_Reader, CommentsCrLfAndRowsTopDownInRgbOrder) {
    // The header mixes line ends and has a comment between its fields. The pixels start right
    // after the single line end behind 255, without row padding, and are stored as red, green,
    // blue.
    const std::string file =
        "P6\r\n# made by hand\n2 1\n255\n" + std::string{char(255), 0, 0, 0, 0, char(255)};
    Image_Header header;
    ASSERT_TRUE(
        Parse_Ppm_Header(reinterpret_cast<const uint8_t*>(file.data()), file.size(), header));
    EXPECT_EQ(header.Width, 2);
    EXPECT_EQ(header.Height, 1);
    EXPECT_EQ(header.Bytes_Per_Pixel, 3);
    const Decoded d = Decode_16(Ppm_Decoder, file, 2, 1, Dx_Format_565());
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Pixels, (std::vector<uint16_t>{0xF800, 0x001F}));
}

TEST(Ppm_Reader, BadHeadersAndShortFilesAreRefusedSilently) {
    // Covers a text pixmap, a letter in place of a number, a maximum above 255, too few pixels (2
    // x 2 needs 12 bytes and 3 are there), an excessive width, a header that breaks off, and one
    // written all on a single line.
    for (const std::string& file :
         {std::string("P3\n1 1\n255\nabc"), std::string("P6\n1 x\n255\nabc"),
          std::string("P6\n1 1\n65535\nabcdef"), std::string("P6\n2 2\n255\nabc"),
          std::string("P6\n99999 1\n255\nabc"), std::string("P6\n1 1\n"),
          std::string("P6 1 1 255 abc")}) {
        testing::internal::CaptureStdout();
        const Decoded d = Decode_16(Ppm_Decoder, file, 2, 2, Dx_Format_565());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << file;
        EXPECT_FALSE(d.Ok) << file;
    }
}

}  // namespace
