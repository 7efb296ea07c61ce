// The state of one export: the four blob caches and the facts the world compiler hands to the
// other compilers and to the binary world file. Made when an export starts and freed when it
// ends, so a second export starts its numbering from 1 again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "Landshaper/export/blob_cache.h"
#include "Landshaper/export/blobs.h"

class Export_Run {
public:
    Export_Run();
    // Frees the caches in the order weapons, object definitions, animation scripts, .x
    // animations.
    ~Export_Run();
    Export_Run(const Export_Run&) = delete;
    Export_Run& operator=(const Export_Run&) = delete;

    Blob_Cache<Weapon_Blob> Weapon_Blob_Cache;
    Blob_Cache<Object_Blob> Object_Blob_Cache;
    Blob_Cache<Animation_Script_Blob> Animation_Script_Blob_Cache;
    Blob_Cache<X_Animation_Blob> X_Animation_Blob_Cache;

    // The Script_File of the world's User_Header record, written into the .ann header.
    std::string Export_User_Script;
    // Where the values of the compiled "Mission_Description:" begin in the world's stream;
    // none when the world has no such section.
    std::optional<size_t> Mission_Description_Position;
    // Set while the placed object being compiled is a player object (object type 72 or 83):
    // its definition's hard points then name weapons by their place in the weapon list.
    bool Export_Player_Object = false;
    // Set while a User_Header record is compiled.
    bool Export_In_User_Header = false;
};

// The longest user script name the .ann header holds.
constexpr size_t EXPORT_USER_SCRIPT_LENGTH = 63;
