// Compiles arbitrary text as an object definition, for a player object when the input's length
// is odd. The compiled form is a run of the definition's sections, each checked block passing
// the checked-block reader, ended by the word 0 at the very end; every blob it asked for is
// freed with the run.
#include <cstddef>
#include <cstdint>

#include "../export_fuzz.h"
#include "Landshaper/export/export_run.h"
#include "Landshaper/export/object_compiler.h"
#include "util/keyword_tables.h"
#include "util/text_file.h"
#include "util/token_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Start_Export_Input();
    Text_File file(reinterpret_cast<const char*>(data), size);
    Token_Stream out;
    {
        Export_Run run;
        run.Export_Player_Object = size % 2 == 1;
        if (Compile_Object_Definition(run, file, "fuzz.stf", out) != out.Size()) __builtin_trap();
    }
    Stream_Cursor cursor(out.Bytes().data(), out.Size());
    for (int32_t token; (token = Read_Int(cursor)) != 0;) {
        Stream_Cursor content;
        switch (token) {
        case OBJECT_TOKEN_DAMAGE_HIERARCHY:
        case OBJECT_TOKEN_DETECTION:
        case OBJECT_TOKEN_STATS:
        case OBJECT_TOKEN_GEOMETRY_FILES:
        case OBJECT_TOKEN_ALTERNATE_GEOMETRY:
        case OBJECT_TOKEN_HARD_POINT:
        case OBJECT_TOKEN_SOUND_FILE:
            if (!Read_Checked_Block(cursor, content)) __builtin_trap();
            break;
        case OBJECT_TOKEN_ANIMATIONS_SCRIPT:
        case OBJECT_TOKEN_SCRIPT_FILE:
        case OBJECT_TOKEN_DETAILLED_MAP: Read_String(cursor); break;
        case OBJECT_TOKEN_DAMAGES:
        case OBJECT_TOKEN_TARGETING_ID: Read_Int(cursor); break;
        default: __builtin_trap();
        }
        if (!cursor.Ok()) __builtin_trap();
    }
    if (!cursor.Ok() || !cursor.At_End()) __builtin_trap();
    return 0;
}
