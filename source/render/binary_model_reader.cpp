#include "render/binary_model_reader.h"

#include <memory>

#include "render/bsp_node.h"
#include "util/crc32.h"

namespace {

// Bytes of the smallest records, to refuse a count that the bytes left cannot hold.
constexpr size_t MATERIAL_RECORD_MINIMUM = 8 * 4 + 4 + 2;
constexpr size_t FRAME_RECORD_MINIMUM = 1 + 4 + 12 * 8 + 4 * 3;
constexpr size_t CORNER_BYTES = 3 * 4;

// A count that is not negative and whose records of record_size bytes fit what is left.
bool Fits(Stream_Cursor& cursor, int32_t count, size_t record_size) {
    if (count < 0 || static_cast<size_t>(count) > cursor.Remaining() / record_size) {
        cursor.Fail();
        return false;
    }
    return true;
}

// A corner index that names an entry of a list of count entries (any index when the list is
// empty: nothing is looked up there) and fits its 16-bit field.
bool Corner_Index_Fits(int32_t index, size_t count) {
    if (index < 0 || index > 0xffff) return false;
    return count == 0 || static_cast<size_t>(index) < count;
}

void Read_Points(Stream_Cursor& cursor, std::vector<Mesh_Point>& points) {
    int32_t count = Read_Int(cursor);
    if (!Fits(cursor, count, 12)) return;
    points.resize(static_cast<size_t>(count));
    for (Mesh_Point& p : points) {
        p.x = Read_Float(cursor);
        p.y = Read_Float(cursor);
        p.z = Read_Float(cursor);
    }
}

// The polygons of a mesh record, from the first corner count on; false when one does not fit.
bool Read_Polygons(Stream_Cursor& cursor, Mesh& mesh, int32_t count,
                   const std::vector<Material*>& materials) {
    int32_t corners = count > 0 ? Read_Int(cursor) : 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!Fits(cursor, corners, CORNER_BYTES)) return false;
        auto* polygon = new Polygon;
        mesh.Append_Polygon(polygon);
        polygon->Spare = Read_Int(cursor);
        polygon->A = Read_Float(cursor);
        polygon->B = Read_Float(cursor);
        polygon->C = Read_Float(cursor);
        polygon->D = Read_Float(cursor);
        polygon->Allocate_Corners(corners);
        for (int32_t k = 0; k < corners; ++k) {
            int32_t vertex = Read_Int(cursor);
            int32_t normal = Read_Int(cursor);
            int32_t texture = Read_Int(cursor);
            if (vertex < 0 || vertex > 0xffff ||
                static_cast<size_t>(vertex) >= mesh.Vertices.size() ||
                !Corner_Index_Fits(normal, mesh.Normals.size()) ||
                !Corner_Index_Fits(texture, mesh.Texture_Coords[0].size()))
                return false;
            polygon->Corners[k] = {static_cast<uint16_t>(vertex), static_cast<uint16_t>(normal),
                                   static_cast<uint16_t>(texture)};
        }
        int32_t number = Read_Int(cursor);
        if (number < 1 || static_cast<size_t>(number) > materials.size()) return false;
        polygon->Surface = materials[static_cast<size_t>(number - 1)];
        polygon->Surface->Add_Ref();
        polygon->Surface->Get_Texture_Handle();
        if (i + 1 < count) corners = Read_Int(cursor);
        if (!cursor.Ok()) return false;
    }
    return cursor.Ok();
}

// A mesh record; null when it does not fit.
Mesh* Read_Mesh(Stream_Cursor& cursor, const std::vector<Material*>& materials) {
    auto* mesh = new Mesh;
    std::unique_ptr<Mesh, void (*)(Mesh*)> guard(mesh, [](Mesh* m) { m->Release(); });
    Copy_Name_Field(mesh->Name, MESH_NAME_SIZE, Read_String(cursor));
    mesh->Mesh_Flags = Read_Uint(cursor);
    mesh->Radius = Read_Double(cursor);
    for (double& value : mesh->Sphere_Centre) value = Read_Double(cursor);
    for (float& value : mesh->Half_Extents) value = Read_Float(cursor);
    int32_t texture_count = Read_Int(cursor);
    if (!Fits(cursor, texture_count, 8)) return nullptr;
    mesh->Texture_Coords[0].resize(static_cast<size_t>(texture_count));
    for (Texture_Coord& t : mesh->Texture_Coords[0]) {
        t.u = Read_Float(cursor);
        t.v = Read_Float(cursor);
    }
    Read_Points(cursor, mesh->Vertices);
    Read_Points(cursor, mesh->Normals);
    int32_t polygon_count = Read_Int(cursor);
    // Each polygon takes at least its value, plane and material number.
    if (!Fits(cursor, polygon_count, 6 * 4)) return nullptr;
    if (!Read_Polygons(cursor, *mesh, polygon_count, materials)) return nullptr;
    if (Read_Int(cursor) == 1) {
        mesh->Collision_Tree = Bsp_Node::Read(cursor, *mesh);
        if (!mesh->Collision_Tree) return nullptr;
    }
    if (!cursor.Ok()) return nullptr;
    return guard.release();
}

