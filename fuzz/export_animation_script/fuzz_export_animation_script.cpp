// Compiles arbitrary text as an animation script. The compiled form is one checked block that
// the reader of the compiled form accepts, and what it reads back compiles to the same bytes.
#include <cstddef>
#include <cstdint>

#include "Landshaper/export/animation_script_compiler.h"
#include "util/animation_script_file.h"
#include "util/text_file.h"
#include "util/token_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Text_File file(reinterpret_cast<const char*>(data), size);
    Animation_Script_Definition script;
    Read_Animation_Script_Text(file, script);
    Token_Stream compiled;
    if (Write_Compiled_Animation_Script(script, compiled) != compiled.Size()) __builtin_trap();
    Animation_Script_Definition read_back;
    if (!Read_Animation_Script_Compiled(compiled.Bytes().data(), compiled.Size(), read_back))
        __builtin_trap();
    Token_Stream again;
    Write_Compiled_Animation_Script(read_back, again);
    if (again.Bytes() != compiled.Bytes()) __builtin_trap();
    return 0;
}
