// Compiles arbitrary text as a weapon definition. Whatever the text, the compiled form is a run
// of the four block kinds whose checked blocks pass the checked-block reader, ended by the word
// 0 at the very end.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "Landshaper/export/weapon_compiler.h"
#include "util/text_file.h"
#include "util/token_stream.h"
#include "util/keyword_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    Text_File file(reinterpret_cast<const char*>(data), size);
    Token_Stream out;
    if (Compile_Weapon_Definition(file, "fuzz.wpn", out) != out.Size()) __builtin_trap();
    Stream_Cursor cursor(out.Bytes().data(), out.Size());
    for (int32_t token; (token = Read_Int(cursor)) != 0;) {
        Stream_Cursor content;
        switch (token) {
        case WEAPON_TOKEN_HEADER:
        case WEAPON_TOKEN_GEOMETRY_FILE:
        case WEAPON_TOKEN_ALTERNATE_GEOMETRY:
            if (!Read_Checked_Block(cursor, content)) __builtin_trap();
            break;
        case WEAPON_TOKEN_BULLET_GEOMETRY_FILE: Read_String(cursor); break;
        default: __builtin_trap();
        }
        if (!cursor.Ok()) __builtin_trap();
    }
    if (!cursor.Ok() || !cursor.At_End()) __builtin_trap();
    return 0;
}
