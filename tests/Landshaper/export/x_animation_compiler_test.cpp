// The .x animation compiler: animation sets compiled byte for byte against a hand-made fixture
// and against the layout for each kind of key group and for texts cut short, read back through
// the 3-D engine's reader of the binary form into the tracks its .x reader makes of the text.
#include "Landshaper/export/x_animation_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Landshaper/export/export_run.h"
#include "export_folders.h"
#include "render/animation_file.h"
#include "support/scripted_ui.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

using export_test::Fixture_Stream;
using export_test::Hex_Words;
using export_test::Stream_Fixture;

namespace fs = std::filesystem;

// Returns the compiled bytes after checking that the reported size matches the stream. A text that
// the compiler refuses gives an empty vector, and the same check then requires the reported size
// to be 0.
std::vector<uint8_t> Compiled(const std::string& text) {
    Text_File file;
    file.Open_Text(text);
    Token_Stream out;
    size_t size = Compile_X_Animation(file, out);
    EXPECT_EQ(size, out.Size());
    return out.Take_Bytes();
}

// Every track of every set, with its keys, as one text to compare.
std::string Describe(std::vector<Track_Node*>& lists) {
    // The stream's default of six significant digits applies to the floats, so two readings count
    // as equal when they agree to that precision.
    std::ostringstream text;
    for (Track_Node* list : lists) {
        // Marks the border between sets, so the same tracks divided differently among sets do not
        // compare equal.
        text << "set\n";
        for (Track_Node* node = list; node; node = node->Next) {
            const Animation_Track& track = *node->Track;
            text << " " << track.Name << " frames " << track.Track_Frames;
            // The scale is written just for tracks that have one, so a track that lost its scale
            // differs from one that kept it.
            if (track.Has_Scale)
                text << " scale " << track.Scale[0] << "," << track.Scale[1] << ","
                     << track.Scale[2];
            for (const Track_Rotation_Key& key : track.Rotation_Keys)
                text << " r" << key.Frame << ":" << key.Rotation.w << "," << key.Rotation.x << ","
                     << key.Rotation.y << "," << key.Rotation.z;
            for (const Track_Position_Key& key : track.Position_Keys)
                text << " p" << key.Frame << ":" << key.Position.x << "," << key.Position.y << ","
                     << key.Position.z;
            text << "\n";
        }
        // The list is released once its tracks are written out, and the vector is cleared at the
        // end so that no released pointers stay in it. Describe therefore uses up its argument and
        // can be called once for each result.
        Release_List(list);
    }
    lists.clear();
    return text.str();
}

// The expected form does not come from the compiler, so this catches an error that the compiler
// and the engine's binary reader might share and that the read-back test would miss.
TEST(X_Animation_Compiler, FixtureCompilesToItsHandMadeForm) {
    EXPECT_EQ(Hex_Words(Compiled(export_test::Fixture_Text("tank_moves.x"))),
              Hex_Words(Fixture_Stream("tank_moves.b.expect")));
}

TEST(X_Animation_Compiler, BinaryFormReadsBackAsTheText) {
    // A small fixture and a sample world's file, so that the round trip also covers an animation
    // not written for this test.
    const std::string texts[] = {
        export_test::Fixture_Text("tank_moves.x"),
        test_support::File_Text(fs::path(LS_SOURCE_DIR) /
                                "samples/worlds/outpost/objects/mech_moves.x"),
    };
    for (const std::string& text : texts) {
        std::vector<uint8_t> binary = Compiled(text);
        std::vector<Track_Node*> from_text, from_binary;
        int sets = Read_Animation_Text(text.data(), text.size(), from_text);
        // Without this, two readers that both found nothing would agree and the test would pass.
        EXPECT_GT(sets, 0);
        // The number of sets is compared as well as the tracks, against the result of reading the
        // text.
        EXPECT_EQ(Read_Animation_Binary(binary.data(), binary.size(), from_binary), sets);
        EXPECT_EQ(Describe(from_binary), Describe(from_text));
    }
}

