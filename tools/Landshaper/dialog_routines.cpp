/*
 * Helpers shared by the editor's dialogs for opening a tool dialog, filling its lists and turning
 * a chosen line back into what it stands for. Lines for types and teams carry a keyword token as
 * item data and object lines carry the object's address, so the text is only for display. Such an
 * address can outlive its object, so Listed_Object checks it against the view's unit list before
 * using it. Modeless_Dialog_Open is the shared state that limits the editor to one tool dialog at
 * a time.
 */
#include "Landshaper/dialog_routines.h"

#include <cctype>

#include "Landshaper/editor_input.h"
#include "Landshaper/main_window.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/world_keywords.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "objects/unit.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

// The one type token the world keywords do not hold: its entry has an empty text.
constexpr Keyword_Token UNNAMED_OBJECT_TYPE = 347;

// The lists are filled in this order. The length is fixed by OBJECT_TYPE_COUNT, which must change
// with the entries: too many do not compile, and too few leave zero tokens at the end.
const Keyword_Token Object_Type_Tokens[OBJECT_TYPE_COUNT] = {
    WORLD_TOKEN_REGULAR_OBJECT,
    WORLD_TOKEN_BIPEDED_OBJECT,
    WORLD_TOKEN_TURRET_OBJECT,
    WORLD_TOKEN_BUILDING_OBJECT,
    WORLD_TOKEN_RADAR_OBJECT,
    WORLD_TOKEN_JEEP_OBJECT,
    WORLD_TOKEN_AMMO_DUMP_OBJECT,
    WORLD_TOKEN_REPAIR_BAY_OBJECT,
    WORLD_TOKEN_HOVER_TANK_OBJECT,
    WORLD_TOKEN_INFANTERY_OBJECT,
    WORLD_TOKEN_PLANE_OBJECT,
    WORLD_TOKEN_MOUNT_OBJECT,
    WORLD_TOKEN_FRAME_OBJECT,
    WORLD_TOKEN_LOPER_OBJECT,
    WORLD_TOKEN_SPAWN_SQUAD_MATE,
    WORLD_TOKEN_SPAWN_TEAM_1,
    WORLD_TOKEN_SPAWN_TEAM_2,
    WORLD_TOKEN_SPAWN_TEAM_3,
    WORLD_TOKEN_SPAWN_TEAM_4,
    WORLD_TOKEN_BIG_OBJECT,
    WORLD_TOKEN_MESH_OBJECT,
    WORLD_TOKEN_TREE_OBJECT,
    WORLD_TOKEN_LIGHT_OBJECT,
    WORLD_TOKEN_CHICKEN_WALKER_OBJECT,
    WORLD_TOKEN_GHOSTS_OBJECT,
    WORLD_TOKEN_PATHED_OBJECT,
    WORLD_TOKEN_BRIDGE_OBJECT,
    WORLD_TOKEN_COMM_ARRAY_OBJECT,
    WORLD_TOKEN_GUARD_TOWER_OBJECT,
    WORLD_TOKEN_VORN_STORAGE_OBJECT,
    WORLD_TOKEN_HEADQUARTERS_OBJECT,
    WORLD_TOKEN_FLAG_OBJECT,
    WORLD_TOKEN_BUILDING_OBJECT_NO_SMOKE,
    WORLD_TOKEN_SPACE_OBJECT,
    WORLD_TOKEN_ASTEROID_OBJECT,
    WORLD_TOKEN_GOMORRAH_OBJECT,
    WORLD_TOKEN_ELEVATOR_OBJECT,
    WORLD_TOKEN_PLANE_NO_COLL,
    UNNAMED_OBJECT_TYPE,
    WORLD_TOKEN_ELECTRIC_FENCE_OBJECT,
    WORLD_TOKEN_BUILDING_OBJECT_COLLAPSE_DUST_ONLY,
    WORLD_TOKEN_BUILDING_OBJECT_COLLAPSE_PERIOD,
    WORLD_TOKEN_OBJECT_NO_COLL,
};

namespace {

constexpr Keyword_Token Team_Tokens[] = {WORLD_TOKEN_NO_TEAM, WORLD_TOKEN_TEAM_1,
                                         WORLD_TOKEN_TEAM_2, WORLD_TOKEN_TEAM_3,
                                         WORLD_TOKEN_TEAM_4};

// The cast is needed because isalpha is undefined for negative values, which characters above 127
// have where char is signed. Empty text answers false.
bool Begins_With_Letter(const std::string& text) {
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0]));
}

void Add_Line(HWND dialog, int control, const std::string& text, LPARAM data) {
    // The data goes to the line number that the insertion returned, because a sorted list box may
    // place the text anywhere.
    int line = List_Add_String(dialog, control, text);
    List_Set_Item_Data(dialog, control, line, data);
}

