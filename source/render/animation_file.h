// Animation files: the DirectX text form (.x animation sets) and the checksummed binary form
// (names ending in "xb"), each read into one list of tracks per animation set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "render/animation_track.h"
#include "util/x_keywords.h"

// One node of a set's track list: one reference to its track.
struct Track_Node {
    Animation_Track* Track = nullptr;
    Track_Node* Next = nullptr;
};

// Reads file_name from the current data directory, in the binary form when its last two
// characters are "xb" (any case), else as .x text. Appends one track list per set to lists
// (a set without animations gives a null list) and answers the number of sets; 0, lists
// untouched, when the file cannot be opened or fails a check.
int Read_Animations(const char* file_name, std::vector<Track_Node*>& lists);
// The same over a file's bytes in memory.
int Read_Animation_Text(const char* text, size_t size, std::vector<Track_Node*>& lists);
int Read_Animation_Binary(const uint8_t* data, size_t size, std::vector<Track_Node*>& lists);

// Releases each node's track and frees the nodes.
void Release_List(Track_Node* first);

// Binary form: key block types and the markers between animations and blocks, those of the .x
// text it is compiled from. Matrix keys are read and passed over, as in the text form.
constexpr int32_t ANIMATION_KEY_ROTATION = X_KEY_ROTATION;
constexpr int32_t ANIMATION_KEY_SCALE = X_KEY_SCALE;
constexpr int32_t ANIMATION_KEY_POSITION = X_KEY_POSITION;
constexpr int32_t ANIMATION_KEY_MATRIX = X_KEY_MATRIX;
constexpr int32_t ANIMATION_MARK_ANIMATION = X_TOKEN_ANIMATION;
constexpr int32_t ANIMATION_MARK_KEY_BLOCK = X_TOKEN_ANIMATION_KEY;
