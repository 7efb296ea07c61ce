/*
 * Turns mouse presses into unit fountains on the terrain and runs the dialogs that edit one of
 * them. Handle_Input works on the main terrain view's FountainSystem and hands a fountain to
 * Open_Fountain_Dialog, which holds it in the global Fountain_Dialog_Fountain until the window's
 * WM_DESTROY lets it go. Fill copies its settings into the controls and Store copies them back on
 * OK, while rotation and unit list changes reach the fountain at once and outlast a Cancel. An
 * open dialog must be closed before the global changes, since closing releases whatever it points
 * to.
 */
#include "Landshaper/fountain_brush.h"

#include <cctype>
#include <string>

#include "Landshaper/dialog_routines.h"
#include "Landshaper/dialog_numbers.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/fountain_settings_dialog.h"
#include "Landshaper/main_window.h"
#include "Landshaper/snap_to_graph_dialog.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/world_keywords.h"
#include "aisystem/script.h"
#include "objects/fountain.h"
#include "objects/fountain_system.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "render/gizmo.h"

Fountain* Fountain_Dialog_Fountain = nullptr;

namespace {

constexpr double ROTATION_STEP = 0.1;
constexpr double BOX_HALF_SIDE = 2.0;
constexpr double BOX_HEIGHT = 1.0;

HWND Fountain_Dialog = nullptr;

FountainSystem* Fountains() { return Main_Terrain_View ? Main_Terrain_View->Fountains : nullptr; }

Vector_3D Position_Of(const Matrix_4x3& matrix) {
    return Vector_3D{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
}

// The three floats in their fields.
void Set_Float_Text(HWND dialog, int id, float value) {
    // Four decimals are all that survive an OK: 0.123456 is shown as 0.1235, and Store reads that
    // text back even if nobody touched the field.
    Set_Dlg_Item_Text(dialog, id, Format_String("%3.4f", double(value)).c_str());
}

void Fill(HWND dialog, const Fountain& fountain) {
    Set_Int_Text(dialog, IDC_FOUNTAIN_MAX_OUTPUT, fountain.Get_Max_Output());
    Set_Int_Text(dialog, IDC_FOUNTAIN_BATCH_SIZE, fountain.Get_Batch_Size());
    Set_Int_Text(dialog, IDC_FOUNTAIN_MAX_LIVING, fountain.Get_Max_Living());
    Set_Float_Text(dialog, IDC_FOUNTAIN_MIN_MAGIC, fountain.Min_Magic);
    Set_Float_Text(dialog, IDC_FOUNTAIN_MAX_MAGIC, fountain.Max_Magic);
    Set_Float_Text(dialog, IDC_FOUNTAIN_KILL_DISTANCE, fountain.Kill_Distance);
    uint32_t flags = 0;
    fountain.Get_Flags(&flags);
    // Each flag fills a byte of its own, and any nonzero value in it checks the box; Store writes
    // them as 0x1 and 0x100, so both together are 0x101.
    Set_Checked(dialog, IDC_FOUNTAIN_HOMOGENEOUS, flags & 0xFF);
    Set_Checked(dialog, IDC_FOUNTAIN_INVISIBLE_SPAWN, flags & 0xFF00);
    const int mode = fountain.Get_Spawn_Mode();
    // Any mode other than 1 or 2 shows as Smart, which Store writes back as 0.
    const int method = mode == 1   ? IDC_FOUNTAIN_MARCH
                       : mode == 2 ? IDC_FOUNTAIN_RANDOM
                                   : IDC_FOUNTAIN_SMART;
    for (int id : {IDC_FOUNTAIN_SMART, IDC_FOUNTAIN_MARCH, IDC_FOUNTAIN_RANDOM})
        Set_Checked(dialog, id, id == method);
    Fill_Team_List_With(dialog, IDC_FOUNTAIN_TEAM, fountain.Get_Team());
    Set_Dlg_Item_Text(dialog, IDC_FOUNTAIN_NAME, fountain.Get_Name() ? fountain.Get_Name() : "");
    const Script* script = fountain.Get_Script();
    Fill_Script_List(dialog, nullptr, script ? script->Name : nullptr);
    Set_Checked(dialog, IDC_FOUNTAIN_SCRIPTED, script != nullptr);
}

void Store(HWND dialog, Fountain& fountain) {
    fountain.Set_Max_Output(Dialog_Item_Int(dialog, IDC_FOUNTAIN_MAX_OUTPUT, FOUNTAIN_TEXT_SIZE));
    fountain.Set_Batch_Size(Dialog_Item_Int(dialog, IDC_FOUNTAIN_BATCH_SIZE, FOUNTAIN_TEXT_SIZE));
    fountain.Set_Max_Living(Dialog_Item_Int(dialog, IDC_FOUNTAIN_MAX_LIVING, FOUNTAIN_TEXT_SIZE));
    fountain.Min_Magic =
        float(Dialog_Item_Number(dialog, IDC_FOUNTAIN_MIN_MAGIC, FOUNTAIN_TEXT_SIZE));
    fountain.Max_Magic =
        float(Dialog_Item_Number(dialog, IDC_FOUNTAIN_MAX_MAGIC, FOUNTAIN_TEXT_SIZE));
    fountain.Kill_Distance =
        float(Dialog_Item_Number(dialog, IDC_FOUNTAIN_KILL_DISTANCE, FOUNTAIN_TEXT_SIZE));
    const uint32_t flags = (Is_Checked(dialog, IDC_FOUNTAIN_HOMOGENEOUS) ? 0x1u : 0u) |
                           (Is_Checked(dialog, IDC_FOUNTAIN_INVISIBLE_SPAWN) ? 0x100u : 0u);
    fountain.Set_Flags(&flags);
    int mode = 0;
    if (Is_Checked(dialog, IDC_FOUNTAIN_MARCH)) mode = 1;
    if (Is_Checked(dialog, IDC_FOUNTAIN_RANDOM)) mode = 2;
    fountain.Set_Spawn_Mode(mode);
    const int team = List_Get_Cur_Sel(dialog, IDC_FOUNTAIN_TEAM);
    // The list items carry keyword tokens as their data; with no line selected the team stays as
    // it was.
    if (team >= 0)
        fountain.Set_Team(Keyword_Token(List_Get_Item_Data(dialog, IDC_FOUNTAIN_TEAM, team)));
    const std::string name = Dialog_Item_Text(dialog, IDC_FOUNTAIN_NAME, FOUNTAIN_TEXT_SIZE);
    fountain.Set_Name(name.empty() ? nullptr : name.c_str());
    // Checked without a chosen script keeps the present one; unchecked removes it.
    if (Is_Checked(dialog, IDC_FOUNTAIN_SCRIPTED)) {
        if (std::optional<std::string> script = Chosen_Script_Name(dialog))
            fountain.Set_Script(new Script(script->c_str()));
    } else {
        fountain.Set_Script(nullptr);
    }
}

// The control names do not follow the order of the three values: X steps r[1], Y steps r[0] and Z
// steps r[2]. A step of -3 changes its value by -0.3, and an unknown control returns before
// anything is written.
void Spin_Rotation(int scroll_bar, int step) {
    Fountain* fountain = Fountain_Dialog_Fountain;
    if (!fountain) return;
    double r[3];
    fountain->Get_Rotation(&r[0], &r[1], &r[2]);
    switch (scroll_bar) {
    case IDC_FOUNTAIN_ROT_X: r[1] += step * ROTATION_STEP; break;
    case IDC_FOUNTAIN_ROT_Y: r[0] += step * ROTATION_STEP; break;
    case IDC_FOUNTAIN_ROT_Z: r[2] += step * ROTATION_STEP; break;
    default: return;
    }
    fountain->Set_Rotation(r[0], r[1], r[2]);
}

void Snap_To_Graph(HWND dialog) {
    if (!Main_Terrain_View) return;
    Brush* brush = Main_Terrain_View->Brush_Of_Type(BRUSH_FOUNTAIN);
    if (!brush) return;
    Selected_Object_Matrix = brush->Matrix;
    Open_Snap_To_Graph_Dialog(brush, dialog);
}

// The two lists: the system's loadables in index order, the fountain's load indices.
void Fill_Lists(HWND dialog) {
    List_Reset_Content(dialog, IDC_FOUNTAIN_DEFINED_UNITS);
    List_Reset_Content(dialog, IDC_FOUNTAIN_SELECTED_UNITS);
    FountainSystem* system = Fountains();
    Fountain* fountain = Fountain_Dialog_Fountain;
    if (!system || !fountain) return;
    // Runs to the first null and adds a line for each loadable, even one whose text is empty, so
    // that line numbers match loadable indices; Add_Selected passes the line number on as the
    // index, so this list must stay unsorted.
    for (int32_t i = 0; const Loadable_Type* loadable = system->Get_Loadable(i); ++i)
        List_Add_String(dialog, IDC_FOUNTAIN_DEFINED_UNITS, Format_Loadable(*loadable));
    for (int i = 0; i < fountain->Get_Load_Index_Count(); ++i) {
        const uint16_t index = fountain->Get_Load_Index(i);
        const Loadable_Type* loadable = system->Get_Loadable(index);
        const int line = List_Add_String(dialog, IDC_FOUNTAIN_SELECTED_UNITS,
                                         loadable ? Format_Loadable(*loadable) : std::string());
        List_Set_Item_Data(dialog, IDC_FOUNTAIN_SELECTED_UNITS, line, index);
    }
}

void Add_Selected(HWND dialog) {
    Fountain* fountain = Fountain_Dialog_Fountain;
    if (!fountain) return;
    if (fountain->Get_Load_Index_Count() >= FOUNTAIN_MAX_LOAD_INDICES) {
        Show_Message(FOUNTAIN_ERROR_CAPTION, "Number of units exceeds max value of %d",
                     FOUNTAIN_MAX_LOAD_INDICES);
        return;
    }
    const int line = List_Get_Cur_Sel(dialog, IDC_FOUNTAIN_DEFINED_UNITS);
    if (line < 0) {
        Show_Message(FOUNTAIN_ERROR_CAPTION,
                     "You must first select a unit from the \"Defined Units\" List");
        return;
    }
    fountain->Add_Load_Index(line);
}

void Delete_Selected(HWND dialog) {
    Fountain* fountain = Fountain_Dialog_Fountain;
    if (!fountain) return;
    const int line = List_Get_Cur_Sel(dialog, IDC_FOUNTAIN_SELECTED_UNITS);
    if (line < 0) {
        Show_Message(FOUNTAIN_ERROR_CAPTION,
                     "You must first select a unit from the \"Currently Selected\" List");
        return;
    }
    fountain->Remove_Load_Index(
        int32_t(List_Get_Item_Data(dialog, IDC_FOUNTAIN_SELECTED_UNITS, line)));
}

}  // namespace

Fountain_Brush::Fountain_Brush(const char* model_file_name, Terrain* terrain, int32_t width,
                               int32_t depth, float value)
    : Brush(model_file_name, terrain, width, depth, value, 0) {}

Fountain_Brush::~Fountain_Brush() {
    if (Last_Fountain) Last_Fountain->Release();
}

void Fountain_Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    Brush_Cursor::Handle_Input(key_mask, terrain, camera);
    // A latch stays set while its button is held, so one press acts once. Both start at 1, so a
    // button already down when the brush is made does nothing until it is let go.
    if (!(Mouse_Held & MOUSE_LEFT_BIT)) Left_Latch = 0;
    if (!(Mouse_Held & MOUSE_RIGHT_BIT)) Right_Latch = 0;
    FountainSystem* system = Fountains();
    const Vector_3D at = Position_Of(Matrix);
    // If both buttons go down in the same frame, the left one is served first; the right latch
    // stays 0, so its press is served in the next frame if it is still held.
    if ((Mouse_Held & MOUSE_LEFT_BIT) && !Left_Latch) {
        Left_Latch = 1;
        if (!system) {
        } else if (Fountain* near = system->Nearest_Fountain(at, FOUNTAIN_PICK_DISTANCE)) {
            Open_Fountain_Dialog(near);
        } else if (!Last_Fountain) {
            auto* fountain = new Fountain(Matrix, WORLD_TOKEN_NO_TEAM);
            // The dialog is modeless, so this returns at once and the fountain joins the world
            // whether the user later presses OK or Cancel.
            Open_Fountain_Dialog(fountain);
            system->Add_Fountain(fountain);
            // Later fountains copy this one as it is at that moment, and the kept reference lets
            // them do so even after it is removed from the world.
            Last_Fountain = fountain;  // the construction reference
        } else {
            auto* fountain = new Fountain(Matrix, WORLD_TOKEN_NO_TEAM);
            fountain->Copy_From(Last_Fountain);
            system->Add_Fountain(fountain);
            // Gives up the construction reference, which leaves the fountain to the system.
            fountain->Release();
        }
    } else if ((Mouse_Held & MOUSE_RIGHT_BIT) && !Right_Latch) {
        Right_Latch = 1;
        if (Fountain* near =
                system ? system->Nearest_Fountain(at, FOUNTAIN_REMOVE_DISTANCE) : nullptr) {
            // No dialog keeps a fountain that has gone from the world.
            if (near == Fountain_Dialog_Fountain) Close_Fountain_Dialog();
            system->Remove_Fountain(near);
        }
    } else if (Mouse_Offset_X != 0 || Mouse_Offset_Y != 0) {
        Follow_Mouse(terrain, camera, BRUSH_MOUSE);
    }
    Mouse_Pressed = 0;
}

