// The routines the editor's dialogs share: the one-at-a-time rule of the modeless tool dialogs,
// scroll bars as spin buttons, number texts, and the lists of scripts, object types, teams and
// placed objects that several dialogs offer.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/ui_types.h"
#include "util/keyword_table.h"

class Scene_Object;

// Opens the modeless tool dialog of that template on the owner (updated and shown) unless one is
// open already; null then.
HWND Open_Tool_Dialog(int template_id, HWND owner, DLGPROC procedure, LPARAM param = 0);
// Only the tool dialogs set and clear Modeless_Dialog_Open: their procedure calls the first at
// WM_INITDIALOG and the second at WM_DESTROY, however the dialog goes.
void Tool_Dialog_Opened();
void Tool_Dialog_Destroyed();
// Closes the tool dialog (its WM_DESTROY clears the interlock).
void Close_Tool_Dialog(HWND dialog);

// The object of a line of an object list while it is still an active object of the terrain
// view's Unit_List, else null: a list outlives the world it was filled from (a world loaded
// while the dialog is open).
Scene_Object* Listed_Object(HWND dialog, int list, int line);

// The step of a vertical scroll message's wparam: +1 for the upper arrow (line up), -1 for the
// lower arrow (line down), 0 for every other scroll code. The scroll bars have no range.
int Spin_Step(WPARAM wparam);
// The id of the control a scroll or command message came from (its lparam).
int Message_Control_Id(LPARAM lparam);

// The value as "%d", and as "%4.2f".
void Set_Int_Text(HWND dialog, int control, int value);
void Set_Real_Text(HWND dialog, int control, double value);
// A check box or radio button set or cleared, and whether it is checked.
void Set_Checked(HWND dialog, int control, bool on);
bool Is_Checked(HWND dialog, int control);
// A scroll bar's position, kept for show only.
void Set_Scroll_Position(HWND dialog, int control, int value);

// The combo box of the script lists.
constexpr int IDC_SCRIPT_LIST = 1265;
// Empties the script list and gives it the name of every script of the current script project,
// in the project's order; a title becomes the dialog's caption, and a current name found in
// the list (ignoring case) is selected.
void Fill_Script_List(HWND dialog, const char* title, const char* current);
// The selected script's name, or none when nothing is selected or the name does not begin with
// a letter.
std::optional<std::string> Chosen_Script_Name(HWND dialog);

// The 43 object types a dialog offers, in their order, each with its token as item data.
constexpr int OBJECT_TYPE_COUNT = 43;
extern const Keyword_Token Object_Type_Tokens[OBJECT_TYPE_COUNT];
// Fills the combo box with them: Fill_Type_List selects "Regular_Object", Fill_Type_List_For
// the type of Selected_Object.
void Fill_Type_List(HWND dialog, int control);
void Fill_Type_List_For(HWND dialog, int control);
// Fills the combo box with "No_Team" and "Team_1" to "Team_4" (their tokens as item data):
// Fill_Team_List selects the team of Selected_Object (a team word of 0 becomes "No_Team"), or
// "No_Team" without one; Fill_Team_List_With selects the given token.
void Fill_Team_List(HWND dialog, int control);
void Fill_Team_List_With(HWND dialog, int control, Keyword_Token team);

// The commands of the "Filter" menu (150): what the lines of an object list show.
constexpr int FILTER_MENU = 150;
constexpr unsigned ID_FILTER_BY_STF = 40096;
constexpr unsigned ID_FILTER_BY_POSITION = 40097;
constexpr unsigned ID_FILTER_BY_AI_NAME = 40098;
constexpr unsigned ID_FILTER_BY_SCRIPT = 40099;
constexpr unsigned ID_FILTER_USER_CONTROLLED = 40100;
constexpr unsigned ID_FILTER_LIGHTS = 40119;
// Empties the list box and lists the active objects of the terrain view's Unit_List of that
// team ("No_Team": every team), each line's item data the object, its text by the filter: the
// definition file, the position "(%6.2f,%6.2f,%6.2f)", the AI name (names that begin with a
// letter only), the script's name (scripted objects only), "User %d" counting from 0 (user
// controlled objects only), or the position of each "Light_Object".
void Fill_Object_List(HWND dialog, int list, unsigned filter, Keyword_Token team);
