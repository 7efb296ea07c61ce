/*
 * Turns typed-value text into a linked model tree, taking the items in strict file order: header,
 * flags, materials, frames. The reads go through one shared decoder, so an item must be consumed
 * even when its value is not wanted, or the next one is misread. Materials come before frames
 * because triangles name them by number; sibling and child numbers may point at later frames, so
 * linking waits for the last one, and polygon planes follow. Until linking succeeds the reader
 * owns the nodes, and its destructor frees them. Content that does not fit is thrown as
 * Six_Damaged and becomes a null result in Read_Six_Text.
 */
#include "render/six_reader.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "render/key_controller.h"
#include "render/key_set.h"
#include "render/material.h"
#include "render/six_values.h"

namespace {

// Names longer than the material's fields keep their last characters.
constexpr size_t SIX_NAME_KEPT = MATERIAL_NAME_SIZE - 1;

// Set flags of the frames' and meshes' key sets: they loop.
constexpr int32_t SIX_SET_FLAGS = KEY_LOOP;

constexpr uint32_t SIX_MORPH_KEYS = 0x4;  // header flag

// A file that does not hold together; caught at the reader's boundary.
struct Six_Damaged {};

// The cast restores the sign: 0xFFFF reads as -1, the value that means no frame in the links.
int Read_Int16(Stream_Cursor& cursor) { return static_cast<int16_t>(Read_Uint16(cursor)); }

// A 2-byte count, which may not be negative.
int Read_Count(Stream_Cursor& cursor) {
    int count = Read_Int16(cursor);
    // Refused while still an int: widened to size_t, a negative count would become an enormous
    // size.
    if (count < 0) throw Six_Damaged{};
    return count;
}

std::string Kept_Name(std::string name) {
    if (name.size() > SIX_NAME_KEPT) name.erase(0, name.size() - SIX_NAME_KEPT);
    return name;
}

// The float fields of the records, in file order.
constexpr float Mesh_Point::*Point_Fields[] = {&Mesh_Point::x, &Mesh_Point::y, &Mesh_Point::z};
constexpr float Texture_Coord::*Coord_Fields[] = {&Texture_Coord::u, &Texture_Coord::v};
// Read_Records takes the record size from the table's length: five entries make 20 bytes a key, so
// an added or moved entry changes how the text is read.
constexpr float Texture_Key::*Texture_Key_Fields[] = {
    &Texture_Key::Time, &Texture_Key::C1, &Texture_Key::C2, &Texture_Key::C3, &Texture_Key::C4};
constexpr float Rotation_Key::*Rotation_Key_Fields[] = {
    &Rotation_Key::Time, &Rotation_Key::X, &Rotation_Key::Y, &Rotation_Key::Z, &Rotation_Key::W};
constexpr float Vector_Key::*Vector_Key_Fields[] = {&Vector_Key::Time, &Vector_Key::X,
                                                    &Vector_Key::Y, &Vector_Key::Z};

// Drops one reference instead of deleting, so an object still referenced elsewhere survives, and
// an exception on the way still gives up the reader's own reference.
struct Reference_Deleter {
    void operator()(Ref_Object* object) const { object->Release(); }
};
template <class T>
using Held = std::unique_ptr<T, Reference_Deleter>;

// Serves one text only: Read appends to the lists and resets nothing.
class Six_Reader {
public:
    Six_Reader(const char* text, size_t size, const char* file_name)
        : Values(text, size), File_Name(file_name) {}
    // After a successful read Nodes is already empty and only the reader's material references go;
    // polygons hold their own. After damage the nodes read so far are freed here.
    ~Six_Reader() {
        for (Material* material : Materials) material->Release();
        for (Model_Node* node : Nodes) Free_Model_Tree(node);
    }

