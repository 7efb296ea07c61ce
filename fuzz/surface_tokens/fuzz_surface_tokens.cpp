// Feeds arbitrary bytes to the compiled form of the "Surfaces" section: as they come (the
// checksum then refuses nearly everything), and wrapped in a checked block with the right
// checksum, so that the token reader itself meets every byte. A refused block changes nothing
// and leaves the cursor; an accepted one leaves the count within the table.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "terrain/surface_table.h"
#include "util/token_stream.h"

namespace {

void Read_Block(const uint8_t* data, size_t size) {
    auto* table = new Surface_Table("surfaces.tsq");
    table->Add_Default_Entry();
    Stream_Cursor cursor(data, size);
    int result = table->Read_Section_Tokens(cursor);
    if (result == 0 && (cursor.Position != data || table->Count != 1)) __builtin_trap();
    if (table->Count < 0 || table->Count > SURFACE_TABLE_ROWS) __builtin_trap();
    if (cursor.Position > data + size) __builtin_trap();
    table->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Read_Block(data, size);
    Token_Stream stream;
    size_t mark = stream.Begin_Checked_Block();
    stream.Write_Bytes(data, size);
    stream.End_Checked_Block(mark);
    Read_Block(stream.Bytes().data(), stream.Size());
    return 0;
}
