#include "render/x_reader.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/data_files.h"
#include "platform/number_parse.h"
#include "render/material.h"
#include "util/x_keywords.h"
#include "util/text_file.h"

namespace {

// "Mat%d" names of unnamed materials count on across every file read.
int Unnamed_Material_Counter = 0;

// Frames whose name holds one of these texts (case matters) stay in the tree but are never
// drawn: collision and centre-of-mass helpers. The first text found decides.
struct Frame_Kind_Text {
    const char* Text;
    int32_t Kind;
};
constexpr Frame_Kind_Text Frame_Kinds[] = {{"COM", MODEL_NODE_HIDDEN}, {"COL", MODEL_NODE_HIDDEN}};

int32_t Frame_Kind(const char* name) {
    for (const Frame_Kind_Text& kind : Frame_Kinds)
        if (std::strstr(name, kind.Text)) return kind.Kind;
    return MODEL_NODE_FRAME;
}

constexpr Keyword_Token X_END = X_TOKEN_END;

// A file that does not hold what it claims; caught at the reader's boundary.
struct X_Damaged {};

bool Has_X_Extension(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot && (dot[1] == 'x' || dot[1] == 'X') && dot[2] == 0;
}

class X_Reader {
public:
    X_Reader(Text_File& file, const char* file_name) : File(file), File_Name(file_name) {}
    ~X_Reader() {
        for (Material* material : Materials) material->Release();
        Free_Model_Tree(Root);
    }

    // Reads everything after the 16 header bytes; the tree (ownership passes) or null when the
    // file holds no frame or mesh.
    Model_Node* Read();

private:
    // Tokens.
    Keyword_Token Next();
    Keyword_Token Expect_Open();
    void Skip_Block();
    void Skip_Object();
    void Skip_To_Open();
    void Skip_Unused(Keyword_Token token);

    // Values.
    void Skip_Space();
    void Skip_Separator();
    template <class Number>
    Number Read_Number();
    int Read_Int() { return Read_Number<int>(); }
    float Read_Float() { return Read_Number<float>(); }
    double Read_Double() { return Read_Number<double>(); }
    int Read_Count(int limit);

    Material* Read_Material();
    void Read_Texture_File_Name(Material& material);
    Model_Node* Read_Frame(int depth);
    void Read_Frame_Matrix(Model_Node& node);
    Mesh* Read_Mesh();
    void Read_Faces(Mesh& mesh);
    void Read_Normals(Mesh& mesh);
    void Read_Texture_Coords(Mesh& mesh);
    void Read_Material_List(Mesh& mesh);
    bool At_Word(const char* word);
    void Check_Skin_Weights(const Mesh& mesh);

