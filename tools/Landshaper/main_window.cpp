/*
 * Turns window messages into shared editor state: pointer position, button bits, current view and
 * selected object. TerrainWin_Proc receives each message, zeroes the mouse offset and routes it to
 * the key, mouse or menu handling. Return and the numeric plus and minus keys go through the same
 * Press and Lift as the mouse buttons, so readers of the bits cannot tell a key from a button. The
 * function keys act at once on the terrain view, its brush or the selection, and need no key-up.
 */
#include "Landshaper/main_window.h"

#include "Landshaper/brush.h"
#include "Landshaper/dialog_routines.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/menu_commands.h"
#include "Landshaper/object_view.h"
#include "Landshaper/place_object_dialog.h"
#include "Landshaper/terrain_view.h"
#include "objects/unit.h"
#include "objects/world_lists.h"
#include "platform/keyboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "render/D3DClass.h"
#include "terrain/terrain.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

Scene_Object* Selected_Object = nullptr;
Matrix_4x3 Selected_Object_Matrix;
uint8_t Show_Normals = 0;
Key_Hook Key_Down_Hook = nullptr;

namespace {

// The offsets are measured from the centre of the 640 by 480 client area.
constexpr int32_t CLIENT_CENTRE_X = VIEW_CLIENT_WIDTH / 2;
constexpr int32_t CLIENT_CENTRE_Y = VIEW_CLIENT_HEIGHT / 2;

// Both masks get the bit, but they part later: On_Mouse_Move may take the left and right bits out
// of Mouse_Held and leaves Mouse_Pressed alone.
void Press(uint32_t bit) {
    Mouse_Held |= bit;
    Mouse_Pressed |= bit;
}

void Lift(uint32_t bit) {
    Mouse_Held &= ~bit;
    Mouse_Pressed &= ~bit;
}

void On_Mouse_Move(WPARAM wparam, LPARAM lparam) {
    Previous_Mouse_X = Mouse_X;
    Previous_Mouse_Y = Mouse_Y;
    Mouse_X = static_cast<int32_t>(LOWORD(static_cast<std::uintptr_t>(lparam)));
    Mouse_Y = static_cast<int32_t>(HIWORD(static_cast<std::uintptr_t>(lparam)));
    // The offset is positive left of and above the centre: pointer x 300 gives 320 - 300 = 20.
    // While a modeless dialog is open it stays at the zero set by TerrainWin_Proc.
    if (!Modeless_Dialog_Open) {
        Mouse_Offset_X = CLIENT_CENTRE_X - Mouse_X;
        Mouse_Offset_Y = CLIENT_CENTRE_Y - Mouse_Y;
    }
    // The flag swallows one move. Position and offset are already up to date by then; just the
    // button bits are left untouched.
    if (Ignore_Next_Mouse_Move) {
        Ignore_Next_Mouse_Move = 0;
        return;
    }
    // Only a move with that one button and no modifier keeps its bit.
    Mouse_Held = (Mouse_Held & ~(MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT)) |
                 (wparam == MK_LBUTTON ? MOUSE_LEFT_BIT : 0) |
                 (wparam == MK_RBUTTON ? MOUSE_RIGHT_BIT : 0);
}

// F7: the other view becomes current and shows its menu; the lists follow it.
void Switch_Views() {
    // Any current view other than the terrain view leads back to the terrain view. If the target
    // was never made, the view and the lists stay as they are.
    Editor_View* next = Current_View == Main_Terrain_View
                            ? static_cast<Editor_View*>(Main_Object_View)
                            : static_cast<Editor_View*>(Main_Terrain_View);
    if (!next) return;
    Current_View = next;
    next->Show();
    Current_Draw_List = next->Draw_List;
    Current_Update_List = next->Update_List;
    Current_World_Object_List = next->World_Object_List;
}

// F8: a new unit of the object view's definition stands under the brush and is selected.
void Place_Viewed_Object() {
    if (Modeless_Dialog_Open) return;
    // The old selection goes before the remaining checks, so F8 deselects even when no new object
    // can be placed.
    Release_Selected_Object();
    if (Current_View != Main_Terrain_View || !Main_Object_View || !Main_Object_View->Viewed_Object)
        return;
    Set_Path_Name(Object_Directory ? Object_Directory->Directory() : "");
    auto* unit = new Unit(Main_Object_View->Viewed_Object->Name, 0, nullptr, 0);
    unit->Start_Animation(0, 0);
    unit->Pose_Parts(0, true);
    Main_Terrain_View->Drop_Object(unit);
    Selected_Object = unit;  // the creation reference passes to the selection
    // Copied after Drop_Object, so that it records the matrix the unit has once it stands under
    // the brush.
    Selected_Object_Matrix = unit->Matrix;
    Open_Place_Object_Dialog(Main_Terrain_View->Window);
}

void Apply_Texture_Brush(int mode) {
    if (Current_Brush_Type != BRUSH_TEXTURE || !Main_Terrain_View) return;
    if (Brush* brush = Main_Terrain_View->Current_Brush) brush->Apply(mode);
}

void Change_Level_At_Brush(bool raise) {
    if (!Main_Terrain_View || !Main_Terrain_View->View_Terrain) return;
    if (raise) Main_Terrain_View->Raise_Level_At_Brush();
    else Main_Terrain_View->Lower_Level_At_Brush();
}

}  // namespace

