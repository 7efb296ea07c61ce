// The reader of DirectX .x text models ("xof 0302txt" files): materials, nested frames with
// their transformation matrices, and meshes with faces, material lists, normals and texture
// coordinates, turned into a model tree. Templates and data objects it does not use are skipped.
#pragma once

#include <cstddef>

#include "render/model_node.h"
#include "util/keyword_table.h"
#include "util/text_file.h"

// Tokens of the .x keyword table; "{" is 0 there, so the reader never takes 0 as the end.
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

// The one keyword table over X_Keywords, shared with the .x animation reader.
const Keyword_Table& X_Keyword_Table();

// What Next_X_Token answers at the end of the file (the table itself uses 0 for "{").
constexpr Keyword_Token X_TOKEN_END = -1;

// The next keyword of the .x table in file, with the end of the file told apart from "{".
Keyword_Token Next_X_Token(Text_File& file);

// The first 16 bytes are "xof 0302" and a format field holding "txt" (both ignoring case).
bool Is_X_Text_Header(const char* text, size_t size);

// Limits of one mesh.
constexpr int X_MAX_VERTICES = 4096;
constexpr int X_MAX_NORMALS = 4096;
constexpr int X_MAX_TEXTURE_COORDS = 4096;
constexpr int X_MAX_MATERIAL_LIST = 8192;
// Deepest nesting of frames the reader follows.
constexpr int X_MAX_FRAME_DEPTH = 256;

// Reads the model tree of file_name from the current data directory; null when the name does
// not end in ".x" (any case), the file is missing ("%s not found."), its header is not
// "xof 0302" with "txt", or its content is damaged (also reported as "%s not found.": nothing
// of it is loaded). The caller owns the tree (Free_Model_Tree).
Model_Node* Read_X_File(const char* file_name);

// The same over a file's bytes held in memory; file_name names it in messages.
Model_Node* Read_X_Text(const char* text, size_t size, const char* file_name);
