// The image readers on files made by other programs: every true-colour Targa decodes to the
// pixels of its PNG reference, every 24-bit bitmap to its reference where there is one, and every
// other file is refused with a message.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/image_fixtures.h"
#include "platform/ddraw/ddraw.h"
#include "render/graphbuf.h"
#include "render/image_readers.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace image_fixtures;

fs::path Images() {
    // An empty corpus directory gives an empty path; appending to it would make a relative
    // "images" in the working directory.
    const fs::path root = test_support::corpus_dir();
    return root.empty() ? fs::path() : root / "images";
}

std::string Read(const fs::path& path) {
    // Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A PNG as 8-bit RGBA rows, top row first.
struct Rgba_Image {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;
};

bool Read_Png(const fs::path& path, Rgba_Image& out) {
    // libpng's simplified interface needs a zeroed structure with the version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two calls, this makes libpng convert any kind of PNG to four bytes a pixel,
    // whatever the file stores.
    image.format = PNG_FORMAT_RGBA;
    out.Width = static_cast<int>(image.width);
    out.Height = static_cast<int>(image.height);
    out.Pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, top row first, which is the order Expected
    // walks through.
    return png_image_finish_read(&image, nullptr, out.Pixels.data(), 0, nullptr) != 0;
}

// The reference converted into the texture format the decoder was given.
std::vector<uint16_t> Expected(const Rgba_Image& png, const DDPIXELFORMAT& f, bool alpha) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < png.Pixels.size(); i += 4) {
        const uint8_t* p = &png.Pixels[i];
        uint32_t v = Pack_RGB(f.dwRBitMask, f.dwGBitMask, f.dwBBitMask, p[0], p[1], p[2]);
        // The top four bits of alpha go to bits 12 to 15: 0x7f becomes 7 and then 0x7000. This
        // fits the 4444 format only, so callers pass true just for that.
        if (alpha) v |= static_cast<uint32_t>(p[3] >> 4) << 12;
        out.push_back(static_cast<uint16_t>(v));
    }
    return out;
}

std::vector<fs::path> Files(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    if (dir.empty() || !fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    // Directory order is unspecified. Sorting makes runs repeatable, and one test compares its
    // list of decoded names in order.
    std::sort(files.begin(), files.end());
    return files;
}

// A header parsed with its printed messages caught.
struct Parsed {
    bool Ok = false;
    Image_Header Header;
    std::string Message;
};

// Every header parser that takes a file name can be passed in. The name is always "corpus", so
// expected messages can be written out in full.
template <typename Parser>
Parsed Parse_Quietly(Parser parse, const std::string& bytes) {
    Parsed out;
    // Capturing starts just before the parser and ends right after it, so the message holds the
    // parser's output alone.
    testing::internal::CaptureStdout();
    out.Ok =
        parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "corpus", out.Header);
    out.Message = testing::internal::GetCapturedStdout();
    return out;
}

// These wrappers fix the name used in messages and give the three decoders one signature for
// Decode_16. The pixmap decoder takes no name.
auto Targa_Decoder = [](const uint8_t* d, size_t n, const Pixel_Target& t) {
    return Decode_Targa(d, n, "corpus", t);
};
auto Bmp_Decoder = [](const uint8_t* d, size_t n, const Pixel_Target& t) {
    return Decode_Bmp(d, n, "corpus", t);
};
auto Ppm_Decoder = [](const uint8_t* d, size_t n, const Pixel_Target& t) {
    return Decode_Ppm(d, n, t);
};

TEST(Image_Corpus, TrueColourTargasMatchTheirReferencesAndOthersAreRefused) {
    const std::vector<fs::path> files = Files(Images() / "tga", ".tga");
    if (files.empty()) GTEST_SKIP() << "corpus images/tga not present";
    int matched = 0;
    for (const fs::path& path : files) {
        const std::string name = path.stem().string();  // {w}x{h}_{mode}_{origin}_{compression}
        // Cuts out the text between the first two underscores. In "4x2_rgba_tl_raw" they are at 3
        // and 8, so four characters from position 4 are taken: "rgba".
        const std::string mode = name.substr(
            name.find('_') + 1, name.find('_', name.find('_') + 1) - name.find('_') - 1);
        const std::string bytes = Read(path);
        const auto [parsed, header, message] = Parse_Quietly(Parse_Targa_Header, bytes);
        if (mode != "rgb" && mode != "rgba") {
            EXPECT_FALSE(parsed) << name;
            EXPECT_EQ(message, "File \"corpus\" is not a 24 or 32 bit Targa\n") << name;
            continue;
        }
        ASSERT_TRUE(parsed) << name << ": " << message;
        const bool alpha = mode == "rgba";
        EXPECT_EQ(header.Bytes_Per_Pixel, alpha ? 4 : 3) << name;
        // Only 4444 has room for alpha, so files without it are compared in 565, which keeps more
        // of the colour.
        const DDPIXELFORMAT format = alpha ? Dx_Format_4444() : Dx_Format_565();
        const Decoded d = Decode_16(Targa_Decoder, bytes, header.Width, header.Height, format);
        ASSERT_TRUE(d.Ok) << name;
        Rgba_Image png;
        // Keeps the name up to the second underscore, so "4x2_rgba_tl_raw" is compared with
        // "4x2_rgba.png". Files that differ only in origin or compression share a reference and
        // must decode to the same pixels.
        const std::string reference = name.substr(0, name.find('_', name.find('_') + 1)) + ".png";
        ASSERT_TRUE(Read_Png(path.parent_path() / reference, png)) << reference;
        ASSERT_EQ(png.Width, header.Width) << name;
        ASSERT_EQ(png.Height, header.Height) << name;
        EXPECT_EQ(d.Pixels, Expected(png, format, alpha)) << name;
        ++matched;
    }
    // Two modes, two origins and two compressions make eight. Without this check the test would
    // pass even if every file were of a refused kind.
    EXPECT_GE(matched, 8);  // rgb and rgba, both origins, raw and run-length
}