// Entry point: the modeless "Place Object" dialog (131) opens here on the owner and sets
// Modeless_Dialog_Open while it is open. Until it is built the object is placed or picked and
// stays selected without it.
void Open_Place_Object_Dialog(HWND owner) {
    if (Selected_Object) Open_Tool_Dialog(IDD_PLACE_OBJECT, owner, Place_Object_Dialog);
}

// Gives back the selection's one reference and clears the pointer, so a second call does nothing.
void Release_Selected_Object() {
    if (Selected_Object) Selected_Object->Release();
    Selected_Object = nullptr;
}

void On_Key_Down(HWND window, UINT message, WPARAM key, LPARAM flags) {
    switch (key) {
    case VK_RETURN: Press(MOUSE_LEFT_BIT); break;
    case VK_ADD: Press(MOUSE_GROW_BIT); break;
    case VK_SUBTRACT: Press(MOUSE_SHRINK_BIT); break;
    case VK_F1: Choose_Brush(BRUSH_ELEVATOR); break;
    case VK_F2: Choose_Brush(BRUSH_GAUSSIAN); break;
    case VK_F3: Choose_Brush(BRUSH_SMOOTH); break;
    case VK_F4: Choose_Brush(BRUSH_TEXTURE); break;
    case VK_F5: Apply_Texture_Brush(0); break;  // mirror
    case VK_F6: Apply_Texture_Brush(2); break;  // rotate
    case VK_F7: Switch_Views(); break;
    case VK_F8: Place_Viewed_Object(); break;
    case VK_F9:
        if (Main_Terrain_View && Main_Terrain_View->View_Terrain)
            Main_Terrain_View->View_Terrain->Invert_Wireframe();
        break;
    case VK_F11: Change_Level_At_Brush(true); break;
    case VK_F12: Change_Level_At_Brush(false); break;
    default:
        // Just the keys without a case above reach the hook; a tool dialog cannot take over F1 or
        // Return through it.
        if (Key_Down_Hook) Key_Down_Hook(window, message, key, flags);
        break;
    }
}

void On_Key_Up(HWND, UINT, WPARAM key, LPARAM) {
    switch (key) {
    case VK_RETURN: Lift(MOUSE_LEFT_BIT); break;
    case VK_ADD: Lift(MOUSE_GROW_BIT); break;
    case VK_SUBTRACT: Lift(MOUSE_SHRINK_BIT); break;
    default: break;
    }
}

LRESULT TerrainWin_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Cleared for each message, so a non-zero offset lasts from a mouse move until the next
    // message of any kind.
    Mouse_Offset_X = 0;
    Mouse_Offset_Y = 0;
    switch (message) {
    case WM_CLOSE:
    // Closing ends the message loop but does not destroy the window here, since WM_CLOSE is not
    // passed on to the default procedure.
    case WM_DESTROY: Post_Quit_Message(0); return 0;
    case WM_CREATE:
    case WM_SIZE:
    case WM_CHAR: return 0;
    case WM_ACTIVATEAPP:
        // The user data is null until a device has been stored in the window, and activation is
        // skipped until then.
        if (auto* device = reinterpret_cast<Display_Device*>(Get_Window_User_Data(window)))
            device->Activate(static_cast<int>(wparam));
        return 0;
    case WM_KEYDOWN: On_Key_Down(window, message, wparam, lparam); return 0;
    case WM_KEYUP: On_Key_Up(window, message, wparam, lparam); return 0;
    // For a menu choice the high word is zero, so the whole wparam equals the command number.
    case WM_COMMAND: Terrain_Menu_Command(window, static_cast<unsigned>(wparam)); return 0;
    case WM_MOUSEMOVE: On_Mouse_Move(wparam, lparam); return 0;
    case WM_LBUTTONDOWN: Press(MOUSE_LEFT_BIT); return 0;
    case WM_LBUTTONUP: Lift(MOUSE_LEFT_BIT); return 0;
    case WM_RBUTTONDOWN: Press(MOUSE_RIGHT_BIT); return 0;
    case WM_RBUTTONUP: Lift(MOUSE_RIGHT_BIT); return 0;
    default: return Def_Window_Proc(window, message, wparam, lparam);
    }
}
