// The surface table's rows and its three forms: the world file's text section, the compiled
// token block and the surface quality file.
#include "terrain/surface_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/number_parse.h"
#include "render/material.h"
#include "util/fileio.h"
#include "util/keyword_table.h"
#include "util/keyword_tables.h"
#include "util/token_stream.h"

Surface_Table* Main_Surface_Table = nullptr;

namespace {

// The table is built on the first call and kept. The writers take their words from it and the
// readers look theirs up in it, so a written section uses the same spellings that reading expects.
const Keyword_Table& Keywords() {
    static const Keyword_Table table(Surface_Keywords);
    return table;
}

const char* Text_Of(Keyword_Token token) { return Keywords().Keyword_Text(token); }

// Takes 64 bits so that an oversized count is clamped before it is narrowed. A negative count
// becomes 0. Loops up to Count index Rows directly, so they rely on this limit to stay inside the
// array.
int32_t Limit_Count(int64_t count) {
    return int32_t(std::clamp<int64_t>(count, 0, SURFACE_TABLE_ROWS));
}

// Red goes to bits 16-23, green to 8-15 and blue to 0-7, with the top byte 0: 255, 128, 0 gives
// 0xFF8000.
uint32_t Colour_Word(const uint8_t colour[3]) {
    return uint32_t(colour[0]) << 16 | uint32_t(colour[1]) << 8 | colour[2];
}

// The casts keep the low 8 bits and do not clamp: 256 is stored as 0 and -1 as 255.
void Store_Colour(uint8_t colour[3], int32_t red, int32_t green, int32_t blue) {
    colour[0] = uint8_t(red);
    colour[1] = uint8_t(green);
    colour[2] = uint8_t(blue);
}

// Reads "%d,%d,%d" into a colour; values that are not there keep the colour's own.
void Scan_Colour(Text_File& file, uint8_t colour[3]) {
    // %d writes a whole int, so the bytes are scanned through ints and narrowed afterwards.
    int red = colour[0], green = colour[1], blue = colour[2];
    file.Scan("%d,%d,%d", &red, &green, &blue);
    Store_Colour(colour, red, green, blue);
}

// The decimal integer at position of the text (leading blanks skipped), as atoi reads it.
int32_t Integer_At(const std::string& text, size_t position) {
    // A line can be shorter than the prefix its caller skips; it then reads as 0 and no pointer
    // past its end is formed.
    if (position >= text.size()) return 0;
    int64_t value = 0;
    Parse_Integer(text.data() + position, text.data() + text.size(), 10, &value);
    return Clamp_To_Int32(value);
}

double Double_At(const std::string& text, size_t position) {
    if (position >= text.size()) return 0;
    double value = 0;
    Parse_Double(text.data() + position, text.data() + text.size(), &value);
    return value;
}

// The lines of a text file without their line ends (LF or CR LF).
std::vector<std::string> Split_Lines(const char* text, size_t size) {
    // Blank lines are kept, because Read_Quality_Text finds its fields by counting lines.
    // "a\r\n\nb" gives "a", "" and "b": a last line without a line end still counts, while a final
    // LF adds no extra empty line.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\n') ++end;
        size_t length = end - start;
        // The length test comes first, since an empty line has no character before its end to look
        // at.
        if (length && text[start + length - 1] == '\r') --length;
        lines.emplace_back(text + start, length);
        start = end + 1;
    }
    return lines;
}