TEST(Image_Corpus, GoodBitmapsMatchTheirReferencesOrAreRefusedWithAMessage) {
    const fs::path dir = Images() / "bmp";
    const std::vector<fs::path> files = Files(dir / "g", ".bmp");
    if (files.empty()) GTEST_SKIP() << "corpus images/bmp not present";
    std::vector<std::string> decoded;
    for (const fs::path& path : files) {
        const std::string name = path.filename().string();
        const std::string bytes = Read(path);
        const auto [parsed, header, message] = Parse_Quietly(Parse_Bmp_Header, bytes);
        // Being refused is allowed for any file here, as long as the reason is printed; the list
        // at the end fixes which ones must be accepted.
        if (!parsed) {
            EXPECT_FALSE(message.empty()) << name;
            continue;
        }
        const Decoded d =
            Decode_16(Bmp_Decoder, bytes, header.Width, header.Height, Dx_Format_565());
        ASSERT_TRUE(d.Ok) << name;
        // Noted before the reference is looked for, so a bitmap without a PNG still counts as
        // decoded.
        decoded.push_back(name);
        Rgba_Image png;
        if (!Read_Png(dir / "html" / (path.stem().string() + ".png"), png)) continue;
        ASSERT_EQ(png.Width, header.Width) << name;
        ASSERT_EQ(png.Height, header.Height) << name;
        EXPECT_EQ(d.Pixels, Expected(png, Dx_Format_565(), false)) << name;
    }
    // The whole list is compared, so the test fails both when one of these two is refused and when
    // any other bitmap is accepted.
    EXPECT_EQ(decoded, (std::vector<std::string>{"rgb24.bmp", "rgb24pal.bmp"}));
}

TEST(Image_Corpus, QuestionableBitmapsDecodeOrAreRefusedWithAMessage) {
    const std::vector<fs::path> files = Files(Images() / "bmp" / "q", ".bmp");
    if (files.empty()) GTEST_SKIP() << "corpus images/bmp/q not present";
    for (const fs::path& path : files) {
        const std::string bytes = Read(path);
        const auto [parsed, header, message] = Parse_Quietly(Parse_Bmp_Header, bytes);
        if (!parsed) {
            EXPECT_FALSE(message.empty()) << path;
            continue;
        }
        // There is no picture to compare with. The rule is that once the header is accepted, the
        // pixels must decode too.
        EXPECT_TRUE(Decode_16(Bmp_Decoder, bytes, header.Width, header.Height, Dx_Format_565()).Ok)
            << path;
    }
}

TEST(Image_Corpus, APixmapFromAPaintProgramIsRead) {
    const fs::path path = Images() / "hopper.ppm";
    if (Images().empty() || !fs::exists(path)) GTEST_SKIP() << "corpus hopper.ppm not present";
    const std::string ppm = Read(path);
    Image_Header header;
    ASSERT_TRUE(Parse_Ppm_Header(reinterpret_cast<const uint8_t*>(ppm.data()), ppm.size(), header));
    EXPECT_EQ(header.Width, 128);
    EXPECT_EQ(header.Height, 128);
    const Decoded d = Decode_16(Ppm_Decoder, ppm, header.Width, header.Height, Dx_Format_565());
    ASSERT_TRUE(d.Ok);
    // Decode_16 fills the target with 0xDEAD beforehand, so a count of zero means that every pixel
    // was written.
    EXPECT_EQ(std::count(d.Pixels.begin(), d.Pixels.end(), 0xDEAD), 0);
}

}  // namespace
