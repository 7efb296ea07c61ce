#include "render/x_keywords.h"

// The order is part of the file format: lookups take the first match.
const Keyword X_Keywords[17] = {
    {"}", X_TOKEN_CLOSE},
    {"{", X_TOKEN_OPEN},
    {"Header", X_TOKEN_HEADER},
    {"template", X_TOKEN_TEMPLATE},
    {"Frame", X_TOKEN_FRAME},
    {"Mesh", X_TOKEN_MESH},
    {"MeshMaterialList", X_TOKEN_MESH_MATERIAL_LIST},
    {"Material", X_TOKEN_MATERIAL},
    {"TextureFilename", X_TOKEN_TEXTURE_FILENAME},
    {"MeshNormals", X_TOKEN_MESH_NORMALS},
    {"MeshTextureCoords", X_TOKEN_MESH_TEXTURE_COORDS},
    {"FrameTransformMatrix", X_TOKEN_FRAME_TRANSFORM_MATRIX},
    {"AnimationSet", X_TOKEN_ANIMATION_SET},
    {"Animation", X_TOKEN_ANIMATION},
    {"AnimationKey", X_TOKEN_ANIMATION_KEY},
    {"Transition_Key_Frames", X_TOKEN_TRANSITION_KEY_FRAMES},
    {nullptr, 0},
};
