// A tiny program on the user-interface interface, used by the headless tests and by the GTK
// smoke test: a main window with a two-level menu, a modal dialog with every control kind, a
// modeless tool dialog, a status popup, message boxes and file choosers, and a frame loop that
// presents a 640x480 test pattern. It records what its procedures receive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace tiny_program {

constexpr int Menu_Main = 100;
constexpr int Menu_Alternate = 101;
constexpr int Menu_Settings = 102;

constexpr unsigned Command_Open = 1001;
constexpr unsigned Command_Save = 1002;  // grayed
constexpr unsigned Command_Exit = 1003;
constexpr unsigned Command_Settings = 1010;
constexpr unsigned Command_Tool = 1011;
constexpr unsigned Command_Toggle = 1012;
constexpr unsigned Command_Swap = 1013;
constexpr unsigned Command_Back = 1014;
constexpr unsigned Command_Popup = 1016;
constexpr unsigned Command_Ask = 1017;
constexpr unsigned Command_Reset_List = 1020;  // the settings dialog's own menu

constexpr int Dialog_Settings = 200;
constexpr int Dialog_Tool = 201;
constexpr int Dialog_Status = 202;

// Controls of the settings dialog.
constexpr int Id_Name = 301, Id_Read_Only = 302, Id_Enabled = 303, Id_Small = 304, Id_Large = 305;
constexpr int Id_Single = 306, Id_Multiple = 307, Id_Sorted = 308, Id_Colour = 309, Id_Spin = 310;
constexpr int Id_Spin_Value = 311, Id_Last = 312, Id_Browse = 313;
// Controls of the tool dialog and the popup.
constexpr int Id_Tool_Text = 401, Id_Tool_Apply = 402, Id_Status_Text = 501;

constexpr int Frame_Width = 640;
constexpr int Frame_Height = 480;

struct Record {
    std::vector<std::string> events;  // what the procedures received, in order
    int frames = 0;
    int paints = 0;
    INT_PTR settings_result = 0;
    std::string settings;  // the settings dialog's state at OK
};

Record& Program_Record();
void Register_Resources();
// A fresh main window; the record and the program's own state start over.
HWND Create_Main_Window();
// The test pattern of a frame: four coloured quarters and a moving bar.
void Draw_Frame(std::vector<std::uint16_t>& pixels, int frame);
// Runs the frame loop until the quit message or `max_frames`; answers the quit's exit code
// (or -1 when the frame limit ended it).
int Run_Frame_Loop(HWND window, int max_frames);

}  // namespace tiny_program
