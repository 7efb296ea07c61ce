// The body shared by the terrain file fuzz targets. A whole terrain file is megabytes, so an
// input is either a file as it is (first byte 0) or a list of edits to a sound file of the
// format that the target makes once (first byte 1; with 2, the edited file is also cut at the
// length the first edit's offset gives): each edit a little-endian 32-bit offset, a length byte
// and that many bytes written over the file there. A refused file leaves the terrain without a
// zone; a file taken is written again, and what is written reads back and writes the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui_backend.h"
#include "terrain/terrain.h"
#include "terrain/water.h"
#include "util/stream_cursor.h"

namespace terrain_fuzz {

// Answers every message box with its default and keeps nothing, so that millions of runs that
// each report a missing texture image do not pile up a transcript.
class Quiet_Ui : public Ui_Backend {
public:
    int Message_Box(HWND, const char*, const char*, UINT) override { return 1; }
    void Message_Beep(UINT) override {}
    void Present_Frame(const std::uint16_t*, int, int, int) override {}
    std::optional<std::string> Choose_File(const File_Chooser_Request&) override {
        return std::nullopt;
    }
    void Pump(bool) override {}
    void Modal_Step(Ui_Dialog&) override {}
};

inline std::vector<uint8_t> Written(Terrain* terrain) {
    Token_Stream out;
    terrain->Write_File_Bytes(out);
    return out.Bytes();
}

// A sound file of the format: two textures, patches at every level, edited heights.
inline const std::vector<uint8_t>& Base_File(Terrain_File_Format format) {
    static const std::vector<std::vector<uint8_t>> files = [] {
        auto* terrain = new Terrain();
        terrain->Create_Zone(false);
        for (float x : {40.0f, 80.0f, 120.0f}) terrain->Raise_Level_At(x, 40);
        terrain->Raise_Level_At(40, 40);
        terrain->Raise_Level_At(40, 40);
        terrain->Set_Height_At(42, 44, 30);
        terrain->Set_Surface_Type_At(42, 44, 3);
        for (const char* name : {"grass.bmp", "rock.tga"}) {
            auto* material = new Material();
            material->Set_Texture_File_Name(name);
            terrain->Textures->Append(material);
            material->Release();
        }
        terrain->Terrain_Zone->Patch(1)->Quadrant_Textures[2] = terrain->Textures->At(1);
        terrain->Textures->At(1)->Add_Ref();
        std::vector<uint8_t> current = Written(terrain);
        terrain->Release();
        // The older format keeps one position per patch.
        size_t positions = current.size() - 4 - 3072 - 4 * 4 * ZONE_PATCH_COUNT;
        std::vector<uint8_t> imported(current.begin(), current.begin() + positions);
        for (int i = 0; i < ZONE_PATCH_COUNT; ++i)
            imported.insert(imported.end(), current.begin() + positions + 16 * i,
                            current.begin() + positions + 16 * i + 4);
        imported.insert(imported.end(), current.end() - 4 - 3072, current.end());
        return std::vector<std::vector<uint8_t>>{current, imported};
    }();
    return files[format == Terrain_File_Format::Terrain ? 0 : 1];
}

inline std::vector<uint8_t> Edited(const uint8_t* data, size_t size, Terrain_File_Format format) {
    std::vector<uint8_t> file = Base_File(format);
    Stream_Cursor edits(data + 1, size - 1);
    std::optional<size_t> cut;
    while (edits.Remaining() >= 5) {
        uint32_t offset = Read_Uint(edits);
        uint8_t length = Read_Byte(edits);
        if (!cut && data[0] == 2) cut = offset % (file.size() + 64);
        for (uint8_t i = 0; i < length && !edits.At_End(); ++i) {
            uint8_t byte = Read_Byte(edits);
            size_t at = offset % file.size() + i;
            if (at < file.size()) file[at] = byte;
        }
    }
    if (cut) file.resize(*cut);
    return file;
}

inline int Fuzz_Terrain_File(const uint8_t* data, size_t size, Terrain_File_Format format) {
    static const bool quiet = (Install_Ui_Backend(std::make_unique<Quiet_Ui>()), true);
    (void)quiet;
    std::vector<uint8_t> file = size > 0 && (data[0] == 1 || data[0] == 2)
                                    ? Edited(data, size, format)
                                    : std::vector<uint8_t>(data, data + size);
    auto* terrain = new Terrain();
    std::string fault = terrain->Read_File_Bytes(file.data(), file.size(), format, false);
    if (fault.empty() != (terrain->Terrain_Zone != nullptr)) __builtin_trap();
    if (fault.empty()) {
        if (terrain->Normal_Count < 0 || terrain->Normal_Count > NORMAL_TABLE_SIZE)
            __builtin_trap();
        std::vector<uint8_t> written = Written(terrain);
        auto* again = new Terrain();
        if (!again
                 ->Read_File_Bytes(written.data(), written.size(), Terrain_File_Format::Terrain,
                                   false)
                 .empty())
            __builtin_trap();
        if (Written(again) != written) __builtin_trap();
        again->Release();
    }
    terrain->Release();
    Reset_Water();
    return 0;
}

}  // namespace terrain_fuzz
