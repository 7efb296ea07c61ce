// Saving, loading and importing the terrain file. A load reads and checks the whole file into a
// new zone before it takes anything: a damaged file leaves the terrain as it was.
#include "terrain/terrain_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "platform/ui/status_popup.h"
#include "render/Texture.h"
#include "terrain/terrain.h"
#include "util/fileio.h"

const char* const TERRAIN_MESSAGE_CAPTION = "Terrain Editing Tool - Beta Version 0.9";

namespace {

std::string Terrains_Directory_Text, Textures_Directory_Text;

// Loaded zones may lie anywhere a float holds every unit exactly.
constexpr int32_t ZONE_ORIGIN_LIMIT = 1 << 20;

// The file name and extension of a texture path ("tex\qm44sa1.bmp" gives "qm44sa1.bmp").
const char* Bare_File_Name(const char* path) {
    // A path without a separator comes back whole, and one that ends in a separator gives an empty
    // name.
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
    return name;
}

// What a file holds once it has been read and checked, before the terrain takes it.
struct Read_Terrain {
    std::vector<std::string> Texture_Names;  // those kept, in file order
    Zone* New_Zone = nullptr;
    std::vector<int32_t> Positions;  // quadrant texture positions, in file order
    int32_t Normal_Count = 0;
    float Normals[NORMAL_TABLE_SIZE][3] = {};

    Read_Terrain() = default;
    // A copy would own the same zone, and both destructors would release it.
    Read_Terrain(const Read_Terrain&) = delete;
    Read_Terrain& operator=(const Read_Terrain&) = delete;
    // Read_File_Bytes clears New_Zone when the terrain takes the zone, so this releases only one
    // whose reading failed, with whatever patches it had so far.
    ~Read_Terrain() {
        if (New_Zone) New_Zone->Release();
    }
};

// Like the two readers after it, answers an empty string on success and otherwise the end of a
// sentence for the message box. Each starts where the one before left the cursor, so their order
// is the order of the file.
std::string Read_Texture_Names(Stream_Cursor& cursor, Terrain_File_Format format,
                               Read_Terrain& out) {
    int32_t count = Read_Int(cursor);
    if (!cursor.Ok()) return "it ends early";
    // Checked once for all the names, so the loop can look at whole fields without testing the
    // length again. The product is taken in 64 bits, where no count can overflow it.
    if (count < 0 || uint64_t(count) * TERRAIN_FILE_NAME_FIELD > cursor.Remaining())
        return Format_String("its texture count %d does not fit the file", count);
    // The older format's names are all taken in; the list then keeps what it can hold.
    int kept = format == Terrain_File_Format::Terrain ? std::min(count, TEXTURE_LIST_MAX) : count;
    for (int i = 0; i < count; ++i) {
        const char* field = reinterpret_cast<const char*>(cursor.Position);
        // The name is copied below as a terminated string; without a zero inside its field the
        // copy would run on into the next one.
        if (!std::memchr(field, 0, TERRAIN_FILE_NAME_FIELD))
            return Format_String("texture name %d has no terminator", i + 1);
        // Names beyond the limit are still checked and stepped over, because the zone's extents
        // follow the last field.
        if (i < kept) out.Texture_Names.emplace_back(field);
        cursor.Skip(TERRAIN_FILE_NAME_FIELD);
    }
    return {};
}

std::string Read_Zone(Stream_Cursor& cursor, bool from_memory, Read_Terrain& out) {
    int32_t extent[4];  // z-min, z-max, x-min, x-max
    for (int32_t& value : extent) value = Read_Int(cursor);
    if (!cursor.Ok()) return "it ends early";
    // The differences are taken in 64 bits because the extents come straight from the file and
    // could overflow 32.
    if (int64_t(extent[1]) - extent[0] != ZONE_SIZE ||
        int64_t(extent[3]) - extent[2] != ZONE_SIZE ||
        std::abs(int64_t(extent[0])) > ZONE_ORIGIN_LIMIT ||
        std::abs(int64_t(extent[2])) > ZONE_ORIGIN_LIMIT)
        return Format_String("its zone spans x %d to %d and z %d to %d", extent[2], extent[3],
                             extent[0], extent[1]);
    Zone* zone = new Zone(extent[2], extent[0]);
    // Handed to out before any patch is read, so that each early return below leaves the zone to
    // be released there.
    out.New_Zone = zone;
    for (int row = 0; row < ZONE_PATCHES_PER_SIDE; ++row)
        for (int column = 0; column < ZONE_PATCHES_PER_SIDE; ++column) {
            // Patches come row by row from the low z side: patch 129 is column 1, row 1, with its
            // corner 32 units in from the zone's along both axes.
            int index = column + ZONE_PATCHES_PER_SIDE * row;
            // The record brings the grids.
            auto* patch = new Terrain_Patch(extent[2] + PATCH_SIZE * column,
                                            extent[0] + PATCH_SIZE * row, true);
            zone->Patches[index] = patch;
            int size =
                from_memory ? patch->Load_Record_From_Memory(cursor) : patch->Load_Record(cursor);
            if (!size)
                return Format_String(
                    "patch %d %s", index,
                    Patch_Record_Fault(cursor, patch->X_Min, patch->Z_Min, true).c_str());
        }
    return {};
}

std::string Read_Positions_And_Normals(Stream_Cursor& cursor, Terrain_File_Format format,
                                       Read_Terrain& out) {
    // The terrain format has a position for each quadrant, 128 x 128 x 4 = 65536 of them; the
    // imported one has a single position per patch, 16384.
    size_t count = ZONE_PATCH_COUNT * (format == Terrain_File_Format::Terrain ? 4 : 1);
    if (cursor.Remaining() < count * 4) return "it ends early";
    out.Positions.resize(count);
    for (int32_t& position : out.Positions) position = Read_Int(cursor);
    out.Normal_Count = Read_Int(cursor);
    if (!cursor.Ok()) return "it ends early";
    // The count later limits loops over the 256 table entries, so a larger one must not get
    // through.
    if (out.Normal_Count < 0 || out.Normal_Count > NORMAL_TABLE_SIZE)
        return Format_String("its normal count %d is out of range", out.Normal_Count);
    if (cursor.Remaining() < size_t(TERRAIN_FILE_NORMALS_SIZE)) return "it ends early";
    // The file holds the whole table whatever the count, so all 256 entries are read.
    for (auto& normal : out.Normals)
        for (float& component : normal) component = Read_Float(cursor);
    // Left-over bytes count as damage too: they mean the sizes read so far do not describe this
    // file.
    if (!cursor.At_End())
        return Format_String("it goes on %zu bytes past its end", cursor.Remaining());
    return {};
}

// Each texture file name's first position in the list, looked up by a quadrant's material.
class Texture_Positions {
public:
    explicit Texture_Positions(Texture_List* list) : List(list) {}

