// Sky models for the sky tests, written as .x text into an objects folder that becomes the
// object geometry cache (and a textures folder for the texture cache).
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/Texture.h"
#include "render/geometry_resource.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

namespace terrain_test {

struct X_Mesh {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::vector<int>> faces;
    std::vector<std::array<float, 2>> uvs;  // one per vertex, or none
    std::string texture;                    // the material's texture file, or none
};

inline std::string X_Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", v);
    return text;
}

inline std::string X_Mesh_Text(const X_Mesh& m) {
    std::string s = " Mesh {\n  " + std::to_string(m.vertices.size()) + ";\n";
    for (size_t i = 0; i < m.vertices.size(); ++i)
        s += "  " + X_Number(m.vertices[i][0]) + ";" + X_Number(m.vertices[i][1]) + ";" +
             X_Number(m.vertices[i][2]) + ";" + (i + 1 < m.vertices.size() ? "," : ";") + "\n";
    s += "  " + std::to_string(m.faces.size()) + ";\n";
    for (size_t f = 0; f < m.faces.size(); ++f) {
        s += "  " + std::to_string(m.faces[f].size()) + ";";
        for (size_t k = 0; k < m.faces[f].size(); ++k)
            s += std::to_string(m.faces[f][k]) + (k + 1 < m.faces[f].size() ? "," : ";");
        s += f + 1 < m.faces.size() ? ",\n" : ";\n";
    }
    if (!m.uvs.empty()) {
        s += "  MeshTextureCoords {\n   " + std::to_string(m.uvs.size()) + ";\n";
        for (size_t i = 0; i < m.uvs.size(); ++i)
            s += "   " + X_Number(m.uvs[i][0]) + ";" + X_Number(m.uvs[i][1]) + ";" +
                 (i + 1 < m.uvs.size() ? "," : ";") + "\n";
        s += "  }\n";
    }
    s += "  MeshMaterialList {\n   1;\n   " + std::to_string(m.faces.size()) + ";\n   ";
    for (size_t f = 0; f < m.faces.size(); ++f) s += f + 1 < m.faces.size() ? "0," : "0;\n";
    s += "   Material {\n    1.0;1.0;1.0;1.0;;\n    1.0;\n    0.0;0.0;0.0;;\n    0.0;0.0;0.0;;\n";
    if (!m.texture.empty()) s += "    TextureFilename {\n     \"" + m.texture + "\";\n    }\n";
    s += "   }\n  }\n }\n";
    return s;
}

// A frame with an optional mesh, its translation and its children (already text).
inline std::string X_Frame_Text(const std::string& name, const X_Mesh* mesh, float x, float y,
                                float z, const std::string& children = "") {
    std::string s = "Frame " + name + " {\n FrameTransformMatrix {\n  1.0,0.0,0.0,0.0, " +
                    "0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, " + X_Number(x) + "," + X_Number(y) + "," +
                    X_Number(z) + ",1.0;;\n }\n";
    if (mesh) s += X_Mesh_Text(*mesh);
    return s + children + "}\n";
}

inline std::string X_File(const std::string& frames) { return "xof 0302txt 0032\n" + frames; }

// A dome of radius r around the origin: rings from the horizon (a little below it) to the top,
// the texture's v running from the top (0) to the horizon (1).
inline X_Mesh Dome(float r, int segments, int rings, const std::string& texture) {
    X_Mesh m;
    m.texture = texture;
    const float pi = 3.14159265f;
    for (int ring = 0; ring <= rings; ++ring) {
        const float elevation = -0.2f + (pi / 2 + 0.2f) * float(ring) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * pi * float(s) / float(segments);
            m.vertices.push_back({r * std::cos(elevation) * std::cos(a), r * std::sin(elevation),
                                  r * std::cos(elevation) * std::sin(a)});
            m.uvs.push_back({float(s) / float(segments), 1.0f - float(ring) / float(rings)});
        }
    }
    const int row = segments + 1;
    for (int ring = 0; ring < rings; ++ring)
        for (int s = 0; s < segments; ++s) {
            const int a = ring * row + s;
            m.faces.push_back({a, a + 1, a + 1 + row, a + row});
        }
    return m;
}

// The object cache over a folder of the working directory, installed as Object_Directory
// (and a texture cache as Texture_Directory) for the test's life.
class Sky_Caches {
public:
    Sky_Caches() {
        std::filesystem::create_directories("objects");
        std::filesystem::create_directories("textures");
        objects = (std::filesystem::current_path() / "objects").string() + "/";
        textures = (std::filesystem::current_path() / "textures").string() + "/";
        Object_Directory = object_cache =
            new Directory_Cache(objects.c_str(), Load_Geometry_Resource);
        Texture_Directory = texture_cache = new Directory_Cache(textures.c_str(), Load_Texture);
    }
    // The caches leave the data path at the directory they last read from.
    ~Sky_Caches() {
        Set_Path_Name("");
        Object_Directory = Texture_Directory = nullptr;
        delete object_cache;
        delete texture_cache;
    }
    Sky_Caches(const Sky_Caches&) = delete;
    Sky_Caches& operator=(const Sky_Caches&) = delete;
    void Write_Object(const std::string& name, const std::string& text) const {
        std::ofstream(objects + name, std::ios::binary) << text;
    }
    void Write_Texture(const std::string& name, const std::string& bytes) const {
        std::ofstream(textures + name, std::ios::binary) << bytes;
    }
    std::string objects, textures;
    Directory_Cache *object_cache, *texture_cache;
};

}  // namespace terrain_test
