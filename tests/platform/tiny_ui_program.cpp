/*
 * Builds and runs a small program whose window and dialog procedures log what they receive into
 * one shared record. Create_Main_Window resets the record and the file's own state, registers the
 * menu and dialog tables and opens the window. Run_Frame_Loop then presents frames and takes at
 * most one message per frame; dispatch carries it to Main_Proc, which hands menu commands to
 * On_Command. From there the modal settings dialog, the modeless tool dialog, the popup, the
 * message boxes and the file chooser are opened, and their results go back into the record.
 */
#include "tiny_ui_program.h"

#include <cstdio>
#include <filesystem>

#include "platform/keyboard.h"
#include "platform/present.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/input_events.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/virtual_keys.h"

namespace tiny_program {
namespace {

// The count behind the settings dialog's scroll bar. It lives outside the dialog, so it is reset
// both with a new main window and at each WM_INITDIALOG.
int Spin_Value = 5;
// Null while no tool dialog is open. On_Command tests it to allow one at a time, and Tool_Proc
// clears it on closing.
HWND Tool_Dialog = nullptr;

void Log(const std::string& event) { Program_Record().events.push_back(event); }

std::string Number(long long value) { return std::to_string(value); }

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// An entry holds text, command id, flags and children; a submenu has id 0 with MF_POPUP, and a
// separator has an empty text.
const std::vector<Menu_Template>& Menus() {
    static const std::vector<Menu_Template> menus = {
        {Menu_Main,
         {{"&File",
           0,
           MF_POPUP,
           {{"&Open...", Command_Open},
            {"&Save", Command_Save, MF_GRAYED},
            {"", 0, MF_SEPARATOR},
            {"E&xit", Command_Exit}}},
          {"&Tools",
           0,
           MF_POPUP,
           {{"&Options",
             0,
             MF_POPUP,
             {{"&Settings...", Command_Settings},
              {"S&tatus tool", Command_Tool},
              {"&Check me", Command_Toggle, MF_CHECKED}}},
            {"", 0, MF_SEPARATOR},
            {"&Popup", Command_Popup},
            {"&Ask", Command_Ask},
            {"Swap &menu", Command_Swap}}}}},
        {Menu_Alternate, {{"&View", 0, MF_POPUP, {{"&Back", Command_Back}}}}},
        {Menu_Settings, {{"&List", 0, MF_POPUP, {{"&Reset multiple", Command_Reset_List}}}}},
    };
    return menus;
}

// Controls are listed as kind, id, text and flags. The labels and the group box share IDC_STATIC
// because no procedure addresses them; the procedures reach the other controls by id.
const std::vector<Dialog_Template>& Dialogs() {
    using K = Control_Kind;
    static const std::vector<Dialog_Template> dialogs = {
        {Dialog_Settings,
         "Settings",
         {{K::Static_Text, IDC_STATIC, "Name:"},
          {K::Edit, Id_Name, ""},
          {K::Push_Button, Id_Browse, "Browse..."},
          {K::Static_Text, IDC_STATIC, "Fixed:"},
          {K::Edit, Id_Read_Only, "read only", CTL_READ_ONLY},
          {K::Check_Box, Id_Enabled, "Enabled"},
          {K::Group_Box, IDC_STATIC, "Size"},
          {K::Radio_Button, Id_Small, "Small"},
          {K::Radio_Button, Id_Large, "Large"},
          {K::List_Box, Id_Single, ""},
          {K::List_Box, Id_Multiple, "", CTL_MULTIPLE},
          {K::List_Box, Id_Sorted, "", CTL_SORTED},
          {K::Static_Text, IDC_STATIC, "Colour:"},
          {K::Combo_Box, Id_Colour, ""},
          {K::Static_Text, IDC_STATIC, "Count:"},
          {K::Static_Text, Id_Spin_Value, ""},
          {K::Scroll_Bar, Id_Spin, ""},
          {K::Static_Text, Id_Last, ""},
          {K::Push_Button, IDOK, "OK", CTL_DEFAULT_BUTTON},
          {K::Push_Button, IDCANCEL, "Cancel"}},
         Menu_Settings},
        {Dialog_Tool,
         "Tool",
         {{K::Edit, Id_Tool_Text, ""},
          {K::Push_Button, Id_Tool_Apply, "Apply"},
          {K::Push_Button, IDOK, "Done"}}},
        {Dialog_Status, "Tiny Program", {{K::Static_Text, Id_Status_Text, ""}}},
    };
    return dialogs;
}

// Flattens the controls into one line that a test can compare. OK pressed on an untouched dialog
// gives "name=first enabled=1 size=small single=beta multiple= sorted=Apple,fig,pear, colour=10
// count=5". Each list entry keeps its trailing comma, and the size reads as small whenever
// Id_Large is not checked.
std::string Settings_State(HWND dialog) {
    std::string state = "name=" + Get_Dlg_Item_String(dialog, Id_Name);
    state += " enabled=" + Number(Is_Dlg_Button_Checked(dialog, Id_Enabled));
    state += std::string(" size=") + (Is_Dlg_Button_Checked(dialog, Id_Large) ? "large" : "small");
    state += " single=" + List_Get_Text(dialog, Id_Single, List_Get_Cur_Sel(dialog, Id_Single));
    state += " multiple=";
    for (int index : List_Get_Sel_Items(dialog, Id_Multiple))
        state += List_Get_Text(dialog, Id_Multiple, index) + ",";
    state += " sorted=";
    for (int i = 0; i < List_Get_Count(dialog, Id_Sorted); ++i)
        state += List_Get_Text(dialog, Id_Sorted, i) + ",";
    state += " colour=" +
             Number(List_Get_Item_Data(dialog, Id_Colour, List_Get_Cur_Sel(dialog, Id_Colour)));
    state += " count=" + Number(Spin_Value);
    return state;
}

// Returns 1 for messages it has handled and 0 to leave the rest, WM_PAINT included, to the
// dialog's default handling.
INT_PTR Settings_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // Starts over each time the dialog opens and must agree with the "5" written to
        // Id_Spin_Value below.
        Spin_Value = 5;
        Set_Dlg_Item_Text(dialog, Id_Name, "first");
        Check_Dlg_Button(dialog, Id_Enabled, BST_CHECKED);
        Check_Radio_Button(dialog, Id_Small, Id_Large, Id_Small);
        for (const char* text : {"alpha", "beta", "gamma"})
            List_Add_String(dialog, Id_Single, text);
        // Index 1 is "beta", since this list keeps the order in which lines were added.
        List_Set_Cur_Sel(dialog, Id_Single, 1);
        for (const char* text : {"one", "two", "three"}) List_Add_String(dialog, Id_Multiple, text);
        for (const char* text : {"pear", "Apple", "fig"}) List_Add_String(dialog, Id_Sorted, text);
        for (int i = 0; i < 3; ++i) {
            static const char* const Colours[] = {"red", "green", "blue"};
            // The data is attached through the index the add returned, so it stays with its own
            // line: red gets 10, green 20 and blue 30.
            int index = List_Add_String(dialog, Id_Colour, Colours[i]);
            List_Set_Item_Data(dialog, Id_Colour, index, 10 * (i + 1));
        }
        List_Set_Cur_Sel(dialog, Id_Colour, 0);
        Set_Dlg_Item_Text(dialog, Id_Spin_Value, "5");
        return 1;
    case WM_PAINT: ++Program_Record().paints; return 0;
    case WM_VSCROLL:
        // Up raises the count and down lowers it; other scroll codes just write the same number
        // again.
        if (LOWORD(wparam) == SB_LINEUP) ++Spin_Value;
        if (LOWORD(wparam) == SB_LINEDOWN) --Spin_Value;
        Set_Dlg_Item_Text(dialog, Id_Spin_Value, Number(Spin_Value).c_str());
        return 1;
    case WM_COMMAND: {
        // The low word is the control or menu id and the high word the notification code. The
        // dialog's own menu arrives by the same route, which is how Command_Reset_List gets here.
        int id = static_cast<int>(LOWORD(wparam));
        unsigned code = HIWORD(wparam);
        // Logged before anything acts on it, so a double click on Id_Single gives "settings
        // command 306 code 2" first and its "double-clicked" line after that.
        Log("settings command " + Number(id) + " code " + Number(code));
        // A program's own Set_Dlg_Item_Text on an edit also raises EN_UPDATE, so a name picked
        // through Browse updates Id_Last just as typing does.
        if (id == Id_Name && code == EN_UPDATE)
            Set_Dlg_Item_Text(dialog, Id_Last,
                              ("typed " + Get_Dlg_Item_String(dialog, Id_Name)).c_str());
        if (id == Id_Single && code == LBN_SELCHANGE)
            Set_Dlg_Item_Text(
                dialog, Id_Last,
                ("chose " + List_Get_Text(dialog, Id_Single, List_Get_Cur_Sel(dialog, Id_Single)))
                    .c_str());
        if (id == Id_Single && code == LBN_DBLCLK)
            Log("double-clicked " +
                List_Get_Text(dialog, Id_Single, List_Get_Cur_Sel(dialog, Id_Single)));
        if (id == Id_Colour && code == CBN_SELCHANGE)
            Log("colour data " +
                Number(List_Get_Item_Data(dialog, Id_Colour, List_Get_Cur_Sel(dialog, Id_Colour))));
        // Index -1 stands for all lines, so this clears the whole selection.
        if (id == static_cast<int>(Command_Reset_List))
            List_Set_Sel(dialog, Id_Multiple, false, -1);
        if (id == Id_Browse) {
            File_Chooser_Request request;
            request.owner = dialog;
            request.title = "Pick a name";
            request.initial = "*.wld";
            request.filters = {{"world (*.wld)", "*.wld"}};
            request.default_extension = "wld";
            request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
            // With no path chosen the name stays as it was. Otherwise just the last path component
            // is kept, so "mission/test.wld" becomes "test.wld".
            if (auto path = Choose_File(request))
                Set_Dlg_Item_Text(dialog, Id_Name,
                                  std::filesystem::path(*path).filename().string().c_str());
        }
        if (id == IDOK) {
            // The state is read before the dialog is ended, while its controls can still answer.
            // Cancel leaves the recorded state untouched.
            Program_Record().settings = Settings_State(dialog);
            End_Dialog(dialog, IDOK);
        }
        if (id == IDCANCEL) End_Dialog(dialog, IDCANCEL);
        return 1;
    }
    default: return 0;
    }
}

