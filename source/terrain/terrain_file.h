// The terrain file (.mrm) and the older import format: little-endian, without header or
// version. The texture names, the zone extent, one record per patch, the patches' quadrant
// texture positions (four per patch; one per patch in the older format) and the normal table.
// A file is read completely and checked before anything of the terrain changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class Terrain_File_Format {
    Terrain,   // four quadrant positions per patch
    Imported,  // one position per patch, for all four quadrants
};

constexpr int TERRAIN_FILE_NAME_FIELD = 128;  // bytes of one texture name
constexpr int TERRAIN_FILE_NORMALS_SIZE = 256 * 3 * 4;

// The caption of the terrain file's messages.
extern const char* const TERRAIN_MESSAGE_CAPTION;

// The directories from the configuration, each ending with its separator ("" until set: the
// working directory). The terrain files are saved and loaded in the first, the quadrant texture
// images read from the second.
void Set_Terrain_Directories(const char* terrains, const char* textures);
const char* Terrains_Directory();
const char* Textures_Directory();
