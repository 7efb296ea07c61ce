// A whole editor session in this process through the headless backend, on a copy of the
// samples: the sample world loaded, its team strategy, fountain settings and unit types set in
// their dialogs, a fountain placed with the Fountain brush and given a name and a unit, the
// terrain's heights taken from an image, and the world saved with all of it.
#include <gtest/gtest.h>

#include <string>

#include "session_fixture.h"

namespace {

class Dialog_Session : public test_support::Landshaper_Session_Test {
protected:
    void SetUp() override {
        Landshaper_Session_Test::SetUp();
        Copy_Samples();
    }
};

TEST_F(Dialog_Session, Teams_Fountains_And_The_Height_Filter_Reach_The_Saved_World) {
    int status =
        Run("menu 40060\nchoose \"ridge.wld\"\nframes 2\n"
            // Team Strategies: No_Team becomes reactive with auto-squading.
            "menu 40120\ndialog 154\nclick 1221\ncheck 1222 on\nclick 1\n"
            // Fountain Settings: on, six alive, one unit type.
            "menu 40124\ndialog 156\ncheck 1222 on\ntext 1007 \"6\"\n"
            "click 1008\ndialog 158\ntext 1007 \"walker.stf\"\nclick 1278\nclick 1\nclick 1\n"
            // The Fountain brush: a click places a fountain and opens its dialog.
            "menu 40125\nframes 2\nmouse down left 320 240\nframes 2\nmouse up left 320 240\n"
            "frames 1\ndialog 157\ntext 1325 \"Gate\"\n"
            "click 1008\ndialog 161\nselect 1327 0\nclick 1278\nclick 1\nclick 1\nframes 1\n"
            // The height filter from a sample image, the range left as it is.
            "menu 40077\nchoose \"rock.bmp\"\ndialog 137\nspin 1005 up 10\ndump\nclick 1\nframes 2\n"
            "menu 40061\nchoose \"edited.wld\"\nframes 2\nmenu 40064\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(report.Pooled_Objects_Left, 0);
    const std::string saved = dir.read("mission/edited.wld");
    ASSERT_FALSE(saved.empty());
    for (const char* text : {"Team_Config", "No_Team", "Reactive", "Auto_Squad", "FountainSystem",
                             "walker.stf", "Gate"})
        EXPECT_NE(saved.find(text), std::string::npos) << text << "\n" << saved;
    const std::string transcript = ui->Transcript_Text();
    EXPECT_NE(transcript.find("\"Applying Filter\""), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("static 1219 \"60.00\""), std::string::npos) << transcript;
}

}  // namespace
