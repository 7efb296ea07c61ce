// The eleven file choosers as the headless backend records them (title, default name, filter,
// flags), their cancelled and answered cases, the names they remember and the working
// directory they keep.
#include "Landshaper/file_choosers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Landshaper/editor_input.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the choosers in an empty temporary directory with scripted answers. The remembered names,
// the mouse flag and the working directory belong to the whole process, so they are reset on both
// sides of each test.
class File_Choosers : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the change of directory, for TearDown to return to. The choosers' default
        // folders, such as MISSION and TERRAIN, are relative and so resolve inside the temporary
        // directory.
        previous_dir = fs::current_path();
        fs::current_path(dir.path());
        Last_World_Name.clear();
        Last_Terrain_Name.clear();
        Ignore_Next_Mouse_Move = 0;
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the process has left the temporary
        // directory by the time dir goes away.
        fs::current_path(previous_dir);
        Last_World_Name.clear();
        Last_Terrain_Name.clear();
        Ignore_Next_Mouse_Move = 0;
    }
    // The transcript line that records the chooser, with the owner cut off.
    std::string Request_Line() const {
        for (const auto& line : ui->Transcript())
            if (line.rfind("chooser ", 0) == 0) return line.substr(0, line.find(" owner "));
        return "(no chooser)";
    }

    test_support::Temp_Dir dir;
    test_support::Scripted_Ui ui;
    fs::path previous_dir;
};

// A chooser call and the request it should record. The function returns the chosen name, or null
// when the chooser is cancelled.
struct Chooser_Case {
    const char* name;
    std::function<const char*()> run;
    const char* request;  // the transcript's record of it
};

// The requests hold the TEST default names, which are offered while no last name is remembered. A
// filter is a list of label and pattern pairs, two of them for textures. Save_Terrain is recorded
// as an open chooser but lacks OFN_FILEMUSTEXIST, and that is what lets it take a new name. The
// project chooser's folder is passed as ".\" and recorded as "./".
const Chooser_Case Chooser_Cases[] = {
    {"X", [] { return Choose_X_File(nullptr); },
     "chooser open \"Choose X files to load\" initial \"OBJECTS/TEST.x\" filter \"x file (*.x)\" "
     "\"*.x\" ext \"MSN\" flags OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST"},
    {"Grx", [] { return Choose_Grx_File(nullptr); },
     "chooser open \"Choose GRX file\" initial \"OBJECTS/TEST.grx\" filter \"grx file (*.grx)\" "
     "\"*.grx\" ext \"MSN\" flags OFN_PATHMUSTEXIST"},
    {"Texture", [] { return Choose_Texture_File(nullptr); },
     "chooser open \"Choose textures to load\" initial \"TEXTURES/TEST.tga\" filter \"tga "
     "file(*.tga)\" \"*.tga\" \" bmp file (*.bmp)\" \"*.bmp\" ext \"MSN\" flags "
     "OFN_HIDEREADONLY|OFN_NOCHANGEDIR|OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST|OFN_NONETWORKBUTTON"},
    {"Object", [] { return Choose_Object_File(nullptr); },
     "chooser open \"Choose Object to load\" initial \"OBJECTS/TEST.stf\" filter \"do2 file "
     "(*.stf)\" \"*.stf\" ext \"STF\" flags OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST"},
    {"Load_World", [] { return Choose_Load_World(nullptr); },
     "chooser open \"Choose World\" initial \"MISSION/TEST.wld\" filter \"do2 file (*.wld)\" "
     "\"*.wld\" ext \"MSN\" flags OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST"},
    {"Save_World", [] { return Choose_Save_World(nullptr); },
     "chooser save \"Choose World\" initial \"MISSION/TEST.wld\" filter \"qmt file (*.wld)\" "
     "\"*.wld\" ext \"WLD\" flags OFN_PATHMUSTEXIST"},
    {"Export_World", [] { return Choose_Export_World(nullptr); },
     "chooser save \"Choose World\" initial \"MISSION/TEST.ann\" filter \"qmt file (*.ann)\" "
     "\"*.ann\" ext \"ANN\" flags OFN_PATHMUSTEXIST"},
    {"Load_Terrain", [] { return Choose_Load_Terrain(nullptr); },
     "chooser open \"Choose terrain\" initial \"TERRAIN/TEST.mrm\" filter \"qmt file (*.mrm)\" "
     "\"*.mrm\" ext \"MSN\" flags OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST"},
    {"Save_Terrain", [] { return Choose_Save_Terrain(nullptr); },
     "chooser open \"Choose Terrain\" initial \"TERRAIN/TEST.mrm\" filter \"qmt file (*.mrm)\" "
     "\"*.mrm\" ext \"MRM\" flags OFN_PATHMUSTEXIST"},
    {"Project", [] { return Choose_Project_File(nullptr, ".\\"); },
     "chooser open \"Load Project\" initial \"./*.prj\" filter \"DO2 Project File (*.prj)\" "
     "\"*.prj\" ext \"prj\" flags OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST"},
    {"Adt", [] { return Choose_Adt_File(nullptr); },
     "chooser open \"Choose ADT files to load\" initial \"OBJECTS/TEST.ADT\" filter \"ADT file "
     "(*.ADT)\" \"*.ADT\" ext \"ADT\" flags OFN_PATHMUSTEXIST"},
};