// The 0-based node of a 1-based record number (0: none, -1); a negative number names no node.
int32_t Record_Index(int32_t number) {
    if (number < 0) return -2;
    return number - 1;
}

// A section guarded by {CRC, size S}: the CRC covers the S bytes from the size word. Gives the
// S - 4 bytes after the size word as section; false when they do not fit or the CRC differs.
bool Take_Checked_Section(Stream_Cursor& cursor, Stream_Cursor& section) {
    uint32_t crc = Read_Uint(cursor);
    const uint8_t* size_word = cursor.Position;
    int32_t size = Read_Int(cursor);
    if (!cursor.Ok() || size < 4 || static_cast<size_t>(size - 4) > cursor.Remaining() ||
        Compute_CRC32(size_word, static_cast<size_t>(size)) != crc)
        return false;
    section = cursor.Take(static_cast<size_t>(size - 4));
    return true;
}

}  // namespace

bool Read_Binary_Materials(Stream_Cursor& cursor, std::vector<Material*>& list) {
    int32_t count = Read_Int(cursor);
    if (!Fits(cursor, count, MATERIAL_RECORD_MINIMUM)) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* material = new Material;
        list.push_back(material);
        material->Alpha = Read_Float(cursor);
        material->Power = Read_Float(cursor);
        for (float& value : material->Specular) value = Read_Float(cursor);
        for (float& value : material->Diffuse) value = Read_Float(cursor);
        uint32_t kind = Read_Uint(cursor);
        // The not-fogged flag is kept in bit 0 only.
        if (kind & MATERIAL_NOT_FOGGED_ALT)
            kind = (kind & ~MATERIAL_NOT_FOGGED_ALT) | MATERIAL_NOT_FOGGED;
        material->Kind_Flags = kind;
        material->Set_Name(Read_String(cursor));
        material->Set_Texture_File_Name(Read_String(cursor));
        if (!cursor.Ok()) return false;
    }
    return true;
}

Model_Node* Read_Binary_Frames(Stream_Cursor& cursor, const std::vector<Material*>& list) {
    Stream_Cursor frames;
    if (!Take_Checked_Section(cursor, frames)) return nullptr;

    int32_t count = Read_Int(frames);
    if (count < 1 || count > MODEL_MAX_FRAMES || !Fits(frames, count, FRAME_RECORD_MINIMUM))
        return nullptr;
    std::vector<Model_Node*> nodes;
    std::vector<Model_Node_Links> links;
    auto refuse = [&nodes]() -> Model_Node* {
        for (Model_Node* node : nodes) Free_Model_Tree(node);  // not linked yet: one node each
        return nullptr;
    };
    for (int32_t i = 0; i < count; ++i) {
        auto* node = new Model_Node;
        nodes.push_back(node);
        node->Set_Name(Read_String(frames));
        node->Kind = Read_Int(frames);
        double m[12];
        for (double& value : m) value = Read_Double(frames);
        node->Matrix.Set_Frame(Vector_3D(m[9], m[10], m[11]), Vector_3D(m[6], m[7], m[8]),
                               Vector_3D(m[3], m[4], m[5]));
        Model_Node_Links link;
        link.Child = Record_Index(Read_Int(frames));
        link.Next = Record_Index(Read_Int(frames));
        links.push_back(link);
        if (Read_Int(frames) != -1) {
            node->Geometry = Read_Mesh(frames, list);
            if (!node->Geometry) return refuse();
        }
        if (!frames.Ok()) return refuse();
    }
    if (!Link_Model_Nodes(nodes, links)) return refuse();
    return nodes.front();
}

Model_Node* Read_Binary_Model_Bytes(const uint8_t* data, size_t size) {
    Stream_Cursor file(data, size);
    Stream_Cursor body;
    if (!Take_Checked_Section(file, body)) return nullptr;
    const uint8_t* body_start = body.Position;
    const size_t body_size = body.Remaining();
    int32_t offset = Read_Int(body);
    if (!body.Ok() || offset < 4 || static_cast<size_t>(offset) > body_size) return nullptr;

    std::vector<Material*> materials;
    Stream_Cursor material_section(body_start + offset, body_size - static_cast<size_t>(offset));
    Model_Node* root = nullptr;
    if (Read_Binary_Materials(material_section, materials))
        root = Read_Binary_Frames(body, materials);
    for (Material* material : materials) material->Release();
    return root;
}

Model_Node* Read_Binary_Model(const char* file_name) {
    std::vector<uint8_t> bytes;
    if (!Read_Model_File(file_name, bytes)) return nullptr;
    return Read_Binary_Model_Bytes(bytes.data(), bytes.size());
}
