// Writing a world document: every section in its fixed order with its exact layout, the text
// the binary world exporter reads again.
#include <cstring>

#include "Landshaper/world_document.h"
#include "Landshaper/world_keywords.h"
#include "Landshaper/world_path.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "objects/fountain_system.h"
#include "objects/unit.h"
#include "platform/format.h"
#include "render/light.h"
#include "terrain/surface_table.h"

namespace {

// The file name and extension of a path (its directory dropped).
const char* Bare_Name(const char* path) {
    // Each separator moves the start to the character behind it, so the last one wins:
    // "c:\work\day.prj" gives "day.prj", a path without separators comes back whole, and one that
    // ends in a separator gives an empty text. The result points into path, so it lives no longer
    // than path does; path must not be null.
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
    return name;
}

}  // namespace

World_Document::World_Document() : Fountains(new FountainSystem()) {}

World_Document::~World_Document() {
    for (Unit* unit : Objects) unit->Release();
    // The pieces that Split_Object puts into Extra_Drawn are not handed back with the record's
    // object, so they need a release loop of their own.
    for (Scene_Object* piece : Extra_Drawn) piece->Release();
    for (Point_Light* light : Lights) light->Release();
    for (World_Path* path : Paths) path->Release();
    Release_Reference(Project);
    Release_Reference(Mission_Script);
    Release_Reference(Mission_Library);
    Release_Reference(Fountains);
    Release_Reference(Surfaces);
}