int Fountain_Brush::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    if (!to_world || !view) return 0;
    const double x = to_world->m[3][0], y = to_world->m[3][1], z = to_world->m[3][2];
    // The box stands on the matrix's position: (10, 5, 20) gives a box from (8, 5, 18) to (12, 6,
    // 22).
    Draw_Box(view, x - BOX_HALF_SIDE, y, z - BOX_HALF_SIDE, x + BOX_HALF_SIDE, y + BOX_HEIGHT,
             z + BOX_HALF_SIDE, FOUNTAIN_BRUSH_COLOUR);
    return 1;
}

void Fountain_Brush::Open_Dialog(HWND) {}

void Fountain_Brush::Apply(int) {}

void Fountain_Brush::Open_Fountain_Dialog(Fountain* fountain) {
    // Must come first: WM_DESTROY releases the global's fountain and sets it to null, which would
    // drop the new one if it were already stored. When the same fountain is opened again, another
    // reference has to keep it alive between this release and the Add_Ref below.
    Close_Fountain_Dialog();
    if (!fountain) return;
    fountain->Add_Ref();
    // Set before the window is created, because WM_INITDIALOG arrives during creation and fills
    // the controls from it.
    Fountain_Dialog_Fountain = fountain;
    HWND owner = Main_Terrain_View ? Main_Terrain_View->Window : nullptr;
    HWND dialog = Create_Dialog_Param(IDD_FOUNTAIN_OBJECT, owner, Fountain_Object_Dialog, 0);
    if (!dialog) return;
    Update_Window(dialog);
    Show_Window(dialog, SW_SHOW);
}

