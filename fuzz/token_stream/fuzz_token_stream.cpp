// Feeds arbitrary bytes to the checked-block and token-stream readers: first as a binary file
// that is one checked block, then as a stream of top-level sections (token 53 standing for a
// placed-object section), walking each accepted section's entries to its closing token.
#include <cstddef>
#include <cstdint>

#include "util/crc32.h"
#include "util/token_stream.h"

namespace {

constexpr int32_t PLACED_OBJECT_TOKEN = 53;

// Reads entries until the closing token, taking each value by a rule of the token's number so
// that every reader meets every kind of byte.
void Walk_Entries(Stream_Cursor content) {
    while (content.Ok() && !content.At_End()) {
        int32_t token = Read_Int(content);
        if (token == TOKEN_CLOSE_BLOCK) return;
        switch (uint32_t(token) % 5) {
        case 0: Read_Int(content); break;
        case 1: Read_Float(content); break;
        case 2: Read_String(content); break;
        case 3:
            Read_Int(content);
            Read_Int(content);
            Read_Int(content);
            break;
        case 4: Read_Double(content); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Stream_Cursor file(data, size);
    Stream_Cursor payload;
    if (Read_Checked_Block(file, payload)) Walk_Entries(payload);

    Stream_Cursor stream(data, size);
    while (stream.Ok() && !stream.At_End()) {
        int32_t token = Read_Int(stream);
        if (token == TOKEN_END_OF_STREAM) break;
        Stream_Cursor content;
        bool accepted = token == PLACED_OBJECT_TOKEN ? Read_Placed_Object_Block(stream, content)
                                                     : Read_Checked_Block(stream, content);
        if (!accepted) break;
        Walk_Entries(content);
    }
    return 0;
}
