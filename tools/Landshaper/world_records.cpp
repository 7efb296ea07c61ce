// The records of a world file whose layout is more than a keyword and a value: the placed
// object (a unit with its pose, name, script, light and walkable graph), the path (its control
// points and curves), the team configuration, and the walkable-graph file an object names.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "Landshaper/configuration.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/curve_tool.h"
#include "Landshaper/walk_graph_file.h"
#include "Landshaper/world_document.h"
#include "Landshaper/world_keywords.h"
#include "Landshaper/world_path.h"
#include "aisystem/script.h"
#include "objects/unit.h"
#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/number_parse.h"
#include "render/curve_segment.h"
#include "render/geometry_resource.h"
#include "render/light.h"
#include "render/walk_graph.h"
#include "util/directory_cache.h"
#include "util/fileio.h"
#include "util/quaternion.h"
#include "util/text_file.h"

namespace {

// Degrees to radians and back as the files have always been written and read (the two are
// not exact inverses).
constexpr double RADIANS_PER_DEGREE = 0.01745329;
// 90 degrees are read as 1.5707961 radians and turn back into about 90.0000019, which the three
// decimals of the record print as 90.000 again.
constexpr double DEGREES_PER_RADIAN = 57.295789;

// What a placed-object record says, before its object is made.
struct Placed_Object_Fields {
    // Stays false when the record has no definition section, and Read_Placed_Object then makes no
    // object. The other defaults stand for whatever a record leaves out.
    bool Has_Definition = false;
    Keyword_Token Type = UNIT_DEFAULT_TYPE;
    std::string Definition;
    int32_t Team = TEAM_NONE;
    double Position[3] = {0, 0, 0};
    double Angles[3] = {0, 0, 0};  // degrees as read
    // Set only when all four numbers were read; the rotation then comes from the quaternion and
    // not from Angles.
    bool Has_Quaternion = false;
    double Quaternion_Values[4] = {1, 0, 0, 0};  // w, x, y, z
    std::string AI_Name;
    bool Has_Script = false;
    std::string Script_Name;
    std::string Graph_File;
    bool Has_Light = false;
    int32_t Light_Colour[3] = {255, 255, 255};
    float Light_Numbers[7] = {0, 0, 0, 0, 45.0f, 46.0f, 1.0f};  // radius, start, on, off,
                                                                // umbra, penumbra, intensity
    int32_t Light_Flags[3] = {0, 0, 0};                         // spotlight, animated, rotation
};

bool Is_Placed_Team(Keyword_Token token) {
    // Besides "none", eight consecutive tokens count as teams, so the last one accepted is
    // TEAM_FIRST + 7.
    return token == TEAM_NONE || (token >= TEAM_FIRST && token < TEAM_FIRST + 8);
}

// A value of at most the record's file-name size.
std::string Read_Name(Text_File& file) {
    char value[RECORD_FILE_NAME_SIZE];
    Keyword_Table::Read_Value(file, value, sizeof value);
    return value;
}

// A file name written without quotes, of at most the record's file-name size.
std::string Read_File_Name(Text_File& file) {
    return Read_Unquoted_Value(file, World_Table(), RECORD_FILE_NAME_SIZE);
}

void Read_Definition(Text_File& file, Placed_Object_Fields& fields, World_Load_Report& report) {
    const Keyword_Table& table = World_Table();
    // The section is read by position: type, file name, an optional team, then the closing brace.
    // The team is recognised by its token; when it is absent, the token just read is already the
    // brace, and reading another would swallow a word of the record. A token of 0 is the end of
    // the file.
    table.Next_Token(file);  // the "{"
    fields.Has_Definition = true;
    fields.Type = table.Next_Token(file);
    fields.Definition = Read_File_Name(file);
    Keyword_Token token = table.Next_Token(file);
    if (Is_Placed_Team(token)) {
        fields.Team = token;
        token = table.Next_Token(file);  // the "}"
    }
    if (!token) report.Cut_Short = true;
}

void Read_World_State(Text_File& file, Placed_Object_Fields& fields, World_Load_Report& report) {
    const Keyword_Table& table = World_Table();
    table.Next_Token(file);
    // By position: the first line is the position, the second the rotation, whatever their
    // keywords say.
    for (double* values : {fields.Position, fields.Angles}) {
        char word[128];
        double read[3];
        // The width of 127 leaves room for the terminator in word. The numbers go to a local array
        // first, so a line with fewer than three of them leaves the defaults untouched instead of
        // mixing old and new values.
        if (file.Scan("%127s%lf;%lf;%lf;", word, &read[0], &read[1], &read[2]) == 4)
            std::copy(read, read + 3, values);
    }
    Keyword_Token token = table.Next_Token(file);
    if (token == WORLD_TOKEN_OBJECT_QUATERNION) {
        double* q = fields.Quaternion_Values;
        // A partly read quaternion may leave some values changed, but the flag stays false and the
        // angles are used.
        if (file.Scan("%lf;%lf;%lf;%lf;", &q[0], &q[1], &q[2], &q[3]) == 4)
            fields.Has_Quaternion = true;
        token = table.Next_Token(file);
    }
    if (!token) report.Cut_Short = true;
}

void Read_Light(Text_File& file, Placed_Object_Fields& fields, World_Load_Report& report) {
    const Keyword_Table& table = World_Table();
    table.Next_Token(file);
    int32_t* c = fields.Light_Colour;
    float* n = fields.Light_Numbers;
    int32_t* f = fields.Light_Flags;
    // The four lines are taken by position: colour, then radius and times, then cone and
    // intensity, then flags. A number that cannot be read keeps the default from
    // Placed_Object_Fields.
    file.Scan("%i;%i;%i;", &c[0], &c[1], &c[2]);
    file.Scan("%f;%f;%f;%f;", &n[0], &n[1], &n[2], &n[3]);
    file.Scan("%f;%f;%f;", &n[4], &n[5], &n[6]);
    file.Scan("%i;%i;%i", &f[0], &f[1], &f[2]);
    fields.Has_Light = true;
    if (!table.Next_Token(file)) report.Cut_Short = true;
}

// The fields of the record up to its "}" or the end of the file.
void Read_Placed_Object_Fields(Text_File& file, Placed_Object_Fields& fields,
                               World_Load_Report& report) {
    const Keyword_Table& table = World_Table();
    table.Next_Token(file);  // the record's "{"
    // Each nested section reads its own closing brace, so a brace seen by this loop ends the
    // record. Unknown words fall through to the default case and are skipped, and a keyword that
    // appears twice overwrites what the first one gave.
    for (;;) {
        Keyword_Token token = table.Next_Token(file);
        if (token == 0) report.Cut_Short = true;
        if (token == 0 || token == WORLD_TOKEN_CLOSE_BRACE) return;
        switch (token) {
        case WORLD_TOKEN_OBJECT_DEFINITION_FILE: Read_Definition(file, fields, report); break;
        case WORLD_TOKEN_OBJECT_WORLD_STATE: Read_World_State(file, fields, report); break;
        case WORLD_TOKEN_OBJECT_NAME: fields.AI_Name = Read_Name(file); break;
        case WORLD_TOKEN_LIGHT_INFORMATION: Read_Light(file, fields, report); break;
        case WORLD_TOKEN_SCRIPT_FILE:
            table.Next_Token(file);
            // Set even when the name turns out empty, so the object then still gets a Script, with
            // an empty name.
            fields.Has_Script = true;
            fields.Script_Name = Read_File_Name(file);
            if (!table.Next_Token(file)) report.Cut_Short = true;
            break;
        case WORLD_TOKEN_WALKABLE_GRAPH: fields.Graph_File = Read_Name(file); break;
        default: break;
        }
    }
}

bool Is_Mobile_Type(Keyword_Token type) {
    return type == WORLD_TOKEN_BIPEDED_OBJECT || type == WORLD_TOKEN_JEEP_OBJECT ||
           type == WORLD_TOKEN_HOVER_TANK_OBJECT || type == WORLD_TOKEN_INFANTERY_OBJECT;
}

// Gives the unit its own copy of the graph read from the file, since the local one ends with this
// function. File_Name is set before the copy so that it goes along, and Write_Placed_Object needs
// it to name the graph again.
void Give_Walk_Graph(Unit* unit, const std::string& file_name, World_Load_Report& report) {
    Walk_Graph graph;
    if (Read_Walk_Graph_File(file_name.c_str(), &graph)) {
        graph.File_Name = file_name;
        unit->Copy_Walk_Graph(&graph);
        return;
    }
    // The name stays with the object, so that a save does not lose it.
    unit->Free_Walk_Graph();
    // An empty graph with only a name is the state that Write_Placed_Object recognises as named
    // but unread. The owned mark makes the new graph the unit's to free.
    unit->Graph = new Walk_Graph;
    unit->Graph->File_Name = file_name;
    unit->Walk_Graph_Owned = 1;
    ++report.Missing_Graphs[file_name];
}

// The light copies the unit's matrix, so the unit must have its final pose before this is called.
// Colours are narrowed to a byte, which turns 256 into 0, and a flag counts as set only when it is
// exactly 1.
Point_Light* Make_Light(const Placed_Object_Fields& fields, Unit* unit) {
    const float* n = fields.Light_Numbers;
    auto* light = new Point_Light(unit->Name, unit, n[0], 0);
    light->Set_Colour(static_cast<uint8_t>(fields.Light_Colour[0]),
                      static_cast<uint8_t>(fields.Light_Colour[1]),
                      static_cast<uint8_t>(fields.Light_Colour[2]));
    light->Start_Time = n[1], light->On_Time = n[2], light->Off_Time = n[3];
    light->Umbra = n[4], light->Penumbra = n[5], light->Intensity = n[6];
    light->Spotlight = fields.Light_Flags[0] == 1;
    light->Animated = fields.Light_Flags[1] == 1;
    light->Rotation = fields.Light_Flags[2] == 1;
    light->Matrix = unit->Matrix;
    return light;
}

// A record of a composite object becomes one unit per frame with geometry; the first is the
// record's object and carries what the record says, so that a save writes the record again.
Unit* Split_Object(Unit* whole, std::vector<Scene_Object*>& extra) {
    Unit* first = nullptr;
    for (Hierarchy_Object* frame : whole->Frame_List(nullptr, WORLD_SPLIT_FRAME_LIMIT)) {
        // Frames without geometry make no unit. If no frame has any, first stays null, whole is
        // released all the same, and the caller counts the record as not loaded.
        if (!frame->Get_Geometry()) continue;
        auto* piece = new Unit(frame, 0);
        piece->Hit_Points = whole->Hit_Points;
        piece->Max_Hit_Points = whole->Hit_Points;
        // Later pieces take over the hit points but not the name, team or script, which belong to
        // the first piece alone. The extra list owns them from here on.
        if (first) {
            extra.push_back(piece);
            continue;
        }
        first = piece;
        first->Set_Name(whole->Name);
        first->Unit_Type_Token = whole->Unit_Type_Token;
        first->Set_Team(whole->Team);
        std::memcpy(first->AI_Name, whole->AI_Name, sizeof first->AI_Name);
        // Swapping hands the script over without touching its reference count; whole takes
        // whatever first held and lets go of it when it is released.
        std::swap(first->Program, whole->Program);
        std::copy(whole->Rotation_Angles, whole->Rotation_Angles + 3, first->Rotation_Angles);
    }
    whole->Release();
    return first;
}

// A number as "%5.3f" writes it and "%lf" reads it back, through the text.
double Three_Decimals_Through_Text(double value) {
    std::string text;
    Format_Append(text, "%5.3f", value);
    // Starting from the value itself means that it comes back unchanged if the parser stores
    // nothing.
    double back = value;
    Parse_Double(text.data(), text.data() + text.size(), &back);
    return back;
}

// The same number worked out: the thousandths rounded with exact ties away from zero, as the
// formatter rounds, then one correctly rounded division by 1000, as the reader takes a plain
// decimal. The magnitude times 1000 is exactly the rounded product plus its remainder (fma),
// so the rounding is decided exactly. A trillion and more, and numbers that are not finite, go
// through the text.
double Three_Decimals(double value) {
    const double magnitude = std::fabs(value);
    // Written as a negated "less than" so that a NaN, for which every comparison is false, also
    // takes the way through the text.
    if (!(magnitude < 1e12)) return Three_Decimals_Through_Text(value);
    const double product = magnitude * 1000.0;
    const double remainder = std::fma(magnitude, 1000.0, -product);
    const double whole = std::floor(product);
    const double fraction = product - whole;
    // Whether fraction + remainder >= 0.5: the remainder is far below 0.25, and from 0.25 on
    // fraction - 0.5 is exact.
    const bool up = fraction >= 0.25 && fraction - 0.5 >= -remainder;
    // The sign is put back last, so that -0.0625 becomes -0.063 and a tiny negative number stays a
    // negative zero, as in the text.
    return std::copysign((whole + (up ? 1.0 : 0.0)) / 1000.0, value);
}

Quaternion Normalised(const Quaternion& q) {
    // The quaternion must not be zero, since the scale divides by its length.
    double scale = 1.0 / std::sqrt(q.Dot(q));
    return Quaternion(q.w * scale, q.x * scale, q.y * scale, q.z * scale);
}

Quaternion Written_Quaternion(const Quaternion& q) {
    return Quaternion(Three_Decimals(q.w), Three_Decimals(q.x), Three_Decimals(q.y),
                      Three_Decimals(q.z));
}

bool Same(const Quaternion& a, const Quaternion& b) {
    // Exact comparison is right here because both sides have gone through the same rounding to
    // thousandths.
    return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}

// The orientation a placed object's record writes: the matrix's quaternion, normalised and
// rounded to the three decimals of the record. A rounded quaternion is not of unit length, so
// that reading it (which normalises it into the matrix) and writing again could round one
// component the other way and a save after a load would change the file; the quaternion is
// therefore taken round that loop until it writes itself again (a step of 0.001 at most, in
// the few cases where it moves at all).
Quaternion Record_Quaternion(const Matrix_4x3& matrix) {
    Quaternion q;
    matrix.To_Quaternion(q);
    Quaternion written = Written_Quaternion(Normalised(q));
    // A quarter turn about one axis starts at 0.7071068 and is written as 0.707; reading
    // normalises it back to 0.7071068, which rounds to 0.707 again, so the first round ends the
    // loop. The limit of eight stops values that might keep alternating.
    for (int round = 0; round < 8; ++round) {
        Quaternion read_back;
        written.To_Matrix().To_Quaternion(read_back);
        Quaternion again = Written_Quaternion(Normalised(read_back));
        if (Same(again, written)) break;
        written = again;
    }
    return written;
}

void Write_Vector(FILE* file, const char* keyword, const Vector_3D& v) {
    Format_File(file, "\t%s\t%6.6f,%6.6f,%6.6f\n", keyword, v.x, v.y, v.z);
}

}  // namespace

