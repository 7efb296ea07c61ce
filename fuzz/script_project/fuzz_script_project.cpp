// Feeds arbitrary text to the script manager's project reader.
#include <cstdint>
#include <string>

#include "aisystem/script_manager.h"
#include "util/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Text_File file;
    file.Open_Text(std::string(reinterpret_cast<const char*>(data), size));
    auto* manager = new Script_Manager("fuzz.prj");
    manager->Read_Project(file);
    manager->Release();
    return 0;
}
