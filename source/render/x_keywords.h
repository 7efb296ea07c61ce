// The keyword table of the DirectX .x readers (models and animations). Unlike every other
// table, "{" is token 0 here, which is also what the tokenizer answers at the end of a file.
#pragma once

#include "util/keyword_table.h"

// The tokens of the table; X_Keywords is written with these names.
enum X_Token : Keyword_Token {
    X_TOKEN_OPEN = 0,
    X_TOKEN_CLOSE = 1,
    X_TOKEN_HEADER = 2,
    X_TOKEN_TEMPLATE = 3,
    X_TOKEN_FRAME = 4,
    X_TOKEN_MESH = 5,
    X_TOKEN_MESH_MATERIAL_LIST = 6,
    X_TOKEN_MATERIAL = 7,
    X_TOKEN_TEXTURE_FILENAME = 8,
    X_TOKEN_MESH_NORMALS = 9,
    X_TOKEN_MESH_TEXTURE_COORDS = 10,
    X_TOKEN_FRAME_TRANSFORM_MATRIX = 11,
    X_TOKEN_ANIMATION_SET = 12,
    X_TOKEN_ANIMATION = 13,
    X_TOKEN_ANIMATION_KEY = 14,
    X_TOKEN_TRANSITION_KEY_FRAMES = 15,
};

extern const Keyword X_Keywords[17];  // 16 entries and the end
