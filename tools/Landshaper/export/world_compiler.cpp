// The world compiler: the sections of a text world file in the order of the text, ended by the
// word 0. "first" is the token read after a section's keyword (normally 2), written as it is;
// CRC and length are the checked-block framing of util/token_stream.h.
//
//   Mission_Description:  24, the values alone (name; description file and 65 zero bytes;
//                         type), 1; no CRC, no length
//   World_Status (28)     28, CRC, length, first, fog, clipping and light entries, 1
//   Water_File (49)       49, CRC, length, first, water entries and texture, 1
//   Sky_File (50)         50, CRC, length, first, texture and geometry (".m"), 1
//   Terrain_File (51)     51, the file name
//   Scripting (54)        54, CRC, length, first, project, library and script names, 1
//   User_Header (58), Object_Header (59)
//                         the token, -1, -1, then CRC, length, first, the entries, 1
//   Path (203), Surfaces (210), FountainSystem (298)
//                         the token and its record (world_sections.h)
//   Team_Config (223)     223, 223, every token of the block up to its 1
//   UserMessageFile (343) 343, the file name
//
// Every other top-level keyword is passed over.
#include <cstdint>
#include <span>
#include <string>

#include "Landshaper/export/blobs.h"
#include "Landshaper/export/export_directories.h"
#include "Landshaper/export/export_keywords.h"
#include "Landshaper/export/export_run.h"
#include "Landshaper/export/value_readers.h"
#include "Landshaper/export/world_blob.h"
#include "Landshaper/export/world_sections.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

// A value in a block of its own, "{ VALUE }": the value alone, read as a word (Terrain_File)
// or with the keyword table's value reader (the others).
size_t Read_Braced(Text_File& file, Token_Stream& out,
                   size_t (*read_value)(Text_File&, Token_Stream&)) {
    Export_World_Keywords().Next_Token(file);  // "{"
    size_t written = read_value(file, out);
    Export_World_Keywords().Next_Token(file);  // "}"
    return written;
}
size_t Read_Braced_Word(Text_File& file, Token_Stream& out) {
    return Read_Braced(file, out, &Read_Word_Value);
}
size_t Read_Braced_Value(Text_File& file, Token_Stream& out) {
    return Read_Braced(file, out, &Read_Keyword_Value);
}

// Fog, clipping and light: float32 for the distances, intensity and light strengths and
// direction, int32 for the colour channels and the clipping.
constexpr Entry_Reader World_Status_Entries[] = {
    {WORLD_TOKEN_FOG_MIN, &Read_Float},       {WORLD_TOKEN_FOG_MAX, &Read_Float},
    {WORLD_TOKEN_FOG_INTENSITY, &Read_Float}, {WORLD_TOKEN_FOG_RED, &Read_Int},
    {WORLD_TOKEN_FOG_GREEN, &Read_Int},       {WORLD_TOKEN_FOG_BLUE, &Read_Int},
    {WORLD_TOKEN_FOG_ALPHA, &Read_Int},       {WORLD_TOKEN_CLIPPING, &Read_Int},
    {WORLD_TOKEN_LIGHT_AMBIANT, &Read_Float}, {WORLD_TOKEN_LIGHT_DIFFUSE, &Read_Float},
    {WORLD_TOKEN_LIGHT_X, &Read_Float},       {WORLD_TOKEN_LIGHT_Y, &Read_Float},
    {WORLD_TOKEN_LIGHT_Z, &Read_Float},       {WORLD_TOKEN_LIGHT_RED, &Read_Int},
    {WORLD_TOKEN_LIGHT_GREEN, &Read_Int},     {WORLD_TOKEN_LIGHT_BLUE, &Read_Int},
};
constexpr Entry_Reader Water_Entries[] = {
    {WORLD_TOKEN_WATER_LEVEL, &Read_Float},      {WORLD_TOKEN_WATER_ALPHA, &Read_Int},
    {WORLD_TOKEN_WATER_TIDAL_RATE, &Read_Float}, {WORLD_TOKEN_WATER_ANIM_RATE, &Read_Float},
    {WORLD_TOKEN_TEXTURE, &Read_Word_Value},
};
constexpr Entry_Reader Sky_Entries[] = {
    {WORLD_TOKEN_TEXTURE, &Read_Word_Value},
    {WORLD_TOKEN_GEOMETRY, &Read_Mesh_Name},
};
// The project, library and script names, each in a block of its own.
constexpr Entry_Reader Scripting_Entries[] = {
    {WORLD_TOKEN_SCRIPT_PROJECT, &Read_Braced_Value},
    {WORLD_TOKEN_SCRIPT_LIBRARY, &Read_Braced_Value},
    {WORLD_TOKEN_SCRIPT_FILE, &Read_Braced_Value},
};

