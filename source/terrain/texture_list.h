// The terrain's quadrant textures: the materials that patches' quadrants refer to, each held
// once by the list. The terrain file holds at most TEXTURE_LIST_MAX of them, so the list never
// takes more: a texture the file could not keep is refused when it is added, not lost at save.
#pragma once

#include <cstdint>

#include "render/material.h"
#include "util/linked_list.h"
#include "util/ref.h"

constexpr int TEXTURE_LIST_MAX = 56;

class Texture_List : public Ref_Object {
public:
    Texture_List() = default;
    ~Texture_List() override;

    // Appends material with a new reference; false (nothing kept) for null or a full list.
    bool Append(Material* material);
    bool Is_Full() const { return Count >= TEXTURE_LIST_MAX; }
    // The material at a 0-based position, or null.
    Material* At(int position);
    // The first material whose texture file name is exactly name (letter case matters), or null.
    Material* Find_Texture_File(const char* name);

    int32_t Count = 0;
    Linked_List Materials;  // of Material references
};

// A new material (one reference for the caller) of the texture file name, with its texture read
// now from the textures directory (Set_Terrain_Directories).
Material* Make_Texture_Material(const char* texture_file_name);
