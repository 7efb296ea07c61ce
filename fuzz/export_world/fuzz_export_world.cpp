// Compiles arbitrary text as a world file. The stream ends with the word 0, the mission
// description's position lies inside it, the user script name fits the .ann header, and the
// object definitions it names (none of which exists) are numbered 1, 2, ... and empty.
#include <cstddef>
#include <cstdint>

#include "../export_fuzz.h"
#include "Landshaper/export/export_run.h"
#include "Landshaper/export/world_blob.h"
#include "util/text_file.h"
#include "util/token_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Start_Export_Input();
    Text_File file(reinterpret_cast<const char*>(data), size);
    Token_Stream out;
    Export_Run run;
    if (Compile_World_Text(run, file, out) != out.Size()) __builtin_trap();
    const std::vector<uint8_t>& bytes = out.Bytes();
    if (bytes.size() < 4 || Load_Uint(bytes.data() + bytes.size() - 4) != 0) __builtin_trap();
    if (run.Mission_Description_Position && *run.Mission_Description_Position >= bytes.size())
        __builtin_trap();
    if (run.Export_User_Script.size() > EXPORT_USER_SCRIPT_LENGTH) __builtin_trap();
    const auto& blobs = run.Object_Blob_Cache.Blobs();
    for (size_t i = 0; i < blobs.size(); ++i)
        if (blobs[i]->Id != static_cast<int32_t>(i + 1) || blobs[i]->Size() != 0) __builtin_trap();
    return 0;
}