// The bytes kept after the mission's description file name for the game to fill in.
constexpr size_t MISSION_DESCRIPTION_RESERVED = 65;

struct World_Compile {
    Export_Run& Run;
    Text_File& File;
    Token_Stream& Out;
    const Keyword_Table& Keywords = Export_World_Keywords();

    Keyword_Token Next() { return Keywords.Next_Token(File); }
    Keyword_Token Next_In_Section() {
        Keyword_Token token = Next();
        return token == WORLD_TOKEN_CLOSE_BRACE ? 0 : token;
    }

    void Mission_Description() {
        Out.Write_Int(WORLD_TOKEN_MISSION_DESCRIPTION);
        Next();  // "{"
        Run.Mission_Description_Position = Out.Size();
        while (Keyword_Token token = Next_In_Section()) {
            switch (token) {
            case WORLD_TOKEN_MISSION_NAME: Read_Keyword_Value(File, Out); break;
            case WORLD_TOKEN_MISSION_DESCRIPTION_FILE: {
                Read_Keyword_Value(File, Out);
                static const uint8_t reserved[MISSION_DESCRIPTION_RESERVED] = {};
                Out.Write_Bytes(reserved, sizeof reserved);
                break;
            }
            case WORLD_TOKEN_MISSION_TYPE: Read_Int(File, Out); break;
            default: break;
            }
        }
        Out.Write_Int(WORLD_TOKEN_CLOSE_BRACE);
    }

    // A section of token and value entries: its token, the checked block, the first token,
    // the entries that readers list, 1.
    void Entry_Section(Keyword_Token section, std::span<const Entry_Reader> readers) {
        size_t block = Out.Begin_Section(section);
        Out.Write_Int(Next());
        Read_Entries(Keywords, File, Out, readers);
        Out.End_Section(block);
    }

    // The section token twice, then the block's tokens as they come, its "}" included.
    void Team_Config() {
        Out.Write_Int(WORLD_TOKEN_TEAM_CONFIG);
        Out.Write_Int(WORLD_TOKEN_TEAM_CONFIG);
        for (;;) {
            Keyword_Token token = Next();
            Out.Write_Int(token ? token : WORLD_TOKEN_CLOSE_BRACE);
            if (token == 0 || token == WORLD_TOKEN_CLOSE_BRACE) return;
        }
    }

    // A keyword (not checked) and three numbers: "%s%lf;%lf;%lf;".
    void Labelled_Triple() {
        double values[3] = {};
        if (File.Skip_Word()) File.Scan_Doubles(values, 3, ';');
        for (double value : values) Out.Write_Double(value);
    }

    // Object_definition_file: {, the object type, the definition's place in the .ann list,
    // the team, }.
    void Object_Definition() {
        Out.Write_Int(WORLD_TOKEN_OBJECT_DEFINITION_FILE);
        Out.Write_Int(Next());
        Keyword_Token type = Next();
        Out.Write_Int(type);
        std::string definition = Read_Word(File);
        Out.Write_Int(Object_Definition_Reference(Run, definition, type));
        Out.Write_Int(Next());
        Out.Write_Int(Next());
    }

    void World_State() {
        Out.Write_Int(WORLD_TOKEN_OBJECT_WORLD_STATE);
        Out.Write_Int(Next());
        Labelled_Triple();  // position
        Labelled_Triple();  // rotation in degrees
        Keyword_Token token = Next();
        Out.Write_Int(token);
        if (token == WORLD_TOKEN_OBJECT_QUATERNION) {
            double values[4] = {};
            File.Scan_Doubles(values, 4, ';');  // "%lf;%lf;%lf;%lf;"
            for (double value : values) Out.Write_Double(value);
            Out.Write_Int(Next());
        }
    }

    void Light_Information() {
        Out.Write_Int(WORLD_TOKEN_LIGHT_INFORMATION);
        Out.Write_Int(Next());
        int colour[3] = {};
        File.Scan("%i;%i;%i;", &colour[0], &colour[1], &colour[2]);
        for (int value : colour) Out.Write_Int(value);
        float shape[4] = {};
        File.Scan("%f;%f;%f;%f;", &shape[0], &shape[1], &shape[2], &shape[3]);
        for (float value : shape) Out.Write_Float(value);
        float cone[3] = {};
        File.Scan("%f;%f;%f;", &cone[0], &cone[1], &cone[2]);
        for (float value : cone) Out.Write_Float(value);
        int flags[3] = {};
        File.Scan("%i;%i;%i;", &flags[0], &flags[1], &flags[2]);
        for (int value : flags) Out.Write_Int(value);
        Out.Write_Int(Next());
    }

