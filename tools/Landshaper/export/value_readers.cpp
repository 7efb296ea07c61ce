/*
 * Reads values from a definition at its current read position and appends their binary form to the
 * stream. Single numbers pass a scan format to a shared helper, while texts go through a word or
 * keyword reader and then through Write_Text. Read_Entries drives such readers from a table,
 * matching each keyword to the function for its value.
 */
#include "Landshaper/export/value_readers.h"

#include <cstdint>

#include "util/keyword_table.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

size_t Write_Text(const std::string& text, Token_Stream& out) {
    // A NUL inside a value ends it, as it ends every text of the stream.
    size_t before = out.Size();
    out.Write_String(text.c_str());
    return out.Size() - before;
}

size_t Scan_Float(Text_File& file, const char* format, Token_Stream& out) {
    // Set first, because a failed scan leaves the variable as it was.
    float value = 0;
    file.Scan(format, &value);
    out.Write_Float(value);
    return 4;
}

size_t Scan_Int(Text_File& file, const char* format, Token_Stream& out) {
    int value = 0;
    file.Scan(format, &value);
    out.Write_Int(value);
    return 4;
}

size_t Scan_Hex(Text_File& file, const char* format, Token_Stream& out) {
    unsigned value = 0;
    file.Scan(format, &value);
    // The cast keeps the bit pattern: FFFFFFFF is written as -1.
    out.Write_Int(static_cast<int32_t>(value));
    return 4;
}

}  // namespace

std::string Read_Word(Text_File& file) {
    const char* word = Skip_Text_Space(file.Read_Position(), file.End_Position());
    const char* p = Find_Text_Space(word, file.End_Position());
    // The position stops at the space after the word, not beyond it. At the end of the text both
    // pointers meet and the word is empty.
    file.Set_Read_Position(p);
    return std::string(word, p);
}

std::string Read_Unquoted_Word(Text_File& file) {
    std::string word = Read_Word(file);
    if (!word.empty() && word.front() == '"') {
        word.erase(0, 1);
        // The second emptiness test covers a lone quote. A word with a quote only at its end keeps
        // it.
        if (!word.empty() && word.back() == '"') word.pop_back();
    }
    return word;
}

size_t Read_Word_Value(Text_File& file, Token_Stream& out) {
    return Write_Text(Read_Unquoted_Word(file), out);
}

size_t Read_Keyword_Value(Text_File& file, Token_Stream& out) {
    return Write_Text(Keyword_Table::Read_Value(file), out);
}

size_t Read_Float(Text_File& file, Token_Stream& out) { return Scan_Float(file, "%f", out); }
size_t Read_Float_After_Equals(Text_File& file, Token_Stream& out) {
    return Scan_Float(file, " = %f", out);
}
size_t Read_Int(Text_File& file, Token_Stream& out) { return Scan_Int(file, "%i", out); }
size_t Read_Int_After_Equals(Text_File& file, Token_Stream& out) {
    return Scan_Int(file, " = %i", out);
}
size_t Read_Float_Triple(Text_File& file, Token_Stream& out) {
    float values[3] = {};
    // "1,2" gives 1, 2 and 0: the scan stops and the zero set before remains.
    file.Scan("%f,%f,%f", &values[0], &values[1], &values[2]);
    for (float value : values) out.Write_Float(value);
    return sizeof values;
}

size_t Read_Colour_Value(Text_File& file, Token_Stream& out) {
    std::string text = Keyword_Table::Read_Value(file);
    int colour[3] = {};
    // The value is cut out first and scanned as a text of its own, so a quoted colour works and
    // the scan cannot run on into the file.
    Text_File value(text.data(), text.size());
    value.Scan("%i,%i,%i\n", &colour[0], &colour[1], &colour[2]);
    for (int channel : colour) out.Write_Int(channel);
    return sizeof colour;
}

size_t Read_Hex(Text_File& file, Token_Stream& out) { return Scan_Hex(file, "%x", out); }
size_t Read_Hex_After_Equals(Text_File& file, Token_Stream& out) {
    return Scan_Hex(file, " = %x", out);
}

std::string Binary_Model_Name(const std::string& mesh_name) {
    if (mesh_name.empty()) return mesh_name;
    size_t file_start = mesh_name.find_last_of("\\/");
    file_start = file_start == std::string::npos ? 0 : file_start + 1;
    size_t dot = mesh_name.rfind('.');
    // A dot before the last separator belongs to a directory: "v1.2/tank" becomes "v1.2/tank.m",
    // while "tank.x" becomes "tank.m".
    if (dot == std::string::npos || dot < file_start) return mesh_name + ".m";
    return mesh_name.substr(0, dot) + ".m";
}

size_t Read_Mesh_Name(Text_File& file, Token_Stream& out) {
    return Write_Text(Binary_Model_Name(Keyword_Table::Read_Value(file)), out);
}

std::string Replace_Ending(const std::string& text, size_t count, const char* ending) {
    // The test keeps the unsigned subtraction from wrapping round when the text is shorter.
    size_t keep = text.size() > count ? text.size() - count : 0;
    return text.substr(0, keep) + ending;
}

size_t Read_Entries(const Keyword_Table& keywords, Text_File& file, Token_Stream& out,
                    std::span<const Entry_Reader> readers) {
    size_t start = out.Size();
    for (Keyword_Token token;
         (token = keywords.Next_Token(file)) != 0 && token != TOKEN_CLOSE_BLOCK;) {
        for (const Entry_Reader& reader : readers) {
            // The first reader listed for a token wins; a later duplicate is not reached.
            if (reader.Token != token) continue;
            out.Write_Int(token);
            if (reader.Read) reader.Read(file, out);
            break;
        }
    }
    return out.Size() - start;
}
