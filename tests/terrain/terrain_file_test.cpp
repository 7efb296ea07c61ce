/*
 * Checks how a terrain is written to and read from its binary file: by comparing exact bytes, by
 * loading what was saved, and by loading files altered at computed offsets. The fixture points the
 * terrain directories at a temporary folder and captures message boxes and popups. The usual path
 * is to build a flat terrain, take its bytes from Save or straight from the writer, change a word
 * or splice in a section, and load the result into a second terrain. The offset helpers hold only
 * for flat level-1 patches, because a record's length grows with its vertex count.
 */
#include "terrain/terrain_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "terrain_fixture.h"
#include "util/stream_cursor.h"

namespace {

using Bytes = std::vector<uint8_t>;
using terrain_test::Ground_Terrain;

// Sixteen ints (64 bytes), five 4-byte values (20), four doubles (32) and two 16-bit values for
// each of nine vertices (36): 64 + 20 + 32 + 36 = 152.
constexpr size_t FLAT_RECORD = 152;  // a level-1 patch
// With no names: 20 bytes of header, 16384 records of 152 bytes (2490368), four 4-byte texture
// positions per patch (262144), the normal count (4) and 256 normals of three floats (3072).
constexpr size_t FLAT_FILE_SIZE = 2755608;

// The offsets of a file's parts, for a file with `names` texture names and flat patches.
size_t Records_At(int names) { return 4 + size_t(TERRAIN_FILE_NAME_FIELD) * names + 16; }
// The position table holds four ints per patch, so quadrant q of patch p lies at
// Positions_At(names) + 4 * (4 * p + q).
size_t Positions_At(int names) { return Records_At(names) + ZONE_PATCH_COUNT * FLAT_RECORD; }

// The caller must keep at + 4 within the buffer: the cursor gets a raw pointer and a fixed length
// of 4, so it cannot tell where the vector ends.
int32_t Int_At(const Bytes& bytes, size_t at) {
    Stream_Cursor cursor(bytes.data() + at, 4);
    return Read_Int(cursor);
}
void Put_Int(Bytes& bytes, size_t at, int32_t value) { Store_Int(bytes.data() + at, value); }

// The caller owns the reference that comes with the new material and must Release it; the texture
// list and the quadrants hold their own.
Material* Texture_Material(const char* name) {
    auto* material = new Material();
    material->Set_Texture_File_Name(name);
    return material;
}

// The base class is built first, so the downward rounding mode and the reset water are in place
// before a test creates a terrain.
class Terrain_File_Test : public terrain_test::Terrain_Test {
protected:
    // The folders are made up front because Save fails when the target folder does not exist.
    Terrain_File_Test() {
        std::filesystem::create_directories(dir.path() / "terrains");
        std::filesystem::create_directories(dir.path() / "textures");
        Set_Terrain_Directories((dir.path().string() + "/terrains/").c_str(),
                                (dir.path().string() + "/textures/").c_str());
    }
    // The directories are set through a free function and outlive the fixture, so they are
    // replaced before the temporary folder goes away.
    ~Terrain_File_Test() override { Set_Terrain_Directories("", ""); }

    // What Save would write of the terrain as it stands.
    static Bytes Written(Terrain* terrain) {
        // Goes straight to the writer, so the terrain needs no name and no file has to be read
        // back.
        Token_Stream out;
        terrain->Write_File_Bytes(out);
        return out.Bytes();
    }
    Bytes Saved(Terrain* terrain, const char* name) {
        terrain->Set_Name(name);
        // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot stand in
        // a function that returns Bytes.
        EXPECT_EQ(terrain->Save(), 1);
        std::string text = dir.read(std::string("terrains/") + name);
        return Bytes(text.begin(), text.end());
    }
    void Put_File(const char* name, const Bytes& bytes) {
        dir.write(std::string("terrains/") + name, std::string(bytes.begin(), bytes.end()));
    }

