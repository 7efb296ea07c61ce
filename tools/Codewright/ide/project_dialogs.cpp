// The project dialogs: the module list (109), the include directories and the defined symbols
// (two forms of 114) and the settings (112). Each works on the current project; the lists sort
// their lines, while the project keeps its own order.
#include <optional>
#include <string>

#include "Codewright/ide/codewright_resources.h"
#include "Codewright/ide/file_choosers.h"
#include "Codewright/ide/script_project.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// Entry_Text passes this as the whole buffer size, so the closing NUL takes the last place.
constexpr int ENTRY_BUFFER = 512;  // a dialog entry holds at most 511 characters

// Emptying the list box first lets callers run this again after any edit without doubling the
// lines. The selection does not survive a refill.
void Fill_List(HWND dialog, int list_id, const std::vector<std::string>& lines) {
    List_Reset_Content(dialog, list_id);
    for (const std::string& line : lines) List_Add_String(dialog, list_id, line);
}

// The buffer starts zeroed, so a field that yields nothing gives an empty string rather than stray
// bytes.
std::string Entry_Text(HWND dialog, int id) {
    char text[ENTRY_BUFFER] = {};
    Get_Dlg_Item_Text(dialog, id, text, sizeof text);
    return text;
}

// The selected line's text, or nothing.
std::optional<std::string> Selected_Line(HWND dialog) {
    int selected = List_Get_Cur_Sel(dialog, IDC_LIST);
    if (selected == LB_ERR) return std::nullopt;
    return List_Get_Text(dialog, IDC_LIST, selected);
}

// With no source path set, Enter_Directory stops in the base directory, so a project without one
// still has a defined starting point.
void Enter_Source_Directory(Script_Project& project) {
    project.Enter_Directory(project.Get_Source_Path());
}

using List_Filler = void (Script_Project::*)(HWND, int) const;
using List_Editor = void (Script_Project::*)(const char*);

// The commands the list dialogs share: Delete Selected and closing. True when handled.
bool Common_List_Command(Script_Project& project, HWND dialog, unsigned id, List_Editor remove,
                         List_Filler fill) {
    if (id == IDC_DELETE_SELECTED) {
        if (auto line = Selected_Line(dialog)) {
            (project.*remove)(line->c_str());
            (project.*fill)(dialog, IDC_LIST);
        }
        // Reported as handled even without a selection, so the calling dialog does not go on to
        // try the id against its own commands.
        return true;
    }
    // Additions and removals reach the project as they are made, so Cancel closes these dialogs
    // just as OK does and undoes nothing.
    if (id == IDOK || id == IDCANCEL) {
        End_Dialog(dialog, id);
        return true;
    }
    return false;
}

INT_PTR Project_Files_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Script_Project* project = Current_Project;
    if (!project) return 0;
    if (message == WM_INITDIALOG) {
        project->Fill_Module_List(dialog, IDC_LIST);
        return 1;
    }
    // The message test must come first: wparam holds a command id only for WM_COMMAND, and the
    // shared handler would read other messages' values as ids.
    if (message != WM_COMMAND ||
        Common_List_Command(*project, dialog, LOWORD(wparam), &Script_Project::Remove_Module,
                            &Script_Project::Fill_Module_List))
        return 0;
    switch (LOWORD(wparam)) {
    case IDC_ADD_FILE:
        // The directory is entered before the chooser opens. Add_Source then keeps just the file
        // name of the chosen path, so picking "ai\guard.c" lists "guard.c".
        Enter_Source_Directory(*project);
        if (auto path = Choose_C_File(dialog)) {
            project->Add_Source(path->c_str());
            project->Fill_Module_List(dialog, IDC_LIST);
        }
        break;
    case IDC_LIST:
        // The list box sends other notifications under the same id; the high word tells a double
        // click from a mere change of selection.
        if (HIWORD(wparam) == LBN_DBLCLK)
            if (auto line = Selected_Line(dialog)) {
                // The two zeros ask for the source without a jump to a line.
                Enter_Source_Directory(*project);
                project->Open_In_Msdev(line->c_str(), 0, 0);
            }
        break;
    }
    return 0;
}

// One of the two forms of dialog 114: a list of texts that entries are added to and removed from.
struct Text_List_Form {
    const char* caption;
    // The three member pointers must name the same list of the project, since fill runs after add
    // and remove to show their effect.
    List_Filler fill;
    List_Editor add;
    List_Editor remove;
};