    void Script_File() {
        Out.Write_Int(WORLD_TOKEN_SCRIPT_FILE);
        Next();  // "{"
        std::string script = Read_Unquoted_Word(File);
        Out.Write_String(script.c_str());
        Next();  // "}"
        if (!Run.Export_In_User_Header) return;
        if (script.size() > EXPORT_USER_SCRIPT_LENGTH) {
            std::string text = Format_String(
                "The user script name %s is longer than %zu characters; it is cut to that length.",
                script.c_str(), EXPORT_USER_SCRIPT_LENGTH);
            Message_Box(nullptr, text.c_str(), nullptr, MB_OK);
            script.resize(EXPORT_USER_SCRIPT_LENGTH);
        }
        Run.Export_User_Script = script;
    }

    // A placed object: its token, -1, -1 and a checked block of its entries.
    void Placed_Object(Keyword_Token header) {
        Run.Export_In_User_Header = header == WORLD_TOKEN_USER_HEADER;
        size_t block = Out.Begin_Placed_Object(header);
        Out.Write_Int(Next());
        while (Keyword_Token token = Next_In_Section()) {
            switch (token) {
            case WORLD_TOKEN_OBJECT_DEFINITION_FILE: Object_Definition(); break;
            case WORLD_TOKEN_OBJECT_WORLD_STATE: World_State(); break;
            case WORLD_TOKEN_OBJECT_NAME:
                Out.Write_Int(token);
                Read_Word_Value(File, Out);
                break;
            case WORLD_TOKEN_LIGHT_INFORMATION: Light_Information(); break;
            case WORLD_TOKEN_SCRIPT_FILE: Script_File(); break;
            case WORLD_TOKEN_WALKABLE_GRAPH:
                Out.Write_Int(token);
                Read_Keyword_Value(File, Out);
                break;
            default: break;
            }
        }
        Out.End_Section(block);
        Run.Export_In_User_Header = false;
    }
};

}  // namespace

size_t Compile_World_Text(Export_Run& run, Text_File& file, Token_Stream& out) {
    size_t start = out.Size();
    // Room for a stream as long as the text, which it seldom exceeds.
    out.Reserve(start + file.Size());
    World_Compile compile{run, file, out};
    while (Keyword_Token token = compile.Next()) {
        switch (token) {
        case WORLD_TOKEN_MISSION_DESCRIPTION: compile.Mission_Description(); break;
        case WORLD_TOKEN_WORLD_STATUS: compile.Entry_Section(token, World_Status_Entries); break;
        case WORLD_TOKEN_WATER_FILE: compile.Entry_Section(token, Water_Entries); break;
        case WORLD_TOKEN_SKY_FILE: compile.Entry_Section(token, Sky_Entries); break;
        case WORLD_TOKEN_SCRIPTING: compile.Entry_Section(token, Scripting_Entries); break;
        case WORLD_TOKEN_TERRAIN_FILE:
            out.Write_Int(token);
            Read_Braced_Word(file, out);
            break;
        case WORLD_TOKEN_USER_MESSAGE_FILE:
            out.Write_Int(token);
            Read_Braced_Value(file, out);
            break;
        case WORLD_TOKEN_USER_HEADER:
        case WORLD_TOKEN_OBJECT_HEADER: compile.Placed_Object(token); break;
        case WORLD_TOKEN_PATH:
            out.Write_Int(token);
            Compile_Path(file, out);
            break;
        case WORLD_TOKEN_SURFACES:
            out.Write_Int(token);
            Compile_Surfaces(file, out);
            break;
        case WORLD_TOKEN_TEAM_CONFIG: compile.Team_Config(); break;
        case WORLD_TOKEN_FOUNTAIN_SYSTEM:
            out.Write_Int(token);
            Compile_Fountain_System(run, file, out);
            break;
        default: break;
        }
    }
    out.End_Stream();
    return out.Size() - start;
}

size_t World_Blob::Compile_World(Export_Run& run, const char* name, Token_Stream& out) {
    Text_File file;
    if (!file.Open_In(Export_Missions_Dir.c_str(), name)) {
        Message_Box(nullptr, "World File inexistant", nullptr, MB_OK);
        return 0;
    }
    return Compile_World_Text(run, file, out);
}