    // The tree (ownership passes), or null without a message when the text holds no header.
    Model_Node* Read();

private:
    Stream_Cursor Read_Six_Values(size_t count);
    template <class Record, size_t N>
    void Read_Records(std::vector<Record>& records, int count, float Record::*const (&fields)[N]);
    int32_t Read_Integer();
    bool Read_Six_Header();
    void Read_Six_Material();
    Texture_Key_Set* Read_Texture_Key_Set();
    void Read_Texture_Keys(Material& material);
    void Read_Six_Frame();
    void Read_Six_Triangle(Mesh& mesh, int triangle, const Stream_Cursor& record);
    Key_Set* Read_Transform_Keys();
    Key_Set* Read_Morph_Keys();
    void Read_Key_Sets(Mesh& mesh, int count);

    Six_Decoder Values;
    const char* File_Name;
    // Decides the layout: texture keys are read from version 4, header flags in version 5.
    int32_t Version = 0;
    int32_t Material_Count = 0;
    int32_t Frame_Count = 0;
    // Stays 0 for versions 3 and 4, whose key sets are therefore transform sets.
    uint32_t Header_Flags = 0;
    std::vector<Material*> Materials;  // the reader's references
    std::vector<Model_Node*> Nodes;    // unlinked until every frame is read
    // Entry i belongs to Nodes[i]; both grow by one per frame.
    std::vector<Model_Node_Links> Links;

public:
    // Tells a null result that needs the re-export message from the silent one of a missing
    // header.
    bool Version_Refused = false;
};

// Throws on a failed read, so callers take fields from the cursor without checking. Strings ask
// for 1 byte and use whatever Remaining reports.
Stream_Cursor Six_Reader::Read_Six_Values(size_t count) {
    Stream_Cursor cursor = Values.Read_Six_Values(count);
    if (!cursor.Ok()) throw Six_Damaged{};
    return cursor;
}

// count records of floats in one read; each record's fields in the order given.
template <class Record, size_t N>
void Six_Reader::Read_Records(std::vector<Record>& records, int count,
                              float Record::*const (&fields)[N]) {
    // An empty list has no item in the text, so nothing may be read for it.
    if (count <= 0) return;
    // Ten vertices of three floats ask for 3 * 4 * 10 = 120 bytes. Reading before the resize means
    // that a count the text cannot back throws before the records are allocated.
    Stream_Cursor values = Read_Six_Values(N * 4 * static_cast<size_t>(count));
    records.resize(static_cast<size_t>(count));
    for (Record& record : records)
        for (float Record::*field : fields) record.*field = Read_Float(values);
}

// An integer value of whatever size the file gives it.
int32_t Six_Reader::Read_Integer() {
    Stream_Cursor cursor = Read_Six_Values(1);
    // A 4-byte value leaves 5 bytes remaining, which gives size 4; a 2-byte one leaves 3 and gives
    // size 2.
    size_t size = cursor.Remaining() - 1;  // the terminator kept after the values
    if (size >= 4) return Read_Int(cursor);
    if (size >= 2) return Read_Int16(cursor);
    return Read_Byte(cursor);
}

bool Six_Reader::Read_Six_Header() {
    // Goes to the decoder directly, because a failure here means that there is no header, not that
    // the file is damaged, and must not throw.
    Stream_Cursor header = Values.Read_Six_Values(12);
    if (!header.Ok()) return false;
    Version = Read_Int(header);
    Material_Count = Read_Int(header);
    Frame_Count = Read_Int(header);
    return true;
}

void Six_Reader::Read_Six_Material() {
    auto* material = new Material;
    // Listed before the first read, so the destructor releases it if a later read throws.
    Materials.push_back(material);
    Stream_Cursor record = Read_Six_Values(40);
    material->Set_Name(Six_Text(record.Position, 12).c_str());
    // Six_Text gets only the position and leaves the cursor where it is; this skip brings it to
    // the diffuse colour.
    record.Skip(12);
    for (float& value : material->Diffuse) value = Read_Float(record);
    material->Power = Read_Float(record);
    material->Specular[0] = material->Power;
    material->Specular[1] = Read_Float(record);
    material->Specular[2] = Read_Float(record);

    Stream_Cursor texture = Read_Six_Values(1);
    std::string texture_name = Six_Text(texture.Position, texture.Remaining());
    material->Set_Texture_File_Name(Kept_Name(texture_name).c_str());

    Stream_Cursor kind = Read_Six_Values(4);
    material->Kind_Flags = Read_Uint(kind) | MATERIAL_SIX;
    // A textured material becomes white in both colours. Power was copied earlier and keeps the
    // file's value, although Specular[0] came from the same float.
    if (!texture_name.empty()) {
        for (float& value : material->Diffuse) value = 1.0f;
        for (float& value : material->Specular) value = 1.0f;
    }
    if (Version >= 4) Read_Texture_Keys(*material);
}

Texture_Key_Set* Six_Reader::Read_Texture_Key_Set() {
    Stream_Cursor head = Read_Six_Values(14);
    // Owned here until release, since reading the count or the keys can throw.
    auto set = std::make_unique<Texture_Key_Set>();
    set->Set_Flags = Read_Int(head);
    set->Start_Time = Read_Float(head);
    set->End_Time = Read_Float(head);
    const int count = Read_Count(head);
    Read_Records(set->Keys, count, Texture_Key_Fields);
    return set.release();
}

void Six_Reader::Read_Texture_Keys(Material& material) {
    int32_t count = Read_Integer();
    if (count < 0) throw Six_Damaged{};
    if (count == 0) return;
    Held<Key_Set_List> list(new Key_Set_List);
    for (int32_t i = 0; i < count; ++i) list->Sets.push_back(Read_Texture_Key_Set());
    material.Texture_Keys = new Texture_Controller(list.get(), material.Texture_Animation);
    material.Texture_Key_Count = count;
}

void Six_Reader::Read_Six_Frame() {
    auto* node = new Model_Node;
    Nodes.push_back(node);
    Stream_Cursor name = Read_Six_Values(1);
    node->Set_Name(Six_Text(name.Position, name.Remaining()).c_str());

    // The 80 bytes are 2 unused, 4 of links, 64 of matrix and 10 of counts.
    Stream_Cursor record = Read_Six_Values(80);
    record.Skip(2);
    Model_Node_Links link;
    link.Next = Read_Int16(record);
    link.Child = Read_Int16(record);
    // Stored before the return for frames without vertices, so that Links stays in step with
    // Nodes.
    Links.push_back(link);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) node->Matrix.m[row][column] = Read_Float(record);
        // Read only to move the cursor on: a row takes 16 bytes, of which 12 are kept.
        Read_Float(record);  // the fourth column is not used
    }
    const int vertex_count = Read_Count(record);
    const int normal_count = Read_Count(record);
    const int texture_count = Read_Count(record);
    const int triangle_count = Read_Count(record);
    const int key_set_count = Read_Count(record);
    // Texture-coordinate numbers are 16 bits wide. At the limit of 21845 triangles the last corner
    // gets 3 * 21844 + 2 = 65534, which still fits.
    if (triangle_count > SIX_MAX_TRIANGLES) throw Six_Damaged{};
    // The other counts are ignored then, and no mesh items are read for this frame.
    if (vertex_count == 0) return;

    auto* mesh = new Mesh;
    // Attached at once, so the mesh is freed with its node if a later read throws.
    node->Geometry = mesh;
    Copy_Name_Field(mesh->Name, MESH_NAME_SIZE, node->Name);
    Read_Records(mesh->Vertices, vertex_count, Point_Fields);
    Read_Records(mesh->Normals, normal_count, Point_Fields);
    Read_Records(mesh->Texture_Coords[0], texture_count, Coord_Fields);
    if (triangle_count > 0) {
        Stream_Cursor triangles = Read_Six_Values(8 * static_cast<size_t>(triangle_count));
        for (int t = 0; t < triangle_count; ++t) Read_Six_Triangle(*mesh, t, triangles);
        // Corners take their vertex number as normal number and 3 x triangle + k as texture
        // coordinate; lists too short for that are completed with zeros.
        if (!mesh->Normals.empty() && mesh->Normals.size() < mesh->Vertices.size())
            mesh->Normals.resize(mesh->Vertices.size(), Mesh_Point{0, 0, 0});
        // An empty list stays empty, which means no texture coordinates. Otherwise 10 triangles
        // need 30 entries, and a list of 24 gains 6 zeros.
        std::vector<Texture_Coord>& coords = mesh->Texture_Coords[0];
        if (!coords.empty() && coords.size() < 3 * static_cast<size_t>(triangle_count))
            coords.resize(3 * static_cast<size_t>(triangle_count), Texture_Coord{0, 0});
        Material* first = mesh->Polygons->Surface;
        bool one_material = true;
        for (Polygon* p = mesh->Polygons; p; p = p->Next) one_material &= p->Surface == first;
        // Scene_Object::Draw sets the texture once for a mesh with this flag, so it may be set
        // only when all polygons share one material.
        if (one_material) mesh->Mesh_Flags |= MESH_SINGLE_MATERIAL;
    }
    // Read even without triangles, because the sets still stand in the text before the next frame.
    Read_Key_Sets(*mesh, key_set_count);
    if (triangle_count > 0) mesh->Compute_Bounds();
}

