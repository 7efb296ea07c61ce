/*
 * Holds counted references to materials in the order they were added, and makes new materials with
 * their texture already loaded. The list takes its own reference on entry and drops it on
 * destruction, so a caller that made a material still has to release its own. Lookups scan from
 * the head.
 */
#include "terrain/texture_list.h"

#include <cstring>
#include <string>

#include "render/Texture.h"
#include "terrain/terrain_file.h"
#include "util/fileio.h"

Texture_List::~Texture_List() {
    for (void** item = Materials.First(); item; item = Materials.Next())
        static_cast<Material*>(*item)->Release();
}

bool Texture_List::Append(Material* material) {
    if (!material || Is_Full()) return false;
    material->Add_Ref();
    Materials.Append(material);
    ++Count;
    return true;
}

Material* Texture_List::At(int position) {
    if (position < 0 || position >= Count) return nullptr;
    int i = 0;
    for (List_Node* node = Materials.Head; node; node = node->Next, ++i)
        if (i == position) return static_cast<Material*>(node->Item);
    return nullptr;
}

Material* Texture_List::Find_Texture_File(const char* name) {
    if (!name) return nullptr;
    for (List_Node* node = Materials.Head; node; node = node->Next) {
        auto* material = static_cast<Material*>(node->Item);
        if (std::strcmp(material->Texture_File_Name, name) == 0) return material;
    }
    return nullptr;
}

Material* Make_Texture_Material(const char* texture_file_name) {
    auto* material = new Material();
    material->Set_Texture_File_Name(texture_file_name);
    // The path name is global, so its text is copied before the textures directory replaces it,
    // and put back once the texture is read.
    std::string saved = Path_Name;
    Set_Path_Name(Textures_Directory());
    material->Loaded_Texture = new Texture(texture_file_name, 0, 0, TEXTURE_MAX_MIP_LEVELS);
    Set_Path_Name(saved.c_str());
    return material;
}
