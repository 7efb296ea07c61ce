// The value readers of the exporter's compilers: each reads one value of a text definition with
// the conversion the compiled form calls for and appends it to the compiled stream, answering
// the bytes written. A value that cannot be read is written as 0 (or an empty text), so that the
// same text always compiles to the same bytes.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "util/keyword_table.h"

class Text_File;
class Token_Stream;

// The next white-space-delimited word ("%s"); empty at the end of the text.
std::string Read_Word(Text_File& file);
// Read_Word without its quotes: a word that begins with a double quote loses it, and then a
// double quote at its end too.
std::string Read_Unquoted_Word(Text_File& file);

// Read_Unquoted_Word, written as a text and its NUL.
size_t Read_Word_Value(Text_File& file, Token_Stream& out);
// Keyword_Table::Read_Value (a quoted text or a word), written as a text and its NUL.
size_t Read_Keyword_Value(Text_File& file, Token_Stream& out);
// "%f" and " = %f", written as a float32.
size_t Read_Float(Text_File& file, Token_Stream& out);
size_t Read_Float_After_Equals(Text_File& file, Token_Stream& out);
// "%i" and " = %i", written as an int32.
size_t Read_Int(Text_File& file, Token_Stream& out);
size_t Read_Int_After_Equals(Text_File& file, Token_Stream& out);
// "%f,%f,%f" (a point or three angles), written as three float32.
size_t Read_Float_Triple(Text_File& file, Token_Stream& out);
// A colour "R,G,B" read with Keyword_Table::Read_Value, written as three int32.
size_t Read_Colour_Value(Text_File& file, Token_Stream& out);
// "%x" and " = %x", written as an int32.
size_t Read_Hex(Text_File& file, Token_Stream& out);
size_t Read_Hex_After_Equals(Text_File& file, Token_Stream& out);

// The name of the binary model that the game loads for a mesh file: everything from the last
// "." of the file's own name on becomes ".m"; a name without an extension gets ".m" appended.
// An empty name stays empty.
std::string Binary_Model_Name(const std::string& mesh_name);
// A mesh name read with Keyword_Table::Read_Value, written as its binary model name.
size_t Read_Mesh_Name(Text_File& file, Token_Stream& out);

// The text with its last count characters replaced by ending (the whole text when it is
// shorter): the names of the .ann and of the side files.
std::string Replace_Ending(const std::string& text, size_t count, const char* ending);

// One entry of a section read by table: its token is written, then its value by Read (null for
// an entry that is its token alone).
struct Entry_Reader {
    Keyword_Token Token;
    size_t (*Read)(Text_File& file, Token_Stream& out);
};

// Reads the entries of a section with keywords up to its "}" or the end of the text: a token
// the readers list is written with its value, any other is passed over. The closing token is not
// written. Answers the bytes written.
size_t Read_Entries(const Keyword_Table& keywords, Text_File& file, Token_Stream& out,
                    std::span<const Entry_Reader> readers);
