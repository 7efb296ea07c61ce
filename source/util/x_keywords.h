// The keyword table of DirectX .x text files, read by the model and animation readers and by
// the exporter's .x animation compiler. Unlike every other table, "{" is token 0 here, which is
// also what the tokenizer answers at the end of a file; Next_X_Token tells the two apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/keyword_table.h"
#include "util/text_file.h"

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

// The one keyword table over X_Keywords.
const Keyword_Table& X_Keyword_Table();

// What Next_X_Token answers at the end of the file (the table itself uses 0 for "{").
constexpr Keyword_Token X_TOKEN_END = -1;

// The next keyword of the .x table in file, with the end of the file told apart from "{".
Keyword_Token Next_X_Token(Text_File& file);

// The 16 bytes of a .x header are the signature ("xof 0302") and the format field, which holds
// "txt" for the text format; both are compared ignoring case.
constexpr size_t X_HEADER_SIZE = 16;
// The signature is "xof 0302" and the format field holds "txt".
bool Is_X_Text_Header(const char* text, size_t size);
// The format field alone holds "txt" (the signature is not looked at).
bool Is_X_Text_Format(const char* text, size_t size);

// The key types of an "AnimationKey" block, and the values of one key of each after its time.
constexpr int32_t X_KEY_ROTATION = 0;  // a quaternion w, x, y, z
constexpr int32_t X_KEY_SCALE = 1;     // x, y, z
constexpr int32_t X_KEY_POSITION = 2;  // x, y, z
constexpr int32_t X_KEY_MATRIX = 4;    // a 4 by 4 matrix, row by row
// The values of one key of the type, 0 for a type that is none of these.
int X_Key_Value_Count(int32_t type);