bool Starts_With(const std::string& line, const char* prefix) {
    // compare stops at the end of a shorter line, which then differs from the prefix.
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The rows of a token block: the count and the rows it filled, applied to the table only when
// the whole block has been read.
struct Token_Rows {
    int32_t Count;
    Surface_Entry Rows[SURFACE_TABLE_ROWS];
};

// Three int32 stored as bytes.
void Read_Colour(Stream_Cursor& content, uint8_t colour[3]) {
    // Declarators in one declaration are evaluated left to right, so the reads follow the stream's
    // order. As arguments of a single call their order would be unspecified.
    int32_t red = Read_Int(content), green = Read_Int(content), blue = Read_Int(content);
    Store_Colour(colour, red, green, blue);
}

// One row's (token, value) pairs up to its closing token; false when the block ends first.
bool Read_Token_Entry(Stream_Cursor& content, Surface_Entry& entry) {
    // A row's name is not among the pairs, so entry.Name keeps what it held.
    for (;;) {
        int32_t token = Read_Int(content);
        if (!content.Ok()) return false;
        if (token == SURFACE_TOKEN_CLOSE_BRACE) return true;
        switch (token) {
        case SURFACE_TOKEN_INDEX: entry.Index = Read_Int(content); break;
        case SURFACE_TOKEN_COLOR: Read_Colour(content, entry.Colour); break;
        case SURFACE_TOKEN_FRICTION: entry.Friction = Read_Float(content); break;
        case SURFACE_TOKEN_DAMAGE: entry.Damage = Read_Int(content); break;
        case SURFACE_TOKEN_FLAGS: entry.Flags = Read_Int(content); break;
        case SURFACE_TOKEN_MOVEMENT_COST: entry.Movement_Cost = Read_Float(content); break;
        case SURFACE_TOKEN_WAVE_FILE: entry.Wave_File = Read_String(content); break;
        case SURFACE_TOKEN_DUST_COLOR:
            Read_Colour(content, entry.Dust_Colour);
            // The packed word is derived from the three bytes and has to be recomputed whenever
            // they change; Read_Entry does the same.
            entry.Dust_Colour_Word = Colour_Word(entry.Dust_Colour);
            break;
        case SURFACE_TOKEN_DUST_INDEX: entry.Dust_Index = uint8_t(Read_Int(content)); break;
        default: break;  // tokens without a value
        }
        // Catches a value cut off by the end of the block, so a half-read field fails the whole
        // row.
        if (!content.Ok()) return false;
    }
}

}  // namespace

Surface_Table::Surface_Table(const char* name) : Named_Object(name) {}

// The index is clamped to the filled rows and the result is never null: with Count 5, index 9
// gives row 4 and -1 gives row 0. An empty table gives row 0 too, whatever it holds.
Surface_Entry* Surface_Table::Get_Entry(int i) {
    return &Rows[std::clamp(i, 0, std::max(Count - 1, 0))];
}

// Answers 0 and changes nothing once Count + 1 reaches SURFACE_TABLE_ROWS, so rows added this way
// leave the last slot free. The copy's Index is replaced by its position in the table, whatever
// the caller had set.
int Surface_Table::Add_Entry(const Surface_Entry& entry) {
    if (Count + 1 >= SURFACE_TABLE_ROWS) return 0;
    Surface_Entry& row = Rows[Count];
    row = entry;
    row.Index = Count;
    ++Count;
    return 1;
}

int Surface_Table::Add_Default_Entry() {
    Surface_Entry entry;
    // The number is the position the row is about to take, so the first row of an empty table is
    // SURFACE0.
    Format_Buffer(entry.Name, sizeof entry.Name, "%s%d", "SURFACE", Count);
    entry.Friction = 0;
    return Add_Entry(entry);
}

int Surface_Table::Write_Section(FILE* file) {
    if (!file) return 0;
    Format_File(file, "%s\n%s\n", Text_Of(SURFACE_TOKEN_SURFACES),
                Text_Of(SURFACE_TOKEN_OPEN_BRACE));
    Format_File(file, "\t%s\t%d\n\n", Text_Of(SURFACE_TOKEN_NUM_ENTRIES), Count);
    for (int i = 0; i < Count; ++i) Write_Entry(file, &Rows[i]);
    Format_File(file, "%s", Text_Of(SURFACE_TOKEN_CLOSE_BRACE));
    return 1;
}

int Surface_Table::Write_Entry(FILE* file, const Surface_Entry* entry) {
    if (!file || !entry) return 0;
    const Surface_Entry& e = *entry;
    Format_File(file, "\t%s\t%s\n\t%s\n", Text_Of(SURFACE_TOKEN_NAME), e.Name,
                Text_Of(SURFACE_TOKEN_OPEN_BRACE));
    Format_File(file, "\t\t%s\t%d\n", Text_Of(SURFACE_TOKEN_INDEX), e.Index);
    Format_File(file, "\t\t%s\t%d,%d,%d\n", Text_Of(SURFACE_TOKEN_COLOR), e.Colour[0], e.Colour[1],
                e.Colour[2]);
    Format_File(file, "\t\t%s\t%6.6f\n", Text_Of(SURFACE_TOKEN_FRICTION), double(e.Friction));
    Format_File(file, "\t\t%s\t%d\n", Text_Of(SURFACE_TOKEN_DAMAGE), e.Damage);
    Format_File(file, "\t\t%s\t%6.6f\n", Text_Of(SURFACE_TOKEN_MOVEMENT_COST),
                double(e.Movement_Cost));
    Format_File(file, "\t\t%s\t%d\n", Text_Of(SURFACE_TOKEN_FLAGS), e.Flags);
    // A row without a wave file gets no line for it, and Read_Entry then leaves that row's
    // Wave_File as it was.
    if (e.Wave_File)
        Format_File(file, "\t\t%s\t\"%s\"\n", Text_Of(SURFACE_TOKEN_WAVE_FILE),
                    e.Wave_File->c_str());
    Format_File(file, "\t\t%s\t%d,%d,%d\n", Text_Of(SURFACE_TOKEN_DUST_COLOR), e.Dust_Colour[0],
                e.Dust_Colour[1], e.Dust_Colour[2]);
    Format_File(file, "\t\t%s\t%d\n", Text_Of(SURFACE_TOKEN_DUST_INDEX), e.Dust_Index);
    Format_File(file, "\t%s\n\n", Text_Of(SURFACE_TOKEN_CLOSE_BRACE));
    return 1;
}