// This dialog is modeless, so it closes through Destroy_Window; End_Dialog is for modal ones. The
// template has no Cancel button, but the close box and Escape arrive as IDCANCEL and close it too.
INT_PTR Tool_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) return 1;
    if (message != WM_COMMAND) return 0;
    int id = static_cast<int>(LOWORD(wparam));
    if (id == Id_Tool_Apply) Log("tool apply " + Get_Dlg_Item_String(dialog, Id_Tool_Text));
    if (id == IDOK || id == IDCANCEL) {
        Log("tool closed");
        Destroy_Window(dialog);
        // Without this, Command_Tool would take the destroyed dialog for an open one and never
        // create another.
        Tool_Dialog = nullptr;
    }
    return 1;
}

INT_PTR Status_Proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? 1 : 0; }

// Runs one menu command. An id without a case is logged, so Command_Save, if sent, would give
// "unknown command 1002".
void On_Command(HWND window, unsigned id) {
    switch (id) {
    case Command_Open: {
        File_Chooser_Request request;
        request.owner = window;
        request.title = "Choose World";
        request.initial = "MISSION\\TEST.WLD";
        request.filters = {{"do2 file (*.wld)", "*.wld"}};
        request.default_extension = "wld";
        request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
        auto path = Choose_File(request);
        std::string name = path ? std::filesystem::path(*path).filename().string() : "nothing";
        Message_Box(window, ("Chosen: " + name).c_str(), "Tiny Program", MB_OK);
        break;
    }
    // The 3 becomes the result of Run_Frame_Loop, which tells this exit apart from closing the
    // window (0) and from reaching the frame limit (-1).
    case Command_Exit: Post_Quit_Message(3); break;
    case Command_Settings:
        // The call returns after the dialog has ended, so "settings ended" follows whatever the
        // dialog itself logged.
        Program_Record().settings_result =
            Dialog_Box_Param(Dialog_Settings, window, Settings_Proc, 0);
        Log("settings ended " + Number(Program_Record().settings_result));
        break;
    case Command_Tool:
        // A second command while the tool dialog is open does nothing. Creation returns at once,
        // and the frame loop goes on serving both windows.
        if (!Tool_Dialog) {
            Tool_Dialog = Create_Dialog_Param(Dialog_Tool, window, Tool_Proc, 0);
            Show_Window(Tool_Dialog, SW_SHOW);
        }
        break;
    case Command_Toggle: {
        // Check_Menu_Item answers the previous state, and passing no MF_CHECKED clears the mark.
        // The mark is set again just when it was clear before. The template starts checked, so the
        // first toggle logs "check mark 0" and the second "check mark 1".
        int previous = Check_Menu_Item(Get_Menu(window), Command_Toggle, MF_BYCOMMAND);
        if (previous == static_cast<int>(MF_UNCHECKED))
            Check_Menu_Item(Get_Menu(window), Command_Toggle, MF_CHECKED);
        Log("check mark " +
            Number(Get_Menu_State(Get_Menu(window), Command_Toggle) & MF_CHECKED ? 1 : 0));
        break;
    }
    // The alternate menu's sole command is Command_Back, which leads to the main menu again.
    case Command_Swap: Set_Menu(window, Load_Menu(Menu_Alternate)); break;
    case Command_Back: Set_Menu(window, Load_Menu(Menu_Main)); break;
    case Command_Popup: {
        // The popup is created, filled, shown and destroyed within this one command, so the frame
        // loop does not run while it is up.
        HWND popup = Create_Dialog_Param(Dialog_Status, nullptr, Status_Proc, 0);
        Set_Dlg_Item_Text(popup, Id_Status_Text, "One Moment, Working");
        Update_Window(popup);
        Show_Window(popup, SW_SHOW);
        Destroy_Window(popup);
        break;
    }
    case Command_Ask: {
        int answer =
            Message_Box(nullptr, "Save changes?", "Tiny Program", MB_YESNOCANCEL | MB_ICONQUESTION);
        Log(std::string("asked ") + Message_Box_Answer_Name(answer));
        break;
    }
    default: Log("unknown command " + Number(id)); break;
    }
}

