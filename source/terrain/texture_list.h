// The terrain's quadrant textures: the materials that patches' quadrants refer to, each held
// once by the list.
#pragma once

#include <cstdint>

#include "render/material.h"
#include "util/linked_list.h"
#include "util/ref.h"

class Texture_List : public Ref_Object {
public:
    Texture_List() = default;
    ~Texture_List() override;

    // Appends material with a new reference (nothing for null).
    void Append(Material* material);
    // The material at a 0-based position, or null.
    Material* At(int position);

    int32_t Count = 0;
    Linked_List Materials;  // of Material references
};
