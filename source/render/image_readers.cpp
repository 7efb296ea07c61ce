// The reader table, the choice of reader by extension, and the file side of the readers: the
// file is read whole from the current data directory and handed to its decoder.
#include "render/image_readers.h"

#include <cstdio>
#include <strings.h>
#include <vector>

#include "platform/ui/message_box.h"
#include "util/fileio.h"

namespace {

// The file a header reader read, kept for the pixel reader that follows it, so that a texture
// reads its file once.
struct Kept_File {
    std::string Name;
    std::vector<uint8_t> Bytes;
};
thread_local Kept_File Kept;

// The whole file, from the kept copy when the header reader just read it. A missing file
// shows "%s not found." when report_missing.
bool Load(const char* name, bool report_missing, std::vector<uint8_t>& bytes) {
    if (!name) return false;
    if (!Kept.Name.empty() && Kept.Name == name) {
        bytes.swap(Kept.Bytes);
        Kept.Name.clear();
        Kept.Bytes.clear();
    } else if (!Read_Path_File(name, bytes)) {
        if (report_missing) {
            char text[PATH_NAME_SIZE + 32];
            std::snprintf(text, sizeof text, "%s not found.", Full_Path_Name(name));
            Message_Box(nullptr, text, nullptr, MB_OK);
        }
        return false;
    }
    return true;
}

using Header_Parser = bool (*)(const uint8_t* data, size_t size, const char* name,
                               Image_Header& out);
using Pixel_Decoder = bool (*)(const uint8_t* data, size_t size, const char* name,
                               const Pixel_Target& target);

// The pixmap decoders show no messages and take no name.
bool Parse_Ppm(const uint8_t* data, size_t size, const char*, Image_Header& out) {
    return Parse_Ppm_Header(data, size, out);
}
bool Decode_Ppm_Named(const uint8_t* data, size_t size, const char*, const Pixel_Target& target) {
    return Decode_Ppm(data, size, target);
}

// A header reader: the file is parsed and, when good, kept for the pixel reader.
bool Read_Header_With(Header_Parser parse, bool report_missing, const char* name, int32_t& width,
                      int32_t& height, int32_t& bytes_per_pixel) {
    std::vector<uint8_t> bytes;
    Image_Header header;
    const bool ok = Load(name, report_missing, bytes) &&
                    parse(bytes.data(), bytes.size(), Full_Path_Name(name), header);
    Kept.Name.clear();
    Kept.Bytes.clear();
    if (!ok) return false;
    Kept.Name = name;
    Kept.Bytes.swap(bytes);
    width = header.Width;
    height = header.Height;
    bytes_per_pixel = header.Bytes_Per_Pixel;
    return true;
}

bool Read_Pixels_With(Pixel_Decoder decode, bool report_missing, const char* name,
                      const Pixel_Target& target) {
    std::vector<uint8_t> bytes;
    return Load(name, report_missing, bytes) &&
           decode(bytes.data(), bytes.size(), Full_Path_Name(name), target);
}

}  // namespace

const Image_Reader Image_Readers[IMAGE_READER_COUNT] = {
    {".ppm", Read_Ppm_Header, Read_Ppm_Pixels},
    {".bmp", Read_Bmp_Header, Read_Bmp_Pixels},
    {".tga", Read_Targa_Header, Read_Targa_Pixels},
};

int Find_Image_Reader(const char* name, std::string& file_to_read) {
    file_to_read = name ? name : "";
    const size_t dot = file_to_read.rfind('.');
    if (dot == std::string::npos) return -1;
    if (file_to_read.compare(dot, std::string::npos, ".ppm") == 0)
        file_to_read.replace(dot, 4, ".tga");
    const char* extension = file_to_read.c_str() + dot;
    for (int i = 0; i < IMAGE_READER_COUNT; ++i)
        if (strcasecmp(extension, Image_Readers[i].Extension) == 0) return i;
    return -1;
}

bool Read_Ppm_Header(const char* file_name, int32_t& width, int32_t& height,
                     int32_t& bytes_per_pixel) {
    return Read_Header_With(Parse_Ppm, false, file_name, width, height, bytes_per_pixel);
}

bool Read_Ppm_Pixels(const char* file_name, void* pixels, int32_t width, int32_t row_length,
                     int32_t height, const DDPIXELFORMAT* format) {
    return Read_Pixels_With(Decode_Ppm_Named, false, file_name,
                            Pixel_Target{pixels, width, row_length, height, format});
}

bool Read_Bmp_Header(const char* file_name, int32_t& width, int32_t& height,
                     int32_t& bytes_per_pixel) {
    return Read_Header_With(Parse_Bmp_Header, true, file_name, width, height, bytes_per_pixel);
}

bool Read_Bmp_Pixels(const char* file_name, void* pixels, int32_t width, int32_t row_length,
                     int32_t height, const DDPIXELFORMAT* format) {
    return Read_Pixels_With(Decode_Bmp, true, file_name,
                            Pixel_Target{pixels, width, row_length, height, format});
}

bool Read_Targa_Header(const char* file_name, int32_t& width, int32_t& height,
                       int32_t& bytes_per_pixel) {
    return Read_Header_With(Parse_Targa_Header, true, file_name, width, height, bytes_per_pixel);
}

bool Read_Targa_Pixels(const char* file_name, void* pixels, int32_t width, int32_t row_length,
                       int32_t height, const DDPIXELFORMAT* format) {
    return Read_Pixels_With(Decode_Targa, true, file_name,
                            Pixel_Target{pixels, width, row_length, height, format});
}
