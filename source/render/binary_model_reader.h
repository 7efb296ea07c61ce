// The reader of binary models, the compiled and checksummed twin of .x models: the same tree of
// named frames with meshes and materials, with bounds and polygon planes computed beforehand and
// an optional collision tree per mesh. The whole file and its frames section each carry a CRC-32.
//
// Layout (integers 32-bit little-endian, floats 32-bit, doubles 64-bit, texts NUL-terminated):
//   file:      CRC, size S, then S - 4 body bytes; the CRC covers the S bytes from the size word.
//   body:      material offset M (the materials begin M bytes after this word's first byte),
//              then the frames section: CRC, size T, frame data; the CRC covers the T bytes
//              from the size word.
//   frames:    count F (1..4096), then F frame records: name, kind, 12 doubles (four rows of
//              three: unused, up, direction, position), first child and next sibling (1-based
//              record numbers, 0 for none), mesh marker (-1: no mesh), mesh record.
//   mesh:      name, flags, radius, centre (3 doubles), half extents (3 floats), texture
//              coordinates (count, u v pairs), vertices (count, x y z), normals (count, x y z),
//              polygon count P, the first polygon's corner count (only when P > 0), P polygon
//              records, tree marker (1: a collision tree follows).
//   polygon:   a value kept with it, plane a b c d (4 floats), corners (vertex, normal and
//              texture-coordinate index each), material number (1-based), and except after the
//              last polygon the next polygon's corner count.
//   materials: count, then alpha, power, specular r g b, diffuse r g b (8 floats), kind flags,
//              name, texture file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/material.h"
#include "render/model_node.h"
#include "util/stream_cursor.h"

// Reads the model tree of file_name in the current data directory; null when the file is
// missing ("%s not found.") and, silently, when either CRC differs or the content does not hold
// together (counts, indices, material numbers or links that do not fit). The caller owns the
// tree (Free_Model_Tree).
Model_Node* Read_Binary_Model(const char* file_name);

// The same over a file's bytes held in memory (no message).
Model_Node* Read_Binary_Model_Bytes(const uint8_t* data, size_t size);

// The two sections. Materials are appended to list with one reference each; false when the
// section does not fit its bytes. The frames section gives the root, or null when it holds no
// frame or fails its CRC or its checks; polygons take their materials from list.
bool Read_Binary_Materials(Stream_Cursor& cursor, std::vector<Material*>& list);
Model_Node* Read_Binary_Frames(Stream_Cursor& cursor, const std::vector<Material*>& list);