// The line whose item data is the value, selected; none when no line has it.
void Select_By_Data(HWND dialog, int control, LPARAM data) {
    for (int line = 0, count = List_Get_Count(dialog, control); line < count; ++line) {
        if (List_Get_Item_Data(dialog, control, line) == data) {
            List_Set_Cur_Sel(dialog, control, line);
            return;
        }
    }
}

void Fill_Types(HWND dialog, int control) {
    List_Reset_Content(dialog, control);
    for (Keyword_Token token : Object_Type_Tokens) {
        // A token without a keyword text still gets a line, an empty one, so the type can be
        // chosen and selected by its data.
        const char* text = World_Table().Keyword_Text(token);
        Add_Line(dialog, control, text ? text : "", token);
    }
}

void Fill_Teams(HWND dialog, int control) {
    List_Reset_Content(dialog, control);
    for (Keyword_Token token : Team_Tokens)
        Add_Line(dialog, control, World_Table().Keyword_Text(token), token);
}

// The text of an object's line under the filter, or none when the object is not listed.
std::optional<std::string> Object_Line(Unit& unit, unsigned filter, int& user_count) {
    const double* at = unit.Matrix.m[3];
    switch (filter) {
    // A missing name gives an empty line; only nullopt keeps an object out of the list.
    case ID_FILTER_BY_STF: return std::string(unit.Name ? unit.Name : "");
    case ID_FILTER_BY_POSITION: return Format_String("(%6.2f,%6.2f,%6.2f)", at[0], at[1], at[2]);
    case ID_FILTER_BY_AI_NAME:
        if (!Begins_With_Letter(unit.Get_AI_Name())) return std::nullopt;
        return unit.Get_AI_Name();
    case ID_FILTER_BY_SCRIPT:
        if (!unit.Program) return std::nullopt;
        return std::string(unit.Program->Name ? unit.Program->Name : "");
    case ID_FILTER_USER_CONTROLLED:
        if (!unit.User_Controlled) return std::nullopt;
        // The counter belongs to the caller and rises only for objects that reach this line, so
        // the first two read "User 0" and "User 1". The number is a place in the list shown, not a
        // property of the unit.
        return Format_String("User %d", user_count++);
    case ID_FILTER_LIGHTS:
        if (unit.Unit_Type_Token != WORLD_TOKEN_LIGHT_OBJECT) return std::nullopt;
        return Format_String("(%6.2f,%6.2f,%6.2f)", at[0], at[1], at[2]);
    default: return std::nullopt;
    }
}

}  // namespace

HWND Open_Tool_Dialog(int template_id, HWND owner, DLGPROC procedure, LPARAM param) {
    // This only tests the flag. Tool_Dialog_Opened and Tool_Dialog_Destroyed change it, so both
    // have to be called for the limit to one dialog to hold. The caller gets null both for a
    // refusal and for a failed creation.
    if (Modeless_Dialog_Open) return nullptr;
    HWND dialog = Create_Dialog_Param(template_id, owner, procedure, param);
    if (!dialog) return nullptr;
    Update_Window(dialog);
    Show_Window(dialog, SW_SHOW);
    return dialog;
}

void Tool_Dialog_Opened() { Modeless_Dialog_Open = 1; }

void Tool_Dialog_Destroyed() { Modeless_Dialog_Open = 0; }

void Close_Tool_Dialog(HWND dialog) { Destroy_Window(dialog); }

Scene_Object* Listed_Object(HWND dialog, int list, int line) {
    // A negative line covers LB_ERR, which is -1 and means that nothing is selected.
    if (line < 0 || !Main_Terrain_View) return nullptr;
    // Until it is found in the unit list this is only a number to compare: the object may have
    // been deleted since the list was filled, and using the pointer earlier, even in the
    // dynamic_cast, would touch freed memory.
    auto* listed = reinterpret_cast<Ref_Object*>(List_Get_Item_Data(dialog, list, line));
    for (List_Node* node = Main_Terrain_View->Unit_List ? Main_Terrain_View->Unit_List->Head
                                                        : nullptr;
         node; node = node->Next) {
        if (node->Item != listed) continue;
        auto* object = dynamic_cast<Scene_Object*>(listed);
        // A deactivated object can still be linked in the list but counts as gone.
        return object && object->Is_Active() ? object : nullptr;
    }
    return nullptr;
}

int Spin_Step(WPARAM wparam) {
    // The scroll code is in the low word alone. The up arrow raises the number although Windows
    // calls it a line up; codes such as SB_ENDSCROLL give 0, so they change nothing.
    switch (LOWORD(wparam)) {
    case SB_LINEUP: return 1;
    case SB_LINEDOWN: return -1;
    default: return 0;
    }
}

// In a scroll message from a control, lparam is that control's window handle, which is turned back
// into its id.
int Message_Control_Id(LPARAM lparam) { return Get_Dlg_Ctrl_ID(reinterpret_cast<HWND>(lparam)); }

