/*
 * Drives the editor's main window in a test without its normal loop. Single messages go straight
 * to the window procedure, while Play runs a whole script by taking messages from the queue until
 * both script and queue are used up. SetUp and TearDown wrap those of the views fixture and reset
 * the editor's global input and display state, which would otherwise carry over into the next
 * test.
 */
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include "Landshaper/editor_input.h"
#include "Landshaper/landshaper_resources.h"
#include "Landshaper/menu_commands.h"
#include "objects/world_lists.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window.h"
#include "util/fileio.h"
#include "util/linked_list.h"

namespace test_support {

// A null list counts as empty.
int List_Count(const Linked_List* list) {
    int count = 0;
    for (const List_Node* node = list ? list->Head : nullptr; node; node = node->Next) ++count;
    return count;
}

bool Listed(const Linked_List* list, const void* item) {
    for (const List_Node* node = list ? list->Head : nullptr; node; node = node->Next)
        if (node->Item == item) return true;
    return false;
}

// A WM_QUIT is taken off the queue and ends the loop; messages behind it stay queued.
void Pump_Messages() {
    MSG message;
    while (Peek_Message(message, PM_REMOVE) && message.message != WM_QUIT)
        Dispatch_Message(message);
}

void Main_Window_Test::SetUp() {
    Register_Landshaper_Resources();
    Editor_Views_Test::SetUp();
    window = terrain_view->Window;
    terrain_view->Show();
    Mouse_X = Mouse_Y = Previous_Mouse_X = Previous_Mouse_Y = -1;
}

// The selection is released while the views still exist; the base class takes them down last.
void Main_Window_Test::TearDown() {
    Release_Selected_Object();
    Key_Down_Hook = nullptr;
    Show_Normals = 0;
    Show_Walkable_Graphs = 0;
    Current_Brush_Type = 0;
    Modeless_Dialog_Open = 0;
    Ignore_Next_Mouse_Move = 0;
    Mouse_Offset_X = Mouse_Offset_Y = 0;
    Editor_Views_Test::TearDown();
}

LRESULT Main_Window_Test::Send(UINT message, WPARAM wparam, LPARAM lparam) {
    return TerrainWin_Proc(window, message, wparam, lparam);
}

void Main_Window_Test::Key(WPARAM key) {
    Send(WM_KEYDOWN, key, 1);
    // Repeat count 1, with bits 30 and 31 set as Windows does for a key that was down and is now
    // released.
    Send(WM_KEYUP, key, LPARAM(0xC0000001));
}

void Main_Window_Test::Command(unsigned id) { Send(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// The slot's old brush is released and the slot takes over the new one, so the caller must not
// release the returned pointer. The path name stays set to the samples' objects.
Recording_Brush* Main_Window_Test::Record_Brush(int type) {
    Set_Path_Name((std::string(LS_SOURCE_DIR) + "/samples/objects/").c_str());
    auto* brush = new Recording_Brush("walk05.x", terrain_view->View_Terrain, 4, 4, 0.1f, 1);
    Release_Reference(terrain_view->Brushes[type]);
    terrain_view->Brushes[type] = brush;
    return brush;
}

int Main_Window_Test::Shown_Menu() const {
    HMENU menu = Get_Menu(window);
    return menu ? menu->Template_Id : 0;
}

void Main_Window_Test::Play(const std::string& script) {
    std::string error;
    ASSERT_TRUE((*ui)->Load_Session(script, error)) << error;
    MSG message;
    // An empty queue alone does not end the loop, since the script may still have lines to play.
    while (!(*ui)->Session_Finished() || !Message_Queue_Empty()) {
        if (!Peek_Message(message, PM_REMOVE)) continue;
        if (message.message == WM_QUIT) break;
        if (message.hwnd == window)
            TerrainWin_Proc(window, message.message, message.wParam, message.lParam);
        else Dispatch_Message(message);
    }
}

Ui_Dialog* Main_Window_Test::Open_Dialog(int template_id) {
    for (const auto& shown : Ui_State_Of_Process().Windows)
        if (auto* dialog = As_Dialog(shown.get()))
            if (dialog->Template_Id == template_id && !dialog->Ended) return dialog;
    return nullptr;
}

}  // namespace test_support
