// The image readers of file textures: Targa (types 2 and 10, 24 or 32 bits), 24-bit Windows
// bitmaps and binary portable pixmaps (P6). Each format has a header reader and a pixel reader
// over a file of the current data directory, built on decoders over bytes in memory that trust
// no size, count or offset of the file. Pixels are packed into the texture's pixel format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ddraw/ddraw.h"

// The largest image side the readers accept; bigger claims are refused as unreadable.
constexpr int32_t IMAGE_SIDE_LIMIT = 8192;

struct Image_Header {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Bytes_Per_Pixel = 0;  // 3, or 4 for an image with an alpha channel
};

// Where a pixel reader writes: Height rows of Width pixels, rows Row_Length pixels apart, in
// Format (16 or 32 bits per pixel; with no format or another depth nothing is written). The
// image must fit: a file larger than Width x Height is refused.
struct Pixel_Target {
    void* Pixels = nullptr;
    int32_t Width = 0;
    int32_t Row_Length = 0;
    int32_t Height = 0;
    const DDPIXELFORMAT* Format = nullptr;
};

// Decoders over a whole file in memory. name is the path the failure messages show. The Targa
// and bitmap decoders print their failures ("Error reading file", "Error decoding file", "is not
// a 24 or 32 bit Targa") to standard output; the pixmap decoders fail silently.
bool Parse_Targa_Header(const uint8_t* data, size_t size, const char* name, Image_Header& out);
bool Decode_Targa(const uint8_t* data, size_t size, const char* name, const Pixel_Target& target);
bool Parse_Bmp_Header(const uint8_t* data, size_t size, const char* name, Image_Header& out);
bool Decode_Bmp(const uint8_t* data, size_t size, const char* name, const Pixel_Target& target);
bool Parse_Ppm_Header(const uint8_t* data, size_t size, Image_Header& out);
bool Decode_Ppm(const uint8_t* data, size_t size, const Pixel_Target& target);

// The readers of one format over a file of the current data directory. A missing Targa or
// bitmap file shows the message box "%s not found." with its path; a missing pixmap fails
// silently.
using Image_Header_Reader = bool (*)(const char* file_name, int32_t& width, int32_t& height,
                                     int32_t& bytes_per_pixel);
using Image_Pixel_Reader = bool (*)(const char* file_name, void* pixels, int32_t width,
                                    int32_t row_length, int32_t height,
                                    const DDPIXELFORMAT* format);

bool Read_Ppm_Header(const char* file_name, int32_t& width, int32_t& height,
                     int32_t& bytes_per_pixel);
bool Read_Ppm_Pixels(const char* file_name, void* pixels, int32_t width, int32_t row_length,
                     int32_t height, const DDPIXELFORMAT* format);
bool Read_Bmp_Header(const char* file_name, int32_t& width, int32_t& height,
                     int32_t& bytes_per_pixel);
bool Read_Bmp_Pixels(const char* file_name, void* pixels, int32_t width, int32_t row_length,
                     int32_t height, const DDPIXELFORMAT* format);
bool Read_Targa_Header(const char* file_name, int32_t& width, int32_t& height,
                       int32_t& bytes_per_pixel);
bool Read_Targa_Pixels(const char* file_name, void* pixels, int32_t width, int32_t row_length,
                       int32_t height, const DDPIXELFORMAT* format);

struct Image_Reader {
    const char* Extension;
    Image_Header_Reader Read_Header;
    Image_Pixel_Reader Read_Pixels;
};
constexpr int IMAGE_READER_COUNT = 3;
// ".ppm", ".bmp", ".tga", in this order.
extern const Image_Reader Image_Readers[IMAGE_READER_COUNT];

// The row of Image_Readers for the name's extension (compared ignoring case), or -1 for a name
// without one or with another. file_to_read receives the name of the file to open: the name
// itself, except that a name ending exactly in ".ppm" is read from the Targa file of the same
// name (".tga"). The caller's name is never changed.
int Find_Image_Reader(const char* name, std::string& file_to_read);