LRESULT Main_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: Log("created"); return 0;
    case WM_COMMAND: On_Command(window, static_cast<unsigned>(wparam)); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // The cast to 32 unsigned bits keeps the number positive when bit 31 is set, as it is for
        // a released key: 0xC0000001 prints as 3221225473, not as a negative number.
        Log(std::string(message == WM_KEYDOWN ? "key down " : "key up ") +
            Virtual_Key_Name(static_cast<int>(wparam)) + " lparam " +
            Number(static_cast<std::uint32_t>(lparam)) + " held " +
            Number(Is_Key_Down(static_cast<uint8_t>(wparam))));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // GET_X_LPARAM and GET_Y_LPARAM read signed 16-bit values, so a position left of or above
        // the window prints as negative: a word of 0xFFFF gives -1.
        Log(std::string(Message_Name(message)) + " " + Number(GET_X_LPARAM(lparam)) + "," +
            Number(GET_Y_LPARAM(lparam)) + " flags " + Number(static_cast<long long>(wparam)));
        return 0;
    case WM_ACTIVATEAPP: Log("activate " + Number(static_cast<long long>(wparam))); return 0;
    // WM_CLOSE is answered here and does not reach Def_Window_Proc, whose default would destroy
    // the window. Closing therefore just ends the loop with code 0.
    case WM_CLOSE:
    case WM_DESTROY:
        Log(Message_Name(message));
        Post_Quit_Message(0);
        return 0;
    default: return Def_Window_Proc(window, message, wparam, lparam);
    }
}

}  // namespace