// Tells whether a token may stand as the type in a definition section. Write_Placed_Object saves
// any other type as a regular object, so a new type outside the first range has to be added to
// this list or a save loses it.
bool Is_Object_Type(Keyword_Token token) {
    // The types whose tokens lie outside the range of the first ones.
    static constexpr Keyword_Token others[] = {WORLD_TOKEN_GHOSTS_OBJECT,
                                               WORLD_TOKEN_PATHED_OBJECT,
                                               WORLD_TOKEN_BRIDGE_OBJECT,
                                               WORLD_TOKEN_BUILDING_OBJECT_NO_SMOKE,
                                               WORLD_TOKEN_COMM_ARRAY_OBJECT,
                                               WORLD_TOKEN_GUARD_TOWER_OBJECT,
                                               WORLD_TOKEN_VORN_STORAGE_OBJECT,
                                               WORLD_TOKEN_HEADQUARTERS_OBJECT,
                                               WORLD_TOKEN_ELECTRIC_FENCE_OBJECT,
                                               WORLD_TOKEN_LASER_FENCE_OBJECT,
                                               WORLD_TOKEN_SPAWN_SQUAD_MATE,
                                               WORLD_TOKEN_OBJECT_NO_COLL,
                                               WORLD_TOKEN_BUILDING_OBJECT_COLLAPSE_DUST_ONLY,
                                               WORLD_TOKEN_BUILDING_OBJECT_COLLAPSE_PERIOD};
    // This test relies on the order of the token numbers: everything from the regular to the flag
    // object has to be an object type.
    if (token >= WORLD_TOKEN_REGULAR_OBJECT && token <= WORLD_TOKEN_FLAG_OBJECT) return true;
    return std::find(std::begin(others), std::end(others), token) != std::end(others);
}

