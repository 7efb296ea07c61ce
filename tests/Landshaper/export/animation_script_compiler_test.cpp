// The animation script compiler: scripts compiled byte for byte against hand-made fixtures (the
// sample's, written by hand with its reader, and one of our own), read back through the reader
// of the compiled form, the .x animation compiled with the script and written at once, and
// scripts that cannot be compiled.
#include "Landshaper/export/animation_script_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Landshaper/export/export_run.h"
#include "export_folders.h"
#include "support/scripted_ui.h"
#include "util/animation_script_file.h"
#include "util/text_file.h"

namespace {

using export_test::Fixture_Stream;
using export_test::Hex_Words;

namespace fs = std::filesystem;

const fs::path Sample_Objects = fs::path(LS_SOURCE_DIR) / "samples/worlds/outpost/objects";

struct Animation_Script_Compile_Test : testing::Test {
    export_test::Export_Folders folders;
    test_support::Scripted_Ui ui;
    Export_Run run;

    void Sample_Files() {
        for (const char* name : {"mech.ani", "mech_moves.x"})
            folders.Object_File(name, test_support::File_Text(Sample_Objects / name));
    }
    const Animation_Script_Blob& Compile(const char* name) {
        run.Animation_Script_Blob_Cache.Get_Or_Compile(name)->Release();
        return *run.Animation_Script_Blob_Cache.Blobs().back();
    }
    static Animation_Script_Definition Text_Form(const std::string& text) {
        Text_File file;
        file.Open_Text(text);
        Animation_Script_Definition script;
        Read_Animation_Script_Text(file, script);
        return script;
    }
};

TEST_F(Animation_Script_Compile_Test, SampleScriptCompilesToItsHandWrittenForm) {
    Sample_Files();
    const Animation_Script_Blob& blob = Compile("mech.ani");
    EXPECT_EQ(Hex_Words(blob.Data),
              Hex_Words(test_support::Stream_Fixture_File(
                  fs::path(LS_SOURCE_DIR) / "tests/objects/fixtures/mech.ecy.expect")));
}

TEST_F(Animation_Script_Compile_Test, OwnScriptCompilesToItsHandMadeForm) {
    folders.Object_Fixtures({"tank.ani"});
    EXPECT_EQ(Hex_Words(Compile("tank.ani").Data), Hex_Words(Fixture_Stream("tank.ecy.expect")));
}

TEST_F(Animation_Script_Compile_Test, CompiledFormReadsBackAsTheText) {
    Sample_Files();
    folders.Object_Fixtures({"tank.ani"});
    for (const char* name : {"mech.ani", "tank.ani"}) {
        const Animation_Script_Blob& blob = Compile(name);
        Animation_Script_Definition compiled;
        ASSERT_TRUE(Read_Animation_Script_Compiled(blob.Data.data(), blob.Data.size(), compiled));
        Animation_Script_Definition text =
            Text_Form(folders.Dir.read(std::string("objects/") + name));
        // The compiled form names the animations by their binary file.
        text.Animation_File = Compiled_Animation_Name(text.Animation_File);
        EXPECT_EQ(compiled, text) << name;
    }
}

TEST_F(Animation_Script_Compile_Test, NamedAnimationIsCompiledOnceAndWrittenAtOnce) {
    Sample_Files();
    folders.Object_File("twin.ani", folders.Dir.read("objects/mech.ani"));
    Compile("mech.ani");
    ASSERT_EQ(run.X_Animation_Blob_Cache.Count(), 1u);
    EXPECT_EQ(run.X_Animation_Blob_Cache.Blobs()[0]->Name, std::string("mech_moves.x"));
    EXPECT_GT(run.X_Animation_Blob_Cache.Blobs()[0]->Size(), 0);
    // The side file is there before any binary world is written.
    EXPECT_EQ(folders.Bytes("objects/mech_moves.B"), run.X_Animation_Blob_Cache.Blobs()[0]->Data);
    Compile("twin.ani");
    EXPECT_EQ(run.X_Animation_Blob_Cache.Count(), 1u);
    EXPECT_EQ(run.Animation_Script_Blob_Cache.Count(), 2u);
}

TEST_F(Animation_Script_Compile_Test, NamesOutsideTheirListsCompileAsTheReaderGivesThem) {
    // An unknown initial state and animation give 0; an unknown target, event and key animation
    // give -1 (the target then has no tag and kind 0).
    folders.Object_File("odd.ani",
                        "State_Section\n{\nA, 1, tg\nB, 2, NULL\n}\n"
                        "Animation_Section none.x\n{\nAnimation_Section\n{\nRun, 0\n}\n"
                        "Control_Section\n{\nGo, 0\n}\n"
                        "Initial_State\n{\nNobody, Nothing, 0, 0, 0\n}\n"
                        "B\n{\nA, Go, 0, 0, 1.0 { Run, 0.5, 0.25 }\n"
                        "Ghost, Jump, 3, 4, 2.0 { Walk, 1.0, 0.0 }\n}\n}\n");
    EXPECT_EQ(Hex_Words(Compile("odd.ani").Data),
              Hex_Words(export_test::Stream_Fixture(R"([ 1 "none.b" 264 0 0 1
                  1 2 2
                    0 "tg" 1 0 d:0 d:0 f:1 1  0 f:0.5 f:0.25
                    -1 "" 0 -1 d:3 d:4 f:2 1  -1 f:1 f:0 ])",
                                                    {})));
    // The .x file it names is missing: an empty animation, still written.
    EXPECT_EQ(run.X_Animation_Blob_Cache.Blobs()[0]->Size(), 0);
    EXPECT_TRUE(fs::exists(folders.Path("objects/none.B")));
}

TEST_F(Animation_Script_Compile_Test, MissingScriptCompilesToNothing) {
    EXPECT_EQ(Compile("lost.ani").Size(), 0);
    EXPECT_EQ(run.X_Animation_Blob_Cache.Count(), 0u);
    EXPECT_TRUE(ui->Boxes().empty());
}

TEST_F(Animation_Script_Compile_Test, ScriptWithoutAnAnimationFileNamesNone) {
    folders.Object_File("bare.ani", "State_Section { A, 0, NULL }\n");
    EXPECT_EQ(Hex_Words(Compile("bare.ani").Data),
              Hex_Words(export_test::Stream_Fixture(R"([ 0 "" 0 0 0 0 ])", {})));
    EXPECT_EQ(run.X_Animation_Blob_Cache.Count(), 0u);
}

TEST_F(Animation_Script_Compile_Test, FilesNamedInTheirCompiledFormKeepTheirBytes) {
    // A definition that names a script or an animation already compiled ("mech.ecy",
    // "walk.xb"): the side file would be the very file, which is left as it is.
    std::string compiled(reinterpret_cast<const char*>(Fixture_Stream("tank.ecy.expect").data()),
                         Fixture_Stream("tank.ecy.expect").size());
    folders.Object_File("mech.ecy", compiled);
    folders.Object_File("walk.ani", "State_Section\n{\nA, 0, NULL\n}\nAnimation_Section walk.xb\n");
    folders.Object_File("walk.xb", "binary animation");
    Compile("mech.ecy");
    Compile("walk.ani");
    EXPECT_FALSE(run.Animation_Script_Blob_Cache.Blobs()[0]->Save_Side_File());
    EXPECT_EQ(folders.Dir.read("objects/mech.ecy"), compiled);
    EXPECT_EQ(folders.Dir.read("objects/walk.xb"), "binary animation");
    EXPECT_FALSE(fs::exists(folders.Path("objects/walk.xB")));
}

}  // namespace
