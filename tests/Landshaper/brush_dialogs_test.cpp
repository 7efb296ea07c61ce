// The brushes' parameter dialogs run through the headless backend from the Brush Parameters
// command: the spins of Brush Attributes, Smooth Brush and Fixed Height Brush with their steps,
// ranges and shown values, and the Texture brush's painting mode and auto flipping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/elevation_brushes.h"
#include "Landshaper/landshaper_resources.h"
#include "Landshaper/texture_brush.h"
#include "brush_fixture.h"

namespace {

class Brush_Dialog_Test : public test_support::Brush_Test {
protected:
    void SetUp() override {
        Brush_Test::SetUp();
        Register_Landshaper_Resources();
    }
    // Runs the current brush's dialog on the session's steps; answers the transcript's lines
    // of the dialog (its controls as shown and as dumped).
    std::vector<std::string> Run_Dialog(const std::string& steps) {
        std::string error;
        EXPECT_TRUE((*ui)->Load_Session(steps, error)) << error;
        size_t before = (*ui)->Transcript().size();
        terrain_view->Current_Brush->Open_Dialog(terrain_view->Window);
        EXPECT_TRUE((*ui)->Session_Finished());
        const auto& all = (*ui)->Transcript();
        std::vector<std::string> lines;
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].rfind("> ", 0) != 0) lines.push_back(all[i]);
        return lines;
    }
    // The values the text 1007 showed, in order: on opening, then at each "dump".
    static std::vector<std::string> Shown_Values(const std::vector<std::string>& lines) {
        const std::string prefix = "  static 1007 \"";
        std::vector<std::string> values;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                values.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
        return values;
    }
};

TEST_F(Brush_Dialog_Test, Brush_Attributes_Steps_The_Delta_By_A_Tenth_Within_0_1_To_10) {
    Brush* elevator = Choose(BRUSH_ELEVATOR);
    auto lines = Run_Dialog(
        "dialog 127\nspin 1004 up 3\ndump\nspin 1004 down 9\ndump\nspin 1004 up 120\ndump\n"
        "click 1\n");
    EXPECT_EQ(lines.front(),
              "dialog 127 \"Brush Attributes\" modal owner \"Terrain Editing Tool - Beta Version "
              "0.9\"");
    EXPECT_EQ(lines[1], "  static \"Elevation Delta\"");
    EXPECT_EQ(lines[3], "  spin 1004");
    EXPECT_EQ(lines[4], "  button 1 \"Done\"");
    EXPECT_EQ(lines.back(), "end dialog 127 -> 1");
    EXPECT_EQ(Shown_Values(lines), (std::vector<std::string>{"0.10", "0.40", "0.10", "10.00"}));
    EXPECT_FLOAT_EQ(elevator->Value, 10.0f);
    // The Gaussian brush uses the same dialog for its delta.
    Brush* gaussian = Choose(BRUSH_GAUSSIAN);
    Run_Dialog("dialog 127\nspin 1004 up\nclick 1\n");
    EXPECT_FLOAT_EQ(gaussian->Value, 0.2f);
}

TEST_F(Brush_Dialog_Test, Smooth_Brush_Keeps_Its_Factor_Within_0_1_To_1) {
    auto* smooth = Choose<Smooth_Brush>(BRUSH_SMOOTH);
    auto lines = Run_Dialog(
        "dialog 134\nspin 1193 up 4\ndump\nspin 1193 up 20\ndump\nspin 1193 down "
        "30\ndump\nspin 1193 up 2\nclick 1\n");
    EXPECT_EQ(lines.front().substr(0, 31), "dialog 134 \"Smooth Brush\" modal");
    EXPECT_EQ(lines[1], "  static \"Smooth Factor\"");
    EXPECT_EQ(Shown_Values(lines), (std::vector<std::string>{"0.10", "0.50", "1.00", "0.10"}));
    EXPECT_FLOAT_EQ(smooth->Value, 0.3f);
}

TEST_F(Brush_Dialog_Test, Fixed_Height_Brush_Steps_By_One_And_Shows_The_Height_Taken_Up) {
    auto* fixed = Choose<Fixed_Height_Brush>(BRUSH_FIXED_HEIGHT);
    Level_At(100, 100, 4);
    terrain->Set_Height_At(100, 100, 12.34f);  // the ground under the brush
    Place(100, 100);
    Click(MOUSE_RIGHT_BIT);
    auto lines =
        Run_Dialog("dialog 133\ndump\nspin 1193 up 2\ndump\nspin 1193 down 20\ndump\nclick 1\n");
    EXPECT_EQ(lines.front().substr(0, 37), "dialog 133 \"Fixed Height Brush\" modal");
    EXPECT_EQ(lines[1], "  static \"Elevation\"");
    EXPECT_EQ(Shown_Values(lines), (std::vector<std::string>{"12.34", "12.34", "14.34", "0.00"}));
    EXPECT_EQ(fixed->Value, 0.0f) << "not below 0";
    Run_Dialog("dialog 133\nspin 1193 up 700\nclick 1\n");
    EXPECT_EQ(fixed->Value, 700.0f) << "no upper limit";
}

TEST_F(Brush_Dialog_Test, Texture_Brush_Parameters_Sets_The_Mode_At_Once_And_Auto_Flipping_On_OK) {
    auto* texture = Choose<Texture_Brush>(BRUSH_TEXTURE);
    auto lines = Run_Dialog("dialog 138\nclick 1221\ncheck 1222 off\nclick 1\n");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "dialog 138 \"Texture Brush Parameters\" modal owner \"Terrain Editing "
                         "Tool - Beta Version 0.9\"",
                         "  radio 1006 (o) \"Fill Single Cell With Current Texture\"",
                         "  radio 1220 ( ) \"Fill All Open Cells With Current Texture\"",
                         "  radio 1221 ( ) \"Fill All Terrain With Current Texture\"",
                         "  check 1222 [x] \"Auto flipping\"",
                         "  button 1 \"OK\"",
                         "end dialog 138 -> 1",
                     }));
    EXPECT_EQ(texture->Value, 2.0f);
    EXPECT_EQ(texture->Auto_Flipping, 0);
    // Opened again it shows them; a radio button counts even when the dialog is left by its
    // close box, the check box only with OK.
    lines = Run_Dialog("dialog 138\nclick 1220\ncheck 1222 on\ndismiss\n");
    EXPECT_EQ(lines[3], "  radio 1221 (o) \"Fill All Terrain With Current Texture\"");
    EXPECT_EQ(lines[4], "  check 1222 [ ] \"Auto flipping\"");
    EXPECT_EQ(texture->Value, 1.0f);
    EXPECT_EQ(texture->Auto_Flipping, 0);
}

}  // namespace