void World_Document::Set_Team_Config(const Team_Slot& record) {
    // The team number is also the index, so a number outside the slots is ignored and a second
    // record for the same team replaces the first.
    if (record.Team_Number < 0 || record.Team_Number >= TEAM_SLOT_COUNT) return;
    Settings.Teams[record.Team_Number] = record;
}

// Reads the whole record before making anything, so a record that is turned down has still been
// consumed and reading can go on behind it. Null means that there was no definition section, that
// its file was not found, or that a composite had no geometry; each case is counted in Report.
// Otherwise the caller gets the new unit and the reference that comes with it.
Unit* World_Document::Read_Placed_Object(Text_File& file, uint8_t user_controlled) {
    Placed_Object_Fields fields;
    Read_Placed_Object_Fields(file, fields, Report);
    if (!fields.Has_Definition) {
        ++Report.Missing_Definitions[""];
        return nullptr;
    }
    const char* objects = Object_Directory ? Object_Directory->Directory() : nullptr;
    // Find_Data_File below searches the directory in Path_Name, so this has to be set first.
    Set_Path_Name(objects ? objects : Configured_Objects_Path());
    // Worlds can place one definition many times, so the file is searched for once per name and
    // the answer kept, a failed search included. Each record that names a missing file still adds
    // to its count.
    auto known = Definition_Found.find(fields.Definition);
    if (known == Definition_Found.end())
        known = Definition_Found
                    .emplace(fields.Definition,
                             !Find_Data_File(Path_Name, fields.Definition.c_str()).empty())
                    .first;
    if (!known->second) {
        ++Report.Missing_Definitions[fields.Definition];
        return nullptr;
    }
    auto* unit = new Unit(fields.Definition.c_str(), 0, nullptr, 0);
    unit->Set_User_Controlled(user_controlled);
    unit->Mobile = Is_Mobile_Type(fields.Type) ? 1 : 0;
    unit->Unit_Type_Token = fields.Type;
    // A composite is not posed here; it is taken apart at the end of this function.
    if (fields.Type != WORLD_TOKEN_GOMORRAH_OBJECT) {
        unit->Start_Animation(0, 0);
        unit->Pose_Parts(0, true);
    }
    unit->Set_Team(fields.Team);

    double angles[3];
    // The angles are converted even when a quaternion sets the matrix, because the unit keeps them
    // for the rotation line of the next save.
    for (int i = 0; i < 3; ++i) angles[i] = fields.Angles[i] * RADIANS_PER_DEGREE;
    Vector_3D position(fields.Position[0], fields.Position[1], fields.Position[2]);
    if (fields.Has_Quaternion) {
        const double* q = fields.Quaternion_Values;
        Matrix_4x3 frame;
        // This frame carries the position and looks along z with y up, which leaves the turning to
        // the quaternion.
        frame.Set_Frame(position, Vector_3D(0, 0, 1), Vector_3D(0, 1, 0));
        Matrix_Multiply(unit->Matrix, Quaternion(q[0], q[1], q[2], q[3]).To_Matrix(), frame);
    } else {
        unit->Matrix.Set_Euler(angles[0], angles[1], angles[2], position);
    }
    // Make_Light copies the matrix, so this has to follow the code that sets it.
    if (fields.Has_Light) Lights.push_back(Make_Light(fields, unit));
    // Whatever script the unit was made with is let go first, so that the record decides which one
    // it has.
    Release_Reference(unit->Program);
    if (fields.Has_Script) unit->Program = new Script(fields.Script_Name.c_str());
    // A name counts only if it starts with a letter, the same test as on writing; an empty name
    // fails it through its terminator. The cast is needed because isalpha is undefined for
    // negative characters.
    if (std::isalpha(static_cast<unsigned char>(fields.AI_Name.c_str()[0])))
        unit->Set_AI_Name(fields.AI_Name.c_str());
    unit->Set_Rotation_Angles(angles[0], angles[1], angles[2]);
    if (!fields.Graph_File.empty()) Give_Walk_Graph(unit, fields.Graph_File, Report);

    if (fields.Type != WORLD_TOKEN_GOMORRAH_OBJECT) return unit;
    // The split comes last because it copies the name, team, script and angles that were set
    // above.
    Unit* first = Split_Object(unit, Extra_Drawn);
    if (!first) ++Report.Objects_Without_Geometry;
    return first;
}