    test_support::Temp_Dir dir;
    test_support::Scripted_Ui ui;
};

TEST_F(Terrain_File_Test, A_New_Flat_Terrain_Saves_Its_Exact_Layout) {
    Ground_Terrain terrain;
    Bytes file = Saved(terrain.terrain, "flat.mrm");
    // Stops here on a wrong size, since the reads below use fixed offsets without checking them.
    ASSERT_EQ(file.size(), FLAT_FILE_SIZE);
    EXPECT_EQ(Int_At(file, 0), 0);  // no textures
    // The zone's bounds are two pairs of start and end, z first: the damaged-file case that
    // overwrites the second int is reported as a wrong z end.
    EXPECT_EQ(Int_At(file, 4), 0);
    EXPECT_EQ(Int_At(file, 8), 4096);
    EXPECT_EQ(Int_At(file, 12), 0);
    EXPECT_EQ(Int_At(file, 16), 4096);
    // Patch 129 (column 1, row 1): bounds, spares, geometry, then its nine heights.
    size_t record = Records_At(0) + 129 * FLAT_RECORD;
    // The z start comes before the x start, which matters when patching a record. Slots 10, 11 and
    // 12 are level, vertex count and side, and slot 15 is the cell size, 32 >> 1 = 16 at level 1.
    const int32_t head[] = {32, 32, 64, 64, 1, 1, 0, 0, 0, 0, 1, 9, 3, 3, 0, 16};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Int_At(file, record + 4 * i), head[i]) << i;
    Stream_Cursor cursor(file.data() + record + 64, FLAT_RECORD - 64);
    EXPECT_EQ(Read_Float(cursor), 1.0f);
    EXPECT_EQ(Read_Int(cursor), 0);
    EXPECT_EQ(Read_Int(cursor), 0);
    EXPECT_EQ(Read_Uint(cursor), 0u);  // rotations
    EXPECT_EQ(Read_Float(cursor), 1.0f / 16);
    // The centre of a patch spanning 32 to 64 at height 10, then the distance to its corners:
    // sqrt(16 * 16 + 16 * 16) = sqrt(512).
    EXPECT_EQ(Read_Double(cursor), 48.0);
    EXPECT_EQ(Read_Double(cursor), 10.0);
    EXPECT_EQ(Read_Double(cursor), 48.0);
    EXPECT_DOUBLE_EQ(Read_Double(cursor), std::sqrt(512.0));
    // Heights are stored in hundredths, so the flat height 10.00 is 1000.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Read_Uint16(cursor), 1000);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Read_Uint16(cursor), 0);
    // A position of -1 marks a quadrant without a texture; 0 is the first name.
    for (size_t i = 0; i < 4 * ZONE_PATCH_COUNT; ++i)
        ASSERT_EQ(Int_At(file, Positions_At(0) + 4 * i), -1) << i;
    size_t normals = Positions_At(0) + 4 * 4 * ZONE_PATCH_COUNT;
    EXPECT_EQ(Int_At(file, normals), terrain->Normal_Count);
    Stream_Cursor table(file.data() + normals + 4, TERRAIN_FILE_NORMALS_SIZE);
    // The table has a fixed length in the file: slots from Normal_Count on are written as zeros.
    for (int entry = 0; entry < NORMAL_TABLE_SIZE; ++entry)
        for (int axis = 0; axis < 3; ++axis)
            ASSERT_EQ(Read_Float(table),
                      entry < terrain->Normal_Count ? terrain->Normals.Normals[entry][axis] : 0.0f)
                << entry;

    Ground_Terrain loaded;
    loaded->Set_Name("flat.mrm");
    ASSERT_EQ(loaded->Load(), 1);
    double plane[4];
    // The point at 100.5 falls between vertices, so this also checks heights inside a cell.
    for (double x : {0.0, 100.5, 4095.0})
        EXPECT_NEAR(loaded->Ground_Height(x, 0, 4095 - x, plane), 10.0, 1e-5);
    EXPECT_EQ(loaded->Normal_Count, terrain->Normal_Count);
    EXPECT_EQ(std::memcmp(loaded->Normals.Normals, terrain->Normals.Normals,
                          sizeof terrain->Normals.Normals),
              0);
    EXPECT_TRUE(ui->Boxes().empty());
}