// Rows are filled in the order of their name entries, not by their index values. Count comes from
// the number-of-entries line alone and is not checked against the rows found. Read_Entry consumes
// each row's closing brace, so the one seen here ends the section.
int Surface_Table::Read_Section(Text_File* file) {
    if (!file) return 0;
    int next_row = 0;
    for (Keyword_Token token;
         (token = Keywords().Next_Token(*file)) != 0 && token != SURFACE_TOKEN_CLOSE_BRACE;) {
        if (token == SURFACE_TOKEN_NUM_ENTRIES) {
            std::string value = Keyword_Table::Read_Value(*file);
            Count = Limit_Count(Integer_At(value, 0));
        } else if (token == SURFACE_TOKEN_NAME) {
            // Rows beyond the table are still parsed, into a throwaway entry, so that their braces
            // and values are not taken for the section's own.
            Surface_Entry surplus;
            Surface_Entry& row = next_row < SURFACE_TABLE_ROWS ? Rows[next_row] : surplus;
            ++next_row;
            Keyword_Table::Read_Value(*file, row.Name, sizeof row.Name);
            Read_Entry(file, &row);
        }
    }
    return 1;
}

int Surface_Table::Read_Entry(Text_File* file, Surface_Entry* entry) {
    if (!file || !entry) return 0;
    Surface_Entry& e = *entry;
    for (Keyword_Token token;
         (token = Keywords().Next_Token(*file)) != 0 && token != SURFACE_TOKEN_CLOSE_BRACE;) {
        switch (token) {
        case SURFACE_TOKEN_INDEX: file->Scan("%d", &e.Index); break;
        case SURFACE_TOKEN_COLOR: Scan_Colour(*file, e.Colour); break;
        case SURFACE_TOKEN_FRICTION: file->Scan("%f", &e.Friction); break;
        case SURFACE_TOKEN_DAMAGE: file->Scan("%d", &e.Damage); break;
        case SURFACE_TOKEN_FLAGS: file->Scan("%d", &e.Flags); break;
        case SURFACE_TOKEN_MOVEMENT_COST: file->Scan("%f", &e.Movement_Cost); break;
        case SURFACE_TOKEN_WAVE_FILE: e.Wave_File = Keyword_Table::Read_Value(*file); break;
        case SURFACE_TOKEN_DUST_COLOR:
            Scan_Colour(*file, e.Dust_Colour);
            e.Dust_Colour_Word = Colour_Word(e.Dust_Colour);
            break;
        case SURFACE_TOKEN_DUST_INDEX: {
            // The field is a single byte and %d needs an int. Starting from the current value
            // keeps it when no number is there.
            int index = e.Dust_Index;
            file->Scan("%d", &index);
            e.Dust_Index = uint8_t(index);
            break;
        }
        default: break;
        }
    }
    return 1;
}

int Surface_Table::Read_Section_Tokens(Stream_Cursor& cursor) {
    // All reading goes through copies of the cursor and the rows. Every failure returns 0 before
    // the last three assignments, leaving the caller's cursor, Count and Rows untouched.
    Stream_Cursor block = cursor, content;
    if (!Read_Checked_Block(block, content)) return 0;
    auto rows = std::make_unique<Token_Rows>();
    rows->Count = Count;
    // Starting from the present rows means that fields and rows the block does not mention keep
    // their values.
    std::copy(std::begin(Rows), std::end(Rows), rows->Rows);
    int next_row = 0;
    for (;;) {
        int32_t token = Read_Int(content);
        // A block that runs out before its closing token fails here, even if every row in it was
        // complete.
        if (!content.Ok()) return 0;
        if (token == SURFACE_TOKEN_CLOSE_BRACE) break;
        if (token == SURFACE_TOKEN_NUM_ENTRIES) {
            rows->Count = Limit_Count(Read_Int(content));
        } else if (token == SURFACE_TOKEN_NAME) {
            Surface_Entry surplus;
            Surface_Entry& row = next_row < SURFACE_TABLE_ROWS ? rows->Rows[next_row] : surplus;
            ++next_row;
            if (!Read_Token_Entry(content, row)) return 0;
        }
        if (!content.Ok()) return 0;
    }
    Count = rows->Count;
    std::move(std::begin(rows->Rows), std::end(rows->Rows), Rows);
    cursor = block;
    return 1;
}

