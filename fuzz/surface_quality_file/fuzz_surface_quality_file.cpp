// Reads arbitrary bytes as a surface quality file: the count stays within the table and every
// name is terminated and at most 31 characters long.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "terrain/surface_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* table = new Surface_Table("surfaces.tsq");
    table->Read_Quality_Text(reinterpret_cast<const char*>(data), size);
    if (table->Count < 0 || table->Count > SURFACE_TABLE_ROWS) __builtin_trap();
    for (const Surface_Entry& row : table->Rows)
        if (!std::memchr(row.Name, 0, sizeof row.Name)) __builtin_trap();
    table->Release();
    return 0;
}
