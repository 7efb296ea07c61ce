// Reading a world file into a document: the top-level sections in any order, each read to its
// "}" or to the end of the file; words that are not keywords are passed over.
#include <algorithm>
#include <cstring>

#include "Landshaper/world_document.h"
#include "Landshaper/world_keywords.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "objects/fountain_system.h"
#include "objects/unit.h"
#include "terrain/surface_table.h"
#include "util/text_file.h"
#include "util/text_file_cache.h"

namespace {

// The low byte of a number read with "%i"; the field keeps its value without a number.
void Scan_Byte(Text_File& file, uint8_t& field) {
    // Read only after a successful conversion, as it has no starting value. A 300 in the file is
    // stored as 44, and -1 as 255.
    int32_t value;
    if (file.Scan("%i", &value) == 1) field = static_cast<uint8_t>(value);
}

void Scan_Float(Text_File& file, float& field) {
    float value;
    if (file.Scan("%f", &value) == 1) field = value;
}

// A float, widened.
void Scan_Double(Text_File& file, double& field) {
    // The value passes through float precision, so a 0.3 in the file does not compare equal to the
    // double constant 0.3.
    float value;
    if (file.Scan("%f", &value) == 1) field = value;
}

// The value cut to the field.
template <size_t N>
void Copy_Value(char (&field)[N], const std::string& value) {
    // The copy writes no terminator itself. Clearing the whole field and stopping at N - 1
    // guarantees one: a field of 4 given "abcdef" holds "abc".
    std::memset(field, 0, N);
    value.copy(field, N - 1);
}

}  // namespace

// Both endings return 0, so the section loops need one test, and only the end of the file sets the
// report's flag. Nesting is not counted: the first closing brace ends the section, so a reader
// must consume the braces of any inner block itself.
int World_Document::Next_In_Section(Text_File& file) {
    Keyword_Token token = World_Table().Next_Token(file);
    if (token == 0) Report.Cut_Short = true;
    return token == WORLD_TOKEN_CLOSE_BRACE ? 0 : token;
}

// The keyword is not compared with the brace; only running out of file is noted. Read_Scripting
// depends on this call, because an inner brace left unread would end its section early.
void World_Document::Close_Block(Text_File& file) {
    if (!World_Table().Next_Token(file)) Report.Cut_Short = true;
}

// Hands each section to its reader with the file just past the keyword. When a section occurs
// again, single values are overwritten by the later one, while objects and paths are appended.
// Fountains must already be set, as its section is read through the pointer without a test.
int World_Document::Read(Text_File& file) {
    // Every unit of a kind reads the same definition files: each is read once per load.
    Text_File_Cache definition_texts;
    const Keyword_Table& table = World_Table();
    Settings.User_Message_Present = 0;
    // The status section changes only the fields it names, so the reset gives the others their
    // defaults: ambient 0.3, diffuse 1, direction (-1, 1, 1) and white.
    Settings.Sun = Sun_Settings();
    while (Keyword_Token token = table.Next_Token(file)) {
        switch (token) {
        case WORLD_TOKEN_MISSION_DESCRIPTION: Read_Mission_Description(file); break;
        case WORLD_TOKEN_WORLD_STATUS: Read_World_Status(file); break;
        case WORLD_TOKEN_WATER_FILE: Read_Water(file); break;
        case WORLD_TOKEN_SKY_FILE: Read_Sky(file); break;
        case WORLD_TOKEN_TERRAIN_FILE: Read_Terrain_File(file); break;
        case WORLD_TOKEN_SCRIPTING: Read_Scripting(file); break;
        case WORLD_TOKEN_USER_HEADER:
        case WORLD_TOKEN_OBJECT_HEADER: {
            uint8_t user = token == WORLD_TOKEN_USER_HEADER ? 1 : 0;
            // An object that could not be made is left out, which keeps null out of Objects. Paths
            // need no such test, as Read_Path always yields one.
            if (Unit* unit = Read_Placed_Object(file, user)) Objects.push_back(unit);
            break;
        }
        case WORLD_TOKEN_PATH: Paths.push_back(Read_Path(file)); break;
        case WORLD_TOKEN_SURFACES:
            // The table is made at the first section, so a null Surfaces means that the file had
            // none. The default entry goes in before anything from the file, and later sections
            // read into the same table.
            if (!Surfaces) {
                Surfaces = new Surface_Table(VIEW_SURFACE_TABLE_NAME);
                Surfaces->Add_Default_Entry();
            }
            Surfaces->Read_Section(&file);
            break;
        case WORLD_TOKEN_TEAM_CONFIG: Read_Team_Config(file); break;
        case WORLD_TOKEN_FOUNTAIN_SYSTEM: Fountains->Read(&file); break;
        case WORLD_TOKEN_USER_MESSAGE_FILE: Read_User_Message_File(file); break;
        default: break;  // stray braces, values outside their section, unused keywords
        }
    }
    return 1;
}