TEST(X_Animation_Compiler, LayoutOfEachCase) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;  // after the CRC and length, in the stream notation
    };
    // Put before each case's text, so the cases hold just the part that differs.
    const std::string header = "xof 0302txt 0032\nHeader { 1; 0; 1; }\n";
    // A body starts with the number of sets. 13 opens an animation and is followed by its name; 14
    // opens a key group with its type, its count and the keys, and a 1 closes the animation and
    // another the set. The text's key "10;3;2,2,2" becomes 10 f:2 f:2 f:2, because the 3 that
    // counts its values is dropped. A claimed count of 9 with one key present is written as 1. A
    // set cut off after its brace still gets both closing words, hence 1 1 1.
    const Case cases[] = {
        {"no animation set", "Frame Hull { }\n", "0"},
        {"two sets of two animations",
         "AnimationSet a { Animation { {A} AnimationKey { 2; 1; 5;3;1,2,3;;; } }\n"
         " Animation { {B} AnimationKey { 2; 1; 5;3;4,5,6;;; } } }\n"
         "AnimationSet b { Animation { {C} AnimationKey { 1; 1; 0;3;2,2,2;;; } }\n"
         " Animation { {D} AnimationKey { 1; 1; 0;3;3,3,3;;; } } }\n",
         R"(2 13 "A" 14 2 1 5 f:1 f:2 f:3 1 13 "B" 14 2 1 5 f:4 f:5 f:6 1 1
              13 "C" 14 1 1 0 f:2 f:2 f:2 1 13 "D" 14 1 1 0 f:3 f:3 f:3 1 1)"},
        {"a scale group of three keys",
         "AnimationSet s { Animation { {A}\n"
         " AnimationKey { 1; 3; 0;3;1,1,1;;, 10;3;2,2,2;;, 20;3;3,3,3;;; } } }\n",
         R"(1 13 "A" 14 1 3 0 f:1 f:1 f:1 10 f:2 f:2 f:2 20 f:3 f:3 f:3 1 1)"},
        {"a key type of no kind is its type alone",
         "AnimationSet s { Animation { {A} AnimationKey { 3; 1; 0;3;1,1,1;;; }\n"
         " AnimationKey { 2; 1; 7;3;1,2,3;;; } } }\n",
         R"(1 13 "A" 14 3 14 2 1 7 f:1 f:2 f:3 1 1)"},
        {"a count beyond the keys counts the keys written",
         "AnimationSet s { Animation { {A} AnimationKey { 2; 9; 0;3;1,2,3;;, } } }\n",
         R"(1 13 "A" 14 2 1 0 f:1 f:2 f:3 1 1)"},
        {"a set cut short inside its animation is closed",
         "AnimationSet s { Animation { {A} AnimationKey { 2; 1; 0;3;1,2,3;;;",
         R"(1 13 "A" 14 2 1 0 f:1 f:2 f:3 1 1)"},
        {"a set cut short after its brace is closed", "AnimationSet s {", "1 1 1"},
        {"data objects of an animation are passed over",
         "AnimationSet s { Animation { {A} AnimationOptions { 1; 0; }\n"
         " AnimationKey { 2; 1; 0;3;1,2,3;;; } { nested { 1; } } } }\n",
         R"(1 13 "A" 14 2 1 0 f:1 f:2 f:3 1 1)"},
        {"what stands between sets is passed over",
         "AnimationSet a { Animation { {A} AnimationKey { 2; 1; 0;3;1,2,3;;; } } }\n"
         "AnimTicksPerSecond fps { 4800; }\n"
         "AnimationSet b { Animation { {B} AnimationKey { 2; 1; 0;3;4,5,6;;; } } }\n",
         R"(2 13 "A" 14 2 1 0 f:1 f:2 f:3 1 1 13 "B" 14 2 1 0 f:4 f:5 f:6 1 1)"},
    };
    for (const Case& c : cases) {
        // The brackets stand for the CRC and length before the body, so the cases need not spell
        // them out. With no animation set the body is the single word 0.
        std::vector<uint8_t> expected = Stream_Fixture(std::string("[ ") + c.expected + " ]", {});
        EXPECT_EQ(Hex_Words(Compiled(header + c.text)), Hex_Words(expected)) << c.what;
    }
}