    // The position of the first material with the texture file name of material, or -1.
    int Of(Material* material) {
        if (!material) return -1;
        auto found = Known.find(material);
        // Answers of -1 are remembered as well. The map goes by pointer, so an object of this
        // class is good only while its list and the materials' names stay unchanged.
        if (found != Known.end()) return found->second;
        int position = -1, i = 0;
        // Compared by name, since a quadrant may hold a different material object from the listed
        // one with the same texture.
        for (List_Node* node = List->Materials.Head; node; node = node->Next, ++i)
            if (std::strcmp(static_cast<Material*>(node->Item)->Texture_File_Name,
                            material->Texture_File_Name) == 0) {
                position = i;
                break;
            }
        Known.emplace(material, position);
        return position;
    }

private:
    Texture_List* List;
    std::unordered_map<Material*, int> Known;
};

}  // namespace

void Set_Terrain_Directories(const char* terrains, const char* textures) {
    Terrains_Directory_Text = terrains ? terrains : "";
    Textures_Directory_Text = textures ? textures : "";
}

// This pointer and the next hold only until Set_Terrain_Directories is called again, which assigns
// new text to the strings.
const char* Terrains_Directory() { return Terrains_Directory_Text.c_str(); }
const char* Textures_Directory() { return Textures_Directory_Text.c_str(); }