// Triangle t of the record: a material number and three vertex numbers.
void Six_Reader::Read_Six_Triangle(Mesh& mesh, int triangle, const Stream_Cursor& record) {
    // Works on a copy, so each triangle finds its own place: triangle 5 starts at byte 40.
    Stream_Cursor at = record;
    at.Skip(8 * static_cast<size_t>(triangle));
    int material = Read_Int16(at);
    if (material < 0 || static_cast<size_t>(material) >= Materials.size()) throw Six_Damaged{};
    auto* polygon = new Polygon;
    // The mesh takes the polygon before the vertex checks, which may throw.
    mesh.Append_Polygon(polygon);
    polygon->Allocate_Corners(3);
    for (int k = 0; k < 3; ++k) {
        int vertex = Read_Int16(at);
        if (vertex < 0 || vertex >= mesh.Vertex_Count()) throw Six_Damaged{};
        auto index = static_cast<uint16_t>(vertex);
        // Triangle 2 gets texture coordinates 6, 7 and 8; vertex and normal share one number.
        polygon->Corners[k] = {index, index, static_cast<uint16_t>(3 * triangle + k)};
    }
    polygon->Surface = Materials[static_cast<size_t>(material)];
    // This reference keeps the material alive once the reader has released its own.
    polygon->Surface->Add_Ref();
}

