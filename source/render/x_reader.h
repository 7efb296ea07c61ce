// The reader of DirectX .x text models ("xof 0302txt" files): materials, nested frames with
// their transformation matrices, and meshes with faces, material lists, normals and texture
// coordinates, turned into a model tree. Templates and data objects it does not use are skipped.
#pragma once

#include <cstddef>

#include "render/model_node.h"
#include "util/x_keywords.h"

// Limits of one mesh.
constexpr int X_MAX_VERTICES = 4096;
constexpr int X_MAX_NORMALS = 4096;
constexpr int X_MAX_TEXTURE_COORDS = 4096;
constexpr int X_MAX_MATERIAL_LIST = 8192;
// Deepest nesting of frames the reader follows.
constexpr int X_MAX_FRAME_DEPTH = MODEL_MAX_FRAME_DEPTH;

// Reads the model tree of file_name from the current data directory; null when the name does
// not end in ".x" (any case), the file is missing ("%s not found."), its header is not
// "xof 0302" with "txt", or its content is damaged (also reported as "%s not found.": nothing
// of it is loaded). The caller owns the tree (Free_Model_Tree).
Model_Node* Read_X_File(const char* file_name);

// The same over a file's bytes held in memory; file_name names it in messages.
Model_Node* Read_X_Text(const char* text, size_t size, const char* file_name);
