/*
 * Describes the IDE's main menu and its dialogs as constant tables and hands them to the
 * platform's UI layer in one registration call. The tables hold only structure, captions and
 * numeric ids; no command is handled here. Code that reacts to a menu choice or a control has to
 * use the same ID_, IDD_ and IDC_ constants, so an entry and its handler must change together.
 */
#include "Codewright/ide/codewright_resources.h"

#include "platform/ui/message_box.h"
#include "platform/ui/resources.h"

namespace {

// The top-level entries carry id 0 because they only open a popup; the command ids sit on the
// nested items.
const Menu_Template Main_Menu = {
    IDR_MAIN_MENU,
    {
        {"&File",
         0,
         MF_POPUP,
         {
             {"&New Project", ID_FILE_NEW_PROJECT},
             {"&Open Project", ID_FILE_OPEN_PROJECT},
             {"&Save Project", ID_FILE_SAVE_PROJECT},
             {"Save Project &As..", ID_FILE_SAVE_PROJECT_AS},
             {"E&xit", ID_FILE_EXIT},
         }},
        {"&Project",
         0,
         MF_POPUP,
         {
             {"&Files", ID_PROJECT_FILES},
             {"&Directories", ID_PROJECT_DIRECTORIES},
             {"Defined &Values", ID_PROJECT_DEFINED_VALUES},
             {"&Settings", ID_PROJECT_SETTINGS},
         }},
        {"&Build",
         0,
         MF_POPUP,
         {
             {"&Build Project", ID_BUILD_PROJECT},
             {"&Compilation Errors", ID_BUILD_COMPILATION_ERRORS},
             {"&Link Errors", ID_BUILD_LINK_ERRORS},
         }},
    },
};

// Control ids need to be distinct only within one dialog: IDC_LIST recurs in three of them. The
// two group boxes of the settings dialog share IDC_STATIC, so that id cannot tell them apart.
const Dialog_Template Dialogs[] = {
    {IDD_PROJECT_FILES,
     "Project Files",
     {
         {Control_Kind::Push_Button, IDOK, "Done", CTL_DEFAULT_BUTTON},
         {Control_Kind::List_Box, IDC_LIST, "", CTL_SORTED},
         {Control_Kind::Push_Button, IDC_ADD_FILE, "Add File"},
         {Control_Kind::Push_Button, IDC_DELETE_SELECTED, "Delete Selected"},
     }},
    {IDD_PROJECT_DEFINES,
     "Project Defines",
     {
         {Control_Kind::Push_Button, IDOK, "Done", CTL_DEFAULT_BUTTON},
         {Control_Kind::List_Box, IDC_LIST, "", CTL_SORTED},
         {Control_Kind::Push_Button, IDC_DELETE_SELECTED, "Delete Selected"},
         {Control_Kind::Edit, IDC_ENTRY, ""},
         {Control_Kind::Push_Button, IDC_DEFINE, "Define"},
     }},
    {IDD_PROJECT_SETTINGS,
     "Project Settings",
     {
         {Control_Kind::Push_Button, IDOK, "OK", CTL_DEFAULT_BUTTON},
         {Control_Kind::Check_Box, IDC_DEBUG_INFO, "Debugging Information In Object Files"},
         {Control_Kind::Group_Box, IDC_STATIC, "Look for Source Files In:"},
         {Control_Kind::Edit, IDC_SOURCE_PATH, ""},
         {Control_Kind::Push_Button, IDC_BROWSE_SOURCE, "Browse"},
         {Control_Kind::Group_Box, IDC_STATIC, "Save Object Files In:"},
         {Control_Kind::Edit, IDC_TARGET_PATH, ""},
         {Control_Kind::Push_Button, IDC_BROWSE_TARGET, "Browse"},
     }},
    {IDD_ERROR_LIST,
     "",
     {
         {Control_Kind::Push_Button, IDOK, "Done", CTL_DEFAULT_BUTTON},
         {Control_Kind::List_Box, IDC_LIST, "", CTL_SORTED},
     }},
};

}  // namespace

// The menu is a single object, so it is passed as an address with a count of 1, while the dialog
// array brings its own length and a new dialog needs no change here.
void Register_Codewright_Resources() { Register_Ui_Resources({&Main_Menu, 1}, Dialogs); }
