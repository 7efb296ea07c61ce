// Compiles arbitrary bytes as a .x animation file. Nothing or one whole checked block comes
// out, answered by its size and never far larger than the text; the 3-D engine's reader of the
// binary form takes it without reading outside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Landshaper/export/x_animation_compiler.h"
#include "render/animation_file.h"
#include "util/stream_cursor.h"
#include "util/text_file.h"
#include "util/token_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Text_File file(reinterpret_cast<const char*>(data), size);
    Token_Stream out;
    size_t written = Compile_X_Animation(file, out);
    if (written != out.Size()) __builtin_trap();
    if (written == 0) return 0;
    // Each keyword or key read writes a bounded number of bytes.
    if (written > 16 * size + 64) __builtin_trap();
    Stream_Cursor cursor(out.Bytes().data(), out.Size()), content;
    if (!Read_Checked_Block(cursor, content) || cursor.Remaining() != 0) __builtin_trap();
    std::vector<Track_Node*> lists;
    Read_Animation_Binary(out.Bytes().data(), out.Size(), lists);
    for (Track_Node* list : lists) Release_List(list);
    return 0;
}