void World_Document::Write_Placed_Object(FILE* file, Unit* unit) const {
    auto text = [](Keyword_Token token) {
        const char* keyword = World_Keyword_Text(token);
        // A token without a keyword would give a null text for the format, so the regular object's
        // word stands in for it.
        return keyword ? keyword : World_Keyword_Text(WORLD_TOKEN_REGULAR_OBJECT);
    };
    // The record is formatted whole and written at once, in a buffer that keeps its storage
    // from one record to the next.
    std::string& out = Record_Text;
    out.clear();
    const char* open = text(WORLD_TOKEN_OPEN_BRACE);
    const char* close = text(WORLD_TOKEN_CLOSE_BRACE);
    Format_Append(out, "%s\n%s      \n",
                  text(unit->User_Controlled ? WORLD_TOKEN_USER_HEADER : WORLD_TOKEN_OBJECT_HEADER),
                  open);
    if (std::isalpha(static_cast<unsigned char>(unit->AI_Name[0])))
        Format_Append(out, "  %s  \"%s\" \n", text(WORLD_TOKEN_OBJECT_NAME),
                      unit->Get_AI_Name().c_str());
    if (const Walk_Graph* graph = unit->Get_Walk_Graph()) {
        // A graph is named in the record if it has nodes, or if it has neither nodes nor a
        // reference model, which is how Give_Walk_Graph leaves one whose file could not be read. A
        // graph without a file name is left out.
        bool named_unread = !graph->Reference_Model && graph->Node_Count() == 0;
        if (!graph->File_Name.empty() && (graph->Node_Count() >= 1 || named_unread))
            Format_Append(out, "  %s  \"%s\" \n", text(WORLD_TOKEN_WALKABLE_GRAPH),
                          graph->File_Name.c_str());
    }
    // The order of type, file name and team is what Read_Definition expects. A type that is no
    // object type is written as a regular object, and a team that cannot be placed as no team.
    Format_Append(out, "  %s\n  %s  \n      %s    \n      %s    \n\t\t %s\t   \n  %s        \n",
                  text(WORLD_TOKEN_OBJECT_DEFINITION_FILE), open,
                  text(Is_Object_Type(unit->Unit_Type_Token) ? unit->Unit_Type_Token
                                                             : WORLD_TOKEN_REGULAR_OBJECT),
                  unit->Name ? unit->Name : "",
                  Is_Placed_Team(unit->Team) ? text(unit->Team) : text(WORLD_TOKEN_NO_TEAM), close);

    const Quaternion q = Record_Quaternion(*unit->Get_Matrix());
    double a, b, c;
    unit->Get_Rotation_Angles(&a, &b, &c);
    // The fourth row of the matrix holds the position.
    const double* t = unit->Get_Matrix()->m[3];
    // Position and rotation must stay the first two lines, in this order, because Read_World_State
    // takes them by place and ignores their keywords.
    Format_Append(out,
                  "  %s\n  %s                  \n"
                  "      %s\t%5.3f;%5.3f;%5.3f;\n"
                  "      %s\t%5.3f;%5.3f;%5.3f;\n"
                  "      %s\t%5.3f;%5.3f;%5.3f;%5.3f;\n"
                  "  %s                        \n",
                  text(WORLD_TOKEN_OBJECT_WORLD_STATE), open, text(WORLD_TOKEN_OBJECT_POSITION),
                  t[0], t[1], t[2], text(WORLD_TOKEN_OBJECT_ROTATION), a * DEGREES_PER_RADIAN,
                  b * DEGREES_PER_RADIAN, c * DEGREES_PER_RADIAN,
                  text(WORLD_TOKEN_OBJECT_QUATERNION), q.w, q.x, q.y, q.z, close);

    if (unit->Program && unit->Program->Name) {
        Format_Append(out, "  %s\n  %s                  \n", text(WORLD_TOKEN_SCRIPT_FILE), open);
        // The name goes out without quotes, as Read_File_Name reads it.
        Format_Append(out, "      %s                    \n", unit->Program->Name);
        Format_Append(out, "  %s                        \n", close);
    }
    if (unit->Unit_Type_Token == WORLD_TOKEN_LIGHT_OBJECT) {
        // Write fills First_Lights for the length of its object loop, so a light object written at
        // another time would find no light here.
        auto found = First_Lights.find(unit);
        if (found != First_Lights.end()) {
            Point_Light* light = found->second;
            // The stored byte is brought down to 0 or 1 by the same rule that Make_Light applies
            // on reading.
            auto flag = [](uint8_t value) { return value == 1 ? 1 : 0; };
            Format_Append(out, "%s\n %s \n", text(WORLD_TOKEN_LIGHT_INFORMATION), open);
            Format_Append(out, "          %i;%i;%i; \n", light->Red, light->Green, light->Blue);
            Format_Append(out, "          %f;%f;%f;%f; \n", light->Get_Radius(),
                          double(light->Start_Time), double(light->On_Time),
                          double(light->Off_Time));
            Format_Append(out, "          %f;%f;%f; \n", double(light->Umbra),
                          double(light->Penumbra), double(light->Intensity));
            Format_Append(out, "          %i;%i;%i; \n", flag(light->Spotlight),
                          flag(light->Animated), flag(light->Rotation));
            Format_Append(out, "  %s                        \n", close);
        }
    }
    Format_Append(out, "%s        \n\n", close);
    std::fwrite(out.data(), 1, out.size(), file);
}