std::string Terrain::Read_File_Bytes(const uint8_t* data, size_t size, Terrain_File_Format format,
                                     bool from_memory) {
    Read_Terrain read;
    Stream_Cursor cursor(data, size);
    std::string fault = Read_Texture_Names(cursor, format, read);
    if (fault.empty()) fault = Read_Zone(cursor, from_memory, read);
    if (fault.empty()) fault = Read_Positions_And_Normals(cursor, format, read);
    if (!fault.empty()) return fault;

    Zone* zone = read.New_Zone;
    // The file has no record for the sentinel, so it is made here and put in its place before the
    // neighbours are linked.
    auto* sentinel = new Terrain_Patch(0, 0, false);
    sentinel->Flatten(10);
    sentinel->Derive_Bounds();
    zone->Patches[ZONE_SENTINEL_INDEX] = sentinel;
    zone->Link_Neighbours();

    auto* textures = new Texture_List();
    for (const std::string& name : read.Texture_Names) {
        if (textures->Is_Full()) break;
        Material* material = Make_Texture_Material(name.c_str());
        textures->Append(material);
        // The list keeps the material; this gives up the reference that came from making it.
        material->Release();
    }
    auto texture_at = [&](int32_t position) { return textures->At(position); };
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
        Terrain_Patch* patch = zone->Patch(index);
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            // Quadrant 2 of patch 10 reads position 4 x 10 + 2 = 42 in the terrain format, while
            // in the imported one all four quadrants share position 10.
            int32_t position = format == Terrain_File_Format::Terrain
                                   ? read.Positions[4 * index + quadrant]
                                   : read.Positions[index];
            if (Material* material = texture_at(position)) {
                // Each quadrant owns a reference of its own, so the material outlives the texture
                // list if that is replaced.
                material->Add_Ref();
                patch->Quadrant_Textures[quadrant] = material;
            }
        }
    }
    // Patches stored at level 0 are raised to level 1, which gives them new vertices without
    // normals. They are only noted here, because the file's normal table is not in place yet.
    std::vector<int> raised;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        if (zone->Patch(index)->Level == 0) {
            zone->Patch(index)->Raise_Level(1);
            raised.push_back(index);
        }

    // Nothing can be refused from here on, so the old zone and textures may go.
    if (Terrain_Zone) Terrain_Zone->Release();
    Terrain_Zone = zone;
    read.New_Zone = nullptr;
    // Cleared before the stitch codes are computed, which does nothing on a space terrain.
    Space = 0;
    Textures->Release();
    Textures = textures;
    Normal_Count = read.Normal_Count;
    std::memcpy(Normals.Normals, read.Normals, sizeof read.Normals);
    // Needs the new zone, the count and the table, all set just above.
    Reassign_Normal_Indices(raised);
    Compute_Stitch_Codes();
    // Every cache entry is recomputed from the new ground when it is first read.
    std::fill(Cache_Stale, Cache_Stale + ZONE_PATCH_COUNT, uint8_t(1));
    return {};
}

// The description of the fault is dropped: the caller learns only that the terrain is unchanged,
// and no message is shown.
int Terrain::Load_From_Memory(const uint8_t* data, size_t size) {
    return Read_File_Bytes(data, size, Terrain_File_Format::Terrain, true).empty() ? 1 : 0;
}

int Terrain::Read_Named_File(const std::string& path, const char* shown_name,
                             Terrain_File_Format format) {
    std::vector<uint8_t> bytes;
    // The terrain format is found through the directory and Name, so path matters only for an
    // import.
    bool found = format == Terrain_File_Format::Terrain
                     ? Read_Data_File(Terrains_Directory(), Name, bytes)
                     : Read_User_File(path, bytes);
    if (!found) {
        Message_Box(nullptr, Format_String("%s not found.", shown_name).c_str(), nullptr, MB_OK);
        return 0;
    }
    std::string fault = Read_File_Bytes(bytes.data(), bytes.size(), format, false);
    if (fault.empty()) return 1;
    Message_Box(
        nullptr,
        Format_String("Unable to read terrain file \"%s\": %s.", shown_name, fault.c_str()).c_str(),
        TERRAIN_MESSAGE_CAPTION, MB_OK);
    return 0;
}

int Terrain::Load() {
    if (!Name) return 0;
    std::string shown = std::string(Terrains_Directory()) + Name;
    return Read_Named_File(shown, shown.c_str(), Terrain_File_Format::Terrain);
}

int Terrain::Import() {
    if (!Name) return 0;
    return Read_Named_File(Name, Name, Terrain_File_Format::Imported);
}

