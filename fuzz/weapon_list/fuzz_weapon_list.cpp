// Reads arbitrary text as the weapon master list: at most its capacity of names, each one word
// without white space, and each of the first names found at its own place or an earlier one.
#include <cstddef>
#include <cstdint>

#include "../export_fuzz.h"
#include "Landshaper/export/weapon_list.h"
#include "util/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Start_Export_Input();
    Text_File file(reinterpret_cast<const char*>(data), size);
    uint32_t count = Read_Weapon_List(file, "fuzz.lst");
    if (count != Weapon_List_Names.size() || count > WEAPON_LIST_CAPACITY) __builtin_trap();
    for (uint32_t i = 0; i < count; ++i) {
        for (char c : Weapon_List_Names[i])
            if (Is_Text_Space(static_cast<unsigned char>(c))) __builtin_trap();
        if (i >= 64) continue;  // the look-up is linear: the first names are enough
        auto place = Find_In_Weapon_List(Weapon_List_Names[i].c_str());
        if (!place || *place > static_cast<int32_t>(i)) __builtin_trap();
    }
    return 0;
}