// Heights, levels, surfaces, flips, textures with their turns and mirrors.
void Edit(Terrain* terrain) {
    terrain->Set_Height_At(100, 100, 30);
    terrain->Set_Height_At(1000, 2000, 120.5f);
    // A new patch has level 1, so three raises give level 4 with cells of 32 >> 4 = 2. This has to
    // come before the edits at (502, 506) and (510, 510), which are vertices only on that finer
    // grid.
    terrain->Raise_Level_At(500, 500);
    terrain->Raise_Level_At(500, 500);
    terrain->Raise_Level_At(500, 500);
    terrain->Set_Height_At(502, 506, 44.5f);
    terrain->Set_Surface_Type_At(502, 506, 5);
    terrain->Set_Diagonal_At(510, 510, 0);
    terrain->Compute_Stitch_Codes();
    Material* grass = Texture_Material("grass.bmp");
    Material* rock = Texture_Material("rock.bmp");
    Material* unused = Texture_Material("unused.bmp");
    // The list order is grass, rock, unused, and no quadrant gets the last one, so Save has an
    // entry to drop.
    for (Material* material : {grass, rock, unused}) terrain->Textures->Append(material);
    Zone* zone = terrain->Terrain_Zone;
    // A quadrant's index is 1 for the upper half in x plus 2 for the upper half in z, split at 16:
    // (1, 1) is quadrant 0, (20, 20) is 3, and the offset (20, 1) in patch 7000 is 1.
    zone->Patch(0)->Set_Quadrant_Texture(1, 1, rock);
    zone->Patch(0)->Set_Quadrant_Texture(20, 20, grass);
    zone->Patch(7000)->Set_Quadrant_Texture(zone->Patch(7000)->X_Min + 20.0f,
                                            zone->Patch(7000)->Z_Min + 1.0f, grass);
    zone->Patch(0)->Rotate_Quadrant(20, 20);
    zone->Patch(0)->Cycle_Quadrant_Mirror(1, 1);
    for (Material* material : {grass, rock, unused}) material->Release();
}

TEST_F(Terrain_File_Test, An_Edited_Terrain_Round_Trips_Byte_For_Byte) {
    Ground_Terrain terrain;
    Edit(terrain.terrain);
    Bytes first = Saved(terrain.terrain, "edited.mrm");
    EXPECT_EQ(Int_At(first, 0), 2);  // the unused texture is dropped
    EXPECT_EQ(terrain->Textures->Count, 2);

    Ground_Terrain loaded;
    loaded->Set_Name("edited.mrm");
    ASSERT_EQ(loaded->Load(), 1);
    // Compared before the loaded terrain is saved, because Save itself can change the texture
    // list, as the count of 2 above shows.
    EXPECT_EQ(Written(loaded.terrain), first);
    Bytes second = Saved(loaded.terrain, "again.mrm");
    EXPECT_EQ(second, first);

    Zone* zone = loaded->Terrain_Zone;
    EXPECT_EQ(zone->Patch_At(500, 500)->Level, 4);
    EXPECT_NEAR(loaded->Vertex_Height_At(502, 0, 506), 44.5, 1e-5);
    EXPECT_EQ(loaded->Surface_Type_At(502, 506), 5);
    EXPECT_STREQ(zone->Patch(0)->Quadrant_Texture(1, 1)->Texture_File_Name, "rock.bmp");
    // A pointer comparison: quadrants with the same position must share one material after
    // loading.
    EXPECT_EQ(zone->Patch(0)->Quadrant_Texture(20, 20), zone->Patch(7000)->Quadrant_Textures[1]);
    // No image is put into the textures folder, yet a texture object is still expected here.
    EXPECT_NE(zone->Patch(0)->Quadrant_Texture(1, 1)->Loaded_Texture, nullptr);
    EXPECT_EQ(zone->Patch(0)->Rotations[3], 1);
    EXPECT_EQ(zone->Patch(0)->Mirror_A_Bits, 1);
    EXPECT_EQ(zone->Patch(0)->Quadrant_Textures[1], nullptr);
}

