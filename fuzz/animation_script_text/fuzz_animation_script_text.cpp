// Reads arbitrary text as an animation script and builds its machine, which keeps its
// invariants whatever the text (Check_Animation_Script).
#include <cstddef>
#include <cstdint>

#include "../animation_script_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Text_File file(reinterpret_cast<const char*>(data), size);
    Animation_Script_Definition definition;
    Read_Animation_Script_Text(file, definition);
    Check_Animation_Script(definition);
    return 0;
}
