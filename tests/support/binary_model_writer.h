// Writes binary model files for tests, from a plain description laid out exactly as the binary
// model reader expects them (nothing in the system writes this form). Every field is written as
// given, so a test can describe a damaged model (a bad index, a link cycle) with both CRCs
// right; the seal functions put the CRCs right again after a test changed bytes by hand.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct Binary_Material {
    float Alpha = 0, Power = 50;
    float Specular[3] = {1, 1, 1};
    float Diffuse[3] = {1, 1, 1};
    int32_t Kind_Flags = 0;
    std::string Name, Texture_File_Name;
};

struct Binary_Polygon {
    int32_t Spare = 0;
    float Plane[4] = {0, 1, 0, 0};
    std::vector<std::array<int32_t, 3>> Corners;  // vertex, normal, texture-coordinate index
    int32_t Material = 1;                         // 1-based
    std::optional<int32_t> Corner_Count;          // written in place of Corners.size()
};

struct Binary_Mesh {
    std::string Name;
    int32_t Flags = 0;
    double Radius = 0;
    double Centre[3] = {0, 0, 0};
    float Half_Extents[3] = {0, 0, 0};
    std::vector<std::array<float, 2>> Texture_Coords;
    std::vector<std::array<float, 3>> Vertices, Normals;
    std::optional<int32_t> Vertex_Count;  // written in place of Vertices.size()
    std::vector<Binary_Polygon> Polygons;
    std::optional<std::vector<int32_t>> Tree;  // the collision tree's integers, when it has one
};

struct Binary_Frame {
    std::string Name;
    int32_t Kind = 0;
    // Four rows of three: not used, up, direction, position.
    double Rows[12] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    int32_t Child = 0, Next = 0;  // 1-based record numbers, 0 for none
    std::optional<Binary_Mesh> Mesh;
};

struct Binary_Model {
    std::vector<Binary_Material> Materials;
    std::vector<Binary_Frame> Frames;
};

std::vector<uint8_t> Write_Binary_Model(const Binary_Model& model);

// Where the writer puts things: the frame count, and the material count (read from the bytes).
constexpr size_t BINARY_FRAME_COUNT_OFFSET = 20;
size_t Binary_Material_Count_Offset(const std::vector<uint8_t>& bytes);

// The frames section's CRC over its size word and data, as they stand.
void Seal_Frames_Section(std::vector<uint8_t>& bytes);
// The file's size word from the bytes there are, then its CRC.
void Seal_File(std::vector<uint8_t>& bytes);

// A little-endian 32-bit value stored at offset.
void Put_Int(std::vector<uint8_t>& bytes, size_t offset, int32_t value);

}  // namespace test_support