Key_Set* Six_Reader::Read_Transform_Keys() {
    Stream_Cursor head = Read_Six_Values(14);
    auto set = std::make_unique<Transform_Key_Set>();
    set->Set_Flags = SIX_SET_FLAGS;
    set->Start_Time = Read_Float(head);
    set->End_Time = Read_Float(head);
    int counts[3];
    for (int& count : counts) count = Read_Count(head);
    Read_Records(set->Rotation_Keys, counts[0], Rotation_Key_Fields);
    Read_Records(set->Scale_Keys, counts[1], Vector_Key_Fields);
    Read_Records(set->Position_Keys, counts[2], Vector_Key_Fields);
    // A set lacking any kind of key is read past but not made.
    if (counts[0] == 0 || counts[1] == 0 || counts[2] == 0) return nullptr;
    return set.release();
}

Key_Set* Six_Reader::Read_Morph_Keys() {
    Stream_Cursor head = Read_Six_Values(10);
    auto set = std::make_unique<Morph_Key_Set>();
    set->Set_Flags = SIX_SET_FLAGS;
    set->Start_Time = Read_Float(head);
    set->End_Time = Read_Float(head);
    const int count = Read_Count(head);
    if (count == 0) return nullptr;
    set->Keys.resize(static_cast<size_t>(count));
    for (Morph_Key& key : set->Keys) {
        Stream_Cursor key_head = Read_Six_Values(8);
        key.Time = Read_Float(key_head);
        int32_t vertex_count = Read_Int(key_head);
        // 0x7fff is also the most that a frame's 2-byte vertex count can hold.
        if (vertex_count < 0 || vertex_count > 0x7fff) throw Six_Damaged{};
        Read_Records(key.Vertices, vertex_count, Point_Fields);
    }
    return set.release();
}