TEST_F(File_Choosers, Each_Records_Its_Title_Default_Name_Filter_And_Flags_And_Can_Be_Cancelled) {
    for (const auto& chooser : Chooser_Cases) {
        SCOPED_TRACE(chooser.name);
        // A new ui for each chooser, so its request is entry 0 and the outcome entry 1. The cancel
        // has to be queued before the chooser runs, since the call returns with the answer already
        // given.
        test_support::Scripted_Ui fresh;
        fresh->Cancel_Next_Chooser();
        EXPECT_EQ(chooser.run(), nullptr);
        ASSERT_GE(fresh->Transcript().size(), 2u);
        const std::string& line = fresh->Transcript()[0];
        // The owner part is cut off, as the table does not list it.
        EXPECT_EQ(line.substr(0, line.find(" owner ")), chooser.request);
        EXPECT_EQ(fresh->Transcript()[1], "  -> cancelled");
    }
}

TEST_F(File_Choosers, An_Unanswered_Chooser_Is_Cancelled) {
    EXPECT_EQ(Choose_Object_File(nullptr), nullptr);
    // The wording differs from that of a scripted cancel, so a test that forgot to queue an answer
    // can be recognised from the transcript.
    EXPECT_EQ(ui->Transcript().back(), "  -> cancelled (unanswered, default)");
}

TEST_F(File_Choosers, The_Answer_Is_The_Bare_Name_Whichever_Folder_It_Was_Chosen_In) {
    // The file has to exist because this chooser demands OFN_FILEMUSTEXIST. Its folder is not the
    // default one, which shows that the folder is dropped from the answer.
    dir.write("elsewhere/deep/Walker.stf", "");
    ui->Answer_Next_Chooser((dir.path() / "elsewhere/deep/Walker.stf").string());
    const char* name = Choose_Object_File(nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Walker.stf");
    EXPECT_EQ(fs::current_path(), dir.path()) << "the working directory is kept";
    // SetUp left this at 0, so the chooser itself set it.
    EXPECT_EQ(Ignore_Next_Mouse_Move, 1);
}

TEST_F(File_Choosers, The_Default_Extension_Completes_A_Typed_Name) {
    // The chooser requires the path to exist, so the folder of its default name is created first.
    fs::create_directories(dir.path() / "TERRAIN");
    ui->Answer_Next_Chooser("hills");  // typed into the folder the dialog opened in
    const char* name = Choose_Save_Terrain(nullptr);
    ASSERT_NE(name, nullptr);
    // The completion comes from the default extension "MRM", not from the filter's "*.mrm", hence
    // the capitals.
    EXPECT_STREQ(name, "hills.MRM");
    // The completed name is remembered, not the "hills" that was typed.
    EXPECT_EQ(Last_Terrain_Name, "hills.MRM");
}

TEST_F(File_Choosers, Open_Choosers_Refuse_A_Missing_File_And_Save_Choosers_Take_A_New_Name) {
    fs::create_directories(dir.path() / "MISSION");
    // Two answers are queued because a refused name does not end the dialog: "absent.wld" is
    // turned down, the chooser asks again, and the cancel then closes it with null.
    ui->Answer_Next_Chooser("absent.wld");
    ui->Cancel_Next_Chooser();
    EXPECT_EQ(Choose_Load_World(nullptr), nullptr);
    EXPECT_NE(ui->Transcript_Text().find("refused \"MISSION/absent.wld\": File not found."),
              std::string::npos)
        << ui->Transcript_Text();

    // Neither this file nor fresh.ann exists. Both save choosers ask just for an existing path, so
    // the folder made above is enough.
    ui->Answer_Next_Chooser("fresh.wld");
    const char* saved = Choose_Save_World(nullptr);
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved, "fresh.wld");
    ui->Answer_Next_Chooser("fresh.ann");
    const char* exported = Choose_Export_World(nullptr);
    ASSERT_NE(exported, nullptr);
    EXPECT_STREQ(exported, "fresh.ann");
}

