// Any bytes as an object definition (*.stf) read into a new unit, whose model comes from a small
// model with hard-point, damage and spinning frames: the unit's counts stay within its arrays,
// every weapon it holds is its own, and releasing the unit leaves nothing allocated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "objects/unit.h"
#include "objects/weapon.h"
#include "platform/headless/headless_ui.h"
#include "render/geometry_resource.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

namespace {

const char* const Model_Text =
    "xof 0302txt 0032\n"
    "Frame Body {\n"
    " Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }\n"
    " Frame HP1 { }\n Frame HP2 { }\n Frame GRE { }\n Frame za { }\n Frame Mast { }\n"
    "}\n";

// The objects directory with model.x and lod.x, made once per run; the definitions are written
// there too.
const std::string& Objects_Directory() {
    static std::string directory;
    if (!directory.empty()) return directory;
    char pattern[] = "/tmp/fuzz_object_definition.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    directory = std::string(pattern) + "/";
    for (const char* name : {"model.x", "lod.x"}) {
        FILE* file = std::fopen((directory + name).c_str(), "w");
        if (!file) std::abort();
        std::fputs(Model_Text, file);
        std::fclose(file);
    }
    Object_Directory = new Directory_Cache(directory.c_str(), Load_Geometry_Resource);
    return directory;
}

void Check(const Unit* unit) {
    if (unit->Hard_Point_Count < 0 || unit->Hard_Point_Count > UNIT_WEAPON_SLOTS) __builtin_trap();
    if ((unit->Weapons == nullptr) != (unit->Hard_Point_Count == 0)) __builtin_trap();
    if (unit->Mounted_Count + unit->Stored_Count + unit->Spare_Count > unit->Hard_Point_Count)
        __builtin_trap();
    if (unit->Weapons) {
        if (unit->Current_Weapon < 1 || unit->Current_Weapon > unit->Hard_Point_Count)
            __builtin_trap();
        for (int i = 0; i < UNIT_WEAPON_SLOTS; ++i) {
            const Weapon* weapon = unit->Weapons[i];
            if (weapon && (weapon->Owner != unit || i >= unit->Hard_Point_Count)) __builtin_trap();
        }
    }
    if (unit->Aim_Factor < 0.05f || unit->Aim_Factor > 1.0f) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh recorder per input, so the transcript of message boxes does not grow.
    Install_Ui_Backend(std::make_unique<Headless_Ui>());
    const std::string& directory = Objects_Directory();
    FILE* file = std::fopen((directory + "fuzz.stf").c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    Set_Path_Name(directory.c_str());
    auto* unit = new Unit("fuzz.stf", 0, nullptr, 0);
    Check(unit);
    unit->Release();
    return 0;
}