void Close_Fountain_Dialog() {
    // WM_DESTROY has to be handled before this returns, as it is what clears Fountain_Dialog and
    // releases the fountain.
    if (Fountain_Dialog) Destroy_Window(Fountain_Dialog);
}

INT_PTR Fountain_Object_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        Fountain_Dialog = dialog;
        Tool_Dialog_Opened();
        if (Fountain_Dialog_Fountain) Fill(dialog, *Fountain_Dialog_Fountain);
        return 1;
    case WM_DESTROY:
        if (Fountain_Dialog == dialog) {
            Fountain_Dialog = nullptr;
            Tool_Dialog_Destroyed();
            if (Fountain_Dialog_Fountain) Fountain_Dialog_Fountain->Release();
            Fountain_Dialog_Fountain = nullptr;
        }
        return 0;
    case WM_VSCROLL: Spin_Rotation(Message_Control_Id(lparam), Spin_Step(wparam)); return 1;
    case WM_COMMAND: break;
    default: return 0;
    }
    if (HIWORD(wparam) != BN_CLICKED) return 0;
    switch (LOWORD(wparam)) {
    case IDOK:
        // Storing comes before the destroy, which takes away both the controls and the fountain
        // pointer.
        if (Fountain_Dialog_Fountain) Store(dialog, *Fountain_Dialog_Fountain);
        Destroy_Window(dialog);
        return 1;
    case IDCANCEL: Destroy_Window(dialog); return 1;
    case IDC_FOUNTAIN_RESET_ROTATION:
        if (Fountain_Dialog_Fountain) Fountain_Dialog_Fountain->Set_Rotation(0, 0, 0);
        return 1;
    case IDC_FOUNTAIN_SNAP_TO_GRAPH: Snap_To_Graph(dialog); return 1;
    case IDC_FOUNTAIN_UNITS:
        Dialog_Box_Param(IDD_ADD_UNIT_TO_FOUNTAIN, dialog, Add_Unit_To_Fountain_Dialog, 0);
        return 1;
    default: return 0;
    }
}

INT_PTR Add_Unit_To_Fountain_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: Fill_Lists(dialog); return 1;
    case WM_COMMAND: break;
    default: return 0;
    }
    switch (LOWORD(wparam)) {
    case IDC_FOUNTAIN_ADD_SELECTED:
        Add_Selected(dialog);
        Fill_Lists(dialog);
        return 1;
    // This id, 1008, is also that of the units button in the Fountain Object dialog; they do not
    // clash because each dialog has its own procedure.
    case IDC_FOUNTAIN_DELETE_SELECTED:
        Delete_Selected(dialog);
        Fill_Lists(dialog);
        return 1;
    case IDOK:
    // Both only close the dialog: additions and deletions have already changed the fountain.
    case IDCANCEL: End_Dialog(dialog, LOWORD(wparam)); return 1;
    default: return 0;
    }
}