// The keywords are fetched from the table instead of being spelled out here, so the words printed
// are the ones the readers' tokenizer looks up. The file stays open for the caller.
void World_Document::Write(FILE* file) const {
    const Keyword_Table& table = World_Table();
    auto text = [&](Keyword_Token token) { return table.Keyword_Text(token); };
    const char* open = text(WORLD_TOKEN_OPEN_BRACE);
    const char* close = text(WORLD_TOKEN_CLOSE_BRACE);
    const World_Settings& s = Settings;

    Format_File(file, "%s\n%s     \n", text(WORLD_TOKEN_MISSION_DESCRIPTION), open);
    Format_File(file, "%s\t \"%s\"\n", text(WORLD_TOKEN_MISSION_NAME), s.Mission_Name);
    Format_File(file, "%s\t%s\n", text(WORLD_TOKEN_MISSION_DESCRIPTION_FILE),
                s.Mission_Description_File);
    Format_File(file, "%s\t%i\n", text(WORLD_TOKEN_MISSION_TYPE), s.Mission_Type);
    Format_File(file, "%s        \n\n", close);

    Format_File(file, "%s\n%s     \n", text(WORLD_TOKEN_WORLD_STATUS), open);
    // The 3 in the format is only a least width and cuts nothing: 0.5 becomes 0.50 and 1234.567
    // becomes 1234.57. Decimals past the second do not survive a save.
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_FOG_MIN), double(s.Fog.Start));
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_FOG_MAX), double(s.Fog.End));
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_FOG_INTENSITY), double(s.Fog.Intensity));
    Format_File(file, "  %s\t%d   \n", text(WORLD_TOKEN_FOG_RED), s.Fog.Red);
    Format_File(file, "  %s\t%d   \n", text(WORLD_TOKEN_FOG_GREEN), s.Fog.Green);
    Format_File(file, "  %s\t%d   \n", text(WORLD_TOKEN_FOG_BLUE), s.Fog.Blue);
    Format_File(file, "  %s\t%d   \n", text(WORLD_TOKEN_FOG_ALPHA), s.Fog.Alpha);
    Format_File(file, "  %s\t%d   \n", text(WORLD_TOKEN_CLIPPING), s.Clipping);
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_LIGHT_AMBIANT), s.Sun.Ambient);
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_LIGHT_DIFFUSE), s.Sun.Diffuse);
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_LIGHT_X), s.Sun.X);
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_LIGHT_Y), s.Sun.Y);
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_LIGHT_Z), s.Sun.Z);
    Format_File(file, "  %s\t%d   \n", text(WORLD_TOKEN_LIGHT_RED), s.Sun.Red);
    Format_File(file, "  %s\t%d   \n", text(WORLD_TOKEN_LIGHT_GREEN), s.Sun.Green);
    Format_File(file, "  %s\t%d   \n", text(WORLD_TOKEN_LIGHT_BLUE), s.Sun.Blue);
    Format_File(file, "%s        \n\n", close);

    if (s.User_Message_Present) {
        Format_File(file, "%s\n", text(WORLD_TOKEN_USER_MESSAGE_FILE));
        Format_File(file, "%s\n", open);
        Format_File(file, "\t\"%s\"\n", s.User_Message_File);
        Format_File(file, "%s\n\n", close);
    }

    Format_File(file, "%s\n%s     \n", text(WORLD_TOKEN_SCRIPTING), open);
    // The braces of the scripting section are written even when nothing goes between them. The
    // project goes in only with both its inner project and a name, and without its directory.
    if (Project && Project->Project && Project->Name) {
        Format_File(file, "  %s\n  %s  \n", text(WORLD_TOKEN_SCRIPT_PROJECT), open);
        Format_File(file, "      \"%s\"\n", Bare_Name(Project->Name));
        Format_File(file, "  %s        \n", close);
    }
    // The library and the mission script share one layout and differ in the keyword, the library
    // coming first. A script that is not set is left out; one without a name still gets its
    // section, with empty quotes.
    for (auto [token, script] : {std::pair{WORLD_TOKEN_SCRIPT_LIBRARY, Mission_Library},
                                 std::pair{WORLD_TOKEN_SCRIPT_FILE, Mission_Script}}) {
        if (!script) continue;
        Format_File(file, "  %s\n  %s \n", text(token), open);
        Format_File(file, "      \"%s\"     \n", script->Name ? script->Name : "");
        Format_File(file, "  %s       \n", close);
    }
    Format_File(file, "%s        \n\n", close);

    Format_File(file, "%s\n%s      \n", text(WORLD_TOKEN_WATER_FILE), open);
    Format_File(file, "  %s\t%d   \n", text(WORLD_TOKEN_WATER_ALPHA), s.Water_Alpha);
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_WATER_TIDAL_RATE),
                double(s.Water_Tidal_Rate));
    Format_File(file, "  %s\t%3.2f\n", text(WORLD_TOKEN_WATER_ANIM_RATE),
                double(s.Water_Anim_Rate));
    // The level keeps three decimals where the two rates keep two: 0.125 is written as it is.
    Format_File(file, "  %s\t%3.3f\n", text(WORLD_TOKEN_WATER_LEVEL), double(s.Water_Level));
    Format_File(file, "  %s\t%s\n", text(WORLD_TOKEN_TEXTURE), s.Water_Texture.c_str());
    Format_File(file, "%s        \n\n", close);

    Format_File(file, "%s\n%s      \n", text(WORLD_TOKEN_SKY_FILE), open);
    Format_File(file, "  %s\t%s    \n", text(WORLD_TOKEN_TEXTURE), s.Sky_Texture_Name);
    Format_File(file, "  %s\t%s    \n", text(WORLD_TOKEN_GEOMETRY), s.Sky_Geometry_Name);
    Format_File(file, "%s        \n\n", close);

    // Set_Team_Config stores a record at the index equal to its team number, so a stored record
    // passes this test and a slot holding another number is left out.
    for (int slot = 0; slot < TEAM_SLOT_COUNT; ++slot)
        if (s.Teams[slot].Team_Number == slot) Write_Team_Config(file, slot);

    if (!Terrain_File.empty()) {
        Format_File(file, "%s\n%s      \n", text(WORLD_TOKEN_TERRAIN_FILE), open);
        Format_File(file, "  %s        \n", Terrain_File.c_str());
        Format_File(file, "%s        \n\n", close);
    }

    // Write_Placed_Object looks up an object's light here, so the map must be filled before the
    // objects are written. The emplace call does not replace an entry, so of several lights that
    // follow one object the first in Lights counts.
    First_Lights.clear();
    for (Point_Light* light : Lights)
        if (light->Followed) First_Lights.emplace(light->Followed, light);
    for (Unit* unit : Objects)
        if (unit->Is_Active()) Write_Placed_Object(file, unit);
    // The map only borrows its pointers; emptying it keeps none of them past this save.
    First_Lights.clear();

    if (Fountains) Fountains->Write(file);
    for (World_Path* path : Paths) Write_Path(file, path);
    if (Surfaces) Surfaces->Write_Section(file);
}

// Each kind of trouble adds its own lines, and a load without trouble gives an empty text, which a
// caller can test for.
std::string World_Load_Report::Text(const char* world_file) const {
    std::string text;
    for (const auto& [name, count] : Missing_Definitions) {
        // Read_Placed_Object counts records without a definition section under the empty name,
        // which would make no sense in front of "not found".
        if (name.empty())
            Format_Append(text, "%d placed object records name no object definition file.\n",
                          count);
        else
            Format_Append(text, "%s not found: %d placed objects not loaded.\n", name.c_str(),
                          count);
    }
    for (const auto& [name, count] : Missing_Graphs)
        Format_Append(text, "%s not found: %d placed objects keep it as their walkable graph.\n",
                      name.c_str(), count);
    if (Objects_Without_Geometry)
        Format_Append(text, "%d placed objects have no frame with geometry and were not loaded.\n",
                      Objects_Without_Geometry);
    if (Cut_Short)
        Format_Append(text, "\"%s\" ends inside a section: it may have been cut short.\n",
                      world_file);
    if (!text.empty()) text.pop_back();  // one line each; the box's last line ends it
    return text;
}