void Set_Int_Text(HWND dialog, int control, int value) {
    Set_Dlg_Item_Text(dialog, control, Format_String("%d", value).c_str());
}

void Set_Real_Text(HWND dialog, int control, double value) {
    // Two decimals are written, so 1.5 shows as "1.50" and finer digits are lost when the text is
    // read back.
    Set_Dlg_Item_Text(dialog, control, Format_String("%4.2f", value).c_str());
}

void Set_Checked(HWND dialog, int control, bool on) {
    Check_Dlg_Button(dialog, control, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Is_Checked(HWND dialog, int control) {
    // The third state of a three-state box, BST_INDETERMINATE, counts as not checked.
    return Is_Dlg_Button_Checked(dialog, control) == BST_CHECKED;
}

void Set_Scroll_Position(HWND dialog, int control, int value) {
    Set_Dlg_Scroll_Pos(dialog, control, value);
}

void Fill_Script_List(HWND dialog, const char* title, const char* current) {
    // A null title keeps the caption the dialog already has.
    if (title) Set_Window_Text(dialog, title);
    List_Reset_Content(dialog, IDC_SCRIPT_LIST);
    if (Script_Manager* project = Current_Script_Manager()) {
        for (List_Node* node = project->Scripts ? project->Scripts->Head : nullptr; node;
             node = node->Next) {
            const char* name = static_cast<Script*>(node->Item)->Name;
            List_Add_String(dialog, IDC_SCRIPT_LIST, name ? name : "");
        }
    }
    if (!current) return;
    // The search from -1 begins at the first line and compares whole texts, so "patrol" does not
    // select "patrol2". A script that is no longer listed leaves the list without a selection.
    int found = List_Find_String_Exact(dialog, IDC_SCRIPT_LIST, -1, current);
    if (found != LB_ERR) List_Set_Cur_Sel(dialog, IDC_SCRIPT_LIST, found);
}

std::optional<std::string> Chosen_Script_Name(HWND dialog) {
    int line = List_Get_Cur_Sel(dialog, IDC_SCRIPT_LIST);
    if (line == LB_ERR) return std::nullopt;
    std::string name = List_Get_Text(dialog, IDC_SCRIPT_LIST, line);
    // Keeps out the empty line that Fill_Script_List adds for a script without a name.
    if (!Begins_With_Letter(name)) return std::nullopt;
    return name;
}

void Fill_Type_List(HWND dialog, int control) {
    Fill_Types(dialog, control);
    Select_By_Data(dialog, control, WORLD_TOKEN_REGULAR_OBJECT);
}

void Fill_Type_List_For(HWND dialog, int control) {
    Fill_Types(dialog, control);
    // The cast gives null both without a selected object and for one that is not a Unit; the list
    // then has no selected line.
    if (auto* unit = dynamic_cast<Unit*>(Selected_Object))
        Select_By_Data(dialog, control, unit->Unit_Type_Token);
}

void Fill_Team_List(HWND dialog, int control) {
    Fill_Teams(dialog, control);
    auto* unit = dynamic_cast<Unit*>(Selected_Object);
    if (!unit) {
        Select_By_Data(dialog, control, WORLD_TOKEN_NO_TEAM);
        return;
    }
    // 0 is not a token of the list and would select nothing, so it is replaced by the no-team
    // token. This writes to the unit itself, so merely filling the list can change it.
    if (unit->Team == 0) unit->Set_Team(WORLD_TOKEN_NO_TEAM);
    Select_By_Data(dialog, control, unit->Team);
}

void Fill_Team_List_With(HWND dialog, int control, Keyword_Token team) {
    Fill_Teams(dialog, control);
    Select_By_Data(dialog, control, team);
}

void Fill_Object_List(HWND dialog, int list, unsigned filter, Keyword_Token team) {
    List_Reset_Content(dialog, list);
    Linked_List* units = Main_Terrain_View ? Main_Terrain_View->Unit_List : nullptr;
    int user_count = 0;
    for (List_Node* node = units ? units->Head : nullptr; node; node = node->Next) {
        auto* unit = dynamic_cast<Unit*>(static_cast<Ref_Object*>(node->Item));
        if (!unit || !unit->Is_Active()) continue;
        // As a filter WORLD_TOKEN_NO_TEAM means no restriction: units of every team are listed,
        // not just those without one.
        if (team != WORLD_TOKEN_NO_TEAM && unit->Team != team) continue;
        // The line stores the plain address and takes no reference, so the list does not keep the
        // unit alive; Listed_Object is the way back from a line to its object.
        if (std::optional<std::string> line = Object_Line(*unit, filter, user_count))
            Add_Line(dialog, list, *line, reinterpret_cast<LPARAM>(unit));
    }
}