// Turns the point and segment list back into markers and curves. A path with three points is
// stored as P0, P1, segment, P1, P2, segment: start and end slide along the new points, and the
// repeated P1 is passed over. The caller receives the path with its one reference, even if the
// file ended early.
World_Path* World_Document::Read_Path(Text_File& file) {
    const Keyword_Table& table = Path_Table();
    auto* path = new World_Path(nullptr);
    table.Next_Token(file);  // the "{"
    Vector_3D anchor;
    bool skip = false;
    Control_Point_Marker *start = nullptr, *end = nullptr;
    auto read_point = [&](Vector_3D& out) {
        // The three numbers are read as one word and then scanned from memory, so a damaged point
        // cannot take numbers from the lines after it; missing ones stay 0.
        std::string value = Keyword_Table::Read_Value(file);
        Text_File numbers(value.data(), value.size());
        float x = 0, y = 0, z = 0;
        numbers.Scan("%f,%f,%f", &x, &y, &z);
        out = Vector_3D(x, y, z);
    };
    for (;;) {
        Keyword_Token token = table.Next_Token(file);
        if (token == 0) Report.Cut_Short = true;
        if (token == 0 || token == PATH_TOKEN_CLOSE_BRACE) break;
        switch (token) {
        case PATH_TOKEN_NAME: path->Set_Name(Read_Unquoted_Value(file, table).c_str()); break;
        case PATH_TOKEN_ANCHOR:
            read_point(anchor);
            path->Set_Anchor(anchor);
            break;
        case PATH_TOKEN_CONTROL_POINT: {
            if (skip) {  // the segment's end again, as the start of the next one
                skip = false;
                break;
            }
            Vector_3D offset, at;
            read_point(offset);
            // Points are stored relative to the anchor, so the anchor line has to come first: with
            // the anchor at 100,0,50 an offset of 5,0,0 puts the marker at 105,0,50.
            Vector_Add(&at, &anchor, &offset);
            auto* marker = Make_Marker("load_path_control_point", nullptr, at);
            // The path takes over the marker's reference; start and end only borrow it and stay
            // valid because the path holds it.
            path->Add_Marker(marker);
            start = end;
            end = marker;
            break;
        }
        case PATH_TOKEN_REP_FILE:
            path->Set_Marker_Mesh(Read_Unquoted_Value(file, table).c_str());
            break;
        case PATH_TOKEN_BEZIER:
            // A curve needs two points before it. Attach is given a reference to each, apart from
            // those the path holds.
            if (start && end) {
                auto* tool = new Curve_Tool("load_path_curve_tool");
                tool->Set_Marker_Mesh(CONTROL_POINT_MESH);
                start->Add_Ref();
                end->Add_Ref();
                tool->Attach(start, end);
                tool->Get_Segment()->Read(file);
                // The segment is moved to where its start marker stands, and only then are the
                // tool's markers brought in line with it.
                tool->Get_Segment()->Translate(Translation_Of(start));
                tool->Sync_Markers();
                // Set before Add_Curve, which links neighbouring curves with this kind and also
                // takes over the reference to tool.
                path->Set_Continuity_Kind(PATH_CONTINUITY_KIND);
                path->Add_Curve(tool);
            }
            // Set even when no curve was made, since the repeated point follows in the file either
            // way.
            skip = true;
            break;
        case PATH_TOKEN_LINE: skip = true; break;
        default: break;
        }
    }
    // The markers were made without a model, so the model's name may stand anywhere in the record;
    // they get it here, once everything is read.
    path->Rebuild_Markers();
    return path;
}