// One record, made on first use. A reset assigns into it, so references to it stay valid, but its
// contents are replaced.
Record& Program_Record() {
    static Record record;
    return record;
}

void Register_Resources() { Register_Ui_Resources(Menus(), Dialogs()); }

HWND Create_Main_Window() {
    // The reset must come before Create_Window, because WM_CREATE is sent during creation and its
    // "created" is the first event of the new record.
    Program_Record() = Record();
    Tool_Dialog = nullptr;
    Spin_Value = 5;
    // The menus must be registered before Load_Menu asks for one, and the window class before
    // Create_Window names it.
    Register_Resources();
    Register_Window_Class("TinyWin", Main_Proc);
    return Create_Window("TinyWin", "Tiny Program", Frame_Width, Frame_Height,
                         Load_Menu(Menu_Main));
}

void Draw_Frame(std::vector<std::uint16_t>& pixels, int frame) {
    // Sizes the buffer to 640 * 480 = 307200 pixels; a buffer reused from the last frame already
    // has that room.
    pixels.assign(static_cast<size_t>(Frame_Width) * Frame_Height, 0);
    for (int y = 0; y < Frame_Height; ++y)
        for (int x = 0; x < Frame_Width; ++x) {
            std::uint16_t colour = y < Frame_Height / 2 ? (x < Frame_Width / 2 ? 0xF800 : 0x07E0)
                                                        : (x < Frame_Width / 2 ? 0x001F : 0xFFFF);
            // The bar is 8 pixels wide and moves one of 80 columns per frame, then wraps: frame 83
            // gives column 3, which is x 24 to 31.
            if (x / 8 == frame % (Frame_Width / 8)) colour = 0x8410;
            pixels[static_cast<size_t>(y) * Frame_Width + x] = colour;
        }
}

// Handles one message per frame at most, so several queued messages need as many frames, and
// `max_frames` must leave room for them. A limit of 0 draws nothing and returns -1.
int Run_Frame_Loop(HWND window, int max_frames) {
    std::vector<std::uint16_t> pixels;
    for (int frame = 0; frame < max_frames; ++frame) {
        Draw_Frame(pixels, frame);
        // The last argument is the row length in bytes: 640 pixels of 2 bytes make 1280.
        Present_Frame(pixels.data(), Frame_Width, Frame_Height, Frame_Width * 2);
        // Counted before the queue is looked at, so the frame on which the quit message arrives is
        // included.
        ++Program_Record().frames;
        MSG message;
        if (Peek_Message(message, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            Translate_Message(message);
            Dispatch_Message(message);
        }
        (void)window;
    }
    return -1;
}

}  // namespace tiny_program
