// Feeds arbitrary bytes to the object-file reader and the script loader. A file the reader
// accepts must write back and read again, and must load into a manager; a file it refuses must
// leave the manager without any registered record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "aisystem/object_file.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Object_File file;
    std::string error;
    bool accepted = Read_Object_File_Bytes(data, size, file, error);
    if (accepted) {
        std::vector<uint8_t> again;
        if (!Write_Object_File_Bytes(file, again, error)) abort();
        Object_File twice;
        if (!Read_Object_File_Bytes(again.data(), again.size(), twice, error)) abort();
    }
    auto* manager = new Script_Manager();
    List_Node* functions_before = manager->Registered_Functions->Tail;
    List_Node* variables_before = manager->Registered_Variables->Tail;
    auto* script = new Script("FUZZ.O");
    int loaded = script->Load_Image(manager, data, size);
    if (loaded != int(accepted)) abort();
    if (!loaded && (manager->Registered_Functions->Tail != functions_before ||
                    manager->Registered_Variables->Tail != variables_before))
        abort();
    if (loaded) {
        for (uint32_t n = 0; n < 64; ++n) script->Signal_State(int32_t(n));
        manager->Add_Script(script);
        auto* shared = new Script("fuzz.o");
        if (shared->Load_Into(manager) != 1) abort();
        shared->Release();
    }
    script->Release();
    manager->Release();
    return 0;
}
