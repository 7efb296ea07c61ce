// The content of an animation script file, as either of its two forms gives it: the text that
// designers write and the compiled "ecy" form that the binary world exporter writes. Each form
// has one reader here; both fill the same record, so a script compiled from its text reads
// back equal to the text. Animation_Script (game objects) builds its state machine from this
// record, and the exporter writes the compiled form from the record the text reader fills.
//
// The text form is read by words. Its sections, in order (the keywords are those of
// Animation_Script_Keywords; the reader counts keywords and does not check which it meets):
//
//   State_Section { NAME, KIND, TAG ... }
//   Animation_Section FILE.x
//   {
//       Animation_Section { NAME ... }
//       Control_Section { NAME ... }
//       Initial_State { STATE, ANIMATION, 0, 0, 0 }
//       SOURCE { TARGET, EVENT, N, Q, VALUE { ANIMATION, TRIGGER, START ... } ... } ...
//   }
//
// The compiled form is one checked block {CRC-32, length} whose body holds the list length,
// the animation file name, the keyword token, the initial state and animation, then the
// source blocks with their transitions and keys (little-endian, strings unpadded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/text_file.h"

// The table sizes of the text form, and the limit of both forms' transitions.
constexpr int ANIMATION_SCRIPT_MAX_STATES = 256;
constexpr int ANIMATION_SCRIPT_MAX_ANIMATIONS = 128;
constexpr int ANIMATION_SCRIPT_MAX_CONTROLS = 64;
constexpr int ANIMATION_SCRIPT_MAX_TRANSITIONS = 4095;
// The longest state, animation and control name and state tag the text form stores (longer
// ones are cut), and the longest texts the compiled form may carry.
constexpr size_t ANIMATION_SCRIPT_NAME_MAX = 63;
constexpr size_t ANIMATION_SCRIPT_TAG_MAX = 7;
constexpr size_t ANIMATION_SCRIPT_FILE_NAME_MAX = 127;
constexpr size_t ANIMATION_SCRIPT_COMPILED_TAG_MAX = 31;

// One key line: an animation, the cycle position (0..1) at which a busy state may end, and the
// position at which a switched-to animation starts.
struct Animation_Script_Key {
    int32_t Animation = -1;  // index in the animation list; -1 for a name not in it
    float Trigger = 0;
    float Start = 0;
    bool operator==(const Animation_Script_Key&) const = default;
};

struct Animation_Script_Transition {
    int32_t Target = -1;      // index in the state list; -1 for a name not in it
    std::string Target_Tag;   // empty for none
    int32_t Target_Kind = 0;  // 0..3
    int32_t Event = -1;       // index in the control list; -1 for a name not in it
    int32_t N = 0;
    int32_t Q = 0;
    float Value = 0;
    std::vector<Animation_Script_Key> Keys;  // in file order
    bool operator==(const Animation_Script_Transition&) const = default;
};

struct Animation_Script_Source_Block {
    int32_t Source = 0;       // index in the state list
    int32_t Source_Kind = 0;  // 0..3
    std::vector<Animation_Script_Transition> Transitions;
    bool operator==(const Animation_Script_Source_Block&) const = default;
};

struct Animation_Script_Definition {
    int32_t Animation_List_Count = 0;  // the length of the text's animation list
    std::string Animation_File;        // the .x file of the animation sets
    int32_t Initial_Keyword = 0;       // the token of the keyword before the initial state
    int32_t Initial_State = 0;
    int32_t Initial_Animation = 0;
    std::vector<Animation_Script_Source_Block> Blocks;  // in file order

    int Transition_Count() const;
    bool operator==(const Animation_Script_Definition&) const = default;
};

// Reads the text form to its end. What a list, block or key list holds when the file ends is
// kept; a source-state word that names no state ends the transitions.
void Read_Animation_Script_Text(Text_File& file, Animation_Script_Definition& out);
// Reads the compiled form. False (out untouched) when the CRC-32 or the length differs from the
// bytes, or a text is longer than its field; a body cut short keeps the transitions read
// whole before the cut.
bool Read_Animation_Script_Compiled(const uint8_t* data, size_t size,
                                    Animation_Script_Definition& out);
// True when the name ends in "ecy" in any letter case: the compiled form.
bool Is_Compiled_Animation_Script_Name(const char* file_name);
// Reads file_name from the current data directory in the form its name says. False when it
// cannot be opened or the compiled form is refused.
bool Read_Animation_Script_File(const char* file_name, Animation_Script_Definition& out);
