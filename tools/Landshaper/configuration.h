// The editor's settings from "lndshapr.cfg" in the working directory: the data directories in
// which every other file is looked up by its bare name, and the screen size. Several keys are
// accepted and kept but change nothing. Main_Configuration is the one instance of a run.
#pragma once

#include <cstdint>

#include "util/keyword_tables.h"
#include "util/ref.h"

class Text_File;

class Configuration : public Named_Object {
public:
    explicit Configuration(const char* file_name = "lndshapr.cfg");
    ~Configuration() override;

    // Reads the file named by File_Name: 1 when it was read, 0 (after the message "%s not
    // found.") when it could not be opened.
    int Load() override;
    // The reading step of Load over an open file.
    void Read_Keywords(Text_File& file);

    // A directory the file did not name is the working directory: these answer "" for it, so
    // that Set_Path_Name selects the working directory rather than keeping the last one.
    const char* Objects_Path() const { return Or_Working(Objects_Directory); }
    const char* Terrains_Path() const { return Or_Working(Terrains_Directory); }
    const char* Audio_Path() const { return Or_Working(Audio_Directory); }
    const char* Textures_Path() const { return Or_Working(Textures_Directory); }
    const char* Missions_Path() const { return Or_Working(Missions_Directory); }
    const char* Ascii_Path() const { return Or_Working(Ascii_Directory); }
    const char* Script_Path() const { return Or_Working(Script_Directory); }

    int16_t Far_Clipping = 3;
    uint8_t Detailed_Lighting = 1;
    uint8_t Unit_Unit_Collision = 0;
    uint8_t Bullet_Unit_Collision = 1;
    uint8_t Bullet_Building_Collision = 1;
    uint8_t Windowed = 1;
    uint8_t Blit_Fill = 0;
    char* File_Name = nullptr;
    int32_t Loaded = 0;
    int32_t Weather =
        CONFIGURATION_TOKEN_NO_WEATHER;  // the token of "No_Weather", "Rain_Weather" or "Snow_Weather"
    int32_t Screen_Width = 640;
    int32_t Screen_Height = 480;
    int32_t Screen_Depth = 16;
    // Heap texts ending in their separator, or null when the file did not name them.
    char* Objects_Directory = nullptr;
    char* Terrains_Directory = nullptr;
    char* Audio_Directory = nullptr;
    char* Textures_Directory = nullptr;
    char* Missions_Directory = nullptr;
    char* Ascii_Directory = nullptr;
    char* Script_Directory = nullptr;

private:
    static const char* Or_Working(const char* directory) { return directory ? directory : ""; }
    void Read_Collision_Block(Text_File& file);
    void Read_Path_Block(Text_File& file);
};

// The configuration of the run, made by the start-up.
extern Configuration* Main_Configuration;

// The directories of Main_Configuration, or the working directory ("") before there is one.
const char* Configured_Objects_Path();
const char* Configured_Terrains_Path();
const char* Configured_Missions_Path();
const char* Configured_Ascii_Path();
