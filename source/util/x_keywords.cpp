#include "util/x_keywords.h"

#include <cstring>

namespace {

// Lower-cased bytes [from, from + 8) of the text (fewer at its end) contain what.
bool Header_Part_Contains(const char* text, size_t size, size_t from, const char* what) {
    char part[9] = {};
    for (size_t i = 0; i < 8 && from + i < size; ++i) {
        char c = text[from + i];
        part[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        if (!part[i]) part[i] = ' ';  // a NUL byte ends nothing here
    }
    return std::strstr(part, what) != nullptr;
}

}  // namespace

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

const Keyword_Table& X_Keyword_Table() {
    static const Keyword_Table table(X_Keywords);
    return table;
}

Keyword_Token Next_X_Token(Text_File& file) {
    const char* start = file.Read_Position();
    Keyword_Token token = X_Keyword_Table().Next_Token(file);
    if (token != X_TOKEN_OPEN) return token;
    // 0 is both "{" and the end of the file. A brace read as a token starts a word: it is the
    // first character scanned or follows white space; otherwise the scan ran to the end.
    const char* p = file.Read_Position();
    if (p != start && p[-1] == '{' &&
        (p - 1 == start || Is_Text_Space(static_cast<unsigned char>(p[-2]))))
        return X_TOKEN_OPEN;
    return X_TOKEN_END;
}

bool Is_X_Text_Header(const char* text, size_t size) {
    return Header_Part_Contains(text, size, 0, "xof 0302") && Is_X_Text_Format(text, size);
}

bool Is_X_Text_Format(const char* text, size_t size) {
    return Header_Part_Contains(text, size, 8, "txt");
}

int X_Key_Value_Count(int32_t type) {
    switch (type) {
    case X_KEY_ROTATION: return 4;
    case X_KEY_SCALE:
    case X_KEY_POSITION: return 3;
    case X_KEY_MATRIX: return 16;
    default: return 0;
    }
}