TEST_F(Terrain_File_Test, Shared_Textures_Are_Saved_Once_And_Unlisted_Ones_Join_The_List) {
    Ground_Terrain terrain;
    Material* listed = Texture_Material("textures\\sand.bmp");
    // A second object with the same file name, so the single saved entry can only come from
    // comparing names, not pointers.
    Material* same_name = Texture_Material("textures\\sand.bmp");
    Material* unlisted = Texture_Material("mud.bmp");
    terrain->Textures->Append(listed);
    // Patch 5 starts at x 160 and patch 9 at x 288, so these calls reach quadrant 0 of each, and z
    // 20 reaches quadrant 2.
    terrain->Terrain_Zone->Patch(5)->Set_Quadrant_Texture(161, 1, same_name);
    terrain->Terrain_Zone->Patch(9)->Set_Quadrant_Texture(289, 1, listed);
    terrain->Terrain_Zone->Patch(9)->Set_Quadrant_Texture(289, 20, unlisted);
    Bytes file = Saved(terrain.terrain, "shared.mrm");
    ASSERT_EQ(Int_At(file, 0), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + 4), "sand.bmp");  // bare name
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + 4 + 128), "mud.bmp");
    EXPECT_EQ(terrain->Textures->At(0), listed);
    EXPECT_EQ(terrain->Textures->At(1), unlisted);
    size_t positions = Positions_At(2);
    EXPECT_EQ(Int_At(file, positions + 4 * (4 * 5 + 0)), 0);
    EXPECT_EQ(Int_At(file, positions + 4 * (4 * 9 + 0)), 0);
    EXPECT_EQ(Int_At(file, positions + 4 * (4 * 9 + 2)), 1);
    for (Material* material : {listed, same_name, unlisted}) material->Release();

    Ground_Terrain loaded;
    loaded->Set_Name("shared.mrm");
    ASSERT_EQ(loaded->Load(), 1);
    EXPECT_EQ(loaded->Terrain_Zone->Patch(5)->Quadrant_Textures[0],
              loaded->Terrain_Zone->Patch(9)->Quadrant_Textures[0]);
    EXPECT_STREQ(loaded->Terrain_Zone->Patch(9)->Quadrant_Textures[2]->Texture_File_Name,
                 "mud.bmp");
}

// A flat file with `count` texture names tex0.bmp, tex1.bmp...
Bytes With_Names(const Bytes& flat, int count) {
    // The given file must have no names itself: everything after its 4-byte count is copied behind
    // the new names.
    Bytes file(4);
    Store_Int(file.data(), count);
    for (int i = 0; i < count; ++i) {
        // Zeroed first, so that the name is terminated and the rest of the field has a fixed
        // content.
        char field[TERRAIN_FILE_NAME_FIELD] = {};
        std::snprintf(field, sizeof field, "tex%d.bmp", i);
        file.insert(file.end(), field, field + sizeof field);
    }
    file.insert(file.end(), flat.begin() + 4, flat.end());
    return file;
}

