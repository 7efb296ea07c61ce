// The animation script compiler: an animation script's text, read by the one reader of its
// text form, written in the compiled ("ecy") form that the game loads (the ECY side file). The
// form is one checked block {CRC, length} holding:
//
//   the animation list's length, the .x file's name with its last letter "b", the token of the
//   keyword before the initial state, the initial state and animation, the number of source
//   blocks, then per block: the source state, its kind and its number of transitions; per
//   transition: target state, target tag (a text), target kind, event, N and Q (float64), the
//   value (float32), the number of keys, then per key in file order: animation, trigger and
//   start (float32)
//
// Names not in their list compile to -1 (a target then has no tag and kind 0), as the reader of
// the compiled form gives them back; unknown names on the initial line give 0.
#pragma once

#include <cstddef>
#include <string>

#include "util/animation_script_file.h"

class Token_Stream;

// The name under which the game finds a compiled .x animation: the .x name with its last
// character "b" (mech_moves.x: mech_moves.b); empty stays empty.
std::string Compiled_Animation_Name(const std::string& x_file_name);

// Writes the compiled form of script into out; answers the bytes written.
size_t Write_Compiled_Animation_Script(const Animation_Script_Definition& script,
                                       Token_Stream& out);
