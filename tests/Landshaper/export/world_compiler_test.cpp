// The world compiler's sections, each against its layout written in the stream notation, the
// edge cases the layouts name, and the compiled surfaces and Bezier curves read back by the
// readers of their token forms.
#include <gtest/gtest.h>

#include <string>

#include "Landshaper/export/export_run.h"
#include "Landshaper/export/weapon_list.h"
#include "Landshaper/export/world_blob.h"
#include "export_folders.h"
#include "render/curve_segment.h"
#include "support/scripted_ui.h"
#include "terrain/surface_table.h"
#include "util/stream_cursor.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

using export_test::Hex_Words;
using export_test::Stream_Fixture;

// Compiles a text held in memory and hands back the stream's bytes. The size the compiler returns
// has to agree with the size of the stream; a mismatch fails the test, but the bytes still come
// back so that the caller's own comparison is reported as well.
std::vector<uint8_t> Compiled(Export_Run& run, const std::string& text) {
    Text_File file;
    file.Open_Text(text);
    Token_Stream out;
    size_t size = Compile_World_Text(run, file, out);
    EXPECT_EQ(size, out.Size());
    return out.Take_Bytes();
}

// Starts from a fresh run, so blobs and references of an earlier compile cannot change the result.
// A test that looks into the run afterwards passes its own to the overload above.
std::vector<uint8_t> Compiled(const std::string& text) {
    Export_Run run;
    return Compiled(run, text);
}

TEST(World_Compiler, SectionLayouts) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;  // in the stream notation; the end word 0 follows
    };
    // The notation writes plain integers as words, f: before a float and quotes around a string. 2
    // and 1 are an opening and a closing brace where the layout keeps them: a description, a path
    // and a Bezier record write just the closing 1. Integers follow the C prefixes, so 0x7F gives
    // 127 and the dust colour 0x10,8,010 gives 16 8 8. Fields come out in the order of the text. A
    // surface's name is dropped, leaving 214 alone, while a path's name follows its 204.
    const Case cases[] = {
        {"an empty description", "Mission_Description:\n{\n}\n", "24 1"},
        {"a ten-character description file and 65 reserved bytes",
         "Mission_Description: { Mission_Description_File: ten_chars! }",
         R"(24 "ten_chars!" z:65 1)"},
        {"status: floats, ints and the others passed over",
         "World_Status\n{\n  Fog_Min:\t400.00\n  Fog_Red:\t0x7F   \n  Water_Level:\t3.0\n"
         "  Light_Z:\t-1.00\n  Light_Blue:\t220   \n}\n",
         "28 [ 2 29 f:400 32 127 41 f:-1 44 220 1 ]"},
        {"water",
         "Water_File\n{\n  Water_Alpha:\t128   \n  Water_Level:\t12.500\n"
         "  Texture:\t\"qm44sa1.bmp\"\n  Sky_File\n}\n",
         R"(49 [ 2 46 128 45 f:12.5 68 "qm44sa1.bmp" 1 ])"},
        {"a sky mesh without an extension", "Sky_File { Texture: none Geometry: dome }",
         R"(50 [ 2 68 "none" 69 "dome.m" 1 ])"},
        {"terrain", "Terrain_File\n{\n  valley.mrm        \n}\n", R"(51 "valley.mrm")"},
        {"scripting", "Scripting { Script_Library { \"lib one\" } Script_File { mission } }",
         R"(54 [ 2 53 "lib one" 161 "mission" 1 ])"},
        {"user message file", "UserMessageFile\n{\n\t\"talk.txt\"\n}\n", R"(343 "talk.txt")"},
        {"a team configuration: its token twice, then its words",
         "Team_Config { Team_1 Offensive }", "223 223 2 100 224 1"},
        {"a team configuration cut short is closed", "Team_Config { Team_8 Auto_Squad",
         "223 223 2 107 227 1"},
        {"a surface colour", "Surfaces { Name: rock { Color: 255,128,0 } }",
         "210 [ 2 214 213 255 128 0 1 1 ]"},
        {"surface fields in any order, hexadecimal colours, the dust index passed over",
         "Surfaces { NumEntries: 1 Name: a { DustIndex: 4 Flags: 12 DustColor: 0x10,8,010 "
         "WaveFile: \"drip.wav\" Friction: 0.5 } }",
         R"(210 [ 2 211 1 214 339 12 342 16 8 8 341 "drip.wav" 215 f:0.5 1 1 ])"},
        {"a path of lines",
         "Path\n{\n\tName:\tp\n\tAnchor:\t1.0,2.0,3.0\n\n"
         "\tControl_Point:\t0,0,0\n\tControl_Point:\t4,5,6\n\tLine\n\n}\n",
         R"(203 204 "p" 205 f:1 f:2 f:3 206 f:0 f:0 f:0 206 f:4 f:5 f:6 208 1)"},
        {"a Bezier record", "Path { Bezier { Name: c Control_Point: 1,1,1 } }",
         R"(203 209 204 "c" 206 f:1 f:1 f:1 1 1)"},
        {"a fountain system without loadable types",
         "FountainSystem\n{     \n\tActive:\tfalse     \n\tMaxLiving:\t4     \n"
         "\tPopLimit:\t0     \n# Fountains\n\tFountain\n\t{ \n\t\tActive:\ttrue \n"
         "\t\tLoadIndex:\t3 \n\t}\n\n}\n\n",
         "298 2 306 4 299 4 300 0 302 2 306 3 309 3 1 1"},
        {"fountain values as read, without the fountain's limits",
         "FountainSystem { Fountain { MaxLiving: 40 BatchSize: 9 SpawnMode: 3 TeamID: Team_8 "
         "Homogeneous: true WalkableGraph: g.grx Position: 1.5, 2,3 KillDistance 7 "
         "ScriptFile: \"guard\" } }",
         R"(298 2 302 2 299 40 305 9 303 3 108 107 307 3 64 f:1.5 f:2 f:3 352 f:7
            161 "guard" 1 1)"},
        {"sections the binary world does not carry",
         "Texanim_File { water.tan } RedBook_Track: 4 Mission_Info { x } Fog_Min: 3", ""},
    };
    for (const Case& c : cases) {
        // The end word is added here for all cases, so the empty expectation of the last case
        // still demands a stream of one word, 0. Comparing through Hex_Words makes a failure show
        // the words that differ.
        std::vector<uint8_t> expected = Stream_Fixture(std::string(c.expected) + " 0", {});
        EXPECT_EQ(Hex_Words(Compiled(c.text)), Hex_Words(expected)) << c.what;
    }
}