// Runs both forms of dialog 114. What differs between them comes from the form, so a change here
// affects include directories and defined symbols alike.
INT_PTR Text_List_Dialog(const Text_List_Form& form, HWND dialog, UINT message, WPARAM wparam) {
    Script_Project* project = Current_Project;
    if (!project) return 0;
    if (message == WM_INITDIALOG) {
        // Both forms share one dialog resource, so the caption has to be set at run time.
        Set_Window_Text(dialog, form.caption);
        (project->*form.fill)(dialog, IDC_LIST);
        return 1;
    }
    if (message != WM_COMMAND ||
        Common_List_Command(*project, dialog, LOWORD(wparam), form.remove, form.fill))
        return 0;
    if (LOWORD(wparam) == IDC_DEFINE) {
        std::string entry = Entry_Text(dialog, IDC_ENTRY);
        // An entry that is empty or begins with a blank or tab is ignored. Blanks further in are
        // kept: "my dir" is added, " my dir" is not.
        if (!entry.empty() && entry[0] != ' ' && entry[0] != '\t') {
            (project->*form.add)(entry.c_str());
            (project->*form.fill)(dialog, IDC_LIST);
        }
    }
    return 0;
}

const Text_List_Form Include_Form = {"Include Directories", &Script_Project::Fill_Include_List,
                                     &Script_Project::Add_Include_Dir,
                                     &Script_Project::Remove_Include_Dir};
const Text_List_Form Define_Form = {"Defined Symbols", &Script_Project::Fill_Define_List,
                                    &Script_Project::Add_Define, &Script_Project::Remove_Define};

// Dialog_Box_Param takes a plain four-argument procedure, so this wrapper supplies the form that
// Text_List_Dialog needs as a fifth.
INT_PTR Include_Directories_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return Text_List_Dialog(Include_Form, dialog, message, wparam);
}

INT_PTR Defined_Symbols_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return Text_List_Dialog(Define_Form, dialog, message, wparam);
}

// Unlike the list dialogs, this one leaves edits in its controls until OK copies them to the
// project, so Cancel discards them.
INT_PTR Project_Settings_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Script_Project* project = Current_Project;
    if (!project) return 0;
    if (message == WM_INITDIALOG) {
        Check_Dlg_Button(dialog, IDC_DEBUG_INFO,
                         project->Get_Debug() == 1 ? BST_CHECKED : BST_UNCHECKED);
        const char* source = project->Get_Source_Path();
        const char* target = project->Get_Target_Path();
        // A path that is not set is null and is shown as an empty field.
        Set_Dlg_Item_Text(dialog, IDC_SOURCE_PATH, source ? source : "");
        Set_Dlg_Item_Text(dialog, IDC_TARGET_PATH, target ? target : "");
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    if (LOWORD(wparam) == IDOK) {
        project->Set_Debug(Is_Dlg_Button_Checked(dialog, IDC_DEBUG_INFO) == BST_CHECKED ? 1 : 0);
        // An emptied field stores an empty string, not an unset path. Enter_Directory treats the
        // two alike, but the project file then gets a source path line with empty quotes.
        project->Set_Source_Path(Entry_Text(dialog, IDC_SOURCE_PATH).c_str());
        project->Set_Target_Path(Entry_Text(dialog, IDC_TARGET_PATH).c_str());
        End_Dialog(dialog, IDOK);
    } else if (LOWORD(wparam) == IDCANCEL) {
        End_Dialog(dialog, IDCANCEL);
    }
    return 0;
}

}  // namespace

void Script_Project::Fill_Module_List(HWND dialog, int list_id) const {
    Fill_List(dialog, list_id, Module_Names());
}
void Script_Project::Fill_Include_List(HWND dialog, int list_id) const {
    Fill_List(dialog, list_id, Include_Dirs);
}
void Script_Project::Fill_Define_List(HWND dialog, int list_id) const {
    Fill_List(dialog, list_id, Defines);
}

void Script_Project::Fill_Link_Error_List(HWND dialog, int list_id) const {
    Fill_List(dialog, list_id, Link_Errors);
}

// The procedure edits Current_Project, not this object; the object supplies just the owner window.
// The two must therefore be the same project when a Show method is called.
void Script_Project::Show_Files() {
    Dialog_Box_Param(IDD_PROJECT_FILES, Window, Project_Files_Dialog, 0);
}
// Opens the same resource as Show_Defines; the procedure passed decides which list is edited.
void Script_Project::Show_Include_Dirs() {
    Dialog_Box_Param(IDD_PROJECT_DEFINES, Window, Include_Directories_Dialog, 0);
}
void Script_Project::Show_Defines() {
    Dialog_Box_Param(IDD_PROJECT_DEFINES, Window, Defined_Symbols_Dialog, 0);
}
void Script_Project::Show_Settings() {
    Dialog_Box_Param(IDD_PROJECT_SETTINGS, Window, Project_Settings_Dialog, 0);
}