TEST_F(Terrain_File_Test, Only_56_Textures_Are_Kept_And_The_Rest_Of_The_File_Is_Read) {
    Ground_Terrain flat;
    Bytes file = With_Names(Written(flat.terrain), 60);
    // Positions 55 to 58: with 56 textures kept, 55 is the last valid one and the other three must
    // load as no texture.
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        Put_Int(file, Positions_At(60) + 4 * (4 * 3 + quadrant), 55 + quadrant);
    size_t record = Records_At(60) + 3 * FLAT_RECORD;
    // The heights start at 64 + 20 + 32 = 116 in the record. 0x0BB8 is 3000, and with both halves
    // equal their order does not matter.
    Store_Uint(file.data() + record + 116, 0x0BB8'0BB8);  // the first two heights: 30.00
    Put_File("many.mrm", file);
    Ground_Terrain loaded;
    loaded->Set_Name("many.mrm");
    ASSERT_EQ(loaded->Load(), 1);
    EXPECT_EQ(loaded->Textures->Count, TEXTURE_LIST_MAX);
    Terrain_Patch* patch = loaded->Terrain_Zone->Patch(3);
    EXPECT_STREQ(patch->Quadrant_Textures[0]->Texture_File_Name, "tex55.bmp");
    for (int quadrant = 1; quadrant < 4; ++quadrant)
        EXPECT_EQ(patch->Quadrant_Textures[quadrant], nullptr) << quadrant;
    // Shows that the reader passed over all 60 names; stopping after 56 would start the records 4
    // * 128 = 512 bytes too early.
    EXPECT_EQ(patch->Raw_Height(1, 0), 3000);

    Material* extra = Texture_Material("extra.bmp");
    EXPECT_FALSE(loaded->Textures->Append(extra));  // the 57th is refused
    EXPECT_EQ(loaded->Textures->Count, TEXTURE_LIST_MAX);
    extra->Release();
}

// A level-0 record of four heights in place of patch 0's.
Bytes With_Level_0_Patch(const Bytes& flat) {
    // Four vertices instead of nine make this record 64 + 20 + 32 + 16 = 132 bytes, 20 fewer than
    // a flat one, so the later patches load correctly only if the reader goes by the record's own
    // size.
    Token_Stream record;
    for (int32_t word : {0, 0, 32, 32, 1, 1, 0, 0, 0, 0, 0, 4, 2, 2, 0, 32}) record.Write_Int(word);
    record.Write_Float(2.0f);
    for (int32_t word : {0, 0, 0}) record.Write_Int(word);
    record.Write_Float(1.0f / 32);
    for (double value : {16.0, 0.0, 16.0, 22.6}) record.Write_Double(value);
    for (uint16_t height : {1000, 1200, 1400, 1600})
        record.Write_Bytes(&height, 2);  // little-endian on the machines we build for
    for (int i = 0; i < 4; ++i) record.Write_Bytes("\0\0", 2);
    Bytes file(flat.begin(), flat.begin() + Records_At(0));
    file.insert(file.end(), record.Bytes().begin(), record.Bytes().end());
    file.insert(file.end(), flat.begin() + Records_At(0) + FLAT_RECORD, flat.end());
    return file;
}

TEST_F(Terrain_File_Test, A_Level_0_Record_Loads_As_A_Level_1_Patch) {
    Ground_Terrain flat;
    Put_File("coarse.mrm", With_Level_0_Patch(Written(flat.terrain)));
    Ground_Terrain loaded;
    loaded->Set_Name("coarse.mrm");
    ASSERT_EQ(loaded->Load(), 1);
    Terrain_Patch* patch = loaded->Terrain_Zone->Patch(0);
    EXPECT_EQ(patch->Level, 1);
    EXPECT_EQ(patch->Raw_Height(0, 0), 1000);
    EXPECT_EQ(patch->Raw_Height(2, 0), 1200);
    EXPECT_EQ(patch->Raw_Height(0, 2), 1400);
    EXPECT_EQ(patch->Raw_Height(2, 2), 1600);
    // The new middle vertex is interpolated: (1000 + 1600) / 2 and (1200 + 1400) / 2 both give
    // 1300, so the cell's diagonal makes no difference.
    EXPECT_EQ(patch->Raw_Height(1, 1), 1300);
}

TEST_F(Terrain_File_Test, Damaged_Files_Are_Refused_And_The_Terrain_Stays) {
    Ground_Terrain flat;
    const Bytes good = With_Names(Written(flat.terrain), 1);
    // With 128 patches to a row, patch 200 is column 72 of row 1, hence the expected x 72 * 32 =
    // 2304 and z 32 in the messages.
    size_t record = Records_At(1) + 200 * FLAT_RECORD;
    // The fault is the exact text between the file's name and the final full stop of the message
    // box.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* fault;
    };
    // Within a record, 40 is the level, 44 the vertex count, 48 the side, 60 the cell size, and 76
    // to 79 hold one rotation byte per quadrant. The truncated file keeps 1377868 bytes; less the
    // 148 before the records, that is 9063 whole records and part of the next, numbered 9063 from
    // 0.
    const Case cases[] = {
        {"truncated", [](Bytes& b) { b.resize(b.size() / 2); }, "patch 9063 ends early"},
        {"cut in the normals", [](Bytes& b) { b.resize(b.size() - 1); }, "it ends early"},
        {"one byte too many", [](Bytes& b) { b.push_back(0); }, "it goes on 1 bytes past its end"},
        {"level 5", [&](Bytes& b) { Put_Int(b, record + 40, 5); }, "patch 200 has level 5"},
        {"level -1", [&](Bytes& b) { Put_Int(b, record + 40, -1); }, "patch 200 has level -1"},
        {"wrong count", [&](Bytes& b) { Put_Int(b, record + 44, 10); },
         "patch 200 has 10 vertices for side 3"},
        {"wrong side", [&](Bytes& b) { Put_Int(b, record + 48, 5); },
         "patch 200 has side 5 at level 1"},
        {"wrong cell size", [&](Bytes& b) { Put_Int(b, record + 60, 8); },
         "patch 200 has cell size 8 at level 1"},
        {"rotation 4", [&](Bytes& b) { b[record + 78] = 4; }, "patch 200 has rotation 4"},
        {"misplaced", [&](Bytes& b) { Put_Int(b, record + 4, 96); },
         "patch 200 lies at x 96, z 32 instead of x 2304, z 32"},
        {"huge texture count", [](Bytes& b) { Put_Int(b, 0, 0x7FFFFFFF); },
         "its texture count 2147483647 does not fit the file"},
        {"negative texture count", [](Bytes& b) { Put_Int(b, 0, -1); },
         "its texture count -1 does not fit the file"},
        {"unterminated name", [](Bytes& b) { std::memset(b.data() + 4, 'a', 128); },
         "texture name 1 has no terminator"},
        {"zone of another size", [](Bytes& b) { Put_Int(b, 4 + 128 + 4, 8192); },
         "its zone spans x 0 to 4096 and z 0 to 8192"},
        {"normal count 257",
         [](Bytes& b) { Put_Int(b, b.size() - TERRAIN_FILE_NORMALS_SIZE - 4, 257); },
         "its normal count 257 is out of range"},
        {"empty", [](Bytes& b) { b.clear(); }, "it ends early"},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        c.damage(file);
        Put_File("damaged.mrm", file);
        Ground_Terrain terrain;
        // A mark on the old ground, to show that a refused load leaves its heights alone.
        terrain->Set_Height_At(64, 64, 77);
        Zone* zone = terrain->Terrain_Zone;
        Texture_List* textures = terrain->Textures;
        terrain->Set_Name("damaged.mrm");
        // Boxes pile up over the cases, so each case counts from here and must add exactly one.
        size_t boxes = ui->Boxes().size();
        EXPECT_EQ(terrain->Load(), 0) << c.what;
        EXPECT_EQ(terrain->Terrain_Zone, zone) << c.what;
        EXPECT_EQ(terrain->Textures, textures) << c.what;
        EXPECT_NEAR(terrain->Vertex_Height_At(64, 0, 64), 77.0, 1e-5) << c.what;
        ASSERT_EQ(ui->Boxes().size(), boxes + 1) << c.what;
        std::string shown = dir.path().string() + "/terrains/damaged.mrm";
        EXPECT_EQ(ui->Boxes().back().text,
                  "Unable to read terrain file \"" + shown + "\": " + c.fault + ".")
            << c.what;
        EXPECT_EQ(ui->Boxes().back().caption, TERRAIN_MESSAGE_CAPTION);
    }
}