// gtest builds a new fixture object for each test, so folders and scripted answers start fresh.
// The folders are declared first and therefore outlive the ui.
struct World_Definitions_Test : testing::Test {
    export_test::Export_Folders folders;
    test_support::Scripted_Ui ui;
};

TEST_F(World_Definitions_Test, LoadableTypesAndTheirDefinitions) {
    // A landing pad keeps its fountain token; a player type compiles the definition's weapons
    // by their place in the weapon list; the same definition has one reference everywhere.
    folders.Object_Fixtures({"pilot.stf", "pad.stf"});
    // The list has to be read before the compile, since weapons are written as places in it.
    Read_Weapon_List(export_test::Fixture_Path("Allwpns.lst").c_str());
    // The run belongs to the test because its caches are examined after the stream.
    Export_Run run;
    std::vector<uint8_t> stream = Compiled(
        run,
        "FountainSystem { Loadable { DefinitionFile: pad.stf ObjectType: Landing_Pad_Object }\n"
        "Loadable { DefinitionFile: pilot.stf ObjectType: Bipeded_Object ScriptFile: pilot_ai }"
        " }\n"
        "Object_Header { Object_definition_file { Regular_Object pilot.stf No_Team } }\n");
    // References count up in order of first use: pad.stf takes 0 and pilot.stf takes 1, as the
    // words after 60 show. In the object header 60 is followed by a block instead, and the 1
    // between 70 and 99 is pilot.stf's reference again, not a closing brace.
    EXPECT_EQ(Hex_Words(stream), Hex_Words(Stream_Fixture(R"(298 2
        301 2 60 0 63 347 1
        301 2 60 1 63 72 161 "pilot_ai" 1
        1
        59 -1 -1 [ 2 60 2 70 1 99 1 1 ] 0)",
                                                          {})));
    // Three entries name two different files, so two blobs are expected. The check is an ASSERT
    // because the next one indexes the second blob.
    ASSERT_EQ(run.Object_Blob_Cache.Count(), 2u);
    EXPECT_EQ(Hex_Words(run.Object_Blob_Cache.Blobs()[1]->Data),
              Hex_Words(export_test::Fixture_Stream("pilot.expect")));
    EXPECT_EQ(run.Weapon_Blob_Cache.Count(), 0u) << "a player's weapons make no blob";
    EXPECT_FALSE(run.Export_Player_Object) << "set by the last definition entry";
}

