// Any bytes as a weapon definition, read both as the text file and as the compiled token stream
// into a new weapon whose objects directory holds a small gun model with a muzzle frame: the
// numbers stay within their rules, the muzzle is a frame of the weapon's own tree with the aim
// joint directly above it, and releasing the weapon leaves nothing allocated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "objects/aim_joint.h"
#include "objects/weapon.h"
#include "platform/headless/headless_ui.h"
#include "render/geometry_resource.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

namespace {

const char* const Gun_Model =
    "xof 0302txt 0032\n"
    "Frame Body {\n"
    " Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }\n"
    " Frame Sight { }\n Frame barrelPOF { Frame tip { } }\n"
    "}\n";

// The objects directory with the gun under the names the seeds use, made once per run.
const std::string& Objects_Directory() {
    static std::string directory;
    if (!directory.empty()) return directory;
    char pattern[] = "/tmp/fuzz_weapon_definition.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    directory = std::string(pattern) + "/";
    for (const char* name : {"gun.x", "lod.x", "round.x"}) {
        FILE* file = std::fopen((directory + name).c_str(), "w");
        if (!file) std::abort();
        std::fputs(Gun_Model, file);
        std::fclose(file);
    }
    Object_Directory = new Directory_Cache(directory.c_str(), Load_Geometry_Resource);
    return directory;
}

bool In_Tree(const Hierarchy_Object* root, const Hierarchy_Object* frame) {
    for (const Hierarchy_Object* above = frame; above; above = above->Parent)
        if (above == root) return true;
    return false;
}

void Check(const Weapon* weapon) {
    if (weapon->Reticle > RETICLE_MAX) __builtin_trap();
    if (weapon->Flash_Effect < -1 || weapon->Flash_Effect >= FLASH_EFFECT_COUNT) __builtin_trap();
    if (weapon->Collateral_Radius < 0) __builtin_trap();
    if (weapon->Bullet_Geometry[WEAPON_MODEL_NAME_SIZE - 1] != '\0') __builtin_trap();
    if (weapon->POF_Name[WEAPON_MODEL_NAME_SIZE - 1] != '\0') __builtin_trap();
    if (weapon->Weapon_Name[WEAPON_NAME_SIZE - 1] != '\0') __builtin_trap();
    if (weapon->Muzzle_Part && !In_Tree(weapon, weapon->Muzzle_Part)) __builtin_trap();
    if (weapon->Joint) {
        if (!weapon->Muzzle_Part || weapon->Muzzle_Part->Parent != weapon->Joint) __builtin_trap();
        if (weapon->Joint->Get_Ref() != 2) __builtin_trap();
    }
    for (const Sound_Emitter* sound : weapon->Sounds)
        if (sound) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Install_Ui_Backend(std::make_unique<Headless_Ui>());
    const std::string& directory = Objects_Directory();
    FILE* file = std::fopen((directory + "fuzz.wpn").c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);

    auto* text = new Weapon("fuzz.wpn", nullptr, nullptr, 0, directory.c_str());
    Check(text);
    text->Release();

    Compiled_Weapon_Definition compiled{data, size};
    auto* tokens = new Weapon("LMG", nullptr, &compiled, 0);
    Check(tokens);
    tokens->Release();
    return 0;
}