void World_Document::Read_Mission_Description(Text_File& file) {
    World_Table().Next_Token(file);  // its "{"
    while (Keyword_Token token = Next_In_Section(file)) {
        switch (token) {
        case WORLD_TOKEN_MISSION_NAME:
            Keyword_Table::Read_Value(file, Settings.Mission_Name, sizeof Settings.Mission_Name);
            break;
        case WORLD_TOKEN_MISSION_DESCRIPTION_FILE:
            Copy_Value(Settings.Mission_Description_File, Read_Unquoted_Value(file, World_Table()));
            break;
        case WORLD_TOKEN_MISSION_TYPE: file.Scan("%i", &Settings.Mission_Type); break;
        default: break;
        }
    }
}

// Unlike the sun, the fog and clipping are not reset by Read, so a field the section does not name
// keeps what the document already held.
void World_Document::Read_World_Status(Text_File& file) {
    World_Table().Next_Token(file);
    Fog_Settings& fog = Settings.Fog;
    Sun_Settings& sun = Settings.Sun;
    while (Keyword_Token token = Next_In_Section(file)) {
        switch (token) {
        case WORLD_TOKEN_FOG_MIN: Scan_Float(file, fog.Start); break;
        case WORLD_TOKEN_FOG_MAX: Scan_Float(file, fog.End); break;
        case WORLD_TOKEN_FOG_INTENSITY: Scan_Float(file, fog.Intensity); break;
        case WORLD_TOKEN_FOG_RED: Scan_Byte(file, fog.Red); break;
        case WORLD_TOKEN_FOG_GREEN: Scan_Byte(file, fog.Green); break;
        case WORLD_TOKEN_FOG_BLUE: Scan_Byte(file, fog.Blue); break;
        case WORLD_TOKEN_FOG_ALPHA: Scan_Byte(file, fog.Alpha); break;
        case WORLD_TOKEN_CLIPPING: file.Scan("%i", &Settings.Clipping); break;
        case WORLD_TOKEN_LIGHT_AMBIANT: Scan_Double(file, sun.Ambient); break;
        case WORLD_TOKEN_LIGHT_DIFFUSE: Scan_Double(file, sun.Diffuse); break;
        case WORLD_TOKEN_LIGHT_X: Scan_Double(file, sun.X); break;
        case WORLD_TOKEN_LIGHT_Y: Scan_Double(file, sun.Y); break;
        case WORLD_TOKEN_LIGHT_Z: Scan_Double(file, sun.Z); break;
        case WORLD_TOKEN_LIGHT_RED: Scan_Byte(file, sun.Red); break;
        case WORLD_TOKEN_LIGHT_GREEN: Scan_Byte(file, sun.Green); break;
        case WORLD_TOKEN_LIGHT_BLUE: Scan_Byte(file, sun.Blue); break;
        case WORLD_TOKEN_WATER_LEVEL: {  // the level comes from the water section only
            float ignored;
            file.Scan("%f", &ignored);
            break;
        }
        default: break;
        }
    }
}

