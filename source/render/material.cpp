/*
 * Holds a surface's references to its texture, texture keys and next layer, and fetches the
 * texture by name when a handle is asked for and none is loaded. The destructor gives those
 * references back.
 */
#include "render/material.h"

#include <cstring>

#include "util/directory_cache.h"

namespace {

uint32_t No_Texture_Handle(Ref_Object*) { return 0; }

}  // namespace

Texture_Handle_Function Texture_Handle_Of = No_Texture_Handle;

void Copy_Name_Field(char* field, int size, const char* text) {
    if (size <= 0) return;
    size_t length = text ? std::strlen(text) : 0;
    if (length > static_cast<size_t>(size - 1)) length = size - 1;
    if (length) std::memcpy(field, text, length);
    field[length] = 0;
}

Material::Material() = default;

Material::~Material() {
    if (Loaded_Texture) Loaded_Texture->Release();
    if (Texture_Keys) Texture_Keys->Release();
    // Layers chain through Next_Layer; release them one by one so a long chain costs no stack.
    Material* layer = Next_Layer;
    Next_Layer = nullptr;
    while (layer) {
        Material* next = layer->Next_Layer;
        // A layer that others still hold keeps its own Next_Layer and with it the rest of the
        // chain, so the walk stops there.
        if (layer->Get_Ref() > 1) {
            layer->Release();
            break;
        }
        layer->Next_Layer = nullptr;
        layer->Release();
        layer = next;
    }
}

uint32_t Material::Get_Texture_Handle() {
    if (!Loaded_Texture && Texture_File_Name[0] && Texture_Directory)
        Loaded_Texture = Texture_Directory->Get_Object(Texture_File_Name);
    // Asked anew on every call, so the stored handle follows what Texture_Handle_Of answers now.
    Texture_Handle = Loaded_Texture ? Texture_Handle_Of(Loaded_Texture) : 0;
    return Texture_Handle;
}

void Material::Set_Name(const char* text) { Copy_Name_Field(Name, MATERIAL_NAME_SIZE, text); }

void Material::Set_Texture_File_Name(const char* text) {
    Copy_Name_Field(Texture_File_Name, MATERIAL_NAME_SIZE, text);
}