    Text_File& File;
    const char* File_Name;
    std::vector<Material*> Materials;  // the reader's list; the first is the default material
    Model_Node* Root = nullptr;
    int Highest_Vertex = -1;  // of the mesh being read
};

Keyword_Token X_Reader::Next() { return Next_X_Token(File); }

Keyword_Token X_Reader::Expect_Open() {
    Keyword_Token token = Next();
    if (token != X_TOKEN_OPEN) throw X_Damaged{};
    return token;
}

// After a "{": skips to its matching "}".
void X_Reader::Skip_Block() {
    for (int depth = 1; depth > 0;) {
        Keyword_Token token = Next();
        if (token == X_END) throw X_Damaged{};
        if (token == X_TOKEN_OPEN) ++depth;
        if (token == X_TOKEN_CLOSE) --depth;
    }
}

// Reads on to the next "{" (over a data object's name).
void X_Reader::Skip_To_Open() {
    for (;;) {
        Keyword_Token token = Next();
        if (token == X_TOKEN_OPEN) return;
        if (token == X_END || token == X_TOKEN_CLOSE) throw X_Damaged{};
    }
}

// After a keyword the reader does not use where it stands: skips its data object.
void X_Reader::Skip_Object() {
    Skip_To_Open();
    Skip_Block();
}

// A token the object being read does not use: a data object of another kind (named by a word
// the table does not list, or by a keyword out of its place) is skipped; the end of the file
// inside an object marks a damaged file.
void X_Reader::Skip_Unused(Keyword_Token token) {
    if (token == X_END) throw X_Damaged{};
    if (token == X_TOKEN_OPEN) Skip_Block();
    else Skip_Object();
}

void X_Reader::Skip_Space() {
    const char* p = File.Read_Position();
    const char* end = File.End_Position();
    while (p != end && Is_Text_Space(static_cast<unsigned char>(*p))) ++p;
    File.Set_Read_Position(p);
}

// The "," or ";" after a value or a list entry, when there is one.
void X_Reader::Skip_Separator() {
    Skip_Space();
    int c = File.Peek();
    if (c == ',' || c == ';') File.Get();
}

// A number as the C library's scanf reads it after white space (a leading "+" allowed). Out of
// range floating values still read as a number (infinity or zero), as the C library does;
// anything else that is not a number marks a damaged file.
template <class Number>
Number X_Reader::Read_Number() {
    Skip_Space();
    const char* p = File.Read_Position();
    const char* end = File.End_Position();
    if (p != end && *p == '+') ++p;
    Number value = 0;
    if constexpr (std::is_floating_point_v<Number>) {
        const bool negative = p != end && *p == '-';
        if (const char* plain = Parse_Plain_Decimal(p + negative, end, &value);
            plain != p + negative) {
            File.Set_Read_Position(plain);
            return negative ? -value : value;
        }
    }
    auto [stop, error] = std::from_chars(p, end, value);
    bool in_range = error == std::errc::result_out_of_range && !std::is_integral_v<Number>;
    if (error != std::errc() && !in_range) throw X_Damaged{};
    File.Set_Read_Position(stop);
    return value;
}

// A count and its ";": refused when negative or above limit.
int X_Reader::Read_Count(int limit) {
    int count = Read_Int();
    if (count < 0 || count > limit) throw X_Damaged{};
    Skip_Separator();
    return count;
}

Model_Node* X_Reader::Read() {
    Keyword_Token token = Next();
    while (token == X_TOKEN_TEMPLATE) {
        for (token = Next(); token != X_TOKEN_CLOSE; token = Next())
            if (token == X_END) return nullptr;
        token = Next();
    }
    if (token == X_TOKEN_HEADER) {
        Skip_Object();  // major and minor version, flags: not used
        token = Next();
    }

    auto* standard = new Material;
    Materials.push_back(standard);

    Model_Node* last = nullptr;
    auto append = [&](Model_Node* node) {
        if (last) last->Next = node;
        else Root = node;
        last = node;
    };
    for (; token != X_END; token = Next()) {
        switch (token) {
        case X_TOKEN_MATERIAL: Materials.push_back(Read_Material()); break;
        case X_TOKEN_FRAME: append(Read_Frame(1)); break;
        case X_TOKEN_MESH: {
            auto* node = new Model_Node;
            append(node);
            node->Geometry = Read_Mesh();
            break;
        }
        case X_TOKEN_CLOSE: throw X_Damaged{};
        default:  // animations and data objects of other kinds are not part of the model
            Skip_Unused(token);
            break;
        }
    }
    if (!Root) return nullptr;

    Prepare_Model_Tree(Root);
    if (Root->Next) {
        auto* top = new Model_Node;
        top->Child = Root;
        Root = top;
    }
    Model_Node* tree = Root;
    Root = nullptr;
    return tree;
}

Material* X_Reader::Read_Material() {
    auto* material = new Material;
    try {
        std::string name = Keyword_Table::Read_Value(File);
        if (name.empty()) {
            char generated[32];
            std::snprintf(generated, sizeof generated, "Mat%d", Unnamed_Material_Counter++);
            name = generated;
        }
        material->Set_Name(name.c_str());
        Expect_Open();
        for (float& value : material->Diffuse) {
            value = Read_Float();
            Skip_Separator();
        }
        Read_Float();  // alpha: not used
        Skip_Separator();
        Skip_Separator();
        material->Power = Read_Float();
        Skip_Separator();
        for (float& value : material->Specular) {
            value = Read_Float();
            Skip_Separator();
        }
        Skip_Separator();
        for (int i = 0; i < 3; ++i) {  // emissive: not used
            Read_Float();
            Skip_Separator();
        }
        Skip_Separator();
        for (;;) {
            Keyword_Token token = Next();
            if (token == X_TOKEN_CLOSE) break;
            if (token == X_TOKEN_TEXTURE_FILENAME) {
                Skip_To_Open();
                Read_Texture_File_Name(*material);
                Skip_Block();
            } else {
                Skip_Unused(token);
            }
        }
    } catch (...) {
        material->Release();
        throw;
    }
    return material;
}

// Inside a TextureFilename object: the quoted name. Names that would leave the data directory
// are refused and the material stays untextured; a material keeps its first texture.
void X_Reader::Read_Texture_File_Name(Material& material) {
    for (int c = File.Peek(); c != '"'; c = File.Peek()) {
        if (c < 0 || c == '}') return;
        File.Get();
    }
    std::string name = Keyword_Table::Read_Value(File);
    if (name.empty() || material.Texture_File_Name[0]) return;
    if (!Is_Safe_Data_Name(name.c_str())) {
        Show_Model_Not_Found(name.c_str());
        return;
    }
    material.Set_Texture_File_Name(name.c_str());
    material.Get_Texture_Handle();
}

Model_Node* X_Reader::Read_Frame(int depth) {
    if (depth > X_MAX_FRAME_DEPTH) throw X_Damaged{};
    auto* node = new Model_Node;
    try {
        std::string name = Keyword_Table::Read_Value(File);
        node->Set_Name(name.c_str());
        node->Kind = Frame_Kind(node->Name);
        Expect_Open();
        Model_Node* last_child = nullptr;
        for (;;) {
            Keyword_Token token = Next();
            if (token == X_TOKEN_CLOSE) break;
            switch (token) {
            case X_TOKEN_FRAME_TRANSFORM_MATRIX: Read_Frame_Matrix(*node); break;
            case X_TOKEN_MESH: {
                Mesh* mesh = Read_Mesh();
                if (node->Geometry) {
                    mesh->Release();  // a frame holds one mesh
                    break;
                }
                node->Geometry = mesh;
                Copy_Name_Field(mesh->Name, MESH_NAME_SIZE, node->Name);
                break;
            }
            case X_TOKEN_FRAME: {
                Model_Node* child = Read_Frame(depth + 1);
                if (last_child) last_child->Next = child;
                else node->Child = child;
                last_child = child;
                break;
            }
            default: Skip_Unused(token); break;
            }
        }
    } catch (...) {
        Free_Model_Tree(node);
        throw;
    }
    return node;
}

// Sixteen numbers, row by row. The rotation is rebuilt orthonormal from the third row (the
// direction) and the second (up); the position is the fourth row.
void X_Reader::Read_Frame_Matrix(Model_Node& node) {
    Skip_To_Open();
    double m[16];
    for (double& value : m) {
        value = Read_Double();
        Skip_Separator();
    }
    Skip_Block();
    node.Matrix.Set_Frame(Vector_3D(m[12], m[13], m[14]), Vector_3D(m[8], m[9], m[10]),
                          Vector_3D(m[4], m[5], m[6]));
}

Mesh* X_Reader::Read_Mesh() {
    auto* mesh = new Mesh;
    try {
        mesh->Mesh_Flags |= MESH_SINGLE_MATERIAL;
        Keyword_Table::Read_Value(File);  // the mesh takes its frame's name
        Expect_Open();
        int vertex_count = Read_Count(X_MAX_VERTICES);
        mesh->Vertices.resize(vertex_count);
        for (Mesh_Point& p : mesh->Vertices) {
            p.x = Read_Float();
            Skip_Separator();
            p.y = Read_Float();
            Skip_Separator();
            p.z = Read_Float();
            Skip_Separator();
            Skip_Separator();
        }
        Read_Faces(*mesh);
        for (;;) {
            if (At_Word("SkinWeights")) {
                Check_Skin_Weights(*mesh);
                continue;
            }
            Keyword_Token token = Next();
            if (token == X_TOKEN_CLOSE) break;
            switch (token) {
            case X_TOKEN_MESH_MATERIAL_LIST: Read_Material_List(*mesh); break;
            case X_TOKEN_MESH_NORMALS: Read_Normals(*mesh); break;
            case X_TOKEN_MESH_TEXTURE_COORDS: Read_Texture_Coords(*mesh); break;
            default: Skip_Unused(token); break;
            }
        }
        // Texture coordinates are indexed like the vertices.
        if (!mesh->Texture_Coords[0].empty() && Highest_Vertex >= mesh->Texture_Coord_Count())
            throw X_Damaged{};
        for (Polygon* polygon = mesh->Polygons; polygon; polygon = polygon->Next) {
            if (polygon->Surface) continue;
            polygon->Surface = Materials.front();
            polygon->Surface->Add_Ref();
        }
        mesh->Compute_Bounds();
    } catch (...) {
        mesh->Release();
        throw;
    }
    return mesh;
}

// The next word of the file is word (case matters); it is then consumed.
bool X_Reader::At_Word(const char* word) {
    Skip_Space();
    const char* p = File.Read_Position();
    size_t length = std::strlen(word);
    if (static_cast<size_t>(File.End_Position() - p) <= length || std::memcmp(p, word, length) != 0)
        return false;
    if (!Is_Text_Space(static_cast<unsigned char>(p[length])) && p[length] != '{') return false;
    File.Set_Read_Position(p + length);
    return true;
}

// Skin weights are not used, but one naming a vertex the mesh lacks marks a damaged file.
void X_Reader::Check_Skin_Weights(const Mesh& mesh) {
    Expect_Open();
    Keyword_Table::Read_Value(File);  // the frame that moves the vertices
    Skip_Separator();
    int count = Read_Count(X_MAX_VERTICES);
    for (int i = 0; i < count; ++i) {
        int index = Read_Int();
        if (index < 0 || index >= mesh.Vertex_Count()) throw X_Damaged{};
        Skip_Separator();
    }
    Skip_Block();
}

// The faces in file order; each corner names its vertex, also as its texture coordinate.
void X_Reader::Read_Faces(Mesh& mesh) {
    Highest_Vertex = -1;
    const int vertex_count = mesh.Vertex_Count();
    int face_count = Read_Int();
    if (face_count < 0) throw X_Damaged{};
    Skip_Separator();
    for (int face = 0; face < face_count; ++face) {
        int corners = Read_Count(X_MAX_VERTICES);
        auto* polygon = new Polygon;
        mesh.Append_Polygon(polygon);
        polygon->Allocate_Corners(corners);
        for (int k = 0; k < corners; ++k) {
            int index = Read_Int();
            if (index < 0 || index >= vertex_count) throw X_Damaged{};
            if (index > Highest_Vertex) Highest_Vertex = index;
            Skip_Separator();
            auto vertex = static_cast<uint16_t>(index);
            polygon->Corners[k] = {vertex, 0, vertex};
        }
        Skip_Separator();
    }
}

void X_Reader::Read_Normals(Mesh& mesh) {
    Skip_To_Open();
    int normal_count = Read_Count(X_MAX_NORMALS);
    mesh.Normals.resize(normal_count);
    for (Mesh_Point& n : mesh.Normals) {
        n.x = Read_Float();
        Skip_Separator();
        n.y = Read_Float();
        Skip_Separator();
        n.z = Read_Float();
        Skip_Separator();
        Skip_Separator();
    }
    int face_count = Read_Int();
    if (face_count < 0) throw X_Damaged{};
    Skip_Separator();
    Polygon* polygon = mesh.Polygons;
    for (int face = 0; face < face_count && polygon; ++face, polygon = polygon->Next) {
        int corners = Read_Int();
        if (corners != polygon->Corner_Count) throw X_Damaged{};
        Skip_Separator();
        for (int k = 0; k < corners; ++k) {
            int index = Read_Int();
            if (index < 0 || index >= normal_count) throw X_Damaged{};
            polygon->Corners[k].Normal = static_cast<uint16_t>(index);
            Skip_Separator();
        }
        Skip_Separator();
    }
    Skip_Block();
}

void X_Reader::Read_Texture_Coords(Mesh& mesh) {
    Skip_To_Open();
    int count = Read_Count(X_MAX_TEXTURE_COORDS);
    std::vector<Texture_Coord>& set = mesh.Texture_Coords[0];
    set.resize(count);
    for (Texture_Coord& t : set) {
        t.u = Read_Float();
        Skip_Separator();
        t.v = Read_Float();
        Skip_Separator();
        Skip_Separator();
    }
    Skip_Block();
}

// The material of each face: an index per face into the list's materials, which follow either
// inline or as references "{ name }" to materials read before (by exact name).
void X_Reader::Read_Material_List(Mesh& mesh) {
    Skip_To_Open();
    int material_count = Read_Count(X_MAX_MATERIAL_LIST);
    int index_count = Read_Count(X_MAX_MATERIAL_LIST);
    std::vector<int> face_material(static_cast<size_t>(mesh.Polygon_Count), 0);
    if (index_count < 2) {
        if (index_count == 1) Read_Int();  // one index: every face takes the first material
        Skip_Separator();
    } else {
        for (int i = 0; i < index_count; ++i) {
            int index = Read_Int();
            if (index < 0 || index >= material_count) throw X_Damaged{};
            if (i < mesh.Polygon_Count) face_material[i] = index;
            Skip_Separator();
        }
        Skip_Separator();
    }

    std::vector<Material*> entries;  // not referenced: the reader's list holds them
    for (;;) {
        Keyword_Token token = Next();
        if (token == X_TOKEN_CLOSE) break;
        if (token == X_TOKEN_MATERIAL) {
            Materials.push_back(Read_Material());
            entries.push_back(Materials.back());
        } else if (token == X_TOKEN_OPEN) {
            std::string name = Keyword_Table::Read_Value(File);
            Skip_Block();
            Material* named = nullptr;
            for (Material* material : Materials)
                if (name == material->Name) {
                    named = material;
                    break;
                }
            entries.push_back(named);
        } else {
            Skip_Unused(token);
        }
    }
    if (static_cast<int>(entries.size()) < material_count) throw X_Damaged{};
    if (material_count == 0) return;

    int face = 0;
    for (Polygon* polygon = mesh.Polygons; polygon; polygon = polygon->Next, ++face) {
        Material* material = entries[face_material[face]];
        if (!material) continue;  // a name not read before: the default material
        if (polygon->Surface) polygon->Surface->Release();
        polygon->Surface = material;
        material->Add_Ref();
    }
}

}  // namespace

Model_Node* Read_X_Text(const char* text, size_t size, const char* file_name) {
    if (!Is_X_Text_Header(text, size)) return nullptr;
    Text_File file(text, size);
    file.Set_Read_Position(text + (size < X_HEADER_SIZE ? size : X_HEADER_SIZE));
    X_Reader reader(file, file_name);
    try {
        return reader.Read();
    } catch (const X_Damaged&) {
        Show_Model_Not_Found(file_name);
        return nullptr;
    }
}

Model_Node* Read_X_File(const char* file_name) {
    if (!file_name || !Has_X_Extension(file_name)) return nullptr;
    Text_File file;
    if (!file.Open(file_name)) {
        Show_Model_Not_Found(file_name);
        return nullptr;
    }
    return Read_X_Text(file.Read_Position(), file.Size(), file_name);
}