// Takes the same section through two readers, one fed the text and one fed the compiled tokens,
// and compares the resulting rows. A field that the compiler drops or misplaces shows up as a
// difference between the tables.
TEST(World_Compiler, CompiledSurfacesReadBackAsTheText) {
    const std::string section = export_test::Fixture_Text("frontier.wld");
    // Everything from the word to the end of the fixture is taken, so nothing that compiles to
    // tokens may follow the section there; the check for the end word below depends on it.
    const std::string surfaces = section.substr(section.find("Surfaces"));
    Text_File text;
    // The text reader starts after the section's keyword, whereas the compiler needs the keyword
    // to recognise the section. That is why the two get different texts.
    text.Open_Text(surfaces.substr(std::string("Surfaces").size()));
    Surface_Table* from_text = new Surface_Table("surfaces.tsq");
    from_text->Read_Section(&text);

    std::vector<uint8_t> stream = Compiled(surfaces);
    // Without this guard a shorter stream would make the unsigned subtraction below wrap round to
    // a huge length.
    ASSERT_GT(stream.size(), 4u);
    Stream_Cursor cursor(stream.data() + 4, stream.size() - 4);  // after the section's token
    Surface_Table* from_tokens = new Surface_Table("surfaces.tsq");
    ASSERT_EQ(from_tokens->Read_Section_Tokens(cursor), 1);
    EXPECT_EQ(Read_Int(cursor), 0) << "the stream's end follows the section";

    // A fixed count comes first, since two tables that both stayed empty would otherwise agree
    // with each other and pass.
    ASSERT_EQ(from_tokens->Count, 2);
    EXPECT_EQ(from_tokens->Count, from_text->Count);
    for (int i = 0; i < from_text->Count; ++i) {
        const Surface_Entry& a = from_text->Rows[i];
        const Surface_Entry& b = from_tokens->Rows[i];
        EXPECT_EQ(a.Index, b.Index);
        // The three components are copied into vectors because comparing the arrays themselves
        // would compare addresses.
        EXPECT_EQ(std::vector<int>(a.Colour, a.Colour + 3),
                  std::vector<int>(b.Colour, b.Colour + 3));
        // Compared for exact equality: the stream carries the float itself, so no rounding through
        // text is allowed for.
        EXPECT_EQ(a.Friction, b.Friction);
        EXPECT_EQ(a.Damage, b.Damage);
        EXPECT_EQ(a.Movement_Cost, b.Movement_Cost);
        EXPECT_EQ(a.Flags, b.Flags);
        EXPECT_EQ(a.Dust_Colour_Word, b.Dust_Colour_Word);
        EXPECT_EQ(a.Wave_File, b.Wave_File);
    }
    // The tables were made with new but are given up through Release, not delete.
    from_text->Release();
    from_tokens->Release();
}

TEST(World_Compiler, CompiledBezierReadsBackAsTheText) {
    // Four control points, the number that the comparison loop below runs over. The block starts
    // at its brace, which is where the segment's text reader begins; the compiler gets it wrapped
    // in a path.
    const std::string block =
        "\t{\n\t\tName:\tcurve\n\t\tControl_Point:\t0.000000,0.000000,0.000000\n"
        "\t\tControl_Point:\t10.000000,0.000000,20.000000\n"
        "\t\tControl_Point:\t40.500000,-1.250000,20.000000\n"
        "\t\tControl_Point:\t50.000000,0.000000,0.000000\n\t}\n\n";
    Text_File text;
    text.Open_Text(block);
    Bezier_Segment* from_text = new Bezier_Segment(nullptr);
    from_text->Read(text);

    std::vector<uint8_t> stream = Compiled("Path { Bezier\n" + block + "}\n");
    // 203, 209, then the Bezier record up to its 1.
    ASSERT_GT(stream.size(), 8u);
    // Both are words of 4 bytes, so reading starts at byte 8, with the 204 of the name.
    Stream_Cursor cursor(stream.data() + 8, stream.size() - 8);
    Bezier_Segment* from_tokens = new Bezier_Segment(nullptr);
    EXPECT_GT(from_tokens->Read_Tokens(&cursor), 0);
    // The stream has two closing words here, one for the record and one for the path. Finding a 1
    // at this point, and not the end word 0, shows that the segment's reader consumed its own
    // closing word and no more.
    EXPECT_EQ(Read_Int(cursor), 1) << "the path's end";
    EXPECT_STREQ(from_tokens->Name, "curve");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(from_tokens->Points[i].x, from_text->Points[i].x) << i;
        EXPECT_EQ(from_tokens->Points[i].y, from_text->Points[i].y) << i;
        EXPECT_EQ(from_tokens->Points[i].z, from_text->Points[i].z) << i;
    }
    from_text->Release();
    from_tokens->Release();
}

}  // namespace
