// The sample font of samples/textures as the editor's Main_Font for one test's time, with the
// texture cache it loads through. For the tests of programs that define LS_SOURCE_DIR.
#pragma once

#include <string>

#include "render/Texture.h"
#include "render/font.h"
#include "util/directory_cache.h"

namespace test_support {

class Sample_Font {
public:
    Sample_Font() {
        Texture_Directory = new Directory_Cache(
            (std::string(LS_SOURCE_DIR) + "/samples/textures/").c_str(), Load_Texture);
        Main_Font = new Font("font.tga", 16, 16, 256);
    }
    ~Sample_Font() {
        Main_Font->Release();
        Main_Font = nullptr;
        delete Texture_Directory;
        Texture_Directory = nullptr;
    }
    Sample_Font(const Sample_Font&) = delete;
    Sample_Font& operator=(const Sample_Font&) = delete;
};

}  // namespace test_support
