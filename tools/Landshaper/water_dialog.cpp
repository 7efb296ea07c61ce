// "Water Parameters" (dialog 130): the water's level, alpha, tidal and animation rates by spin,
// and its texture chosen from the texture files.
#include "Landshaper/dialog_routines.h"
#include "Landshaper/environment_dialog_resources.h"
#include "Landshaper/environment_dialogs.h"
#include "Landshaper/file_choosers.h"
#include "Landshaper/terrain_view.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "render/Texture.h"
#include "terrain/water.h"
#include "util/directory_cache.h"

namespace {

constexpr float ANIMATION_STEP = 0.1f;

// Each spin passes the changed value to the water, which keeps it within its limits; the text
// shows the value passed.
void Spin(HWND dialog, int bar, int step) {
    switch (bar) {
    case IDC_WATER_LEVEL_SPIN: {
        float level = Get_Water_Level() + float(step);
        Set_Water_Level(level);
        Set_Real_Text(dialog, IDC_WATER_LEVEL_TEXT, level);
        break;
    }
    case IDC_WATER_ALPHA_SPIN: {
        int alpha = Get_Water_Alpha() + step;
        Set_Water_Alpha(alpha);
        Set_Int_Text(dialog, IDC_WATER_ALPHA_TEXT, alpha);
        break;
    }
    case IDC_WATER_TIDAL_SPIN: {
        float rate = Get_Water_Tidal_Rate() + float(step);
        Set_Water_Tidal_Rate(rate);
        Set_Real_Text(dialog, IDC_WATER_TIDAL_TEXT, rate);
        break;
    }
    case IDC_WATER_ANIMATION_SPIN: {
        float rate = Get_Water_Anim_Rate() + ANIMATION_STEP * float(step);
        Set_Water_Anim_Rate(rate);
        Set_Real_Text(dialog, IDC_WATER_ANIMATION_TEXT, rate);
        break;
    }
    default: break;
    }
}

// The chosen texture file becomes the water's (the one it had is taken again from the texture
// cache when nothing was chosen).
void Browse(HWND dialog) {
    if (!Water_Material) return;
    if (const char* name = Choose_Texture_File(dialog)) Water_Material->Set_Texture_File_Name(name);
    Set_Dlg_Item_Text(dialog, IDC_WATER_TEXTURE, Water_Material->Texture_File_Name);
    Texture* texture = Get_Texture(Texture_Directory, Water_Material->Texture_File_Name);
    Release_Reference(Water_Material->Loaded_Texture);
    Water_Material->Loaded_Texture = texture;
}

INT_PTR Water_Parameters_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        Tool_Dialog_Opened();
        Set_Real_Text(dialog, IDC_WATER_LEVEL_TEXT, Get_Water_Level());
        Set_Int_Text(dialog, IDC_WATER_ALPHA_TEXT, Get_Water_Alpha());
        Set_Real_Text(dialog, IDC_WATER_TIDAL_TEXT, Get_Water_Tidal_Rate());
        Set_Real_Text(dialog, IDC_WATER_ANIMATION_TEXT, Get_Water_Anim_Rate());
        Set_Dlg_Item_Text(dialog, IDC_WATER_TEXTURE,
                          Water_Material ? Water_Material->Texture_File_Name : "");
        return 1;
    case WM_DESTROY: Tool_Dialog_Destroyed(); return 1;
    case WM_VSCROLL: Spin(dialog, Message_Control_Id(lparam), Spin_Step(wparam)); return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_WATER_BROWSE: Browse(dialog); return 1;
        case IDOK: Close_Tool_Dialog(dialog); return 1;
        default: return 0;
        }
    default: return 0;
    }
}

}  // namespace

void Open_Water_Parameters(HWND window) {
    if (Main_Terrain_View) Open_Tool_Dialog(IDD_WATER, window, Water_Parameters_Proc);
}
