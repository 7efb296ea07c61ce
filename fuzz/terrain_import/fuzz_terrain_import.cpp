// Reads bytes as a terrain file of the older format (see terrain_file_fuzz.h for the input's
// two forms).
#include "../terrain_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return terrain_fuzz::Fuzz_Terrain_File(data, size, Terrain_File_Format::Imported);
}