void World_Document::Write_Path(FILE* file, World_Path* path) const {
    const Keyword_Table& table = Path_Table();
    Format_File(file, "%s\n%s\n", table.Keyword_Text(PATH_TOKEN_PATH),
                table.Keyword_Text(PATH_TOKEN_OPEN_BRACE));
    Format_File(file, "\t%s\t%s\n", table.Keyword_Text(PATH_TOKEN_NAME),
                path->Name ? path->Name : "");
    Format_File(file, "\t%s\t%s\n", table.Keyword_Text(PATH_TOKEN_REP_FILE),
                path->Get_Marker_Mesh_Name());
    const List_Node* node = path->Get_Markers()->Head;
    if (node) {
        const char* point = table.Keyword_Text(PATH_TOKEN_CONTROL_POINT);
        // The anchor written is the first marker's position and not the path's own anchor, which
        // makes the first point 0,0,0. A path without markers gets neither anchor nor points.
        Vector_3D anchor = Translation_Of(Marker_At(node));
        Format_File(file, "\t%s\t%6.6f,%6.6f,%6.6f\n\n", table.Keyword_Text(PATH_TOKEN_ANCHOR),
                    anchor.x, anchor.y, anchor.z);
        Write_Vector(file, point, Vector_3D());
        for (; node->Next; node = node->Next) {
            Control_Point_Marker* previous = Marker_At(node);
            Control_Point_Marker* marker = Marker_At(node->Next);
            Vector_3D offset = Vector_Subtract(Translation_Of(marker), anchor);
            Write_Vector(file, point, offset);
            // Curves are found by the marker they start from; a pair without one is written as a
            // straight line.
            if (Curve_Tool* curve = path->Find_Curve(previous, nullptr, false))
                curve->Get_Segment()->Write(file);
            else Format_File(file, "\t%s\n\n", table.Keyword_Text(PATH_TOKEN_LINE));
            // Each inner point is written again as the start of the next segment, which Read_Path
            // skips. The last point starts nothing and is written once.
            if (node->Next->Next) Write_Vector(file, point, offset);
        }
    }
    Format_File(file, "%s\n\n", table.Keyword_Text(PATH_TOKEN_CLOSE_BRACE));
}

