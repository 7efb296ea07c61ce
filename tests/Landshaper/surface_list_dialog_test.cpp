// The Surface List dialog (141) run as the designer runs it: the Surface Quality brush chosen
// from the menu, "Brush Parameters", then a scripted session of the dialog. Checked: the list
// mirroring the table, the fields typed into the current entry at once, the ones stored when
// the entry is left or the dialog closes, new entries, and the surface type the brush paints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Landshaper/landshaper_resources.h"
#include "Landshaper/surface_list_dialog.h"
#include "Landshaper/surface_quality_brush.h"
#include "main_window_fixture.h"
#include "terrain/surface_table.h"

namespace {

using Lines = std::vector<std::string>;

class Surface_List : public test_support::Main_Window_Test {
protected:
    void SetUp() override {
        Main_Window_Test::SetUp();
        Command(ID_BRUSH_SURFACE_QUALITY);
        brush = static_cast<Surface_Quality_Brush*>(terrain_view->Current_Brush);
        table = brush->Surfaces;
    }
    // Runs the dialog through the menu with the session's steps for dialog 141.
    void Run(const std::string& steps) {
        std::string error;
        ASSERT_TRUE((*ui)->Load_Session("dialog 141\n" + steps, error)) << error;
        Command(ID_BRUSH_PARAMETERS);
        EXPECT_TRUE((*ui)->Session_Finished());
        EXPECT_EQ(Surface_Dialog_Brush(), nullptr);
    }
    Surface_Entry& Row(int i) { return table->Entries()[i]; }
    void Add_Row(const char* name) {
        Surface_Entry entry;
        std::strncpy(entry.Name, name, sizeof entry.Name - 1);
        ASSERT_TRUE(table->Add_Entry(entry));
    }
    // The dialog's lines as the session's first "dump" shows them, once it has painted.
    Lines Shown_Dialog() const {
        const Lines& lines = (*ui)->Transcript();
        Lines shown;
        bool in = false;
        for (const std::string& line : lines) {
            if (line == "> dump") {
                in = true;
                continue;
            }
            if (in && line.rfind("  ", 0) != 0) break;
            if (in) shown.push_back(line);
        }
        return shown;
    }

