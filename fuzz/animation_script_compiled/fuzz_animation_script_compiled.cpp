// Feeds arbitrary bytes to the reader of compiled animation scripts: as they come (the
// checksum then refuses nearly everything), and wrapped in a checked block with the right
// checksum, so that the body reader itself meets every byte. A refused input leaves the
// definition as it was; an accepted one builds a machine that keeps its invariants.
#include <cstddef>
#include <cstdint>

#include "../animation_script_fuzz.h"
#include "util/token_stream.h"

namespace {

void Read(const uint8_t* data, size_t size) {
    Animation_Script_Definition definition;
    definition.Animation_File = "untouched";
    if (!Read_Animation_Script_Compiled(data, size, definition)) {
        if (definition.Animation_File != "untouched" || !definition.Blocks.empty())
            __builtin_trap();
        return;
    }
    if (definition.Animation_File.size() > ANIMATION_SCRIPT_FILE_NAME_MAX) __builtin_trap();
    Check_Animation_Script(definition);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Read(data, size);
    Token_Stream stream;
    size_t mark = stream.Begin_Checked_Block();
    stream.Write_Bytes(data, size);
    stream.End_Checked_Block(mark);
    Read(stream.Bytes().data(), stream.Size());
    return 0;
}
