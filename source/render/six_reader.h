// The reader of SIX model files, the typed-value text that a mesh exporter writes: materials
// (with optional texture animation), a flat list of frames linked by number, triangle meshes,
// and keyframe animation of frames (transform keys) or of vertices (morph keys), read into a
// model tree with its key sets and key controllers.
//
// Layout, each item one read of the typed values (six_values.h):
//   header:    version (3, 4 or 5), material count, frame count (three 4-byte integers);
//              version 5 adds 4 bytes of flags, whose bit 2 makes the key sets morph keys.
//   material:  40 bytes: name (bytes 0-11), diffuse r g b, a float that is both the power and
//              the specular red, specular g b, 4 bytes not used; the texture file name (a
//              string); 4 bytes of kind flags; from version 4 the texture key count K and K
//              texture key sets (flags, start and end time, 2-byte key count N, then N keys of
//              a time and four values).
//   frame:     the name (a string), then 80 bytes: 2 not used, next sibling and first child
//              (2-byte frame numbers, -1 for none), four rows of four floats (the first three
//              of each are the matrix row), 2-byte counts of vertices, normals, texture
//              coordinates, triangles and key sets. With vertices a mesh follows: the vertices
//              (x y z), normals (x y z), texture coordinates (u v), triangles (2-byte material
//              number and three 2-byte vertex numbers), then the key sets: transform sets (start
//              and end time, 2-byte rotation, scale and position key counts, then the keys: time
//              and quaternion, time and scale, time and position) or morph sets (start and end
//              time, 2-byte key count, then per key a time, a 4-byte vertex count and the
//              vertices).
#pragma once

#include <cstddef>

#include "render/model_node.h"

// Reads the model tree of file_name in the current data directory. Null when the file is
// missing ("%s not found."), when its version is not 3 to 5 ("%s must be re-exported\nusing
// K37export version 5.0", caption "SIX File Error"), silently when it does not even hold a
// header, and when its content does not hold together (counts, numbers and links that do not
// fit; "%s not found.": nothing of it is loaded). The caller owns the tree (Free_Six_Tree).
Model_Node* Read_Six_File(const char* file_name);

// The same over a file's bytes held in memory; file_name names it in messages.
Model_Node* Read_Six_Text(const char* text, size_t size, const char* file_name);

// Frees a tree of this reader, as Free_Model_Tree does.
void Free_Six_Tree(Model_Node* node);

// The most triangles a mesh may have: each corner has a texture-coordinate number of its own.
constexpr int SIX_MAX_TRIANGLES = 0x10000 / 3;
