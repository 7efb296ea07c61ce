// The kinds of ground a terrain vertex can be (bits 8-10 of its attribute word name a row):
// each row's name, editor colour, friction, damage, AI movement cost, restriction flags, dust
// and sound. The table reads and writes the world file's "Surfaces" section, its compiled token
// form and its own small text file, the surface quality file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "util/ref.h"
#include "util/stream_cursor.h"
#include "util/text_file.h"

constexpr int SURFACE_TABLE_ROWS = 32;
constexpr int SURFACE_NAME_SIZE = 32;  // 31 characters and the terminator

// Surface_Entry::Flags.
constexpr int32_t SURFACE_RESTRICT_CAMERA = 0x1;
constexpr int32_t SURFACE_RESTRICT_USER = 0x2;
constexpr int SURFACE_WALKABILITY_SHIFT = 2;  // bits 2-5
constexpr int32_t SURFACE_WALKABILITY_MASK = 0xF << SURFACE_WALKABILITY_SHIFT;
constexpr int32_t SURFACE_ALWAYS_WALKABLE = 1;  // walkability numbers; any other is normal
constexpr int32_t SURFACE_NEVER_WALKABLE = 2;

struct Surface_Entry {
    int32_t Index = 0;
    char Name[SURFACE_NAME_SIZE] = {};
    uint8_t Colour[3] = {0, 0, 0};  // red, green, blue in the editor
    float Friction = 1.0f;
    int32_t Damage = 0;
    float Movement_Cost = 0;
    int32_t Flags = 0;
    uint8_t Dust_Colour[3] = {0, 0, 0};
    std::optional<std::string> Wave_File;  // none: the default sound
    uint32_t Dust_Colour_Word = 0;         // 0x00RRGGBB of the dust colour
    uint8_t Dust_Index = 0;
};

class Surface_Table : public Named_Object {
public:
    // An empty table named after its surface quality file.
    explicit Surface_Table(const char* name);

    // Row i limited to the filled rows (row 0 when there are none).
    Surface_Entry* Get_Entry(int i);
    Surface_Entry* Entries() { return Rows; }

    // Fills the next row with a copy of entry, its index set to the row: 0 (nothing changed)
    // when that would fill the last row, so that at most 31 rows are filled this way.
    int Add_Entry(const Surface_Entry& entry);
    // Adds "SURFACE" and the count as the name, every other field 0.
    int Add_Default_Entry();

    // The surface quality file: the table's name inside the current data directory. Load of a
    // missing file adds the default entry; both answer 0 when the file could not be read or
    // written (a failed save leaves the old file).
    int Save() override;
    int Load() override;
    // The surface quality file's text: 0 unless it begins with its two header lines.
    int Read_Quality_Text(const char* text, size_t size);

    // The world file's "Surfaces" section, from its keyword to its closing "}" (no line end
    // after it). Each answers 0 when given no file or entry.
    virtual int Write_Section(FILE* file);
    // The compiled form: a checked block of tokens, the cursor at its CRC word. 0 when the
    // checksum differs or the block is malformed (nothing changes and the cursor stays); else
    // the cursor moves past the block.
    virtual int Read_Section_Tokens(Stream_Cursor& cursor);
    // Reads after the section's keyword up to its "}" or the end of the file. "NumEntries:"
    // gives the count (limited to the table); each "Name:" block fills the next row, and blocks
    // beyond the table's rows are read and ignored.
    virtual int Read_Section(Text_File* file);
    virtual int Read_Entry(Text_File* file, Surface_Entry* entry);
    virtual int Write_Entry(FILE* file, const Surface_Entry* entry);

    int32_t Count = 0;
    Surface_Entry Rows[SURFACE_TABLE_ROWS];
};

// The terrain view's table, which the world file fills and the patch renderer colours by; one
// reference, set at start-up (null outside).
extern Surface_Table* Main_Surface_Table;
