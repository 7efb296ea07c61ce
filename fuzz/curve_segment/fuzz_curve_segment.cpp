// Any bytes through the curve segment's text block reader (compiling as it reads) and its
// compiled token reader.
#include <cstddef>
#include <cstdint>

#include "render/curve_segment.h"
#include "util/token_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Text_File file(reinterpret_cast<const char*>(data), size);
    auto* segment = new Bezier_Segment("fuzz");
    Token_Stream compiled;
    segment->Read_And_Compile(file, compiled);
    compiled.Write_Int(TOKEN_CLOSE_BLOCK);
    Stream_Cursor cursor(compiled.Bytes().data(), compiled.Size());
    segment->Read_Tokens(&cursor);
    Stream_Cursor raw(data, size);
    segment->Read_Tokens(&raw);
    segment->Release();
    return 0;
}
