// The world file's records that the world compiler hands to compilers of their own, each
// reading with its own keyword table, and the reference by which compiled records name an
// object definition. Each compiler starts after its keyword (which the caller writes), reads to
// the record's "}" (the end of the text closes it as well) and answers the bytes it wrote.
//
//   path            the entries, 1 (no CRC, no length; the "{" is not written):
//                   204 name; 205 anchor and 206 control point as three float32; 207 marker
//                   mesh name; 208 alone; 209 and a Bezier record
//   Bezier          204 name and 206 control points as three float32, then 1
//   surfaces        CRC, length, first, 211 count; per surface 214 and its fields up to 1, 1
//   fountain system first, 299 and 300 int32, 306 and a token, 301 and a loadable, 302 and a
//                   fountain, 1
//   loadable        first, 60 and the definition's reference, 63 and its object type; 161
//                   script name; 1
//   fountain        first, its entries (names, three float32 for position and rotation, tokens
//                   for team and switches, int32 counts, float32 magic values), 1
//
// "first" is the token read after the record's keyword (normally 2), written as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/keyword_table.h"

class Export_Run;
class Text_File;
class Token_Stream;

size_t Compile_Path(Text_File& file, Token_Stream& out);
size_t Compile_Bezier(Text_File& file, Token_Stream& out);
size_t Compile_Surfaces(Text_File& file, Token_Stream& out);
size_t Compile_Fountain_System(Export_Run& run, Text_File& file, Token_Stream& out);
size_t Compile_Loadable(Export_Run& run, Text_File& file, Token_Stream& out);
size_t Compile_Fountain(Text_File& file, Token_Stream& out);

// The place (Id - 1) in the .ann's object list of the definition, compiled first if this export
// has not done so. The object type decides Export_Player_Object before that compile.
int32_t Object_Definition_Reference(Export_Run& run, const std::string& definition,
                                    Keyword_Token object_type);
