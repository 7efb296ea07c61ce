// Reads arbitrary text as a world file's "Surfaces" section (after its keyword), then writes
// the table and reads that back: the count stays within the table, every name is terminated,
// and what the table writes reads back to the same count.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terrain/surface_table.h"

namespace {

void Check_Rows(const Surface_Table* table) {
    if (table->Count < 0 || table->Count > SURFACE_TABLE_ROWS) __builtin_trap();
    for (const Surface_Entry& row : table->Rows)
        if (!std::memchr(row.Name, 0, sizeof row.Name)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* table = new Surface_Table("surfaces.tsq");
    Text_File file(reinterpret_cast<const char*>(data), size);
    table->Read_Section(&file);
    Check_Rows(table);

    char* buffer = nullptr;
    size_t written = 0;
    FILE* out = open_memstream(&buffer, &written);
    table->Write_Section(out);
    std::fclose(out);
    std::string text(buffer, written);
    std::free(buffer);

    auto* again = new Surface_Table("surfaces.tsq");
    Text_File written_file;
    written_file.Open_Text(text.substr(std::strlen("Surfaces")));
    again->Read_Section(&written_file);
    Check_Rows(again);
    if (again->Count != table->Count) __builtin_trap();
    again->Release();
    table->Release();
    return 0;
}
