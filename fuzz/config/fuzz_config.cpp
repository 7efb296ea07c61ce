// Reads arbitrary text as the editor's configuration file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Landshaper/configuration.h"
#include "util/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* config = new Configuration;
    Text_File file(reinterpret_cast<const char*>(data), size);
    config->Read_Keywords(file);
    if (!file.At_End()) __builtin_trap();
    // Every directory read is one word: no white space in it (a NUL byte in the file ends the
    // text early, which is harmless).
    for (const char* directory :
         {config->Objects_Directory, config->Terrains_Directory, config->Audio_Directory,
          config->Textures_Directory, config->Missions_Directory, config->Ascii_Directory,
          config->Script_Directory}) {
        if (!directory) continue;
        for (const char* c = directory; *c; ++c)
            if (*c == ' ' || *c == '\n' || *c == '\r' || *c == '\t') __builtin_trap();
    }
    config->Release();
    return 0;
}
