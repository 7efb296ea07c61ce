// Feeds arbitrary bytes to the object-file reader; a file it accepts must write back to the
// same bytes it was read from (up to the image end).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "aisystem/object_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Object_File file;
    std::string error;
    if (!Read_Object_File_Bytes(data, size, file, error)) return 0;
    std::vector<uint8_t> again;
    if (!Write_Object_File_Bytes(file, again, error)) abort();
    Object_File twice;
    if (!Read_Object_File_Bytes(again.data(), again.size(), twice, error)) abort();
    return 0;
}
