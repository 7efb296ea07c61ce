/*
 * Checks that the status popup is one shared window. Showing a text while a popup is open closes
 * the old window and opens a new one, and a Status_Popup_Scope shows its text for its own
 * lifetime, then puts back what was there before. The tests look at the popup through its window
 * handle and the transcript, and leave it closed at the end.
 */
#include "platform/ui/status_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "support/scripted_ui.h"

namespace {

using Lines = std::vector<std::string>;

TEST(Status_Popup_Test, Showing_Again_Replaces_The_Open_Popup) {
    test_support::Scripted_Ui ui;
    // Closing with nothing open must do nothing: neither this call nor the second close below adds
    // a transcript line.
    Close_Status_Popup();
    EXPECT_EQ(Status_Popup_Window(), nullptr);
    Show_Status_Popup("One Moment, System Initializing");
    Show_Status_Popup("Applying Filter");
    HWND popup = Status_Popup_Window();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Get_Dlg_Item_String(popup, STATUS_POPUP_TEXT), "Applying Filter");
    Close_Status_Popup();
    Close_Status_Popup();
    EXPECT_EQ(Status_Popup_Window(), nullptr);
    EXPECT_EQ(ui->Transcript(),
              (Lines{"popup 139 \"\": \"One Moment, System Initializing\"", "close popup 139",
                     "popup 139 \"\": \"Applying Filter\"", "close popup 139"}));
}

TEST(Status_Popup_Test, A_Scope_Gives_The_Outer_Text_Back) {
    test_support::Scripted_Ui ui;
    {
        Status_Popup_Scope outer("One Moment - Saving Terrain...");
        {
            Status_Popup_Scope inner("Computing Terrain Normals....");
            EXPECT_EQ(Get_Dlg_Item_String(Status_Popup_Window(), STATUS_POPUP_TEXT),
                      "Computing Terrain Normals....");
        }
        EXPECT_EQ(Get_Dlg_Item_String(Status_Popup_Window(), STATUS_POPUP_TEXT),
                  "One Moment - Saving Terrain...");
    }
    EXPECT_EQ(Status_Popup_Window(), nullptr);
}

TEST(Status_Popup_Test, A_Scope_Of_The_Open_Text_Leaves_The_Popup_Alone) {
    test_support::Scripted_Ui ui;
    Show_Status_Popup("One Moment - Saving Terrain...");
    // The handle must still be the current one after the scope ends, so a scope with the same text
    // neither reopens nor closes the popup.
    HWND popup = Status_Popup_Window();
    { Status_Popup_Scope same("One Moment - Saving Terrain..."); }
    EXPECT_EQ(Status_Popup_Window(), popup);
    Close_Status_Popup();
    EXPECT_EQ(ui->Transcript(),
              (Lines{"popup 139 \"\": \"One Moment - Saving Terrain...\"", "close popup 139"}));
}

TEST(Status_Popup_Test, Long_Texts_Are_Cut) {
    test_support::Scripted_Ui ui;
    // A text that is too long is shortened, not refused: 300 characters go in and 255 come back.
    Show_Status_Popup(std::string(300, 'x').c_str());
    EXPECT_EQ(Get_Dlg_Item_String(Status_Popup_Window(), STATUS_POPUP_TEXT).size(), 255u);
    Close_Status_Popup();
}

}  // namespace
