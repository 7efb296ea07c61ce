// The weapon definition compiler: a Weapon_Definition_File's text turned into the token stream
// that the game's weapons read, block by block in the order of the text, ended by the word 0.
//
//   Header                109, CRC, length, the token after "Header" (normally 2), entries, 1
//   Geometry_File         110, CRC, length, the mesh name
//   Alternate_Geometry    111, CRC, length, the first token, 112 and a mesh name per "Alg", 1
//   Bullet_Geometry_File  113, the mesh name (no CRC, no length)
//
// CRC and length are the checked-block framing of util/token_stream.h. Mesh names are written
// as the names of their binary models (".m").
#pragma once

#include <cstddef>

class Text_File;
class Token_Stream;

// Compiles the text of the definition name into out and answers the bytes written. Then prints
// to standard output, each under its condition, the lines "NAME no POF. ", "NAME no firing
// Sound.", "NAME no BulletSound." and "NAME no BulletGeometry.".
size_t Compile_Weapon_Definition(Text_File& file, const char* name, Token_Stream& out);
