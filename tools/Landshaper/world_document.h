// A world as the world file holds it, apart from the editor's views: the settings, the placed
// objects with their lights, the paths, the fountains, the surfaces, the scripts and the name
// of the terrain file. Loading reads a file into a new document and hands it to the terrain
// view only when it was read, so that a failed load changes nothing; saving captures the view
// into a document and writes that. The readers and the writer of the file's sections and
// records are the document's (world_file_reader.cpp, world_records.cpp, world_file_writer.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Landshaper/terrain_view.h"
#include "render/camera.h"
#include "util/keyword_table.h"

class FountainSystem;
class Point_Light;
class Scene_Object;
class Script;
class Script_Manager;
class Surface_Table;
class Text_File;
class Unit;
class World_Path;

// The longest names the records keep: definition, script and walkable-graph files.
constexpr int RECORD_FILE_NAME_SIZE = 128;
// The sun a load starts from.
constexpr double WORLD_DEFAULT_AMBIENT = 0.3;
constexpr double WORLD_DEFAULT_DIFFUSE = 1.0;
// The frames a split object lists at most.
constexpr int WORLD_SPLIT_FRAME_LIMIT = 4096;

struct Sun_Settings {
    double Ambient = WORLD_DEFAULT_AMBIENT, Diffuse = WORLD_DEFAULT_DIFFUSE;
    double X = -1.0, Y = 1.0, Z = 1.0;
    uint8_t Red = 255, Green = 255, Blue = 255;
};

// The values of the world that are not objects.
struct World_Settings {
    char Mission_Name[MISSION_NAME_SIZE] = "none";
    int32_t Mission_Type = 0;
    char Mission_Description_File[MISSION_DESCRIPTION_FILE_SIZE] = "none";
    char User_Message_File[USER_MESSAGE_FILE_SIZE] = {};
    uint8_t User_Message_Present = 0;
    Fog_Settings Fog;
    int32_t Clipping = DEFAULT_CLIPPING;
    Sun_Settings Sun;
    char Sky_Geometry_Name[SKY_NAME_SIZE] = "none";
    char Sky_Texture_Name[SKY_NAME_SIZE] = "none";
    Team_Slot Teams[TEAM_SLOT_COUNT];
    float Water_Level = 0, Water_Tidal_Rate = 0, Water_Anim_Rate = 0;
    int32_t Water_Alpha = 0;
    std::string Water_Texture;  // the water material's texture file; empty without the material
};

// What a load could not take from the files the world names, shown once at its end.
struct World_Load_Report {
    std::map<std::string, int> Missing_Definitions;  // file: records not placed
    std::map<std::string, int> Missing_Graphs;       // file: objects that keep only the name
    int Objects_Without_Geometry = 0;                // split objects with no frame to place
    bool Cut_Short = false;                          // the file ended inside a section
    // One line per fault, without a final line end; empty when there is nothing to tell.
    std::string Text(const char* world_file) const;
};

class World_Document {
public:
    World_Document();
    // Releases every object the document holds.
    ~World_Document();
    World_Document(const World_Document&) = delete;
    World_Document& operator=(const World_Document&) = delete;

    // The whole file, sections in any order: 1 (a world file always reads).
    int Read(Text_File& file);
    // The whole file, sections in their fixed order; the terrain section names Terrain_File
    // unless it is empty (a space terrain).
    void Write(FILE* file) const;

    // The records (the file positioned after their keyword). A placed object whose object
    // cannot be made yields null (and a line of the report); a path always yields one.
    Unit* Read_Placed_Object(Text_File& file, uint8_t user_controlled);
    World_Path* Read_Path(Text_File& file);
    void Read_Team_Config(Text_File& file);
    void Write_Placed_Object(FILE* file, Unit* unit) const;
    void Write_Path(FILE* file, World_Path* path) const;
    void Write_Team_Config(FILE* file, int slot) const;
    // Fills the slot of the record's team (ignored outside 0..8).
    void Set_Team_Config(const Team_Slot& record);

    World_Settings Settings;
    bool Sky_Named = false;                  // a "Sky_File" section was read
    std::string Terrain_File;                // empty: a space terrain
    Script_Manager* Project = nullptr;       // one reference; named by the file, or the view's
    Script* Mission_Script = nullptr;        // one reference, or null
    Script* Mission_Library = nullptr;       // one reference, or null
    std::vector<Unit*> Objects;              // one reference each, in file order
    std::vector<Scene_Object*> Extra_Drawn;  // pieces of split objects after the first
    std::vector<Point_Light*> Lights;        // one reference each; they follow objects
    std::vector<World_Path*> Paths;          // one reference each
    FountainSystem* Fountains = nullptr;     // one reference
    Surface_Table* Surfaces = nullptr;       // one reference, or null (no section)
    World_Load_Report Report;

private:
    void Read_Mission_Description(Text_File& file);
    void Read_World_Status(Text_File& file);
    void Read_Water(Text_File& file);
    void Read_Sky(Text_File& file);
    void Read_Terrain_File(Text_File& file);
    void Read_Scripting(Text_File& file);
    void Read_User_Message_File(Text_File& file);
    // Whether each definition file named so far is in the objects directory.
    std::map<std::string, bool> Definition_Found;
    mutable std::string Record_Text;
    // The first light that follows each object, for the light records; made by Write.
    mutable std::unordered_map<const Scene_Object*, Point_Light*> First_Lights;
    // The next keyword of the section: 0 at its "}" or at the end of the file (which marks
    // the load as cut short).
    int Next_In_Section(Text_File& file);
    // Consumes the keyword that closes a block of one value (normally its "}").
    void Close_Block(Text_File& file);
};

// Whether the token is one of the object-type keywords.
bool Is_Object_Type(Keyword_Token token);
