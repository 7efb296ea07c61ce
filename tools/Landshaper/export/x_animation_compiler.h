// The .x animation compiler: the animation sets of a DirectX .x text file turned into the binary
// animation form that the game loads (the B side file). Templates, frames, meshes and the data
// objects the form does not carry (animation options, ticks per second) are passed over. The
// form is one checked block {CRC, length} holding the set count and the sets:
//
//   set        the first keyword after the set's "{" (normally 13, "Animation"), then per
//              Animation block its frame name, its key groups, the word 1 and the next keyword
//              (13 when another Animation follows, 1 at the end of the set); so a set ends 1, 1
//   key group  14, the key type, the key count, then per key its time (int32) and its values
//              (float32): 4 for rotations (type 0), 3 for scales (1) and positions (2), 16 for
//              matrices (4); a group of another type is 14 and the type alone
#pragma once

#include <cstddef>

class Text_File;
class Token_Stream;

// Compiles the .x text in file (its 16 header bytes included) into out; answers the bytes
// written, 0 when its format field does not say "txt". The end of the file closes the
// animation and the set it cuts short.
size_t Compile_X_Animation(Text_File& file, Token_Stream& out);