// Writes three header lines, the third blank, then eight lines per row: index, colour, name,
// brace, friction, damage, brace, blank. Read_Quality_Text depends on exactly this order. Only
// those five fields are saved, and friction is rounded to four decimals, so 0.123456 becomes
// 0.1235.
int Surface_Table::Save() {
    std::string target = Data_File_Target(Path_Name, Name);
    if (target.empty()) return 0;
    Safe_File_Writer writer(target);
    FILE* file = writer.File();
    if (!file) return 0;
    Format_File(file, "%s\n", "#SurfaceQuality");
    Format_File(file, "%s%d\n\n", "NumEntries=", Count);
    for (int i = 0; i < Count; ++i) {
        const Surface_Entry& e = Rows[i];
        Format_File(file, "%d\n", e.Index);
        Format_File(file, "%s%d,%d,%d\n", "RGB=", e.Colour[0], e.Colour[1], e.Colour[2]);
        Format_File(file, "%s\n{\n", e.Name);
        Format_File(file, "%s%4.4f\n", "Friction=", double(e.Friction));
        Format_File(file, "%s%d\n}\n\n", "Damage=", e.Damage);
    }
    return writer.Commit() ? 1 : 0;
}

int Surface_Table::Load() {
    std::vector<uint8_t> bytes;
    // An unreadable file adds a default row to the table but still answers 0. A file that is read
    // but has the wrong header also answers 0, without adding a row.
    if (!Read_Data_File(Path_Name, Name, bytes)) {
        Add_Default_Entry();
        return 0;
    }
    return Read_Quality_Text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Lines are taken whole: a name of the full 31 characters reads back as it was written.
int Surface_Table::Read_Quality_Text(const char* text, size_t size) {
    std::vector<std::string> lines = Split_Lines(text, size);
    size_t next = 0;
    // Gives null once the lines run out and on every later call, so a row's lines can be fetched
    // first and checked together.
    auto line = [&]() -> const std::string* {
        return next < lines.size() ? &lines[next++] : nullptr;
    };
    const std::string* first = line();
    const std::string* second = line();
    // Both header lines are checked before Count or a row is touched, so a file of another kind
    // leaves the table as it was.
    if (!first || !second || !Starts_With(*first, "#SurfaceQuality") ||
        !Starts_With(*second, "NumEntries="))
        return 0;
    Count = Limit_Count(Integer_At(*second, std::strlen("NumEntries=")));
    line();
    for (int i = 0; i < Count; ++i) {
        Surface_Entry& e = Rows[i];
        const std::string *index = line(), *rgb = line(), *name = line();
        line();
        const std::string *friction = line(), *damage = line();
        // Damage is the last line needed. If it exists, the index, colour, name and friction lines
        // before it exist too, so this one test covers all five pointers. A row cut short ends the
        // reading with its entry unchanged.
        if (!damage) break;
        // The closing brace and the blank line are skipped without a check, so the last row may
        // lack them.
        line();
        line();
        e.Index = Integer_At(*index, 0);
        // In "RGB=10,20,30" the commas are at 6 and 9, so the numbers are read from positions 4, 7
        // and 10. A missing comma makes the component after it 0.
        size_t first_comma = rgb->find(','), second_comma = std::string::npos;
        if (first_comma != std::string::npos) second_comma = rgb->find(',', first_comma + 1);
        Store_Colour(e.Colour, Integer_At(*rgb, std::strlen("RGB=")),
                     first_comma == std::string::npos ? 0 : Integer_At(*rgb, first_comma + 1),
                     second_comma == std::string::npos ? 0 : Integer_At(*rgb, second_comma + 1));
        Copy_Name_Field(e.Name, sizeof e.Name, name->c_str());
        e.Friction = float(Double_At(*friction, std::strlen("Friction=")));
        e.Damage = Integer_At(*damage, std::strlen("Damage="));
    }
    return 1;
}