void Six_Reader::Read_Key_Sets(Mesh& mesh, int count) {
    if (count == 0) return;
    Held<Key_Set_List> list(new Key_Set_List);
    // One header flag decides for the whole file; the two kinds are not mixed.
    const bool morph = Header_Flags & SIX_MORPH_KEYS;
    for (int i = 0; i < count; ++i)
        list->Sets.push_back(morph ? Read_Morph_Keys() : Read_Transform_Keys());
    // The controllers get their targets from whoever plays them.
    if (morph) mesh.Keys = new Morph_Controller(list.get(), nullptr);
    else mesh.Keys = new Transform_Controller(list.get(), nullptr);
}

// Planes of every polygon from its first three corners (all are triangles: nothing is split).
void Prepare_Six_Tree(Model_Node* node) {
    // Siblings are walked in the loop and only children recurse, so the stack grows with the depth
    // of the tree, not with its number of frames.
    for (; node; node = node->Next) {
        if (Mesh* mesh = node->Geometry)
            for (Polygon* polygon = mesh->Polygons; polygon; polygon = polygon->Next)
                mesh->Compute_Polygon_Plane(polygon);
        Prepare_Six_Tree(node->Child);
    }
}

Model_Node* Six_Reader::Read() {
    if (!Read_Six_Header()) return nullptr;
    // Checked before anything else is read, since the version determines which items follow.
    if (Version < 3 || Version > 5) {
        Version_Refused = true;
        return nullptr;
    }
    if (Version == 5) {
        Stream_Cursor flags = Read_Six_Values(4);
        Header_Flags = Read_Uint(flags);
    }
    if (Material_Count < 0 || Frame_Count < 1 || Frame_Count > MODEL_MAX_FRAMES)
        throw Six_Damaged{};
    // With no materials in the file, one default stands in as number 0, so triangles naming 0 pass
    // the range check.
    if (Material_Count == 0) Materials.push_back(new Material);
    for (int32_t i = 0; i < Material_Count; ++i) Read_Six_Material();
    for (int32_t i = 0; i < Frame_Count; ++i) Read_Six_Frame();
    if (!Link_Model_Nodes(Nodes, Links)) throw Six_Damaged{};
    Model_Node* root = Nodes.front();
    // Hands the tree to the caller; left in the list, its nodes would be freed by the destructor.
    Nodes.clear();
    Prepare_Six_Tree(root);
    return root;
}

}  // namespace

Model_Node* Read_Six_Text(const char* text, size_t size, const char* file_name) {
    Six_Reader reader(text, size, file_name);
    // Only Six_Damaged is caught here; other exceptions, such as a failed allocation, pass to the
    // caller after the reader has cleaned up.
    try {
        Model_Node* root = reader.Read();
        if (reader.Version_Refused) {
            std::string message = std::string(file_name ? file_name : "") +
                                  " must be re-exported\nusing K37export version 5.0";
            Message_Box(nullptr, message.c_str(), "SIX File Error", MB_OK | MB_ICONWARNING);
        }
        return root;
    } catch (const Six_Damaged&) {
        Show_Model_Not_Found(file_name);
        return nullptr;
    }
}

Model_Node* Read_Six_File(const char* file_name) {
    std::vector<uint8_t> bytes;
    if (!Read_Model_File(file_name, bytes)) return nullptr;
    return Read_Six_Text(reinterpret_cast<const char*>(bytes.data()), bytes.size(), file_name);
}

void Free_Six_Tree(Model_Node* node) { Free_Model_Tree(node); }
