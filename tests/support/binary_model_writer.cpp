/*
 * Builds a binary model file as bytes in memory. Write_Binary_Model fills one buffer with the
 * frames and their meshes and another with the materials, then joins them behind a 20-byte header
 * whose CRC words start as zero. The two seal functions fill those in, the frames section first,
 * because the file's CRC also covers the frames CRC. After bytes in the frames section are changed
 * by hand, the same order is needed.
 */
#include "support/binary_model_writer.h"

#include <cstring>

#include "util/crc32.h"

namespace test_support {

namespace {

struct Writer {
    std::vector<uint8_t> Bytes;

    // Low byte first on any host: 0x01020304 is stored as 04 03 02 01.
    void Int(int32_t value) {
        for (int i = 0; i < 4; ++i)
            Bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
    // Copies the value's memory as it stands, so unlike Int it follows the host's byte order.
    template <class T>
    void Raw(T value) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        Bytes.insert(Bytes.end(), raw, raw + sizeof(T));
    }
    void Float(float value) { Raw(value); }
    void Double(double value) { Raw(value); }
    void Text(const std::string& text) {
        Bytes.insert(Bytes.end(), text.begin(), text.end());
        Bytes.push_back(0);
    }
};

void Write_Mesh(Writer& w, const Binary_Mesh& mesh) {
    w.Text(mesh.Name);
    w.Int(mesh.Flags);
    w.Double(mesh.Radius);
    for (double value : mesh.Centre) w.Double(value);
    for (float value : mesh.Half_Extents) w.Float(value);
    w.Int(static_cast<int32_t>(mesh.Texture_Coords.size()));
    for (const auto& t : mesh.Texture_Coords)
        for (float value : t) w.Float(value);
    // An override changes only this number; the vertices after it are still written in full, so
    // count and data can disagree.
    w.Int(mesh.Vertex_Count.value_or(static_cast<int32_t>(mesh.Vertices.size())));
    for (const auto& v : mesh.Vertices)
        for (float value : v) w.Float(value);
    w.Int(static_cast<int32_t>(mesh.Normals.size()));
    for (const auto& n : mesh.Normals)
        for (float value : n) w.Float(value);
    w.Int(static_cast<int32_t>(mesh.Polygons.size()));
    for (size_t i = 0; i < mesh.Polygons.size(); ++i) {
        const Binary_Polygon& p = mesh.Polygons[i];
        // The corner count stands before each polygon's record, the first after the count.
        w.Int(p.Corner_Count.value_or(static_cast<int32_t>(p.Corners.size())));
        w.Int(p.Spare);
        for (float value : p.Plane) w.Float(value);
        for (const auto& corner : p.Corners)
            for (int32_t index : corner) w.Int(index);
        w.Int(p.Material);
    }
    if (mesh.Tree) {
        // No length goes before the tree's integers, only this flag.
        w.Int(1);
        for (int32_t value : *mesh.Tree) w.Int(value);
    } else {
        w.Int(0);
    }
}

uint32_t Load(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(bytes[offset + i]) << (8 * i);
    return value;
}

}  // namespace

void Put_Int(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

std::vector<uint8_t> Write_Binary_Model(const Binary_Model& model) {
    // Kept apart from the file because its length goes into the header ahead of its data.
    Writer frames;
    frames.Int(static_cast<int32_t>(model.Frames.size()));
    for (const Binary_Frame& frame : model.Frames) {
        frames.Text(frame.Name);
        frames.Int(frame.Kind);
        for (double value : frame.Rows) frames.Double(value);
        frames.Int(frame.Child);
        frames.Int(frame.Next);
        if (frame.Mesh) {
            // 0 announces a mesh right after it, -1 a frame without one.
            frames.Int(0);
            Write_Mesh(frames, *frame.Mesh);
        } else {
            frames.Int(-1);
        }
    }
    Writer materials;
    materials.Int(static_cast<int32_t>(model.Materials.size()));
    for (const Binary_Material& m : model.Materials) {
        materials.Float(m.Alpha);
        materials.Float(m.Power);
        for (float value : m.Specular) materials.Float(value);
        for (float value : m.Diffuse) materials.Float(value);
        materials.Int(m.Kind_Flags);
        materials.Text(m.Name);
        materials.Text(m.Texture_File_Name);
    }

    Writer file;
    file.Int(0);  // CRC, sealed below
    file.Int(0);  // size
    // The materials follow the frames section: its CRC and size words and its data.
    file.Int(static_cast<int32_t>(4 + 8 + frames.Bytes.size()));
    file.Int(0);  // frames CRC
    // The size word counts itself: with no frames the data is just the 4-byte count, so this is 8.
    file.Int(static_cast<int32_t>(4 + frames.Bytes.size()));
    file.Bytes.insert(file.Bytes.end(), frames.Bytes.begin(), frames.Bytes.end());
    file.Bytes.insert(file.Bytes.end(), materials.Bytes.begin(), materials.Bytes.end());
    Seal_Frames_Section(file.Bytes);
    Seal_File(file.Bytes);
    return file.Bytes;
}

// The word at byte 8 is a distance from its own position: with no frames it holds 16, so the
// material count is at 24.
size_t Binary_Material_Count_Offset(const std::vector<uint8_t>& bytes) {
    return 8 + Load(bytes, 8);
}

void Seal_Frames_Section(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 20) return;
    size_t size = Load(bytes, 16);
    // A size word changed by a test may reach past the end; the CRC then covers just the bytes
    // there are.
    if (16 + size > bytes.size()) size = bytes.size() - 16;
    Put_Int(bytes, 12, static_cast<int32_t>(Compute_CRC32(bytes.data() + 16, size)));
}

void Seal_File(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 8) return;
    // The size leaves out the CRC word and must be stored first, since the CRC covers it.
    Put_Int(bytes, 4, static_cast<int32_t>(bytes.size() - 4));
    Put_Int(bytes, 0, static_cast<int32_t>(Compute_CRC32(bytes.data() + 4, bytes.size() - 4)));
}

}  // namespace test_support
