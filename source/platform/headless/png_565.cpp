/*
 * Converts between 16-bit 5-6-5 pixel rows and 8-bit RGB PNG files through libpng. The writer
 * widens one row at a time into a small buffer, while the reader asks libpng to reduce what it
 * finds to three bytes a pixel and fills the whole image at once. Both start with a success flag
 * of false and set it only after the last libpng call, because an error inside libpng jumps back
 * to the setjmp.
 */
#include "platform/headless/png_565.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

struct File_Closer {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};

}  // namespace

// The top bits refill the low bits that the shift leaves empty, so full intensity reaches 255. For
// 0x8410 the channels are 16, 32 and 16, giving 132, 130 and 132.
void Widen_565(std::uint16_t pixel, std::uint8_t rgb[3]) {
    unsigned r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    rgb[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
    rgb[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
    rgb[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
}

bool Write_Png_565(const std::string& path, const std::uint16_t* pixels, int width, int height,
                   int pitch_pixels) {
    // The pitch counts pixels, not bytes, and may exceed the width; the extra pixels of each row
    // are skipped.
    if (!pixels || width <= 0 || height <= 0 || pitch_pixels < width) return false;
    std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Allocated before setjmp, so a jump out of libpng does not pass over its destructor.
    std::vector<std::uint8_t> row(static_cast<size_t>(width) * 3);
    // volatile: these survive libpng's longjmp on a write error.
    volatile bool written = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const std::uint16_t* source = pixels + static_cast<size_t>(y) * pitch_pixels;
            for (int x = 0; x < width; ++x) Widen_565(source[x], &row[static_cast<size_t>(x) * 3]);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered data may reach the disk only here, so a failed close counts as a failed write and
    // prevents the rename.
    bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) {
        std::filesystem::rename(temporary, path, error);
        if (!error) return true;
    }
    std::filesystem::remove(temporary, error);
    return false;
}

bool Read_Png_Rgb(const std::string& path, Rgb_Image& image) {
    std::unique_ptr<std::FILE, File_Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;  // declared before setjmp so that a read error cannot skip it
    volatile bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file.get());
        png_read_info(png, info);
        png_set_strip_16(png);
        png_set_palette_to_rgb(png);
        png_set_gray_to_rgb(png);
        png_set_strip_alpha(png);
        png_read_update_info(png, info);
        int width = static_cast<int>(png_get_image_width(png, info));
        int height = static_cast<int>(png_get_image_height(png, info));
        // The row size is checked after the conversions, since the buffer and row pointers below
        // assume exactly three bytes a pixel.
        if (png_get_rowbytes(png, info) == static_cast<size_t>(width) * 3) {
            image.width = width;
            image.height = height;
            image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
            rows.assign(static_cast<size_t>(height), nullptr);
            for (int y = 0; y < height; ++y)
                rows[y] = &image.rgb[static_cast<size_t>(y) * width * 3];
            png_read_image(png, rows.data());
            ok = true;
        }
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    return ok;
}
