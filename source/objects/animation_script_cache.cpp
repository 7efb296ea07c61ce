/*
 * Hands out shared animation scripts through one reference-counted cache, made on demand with the
 * directory stored at that time.
 */
#include "objects/animation_script_cache.h"

#include <string>

Animation_Script_Cache* Animation_Scripts = nullptr;

namespace {

std::string Script_Directory;
bool Script_Directory_Set = false;

Ref_Object* Load_Animation_Script(const char* file_name) { return new Animation_Script(file_name); }

}  // namespace

void Set_Animation_Script_Directory(const char* objects_directory) {
    // The flag remembers that null was passed, which the string alone could not, so that Get can
    // hand null on to the cache.
    Script_Directory_Set = objects_directory != nullptr;
    Script_Directory = objects_directory ? objects_directory : "";
}

Animation_Script_Cache::Animation_Script_Cache(const char* directory)
    : Scripts(directory, Load_Animation_Script) {}

Animation_Script_Cache::~Animation_Script_Cache() {
    // Cleared so that the next Get makes a new cache instead of using a destroyed one.
    if (Animation_Scripts == this) Animation_Scripts = nullptr;
}

Animation_Script* Animation_Script_Cache::Get(const char* file_name) {
    if (Animation_Scripts) Animation_Scripts->Add_Ref();
    else
        Animation_Scripts =
            new Animation_Script_Cache(Script_Directory_Set ? Script_Directory.c_str() : nullptr);
    if (Ref_Object* script = Animation_Scripts->Scripts.Get_Object(file_name))
        return static_cast<Animation_Script*>(script);
    return new Animation_Script(static_cast<const char*>(nullptr));
}