// Every used texture once, in order of first use: the list's own material of that name when it
// has one, else the quadrant's material itself, so that no painted quadrant loses its texture.
void Terrain::Rebuild_Texture_List() {
    // Plain pointers without references: they stay good because the old list is not released until
    // the end. A zone is required, which Save checks.
    std::vector<Material*> old;
    for (List_Node* node = Textures->Materials.Head; node; node = node->Next)
        old.push_back(static_cast<Material*>(node->Item));
    auto* fresh = new Texture_List();
    Texture_Positions in_fresh(fresh);
    std::unordered_map<Material*, bool> seen;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        for (Material* material : Terrain_Zone->Patch(index)->Quadrant_Textures) {
            // The set skips a material object already met; the name comparison below is still
            // needed for separate objects that share a texture.
            if (!material || !seen.emplace(material, true).second) continue;
            bool listed = false;
            for (List_Node* node = fresh->Materials.Head; node && !listed; node = node->Next)
                listed = std::strcmp(static_cast<Material*>(node->Item)->Texture_File_Name,
                                     material->Texture_File_Name) == 0;
            if (listed) continue;
            auto same_name = std::find_if(old.begin(), old.end(), [&](Material* m) {
                return m && std::strcmp(m->Texture_File_Name, material->Texture_File_Name) == 0;
            });
            if (same_name != old.end()) {
                fresh->Append(*same_name);
                *same_name = nullptr;
            } else {
                fresh->Append(material);
            }
        }
    // Released last, when the materials carried over are already held by the new list.
    Textures->Release();
    Textures = fresh;
}

void Terrain::Write_File_Bytes(Token_Stream& out) {
    // Adds up the fixed parts: the texture count, the names, 16 bytes of extents, 65536 positions
    // of 4 bytes, the normal count and the normal table. The patch records vary with their vertex
    // count and are added in the loop.
    size_t size = 4 + size_t(TERRAIN_FILE_NAME_FIELD) * size_t(Textures->Count) + 16 +
                  size_t(ZONE_PATCH_COUNT) * 4 * 4 + 4 + TERRAIN_FILE_NORMALS_SIZE;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        size += size_t(Patch_Record_Size(Terrain_Zone->Patch(index)->Vertex_Count));
    out.Reserve(size);
    out.Write_Int(Textures->Count);
    for (List_Node* node = Textures->Materials.Head; node; node = node->Next) {
        // Zeroed first, so the bytes after a short name are zeros and not whatever was on the
        // stack.
        char field[TERRAIN_FILE_NAME_FIELD] = {};
        Copy_Name_Field(field, TERRAIN_FILE_NAME_FIELD,
                        Bare_File_Name(static_cast<Material*>(node->Item)->Texture_File_Name));
        out.Write_Bytes(field, sizeof field);
    }
    Zone* zone = Terrain_Zone;
    // z comes before x, the order in which Read_Zone takes them back.
    for (int32_t value :
         {zone->Extent_Z_Min, zone->Extent_Z_Max, zone->Extent_X_Min, zone->Extent_X_Max})
        out.Write_Int(value);
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) zone->Patch(index)->Save_Record(out);
    // Built from the list as it stands, so a quadrant whose texture is not listed is written as
    // -1. Save rebuilds the list first for this reason.
    Texture_Positions positions(Textures);
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        for (Material* material : zone->Patch(index)->Quadrant_Textures)
            out.Write_Int(positions.Of(material));
    out.Write_Int(Normal_Count);
    for (int entry = 0; entry < NORMAL_TABLE_SIZE; ++entry)
        for (float component : Normals.Normals[entry])
            out.Write_Float(entry < Normal_Count ? component : 0.0f);
}

int Terrain::Save() {
    if (!Terrain_Zone || Space || !Name) return 0;
    std::string target = Data_File_Target(Terrains_Directory(), Name);
    if (target.empty()) return 0;
    Status_Popup_Scope popup("One Moment - Saving Terrain...");
    Safe_File_Writer writer(target);
    FILE* file = writer.File();
    // The file is opened before any work on the terrain, so a target that cannot be written leaves
    // the terrain as it was.
    if (!file) return 0;
    // The order matters: matching the edges can move vertices and so change slopes, so it comes
    // before the normals are fitted, and the bytes are written only when the normals and the
    // texture list are final.
    Refresh_Region(Terrain_Zone->Extent_X_Min, Terrain_Zone->Extent_Z_Min,
                   Terrain_Zone->Extent_X_Max, Terrain_Zone->Extent_Z_Max);
    Compute_Normals();
    Rebuild_Texture_List();
    Token_Stream bytes;
    Write_File_Bytes(bytes);
    // A short write returns without Commit, so the unfinished file does not replace the old one.
    if (std::fwrite(bytes.Bytes().data(), 1, bytes.Size(), file) != bytes.Size()) return 0;
    return writer.Commit() ? 1 : 0;
}
