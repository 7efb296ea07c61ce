// Tokenizes arbitrary text with every keyword table, mixing keyword, value and formatted reads
// the way the readers do. The first byte picks the table and the read pattern.
#include <cstddef>
#include <cstdint>

#include "util/keyword_tables.h"

namespace {

const Keyword* const Tables[] = {
    Configuration_Keywords,
    World_Keywords,
    Object_Keywords,
    Weapon_Keywords,
    Path_Keywords,
    Walk_Graph_Keywords,
    Project_Keywords,
    Surface_Keywords,
    Fountain_System_Keywords,
    Fountain_Keywords,
    Animation_Script_Keywords,
};
constexpr size_t Table_Count = sizeof Tables / sizeof Tables[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t selector = data[0];
    Keyword_Table table(Tables[selector % Table_Count]);
    Text_File file(reinterpret_cast<const char*>(data + 1), size - 1);
    char value[32];
    unsigned step = 0;
    for (;;) {
        size_t before = file.Position();
        Keyword_Token token = table.Next_Token(file);
        if (token == 0) break;
        if (token != 1 && token != 2) {
            double x, y, z;
            int whole;
            char word[16];
            switch ((selector / Table_Count + step++) % 4) {
            case 0: Keyword_Table::Read_Value(file, value, sizeof value); break;
            case 1: file.Scan("%lf;%lf;%lf;", &x, &y, &z); break;
            case 2: file.Scan("%i", &whole); break;
            default: file.Scan("%15s", word); break;
            }
            const char* text = table.Keyword_Text(token);
            const Keyword* entry;
            if (!text || table.Find_Keyword(text, &entry) != 1) __builtin_trap();
        }
        if (file.Position() <= before) __builtin_trap();  // every read moves on
    }
    if (!file.At_End()) __builtin_trap();
    return 0;
}
