// The object definition compiler: an Object_definition_file's text turned into the token stream
// that the game builds units from, its sections in the order of the text, ended by the word 0.
// Hard points refer to their weapons by number: a player object's by the weapon's place in the
// weapon list, any other's by the weapon blob that this export compiles for it. The animation
// script it names is compiled too, and named in the stream by its ECY side file.
//
//   Damage_Hierarchy  133, CRC, length, first; Part as 134, 134, name, two int32; DamageMap as
//                     135, 135, name; any other token alone; 1, 1
//   Detection         136, CRC, length, first, sensor token and float32 per entry, 1
//   Stats             143, CRC, length, first, stat token and its int32, float32 or two int32, 1
//   Geometry_Files    156, CRC, length, float32 radius, mesh name (no closing token)
//   Alternate_Geometry 157, CRC, length, first, 158 and a mesh name or 159 and a float32, 1
//   Animations_Script 160, the script's ECY name
//   Script_File       161, the script name
//   Hard_Point        162, CRC, length, first, N; when the low byte of N is not 0: the initial
//                     weapon and, when it is above 0, that many {hard point, weapon kind, weapon
//                     reference}; then the closing token read
//   Sound_File        163, CRC, length, first, sound token and name per entry, 1
//   Damages           173, int32 hit points
//   Detailled_Map     178, name
//   Targeting_ID:     346, int32
//
// "first" is the token read after the section's keyword (normally 2), written as it is.
#pragma once

#include <cstddef>

class Export_Run;
class Text_File;
class Token_Stream;

// Compiles the text of the definition name into out and answers the bytes written. A player
// weapon that the weapon list does not hold is reported and written as weapon 0.
size_t Compile_Object_Definition(Export_Run& run, Text_File& file, const char* name,
                                 Token_Stream& out);