TEST_F(Terrain_File_Test, A_Missing_File_Is_Not_Found_And_Changes_Nothing) {
    Ground_Terrain terrain;
    Zone* zone = terrain->Terrain_Zone;
    terrain->Set_Name("missing.mrm");
    EXPECT_EQ(terrain->Load(), 0);
    EXPECT_EQ(terrain->Terrain_Zone, zone);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, dir.path().string() + "/terrains/missing.mrm not found.");
    terrain->Set_Name("..\\outside.mrm");  // never reaches outside the directory
    EXPECT_EQ(terrain->Load(), 0);
}

TEST_F(Terrain_File_Test, Import_Gives_A_Patch_Position_To_All_Four_Quadrants) {
    Ground_Terrain flat;
    Bytes current = With_Names(Written(flat.terrain), 4);
    // The older format: one position per patch.
    Bytes old(current.begin(), current.begin() + Positions_At(4));
    // One int per patch instead of four makes the file 16384 * 12 = 196608 bytes shorter. Only
    // patch 10 names a texture, the one at position 3.
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
        uint8_t word[4];
        Store_Int(word, index == 10 ? 3 : -1);
        old.insert(old.end(), word, word + 4);
    }
    old.insert(old.end(), current.end() - TERRAIN_FILE_NORMALS_SIZE - 4, current.end());
    std::string path = dir.write("elsewhere/old.ter", std::string(old.begin(), old.end()));
    Ground_Terrain imported;
    // Import takes a full path, while Load is given a name within the terrain directory.
    imported->Set_Name(path.c_str());
    ASSERT_EQ(imported->Import(), 1);
    for (Material* material : imported->Terrain_Zone->Patch(10)->Quadrant_Textures) {
        ASSERT_NE(material, nullptr);
        EXPECT_STREQ(material->Texture_File_Name, "tex3.bmp");
    }
    // One reference from the list and one from each of the four quadrants.
    EXPECT_EQ(imported->Textures->At(3)->Get_Ref(), 5u);
    EXPECT_EQ(imported->Terrain_Zone->Patch(11)->Quadrant_Textures[0], nullptr);
    // The current format's file is no import: its length tells them apart.
    Put_File("current.mrm", current);
    imported->Set_Name((dir.path().string() + "/terrains/current.mrm").c_str());
    EXPECT_EQ(imported->Import(), 0);
}

