/*
 * Runs one world export from start to finish and lays out the .ann image. The constructor reads
 * the weapon list, compiles the world and then calls Write_Binary_World, which builds the image
 * and saves the side files. The compile leaves its caches, user script name and mission position
 * in the shared Export_Run, and Binary_World_Bytes reads them back, so it has to run after the
 * compile.
 */
#include "Landshaper/export/world_blob.h"

#include <cstdio>

#include "Landshaper/export/export_directories.h"
#include "Landshaper/export/export_run.h"
#include "Landshaper/export/value_readers.h"
#include "Landshaper/export/weapon_list.h"
#include "platform/data_files.h"
#include "platform/ui/message_box.h"
#include "util/crc32.h"
#include "util/stream_cursor.h"
#include "util/token_stream.h"

namespace {

// The header before the user script name: CRC, length, mission offset and 20 zero bytes.
constexpr size_t BINARY_WORLD_HEADER = 32;
constexpr size_t MISSION_OFFSET_AT = 8;
// The mission offset counts from the end of the CRC and length words.
constexpr size_t MISSION_OFFSET_BASE = 8;

void Append_Int(std::vector<uint8_t>& bytes, int32_t value) {
    uint8_t word[4];
    Store_Int(word, value);
    bytes.insert(bytes.end(), word, word + 4);
}

template <class Blob>
size_t Blob_List_Size(const Blob_Cache<Blob>& cache) {
    size_t size = 4;
    for (const Blob* blob : cache.Blobs()) size += 4 + blob->Data.size();
    return size;
}

// Entries go out in the order of Blobs(), which has to agree with the Ids, since compiled records
// name an object definition by Id - 1.
template <class Blob>
void Append_Blob_List(std::vector<uint8_t>& bytes, const Blob_Cache<Blob>& cache) {
    Append_Int(bytes, static_cast<int32_t>(cache.Count()));
    for (const Blob* blob : cache.Blobs()) {
        Append_Int(bytes, blob->Size());
        bytes.insert(bytes.end(), blob->Data.begin(), blob->Data.end());
    }
}

}  // namespace

World_Blob::World_Blob(const char* world_file_name, const char* weapon_list_name)
    : Named_Object(world_file_name), Export(std::make_unique<Export_Run>()) {
    if (weapon_list_name) Read_Weapon_List(weapon_list_name);
    Token_Stream compiled;
    // On failure Data stays empty and no file is written, but Export remains, so Run() still
    // answers.
    if (!Compile_World(*Export, Name ? Name : "", compiled)) return;
    Data = compiled.Take_Bytes();
    std::string ann_name = Replace_Ending(Name ? Name : "", 3, "ANN");
    Write_Binary_World(Data_File_Target(Export_Missions_Dir.c_str(), ann_name.c_str()));
}

// Defined here because the unique_ptr needs a complete Export_Run to delete it, and the header
// just declares that class.
World_Blob::~World_Blob() = default;

std::vector<uint8_t> World_Blob::Binary_World_Bytes() const {
    const std::string& script = Export->Export_User_Script;
    std::vector<uint8_t> bytes;
    bytes.reserve(BINARY_WORLD_HEADER + script.size() + 1 +
                  Blob_List_Size(Export->Weapon_Blob_Cache) +
                  Blob_List_Size(Export->Object_Blob_Cache) + Data.size());
    bytes.resize(BINARY_WORLD_HEADER, 0);
    bytes.insert(bytes.end(), script.c_str(), script.c_str() + script.size() + 1);
    Append_Blob_List(bytes, Export->Weapon_Blob_Cache);
    Append_Blob_List(bytes, Export->Object_Blob_Cache);
    // A world without a mission description has no mission values to point at: offset 0.
    if (Export->Mission_Description_Position) {
        // Must run before Data is appended, while bytes.size() is still where the stream starts.
        // With a 5-character script name, empty lists and position 4, that is 32 + 6 + 4 + 4 = 46,
        // and 46 + 4 - 8 = 42 is stored.
        size_t mission = bytes.size() + *Export->Mission_Description_Position - MISSION_OFFSET_BASE;
        Store_Uint(bytes.data() + MISSION_OFFSET_AT, static_cast<uint32_t>(mission));
    }
    bytes.insert(bytes.end(), Data.begin(), Data.end());
    // The length counts its own word but not the CRC, and the CRC covers the same span, mission
    // offset included, so it is stored last. A 100-byte image has length 96 and a CRC over bytes 4
    // to 99.
    uint32_t length = static_cast<uint32_t>(bytes.size() - 4);
    Store_Uint(bytes.data() + 4, length);
    Store_Uint(bytes.data(), Compute_CRC32(bytes.data() + 4, length));
    return bytes;
}

bool World_Blob::Write_Binary_World(const std::string& path) const {
    std::vector<uint8_t> bytes = Binary_World_Bytes();
    if (path.empty() || !Write_File_Safely(path, bytes.data(), bytes.size())) {
        Message_Box(nullptr, "World File inexistant", nullptr, MB_OK);
        return false;
    }
    for (const Animation_Script_Blob* blob : Export->Animation_Script_Blob_Cache.Blobs())
        blob->Save_Side_File();
    for (const X_Animation_Blob* blob : Export->X_Animation_Blob_Cache.Blobs())
        blob->Save_Side_File();
    return true;
}