void World_Document::Read_Water(Text_File& file) {
    World_Table().Next_Token(file);
    while (Keyword_Token token = Next_In_Section(file)) {
        switch (token) {
        case WORLD_TOKEN_WATER_LEVEL: {
            float value;
            // Negative levels are raised to 0, as are the two rates below: -2.5 is stored as 0.
            if (file.Scan("%f;", &value) == 1) Settings.Water_Level = std::max(value, 0.0f);
            break;
        }
        case WORLD_TOKEN_WATER_ALPHA: {
            int32_t value;
            // Alpha wraps to its low byte instead of being clamped: 255 stays 255, but 256 becomes
            // 0.
            if (file.Scan("%d;", &value) == 1) Settings.Water_Alpha = value & 0xFF;
            break;
        }
        case WORLD_TOKEN_WATER_TIDAL_RATE: {
            float value;
            if (file.Scan("%f;", &value) == 1) Settings.Water_Tidal_Rate = std::max(value, 0.0f);
            break;
        }
        case WORLD_TOKEN_WATER_ANIM_RATE: {
            float value;
            if (file.Scan("%f;", &value) == 1) Settings.Water_Anim_Rate = std::max(value, 0.0f);
            break;
        }
        case WORLD_TOKEN_TEXTURE:
            // Held as a std::string, so this name is not cut to a fixed size as the sky names are.
            Settings.Water_Texture = Read_Unquoted_Value(file, World_Table());
            break;
        default: break;
        }
    }
}

void World_Document::Read_Sky(Text_File& file) {
    World_Table().Next_Token(file);
    while (Keyword_Token token = Next_In_Section(file)) {
        if (token == WORLD_TOKEN_TEXTURE)
            Copy_Value(Settings.Sky_Texture_Name, Read_Unquoted_Value(file, World_Table()));
        else if (token == WORLD_TOKEN_GEOMETRY)
            Copy_Value(Settings.Sky_Geometry_Name, Read_Unquoted_Value(file, World_Table()));
    }
    // Set even when the section gave neither name, which tells an empty section from a missing
    // one.
    Sky_Named = true;
}

void World_Document::Read_Terrain_File(Text_File& file) {
    World_Table().Next_Token(file);
    std::string name = Read_Unquoted_Value(file, World_Table());
    // The block is closed before the name is judged, so the file position is the same whether or
    // not the name is used.
    Close_Block(file);
    // An empty name or "none" leaves Terrain_File as it was, which in a new document means a space
    // terrain.
    if (name != "none" && !name.empty()) Terrain_File = name;
}

void World_Document::Read_Scripting(Text_File& file) {
    World_Table().Next_Token(file);
    while (Keyword_Token token = Next_In_Section(file)) {
        // Other keywords are skipped before any brace is consumed; only these three are read as a
        // block with one value.
        if (token != WORLD_TOKEN_SCRIPT_PROJECT && token != WORLD_TOKEN_SCRIPT_LIBRARY &&
            token != WORLD_TOKEN_SCRIPT_FILE)
            continue;
        World_Table().Next_Token(file);  // the "{"
        std::string name = Keyword_Table::Read_Value(file);
        if (token == WORLD_TOKEN_SCRIPT_PROJECT) {
            // A repeated project replaces the earlier one, whose reference is given back first.
            // The project is loaded at once, whereas the scripts below are only constructed with
            // their names.
            Release_Reference(Project);
            Project = new Script_Manager(name.c_str());
            Project->Load();
        } else {
            // A reference to the member pointer, so that the release and the assignment act on the
            // document's own field.
            Script*& held = token == WORLD_TOKEN_SCRIPT_LIBRARY ? Mission_Library : Mission_Script;
            Release_Reference(held);
            held = new Script(name.c_str());
        }
        Close_Block(file);
    }
}

void World_Document::Read_User_Message_File(Text_File& file) {
    World_Table().Next_Token(file);
    Keyword_Table::Read_Value(file, Settings.User_Message_File, sizeof Settings.User_Message_File);
    Close_Block(file);
    // Read clears this flag before its loop, so it tells whether the file just read had the
    // section, even if the name in it was empty.
    Settings.User_Message_Present = 1;
}
