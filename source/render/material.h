// The surface record that each polygon of a mesh refers to: colours, transparency, flags, a
// texture loaded by file name on first use, and a chain of extra layers drawn over it.
#pragma once

#include <cstdint>

#include "util/ref.h"

// The device handle of a loaded texture (an object of the texture cache). The texture module
// installs its own function; the default knows no textures and answers 0 (drawn untextured).
using Texture_Handle_Function = uint32_t (*)(Ref_Object* texture);
extern Texture_Handle_Function Texture_Handle_Of;

// Kind flags, as the model files give them.
constexpr uint32_t MATERIAL_NOT_FOGGED = 0x1;
constexpr uint32_t MATERIAL_SIX = 0x2;
constexpr uint32_t MATERIAL_NOT_FOGGED_ALT = 0x4;
constexpr uint32_t MATERIAL_CONSTANT_ALPHA = 0x100;

// Material flags handed with the texture to the view.
constexpr uint32_t MATERIAL_FLAG_DETAIL = 0x8;

constexpr int MATERIAL_NAME_SIZE = 128;

class Material : public Ref_Object {
public:
    Material();
    ~Material() override;

    // The texture's device handle, kept in Texture_Handle. Without a texture and with a texture
    // file name, the texture is fetched from Texture_Directory first (read on its first use
    // anywhere, shared afterwards); a name that gives nothing is asked again on the next call.
    // 0 without a texture.
    uint32_t Get_Texture_Handle();

    // Copies text into Name or Texture_File_Name, cut to what the field holds (always
    // terminated); null clears it.
    void Set_Name(const char* text);
    void Set_Texture_File_Name(const char* text);

    float Alpha = 0;  // opacity 0..1, applied with MATERIAL_CONSTANT_ALPHA
    float Power = 50.0f;
    float Specular[3] = {1.0f, 1.0f, 1.0f};
    float Diffuse[3] = {1.0f, 1.0f, 1.0f};
    uint32_t Kind_Flags = 0;
    Material* Next_Layer = nullptr;  // one reference
    uint32_t Texture_Handle = 0;
    uint32_t Material_Flags = 0;
    int32_t Layer_Number = 0;  // the mesh's texture-coordinate set the layer uses (0 or 1)
    int32_t Texture_Key_Count = 0;
    Ref_Object* Texture_Keys =
        nullptr;  // the texture controller playing the key sets, one reference
    // Time, then four values that the texture controller animates.
    float Texture_Animation[5] = {0, 0, 0, 1.0f, 1.0f};
    Ref_Object* Loaded_Texture = nullptr;  // the loaded texture, one reference
    char Name[MATERIAL_NAME_SIZE] = {};
    char Texture_File_Name[MATERIAL_NAME_SIZE] = {};
};

// Copies text into a fixed field of size bytes, cut so that the terminator always fits.
void Copy_Name_Field(char* field, int size, const char* text);
