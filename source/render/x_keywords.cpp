#include "render/x_keywords.h"

// The order is part of the file format: lookups take the first match.
const Keyword X_Keywords[17] = {
    {"}", 1},
    {"{", 0},
    {"Header", 2},
    {"template", 3},
    {"Frame", 4},
    {"Mesh", 5},
    {"MeshMaterialList", 6},
    {"Material", 7},
    {"TextureFilename", 8},
    {"MeshNormals", 9},
    {"MeshTextureCoords", 10},
    {"FrameTransformMatrix", 11},
    {"AnimationSet", 12},
    {"Animation", 13},
    {"AnimationKey", 14},
    {"Transition_Key_Frames", 15},
    {nullptr, 0},
};