void World_Document::Read_Team_Config(Text_File& file) {
    const Keyword_Table& table = World_Table();
    table.Next_Token(file);
    Team_Slot record;
    for (;;) {
        Keyword_Token token = table.Next_Token(file);
        if (token == 0) Report.Cut_Short = true;
        if (token == 0 || token == WORLD_TOKEN_CLOSE_BRACE) break;
        // "No team" is number 0 and the eight teams follow as 1 to 8, so the third team's token
        // gives 2 + 1 = 3. The strategy is likewise its distance from the first strategy token.
        if (token == WORLD_TOKEN_NO_TEAM) record.Team_Number = 0;
        else if (token >= WORLD_TOKEN_TEAM_1 && token <= WORLD_TOKEN_TEAM_8)
            record.Team_Number = token - WORLD_TOKEN_TEAM_1 + 1;
        else if (token >= WORLD_TOKEN_OFFENSIVE && token <= WORLD_TOKEN_REACTIVE)
            record.Strategy = token - WORLD_TOKEN_OFFENSIVE;
        else if (token == WORLD_TOKEN_AUTO_SQUAD) record.Auto_Squad = 1;
    }
    Set_Team_Config(record);
}

void World_Document::Write_Team_Config(FILE* file, int slot) const {
    const Keyword_Table& table = World_Table();
    const Team_Slot& team = Settings.Teams[slot];
    Format_File(file, "%s\n%s      \n", table.Keyword_Text(WORLD_TOKEN_TEAM_CONFIG),
                table.Keyword_Text(WORLD_TOKEN_OPEN_BRACE));
    // The reverse of the reading: slot 3 gives the token two places after the first team's.
    Keyword_Token team_token = slot == 0 ? WORLD_TOKEN_NO_TEAM : WORLD_TOKEN_TEAM_1 + slot - 1;
    Format_File(file, "  %s        \n", table.Keyword_Text(team_token));
    // A strategy outside 0 to 2 writes no line, because adding it to the first token would name
    // some other keyword.
    if (team.Strategy >= 0 && team.Strategy <= 2)
        Format_File(file, "  %s    \n", table.Keyword_Text(WORLD_TOKEN_OFFENSIVE + team.Strategy));
    if (team.Auto_Squad) Format_File(file, "  %s \n", table.Keyword_Text(WORLD_TOKEN_AUTO_SQUAD));
    Format_File(file, "%s        \n\n", table.Keyword_Text(WORLD_TOKEN_CLOSE_BRACE));
}