    Surface_Quality_Brush* brush = nullptr;
    Surface_Table* table = nullptr;
};

TEST_F(Surface_List, Shows_Every_Entry_With_The_Brushs_Type_Selected_And_Its_Fields) {
    Add_Row("Mud");
    Row(1).Friction = 0.5f, Row(1).Damage = 7, Row(1).Movement_Cost = 2.25f;
    Row(1).Colour[0] = 10, Row(1).Colour[1] = 20, Row(1).Colour[2] = 30;
    Row(1).Dust_Colour[0] = 40, Row(1).Dust_Colour[1] = 50, Row(1).Dust_Colour[2] = 60;
    Row(1).Wave_File = "mud.wav";
    Row(1).Flags = SURFACE_RESTRICT_USER | SURFACE_NEVER_WALKABLE << SURFACE_WALKABILITY_SHIFT;
    brush->Surface_Type = 1;
    Run("dump\nclick 1242\n");
    const Lines shown = Shown_Dialog();
    auto has = [&](const std::string& line) {
        return std::find(shown.begin(), shown.end(), line) != shown.end();
    };
    EXPECT_TRUE(has("  list 1228 (2 lines)")) << (*ui)->Transcript_Text();
    EXPECT_TRUE(has("      \"SURFACE0\""));
    EXPECT_TRUE(has("    * \"Mud\""));
    for (const char* line :
         {"  edit 1007 \"Mud\"", "  edit 1237 \"0.5000\"", "  edit 1239 \"7\"",
          "  edit 1243 \"2.25\"", "  edit 1248 \"10\"", "  edit 1256 \"60\"",
          "  edit 1324 \"mud.wav\"", "  check 1277 [ ] \"Uses Default\"",
          "  check 1276 [x] \"Restrict User\"", "  check 1222 [ ] \"Restrict Camera\"",
          "  radio 1221 (o) \"Never Walkable\"", "  radio 1006 ( ) \"Normal\""})
        EXPECT_TRUE(has(line)) << line << "\n" << (*ui)->Transcript_Text();
    // Closing with nothing changed leaves the entry as it was.
    EXPECT_EQ(Row(1).Wave_File, "mud.wav");
    EXPECT_EQ(Row(1).Flags, 0x0A);
    EXPECT_EQ(Row(1).Movement_Cost, 2.25f);
    EXPECT_EQ(brush->Surface_Type, 1);
}

TEST_F(Surface_List, Showing_An_Entry_Changes_None_Of_Its_Numbers) {
    Row(0).Friction = 0.123456f;
    Row(0).Movement_Cost = 0.1f;
    Row(0).Colour[0] = 200;
    Run("click 1242\n");
    EXPECT_EQ(Row(0).Friction, 0.123456f) << "the shown \"0.1235\" is not read back";
    EXPECT_EQ(Row(0).Movement_Cost, 0.1f) << "the AI cost reads back as itself";
    EXPECT_EQ(Row(0).Colour[0], 200);
}

TEST_F(Surface_List, Typed_Fields_Apply_At_Once_And_Colours_Stay_In_Bytes) {
    struct Case {
        const char* red;
        int stored;
    };
    for (const Case& c : {Case{"300", 255}, Case{"-5", 0}, Case{"128", 128}, Case{"x", 0}}) {
        Run(std::string("text 1248 \"") + c.red + "\"\nescape\n");
        EXPECT_EQ(Row(0).Colour[0], c.stored) << c.red;
    }
    Run("text 1007 \"Swamp water\"\ntext 1237 \"0.75\"\ntext 1239 \"12\"\ntext 1250 \"9\"\n"
        "text 1251 \"256\"\ndump\nescape\n");
    EXPECT_STREQ(Row(0).Name, "Swamp water");
    EXPECT_EQ(Row(0).Friction, 0.75f);
    EXPECT_EQ(Row(0).Damage, 12);
    EXPECT_EQ(Row(0).Colour[1], 9);
    EXPECT_EQ(Row(0).Colour[2], 255);
    const std::string transcript = (*ui)->Transcript_Text();
    EXPECT_NE(transcript.find("    * \"Swamp water\""), std::string::npos)
        << "the renamed line replaces the old one, selected\n"
        << transcript;
    // Names are cut to the 31 characters an entry holds.
    Run("text 1007 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\"\nescape\n");
    EXPECT_STREQ(Row(0).Name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
}

TEST_F(Surface_List, The_Extras_Are_Stored_When_The_Entry_Is_Left_Or_On_OK) {
    Add_Row("Rock");
    // Left by choosing another line: the dust colour of entry 0 is kept.
    Run("text 1249 \"11\"\ntext 1255 \"22\"\ntext 1256 \"300\"\ntext 1243 \"3.5\"\n"
        "text 1324 \"splash.wav\"\ncheck 1277 off\nselect 1228 1\nclick 1242\n");
    EXPECT_EQ(Row(0).Dust_Colour[0], 11);
    EXPECT_EQ(Row(0).Dust_Colour[1], 22);
    EXPECT_EQ(Row(0).Dust_Colour[2], uint8_t(300)) << "stored as a byte";
    EXPECT_EQ(Row(0).Movement_Cost, 3.5f);
    EXPECT_EQ(Row(0).Wave_File, "splash.wav");
    EXPECT_EQ(brush->Surface_Type, 1) << "the chosen line is the type the brush paints";

    // Closed with OK: the flags of the current entry.
    Run("check 1222 on\ncheck 1276 on\nclick 1221\nclick 1242\n");
    EXPECT_EQ(Row(1).Flags, 0x0B);
    Run("check 1222 off\ncheck 1276 off\nclick 1220\nclick 1242\n");
    EXPECT_EQ(Row(1).Flags, SURFACE_ALWAYS_WALKABLE << SURFACE_WALKABILITY_SHIFT);

    // "Uses Default" removes the wave file when the entry is left.
    brush->Surface_Type = 0;
    Run("check 1277 on\nselect 1228 1\nclick 1242\n");
    EXPECT_FALSE(Row(0).Wave_File.has_value());

    // Escape closes without storing the extras of the current entry.
    Run("text 1249 \"99\"\nescape\n");
    EXPECT_EQ(Row(1).Dust_Colour[0], 0);
}

TEST_F(Surface_List, Add_Makes_A_Numbered_Entry_And_Selects_It) {
    table->Count = 0;
    Run("dump\nclick 1008\ndump\nclick 1242\n");
    ASSERT_EQ(table->Count, 1);
    EXPECT_STREQ(Row(0).Name, "SURFACE0");
    EXPECT_EQ(Row(0).Index, 0);
    EXPECT_EQ(Row(0).Friction, 0.0f);
    EXPECT_EQ(brush->Surface_Type, 0);
    const std::string transcript = (*ui)->Transcript_Text();
    EXPECT_NE(transcript.find("list 1228 (0 lines)"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("    * \"SURFACE0\""), std::string::npos) << transcript;

    Run("click 1008\nclick 1008\nclick 1242\n");
    ASSERT_EQ(table->Count, 3);
    EXPECT_STREQ(Row(2).Name, "SURFACE2");
    EXPECT_EQ(brush->Surface_Type, 2);
}

TEST_F(Surface_List, Add_To_A_Full_Table_Says_So_And_Keeps_The_Current_Entry) {
    while (table->Count < SURFACE_TABLE_ROWS - 1) ASSERT_TRUE(table->Add_Default_Entry());
    brush->Surface_Type = 3;
    Run("click 1008\nbox OK\nclick 1242\n");
    EXPECT_EQ(table->Count, SURFACE_TABLE_ROWS - 1);
    EXPECT_EQ(brush->Surface_Type, 3);
    ASSERT_EQ((*ui)->Boxes().size(), 1u);
    EXPECT_EQ((*ui)->Boxes()[0].text,
              "The surface table holds 31 surfaces already; no surface is added.");
}

}  // namespace