TEST_F(File_Choosers, Save_And_Export_Offer_The_Last_World_Name) {
    fs::create_directories(dir.path() / "MISSION");
    ui->Answer_Next_Chooser("Outpost.wld");
    // Saving under a name is what makes it the remembered one; the two choosers below are
    // cancelled and merely offer it.
    ASSERT_NE(Choose_Save_World(nullptr), nullptr);
    EXPECT_EQ(Last_World_Name, "Outpost.wld");

    ui->Cancel_Next_Chooser();
    Choose_Export_World(nullptr);
    // The export chooser offers the remembered world name with its own extension, so Outpost.wld
    // turns into Outpost.ann.
    EXPECT_NE(ui->Transcript_Text().find("initial \"MISSION/Outpost.ann\""), std::string::npos)
        << ui->Transcript_Text();
    ui->Cancel_Next_Chooser();
    Choose_Save_World(nullptr);
    // The whole transcript is searched, yet the match can come just from the second save chooser:
    // the first ran before a name was remembered and offered TEST.wld.
    EXPECT_NE(ui->Transcript_Text().find("chooser save \"Choose World\" initial "
                                         "\"MISSION/Outpost.wld\""),
              std::string::npos);
    // A cancelled chooser keeps the name.
    EXPECT_EQ(Last_World_Name, "Outpost.wld");
}

TEST_F(File_Choosers, Loading_A_Terrain_Is_Offered_Again_By_The_Save_Chooser) {
    // Loading demands an existing file, unlike saving.
    dir.write("TERRAIN/valley.mrm", "");
    ui->Answer_Next_Chooser("valley.mrm");
    ASSERT_NE(Choose_Load_Terrain(nullptr), nullptr);
    ui->Cancel_Next_Chooser();
    Choose_Save_Terrain(nullptr);
    // The capital T in the title tells this request from the load chooser's "Choose terrain",
    // which is in the same transcript and offered TEST.mrm.
    EXPECT_NE(ui->Transcript_Text().find("chooser open \"Choose Terrain\" initial "
                                         "\"TERRAIN/valley.mrm\""),
              std::string::npos)
        << ui->Transcript_Text();
}

TEST_F(File_Choosers, The_Default_Folder_Is_Matched_Without_Regard_To_Case) {
    // The folder on disk is spelled Mission, while the chooser's default name says MISSION. The
    // transcript has to show the spelling on disk.
    fs::create_directories(dir.path() / "Mission");
    dir.write("Mission/test.wld", "");
    ui->Answer_Next_Chooser("test.wld");
    const char* name = Choose_Load_World(nullptr);
    // Just the folder takes the spelling on disk; the file part stays TEST.wld although the file
    // there is test.wld.
    EXPECT_NE(ui->Transcript_Text().find("initial \"Mission/TEST.wld\""), std::string::npos)
        << ui->Transcript_Text();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "test.wld");
}

// Differs from the object chooser, which cuts the answer down to the bare name: here the folder
// stays in the result, while the working directory is kept in the same way.
TEST_F(File_Choosers, The_Project_Chooser_Answers_The_Whole_Path) {
    dir.write("scripts/game.prj", "");
    ui->Answer_Next_Chooser((dir.path() / "scripts/game.prj").string());
    const char* path = Choose_Project_File(nullptr, ".\\");
    ASSERT_NE(path, nullptr);
    // Compared as paths, so the check is on the folders and the file name and not on the exact
    // characters between them.
    EXPECT_EQ(fs::path(path), dir.path() / "scripts/game.prj");
    EXPECT_EQ(fs::current_path(), dir.path());
    EXPECT_EQ(Ignore_Next_Mouse_Move, 0) << "the project chooser leaves the mouse alone";
}

// A chooser returns a pointer to its own storage, so the first result is held across the second
// call and both are checked at the end. With one shared buffer, object would read "b.x" by then.
TEST_F(File_Choosers, Each_Chooser_Keeps_Its_Own_Buffer) {
    dir.write("a.stf", "");
    dir.write("b.x", "");
    ui->Answer_Next_Chooser((dir.path() / "a.stf").string());
    const char* object = Choose_Object_File(nullptr);
    ui->Answer_Next_Chooser((dir.path() / "b.x").string());
    const char* model = Choose_X_File(nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(object, "a.stf");
    EXPECT_STREQ(model, "b.x");
}

// Needs no window or scripted ui, as it just builds a string. The dot that counts is the last one
// after the last backslash: "two.dots.mrm" keeps its first dot, and "a.b\name" has no extension
// although its folder has a dot, so it becomes "a.b\name.grx".
TEST(Chooser_Default_Name, The_Extension_Is_Replaced_And_Folder_And_Base_Stay) {
    struct Case {
        const char* name;
        const char* extension;
        const char* expected;
    };
    for (const Case& c : {Case{"OBJECTS\\TEST.MSN", "x", "OBJECTS\\TEST.x"},
                          Case{"MISSION\\Outpost.wld", "ann", "MISSION\\Outpost.ann"},
                          Case{"MISSION\\noext", "wld", "MISSION\\noext.wld"},
                          Case{"a.b\\name", "grx", "a.b\\name.grx"},
                          Case{"TERRAIN\\two.dots.mrm", "mrm", "TERRAIN\\two.dots.mrm"}})
        EXPECT_EQ(Chooser_Default_Name(c.name, c.extension), c.expected) << c.name;
}

}  // namespace