TEST_F(Terrain_File_Test, Saving_Without_Ground_Writes_Nothing) {
    Ground_Terrain space(true);
    space->Set_Name("space.mrm");
    EXPECT_EQ(space->Save(), 0);
    Ground_Terrain none;
    none->Destroy_Zone();
    none->Set_Name("none.mrm");
    EXPECT_EQ(none->Save(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "terrains"));
    Ground_Terrain ground;
    ground->Set_Name("no such folder\\x.mrm");
    EXPECT_EQ(ground->Save(), 0);
    // Covers the three attempts together, the missing folder included: none may show a popup or a
    // message box.
    EXPECT_TRUE(ui->Transcript().empty());
}

TEST_F(Terrain_File_Test, Saving_Shows_Its_Popup) {
    Ground_Terrain terrain;
    Saved(terrain.terrain, "popup.mrm");
    // With at least two entries, the first and the last checked below are different ones.
    ASSERT_GE(ui->Transcript().size(), 2u);
    EXPECT_EQ(ui->Transcript().front(), "popup 139 \"\": \"One Moment - Saving Terrain...\"");
    EXPECT_EQ(ui->Transcript().back(), "close popup 139");
}

TEST_F(Terrain_File_Test, A_Terrain_Read_From_Memory_Starts_Its_Highest_Height_At_The_Water) {
    Ground_Terrain flat;
    Bytes file = Written(flat.terrain);
    // Set after the bytes are taken and above the flat ground at 10: a maximum that starts from
    // the water stays at 50, while the load from a file must still give 10.
    Set_Water_Level(50);
    Ground_Terrain from_memory;
    ASSERT_EQ(from_memory->Load_From_Memory(file.data(), file.size()), 1);
    EXPECT_EQ(from_memory->Terrain_Zone->Patch(77)->Highest_Height, 50);
    Put_File("flat.mrm", file);
    Ground_Terrain from_file;
    from_file->Set_Name("flat.mrm");
    ASSERT_EQ(from_file->Load(), 1);
    EXPECT_EQ(from_file->Terrain_Zone->Patch(77)->Highest_Height, 10);
    // One byte short is refused from memory too, as it is from a file.
    EXPECT_EQ(from_memory->Load_From_Memory(file.data(), file.size() - 1), 0);
}

}  // namespace