TEST(X_Animation_Compiler, TemplatesAndAMissingHeaderChangeNothing) {
    // A rotation key: type 0, with four values where scale and position keys have three.
    const std::string sets =
        "AnimationSet s { Animation { {A} AnimationKey { 0; 1; 0;4;1,0,0,0;;; } } }\n";
    std::vector<uint8_t> plain = Compiled("xof 0302txt 0032\nHeader { 1; 0; 1; }\n" + sets);
    // The templates repeat the names Header and Frame, and one holds an open [...] list, so the
    // compiler has to skip a template as a whole and not take its contents for data. The
    // comparison includes the CRC and length, so these cannot depend on the skipped text either.
    EXPECT_EQ(Compiled("xof 0302txt 0032\n"
                       "template Header { <3D82AB43-62DA-11cf-AB39-0020AF71E433> WORD major; }\n"
                       "template Frame { <3D82AB46-62DA-11cf-AB39-0020AF71E433> [...] }\n"
                       "Header { 1; 0; 1; }\n" +
                       sets),
              plain);
    EXPECT_EQ(Compiled("xof 0302txt 0032\n" + sets), plain);
}

TEST(X_Animation_Compiler, OnlyTextFilesCompile) {
    // Has no leading line break, so the set follows directly on the 16 characters of the file
    // header. The format field is the four characters from offset 8: "bin ", "bzip" or "txt ".
    const std::string sets = "AnimationSet s { }\n";
    EXPECT_TRUE(Compiled("xof 0302bin 0032" + sets).empty());
    EXPECT_TRUE(Compiled("xof 0302bzip0032" + sets).empty());
    // Shorter than the header, so there is no format field to read; this too has to end in an
    // empty result.
    EXPECT_TRUE(Compiled("xof").empty());
    // The signature is not looked at; the format field is, ignoring case.
    EXPECT_FALSE(Compiled("abc 0302TXT 0032" + sets).empty());
}

TEST(X_Animation_Compiler, BlobOfAMissingFileIsEmptyAndItsSideFileToo) {
    export_test::Export_Folders folders;
    test_support::Scripted_Ui ui;
    Export_Run run;
    // The caller's reference is given back at once. The cache still holds the blob, which is how
    // the next line can look at it.
    run.X_Animation_Blob_Cache.Get_Or_Compile("lost.x")->Release();
    const X_Animation_Blob& blob = *run.X_Animation_Blob_Cache.Blobs()[0];
    EXPECT_EQ(blob.Size(), 0);
    // Saving an empty blob counts as success. The side file takes the name of the .x file with B
    // as its extension.
    EXPECT_TRUE(blob.Save_Side_File());
    EXPECT_EQ(folders.Dir.read("objects/lost.B"), "");
    // The missing .x file raises no message box.
    EXPECT_TRUE(ui->Boxes().empty());
}

}  // namespace

namespace {

// .x files made by others (the shared corpus): their animation sets compile into the binary
// form that reads back as the sets of their text.
TEST(X_Animation_Compiler, CorpusAnimationsReadBackAsTheirText) {
    fs::path dir = test_support::corpus_dir() / "x";
    // An empty corpus path is tested on its own because dir would then be the relative folder "x",
    // which might exist in the working directory. Skipping keeps the suite usable where the corpus
    // is not installed.
    if (test_support::corpus_dir().empty() || !fs::is_directory(dir))
        GTEST_SKIP() << "the shared corpus of .x files is absent";
    int compiled_sets = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".x" && ext != ".X") continue;
        std::string text = test_support::File_Text(entry.path());
        // Files without the word have no sets to compare. Those that pass are at least as long as
        // the word's 12 characters, so the substr(8) below cannot run past the end.
        if (text.find("AnimationSet") == std::string::npos) continue;
        // The compiler gets the text as it stands, since it looks at the format field and not at
        // the signature. Just the copy for the text reader has its first eight characters
        // replaced; the format field after them is kept.
        std::vector<uint8_t> binary = Compiled(text);
        // The engine's text reader wants the "xof 0302" signature that these files lack.
        std::string as_0302 = "xof 0302" + text.substr(8);
        std::vector<Track_Node*> from_text, from_binary;
        int sets = Read_Animation_Text(as_0302.data(), as_0302.size(), from_text);
        EXPECT_EQ(Read_Animation_Binary(binary.data(), binary.size(), from_binary), sets)
            << entry.path();
        EXPECT_EQ(Describe(from_binary), Describe(from_text)) << entry.path();
        compiled_sets += sets;
    }
    // Fails when the corpus is there but yielded no sets at all, a case in which the loop alone
    // would prove nothing.
    EXPECT_GT(compiled_sets, 0);
}

}  // namespace
