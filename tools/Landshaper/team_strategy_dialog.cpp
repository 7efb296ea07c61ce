/*
 * Moves team settings between the dialog's controls and the terrain view's team slots, one team at
 * a time. Shown_Team remembers whose settings the controls hold, so picking another list line
 * stores the former team before the new one is shown, and OK stores the last one. Cancel drops
 * only the edits of the team still shown; teams already left through the list keep theirs.
 */
#include "Landshaper/team_strategy_dialog.h"

#include "Landshaper/dialog_routines.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/world_keywords.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// The position in this array is the stored strategy number: 0, 1 or 2.
constexpr int STRATEGY_BUTTONS[] = {IDC_STRATEGY_OFFENSIVE, IDC_STRATEGY_DEFENSIVE,
                                    IDC_STRATEGY_REACTIVE};

Keyword_Token Shown_Team = WORLD_TOKEN_NO_TEAM;

void Store_Shown(HWND dialog) {
    if (!Main_Terrain_View) return;
    Team_Slot record;
    Read_Team_Strategy(dialog, record, Shown_Team);
    Main_Terrain_View->Set_Team_Config(&record);
}

}  // namespace

void Show_Team_Strategy(HWND dialog, Keyword_Token team) {
    // Token 99 gives slot 0 and token 107 slot 8; token 108 would give 9, for which Team_Config
    // returns null.
    Team_Slot* slot = Main_Terrain_View
                          ? Main_Terrain_View->Team_Config(int(team) - WORLD_TOKEN_NO_TEAM)
                          : nullptr;
    if (!slot) return;
    slot->Team_Number = int32_t(team) - WORLD_TOKEN_NO_TEAM;
    for (int strategy = 0; strategy < 3; ++strategy)
        Set_Checked(dialog, STRATEGY_BUTTONS[strategy], slot->Strategy == strategy);
    Set_Checked(dialog, IDC_STRATEGY_AUTO_SQUADING, slot->Auto_Squad);
}

void Read_Team_Strategy(HWND dialog, Team_Slot& record, Keyword_Token team) {
    record.Team_Number = int32_t(team) - WORLD_TOKEN_NO_TEAM;
    // Stands when no button is checked; if several were, the highest number would win.
    record.Strategy = 0;
    for (int strategy = 0; strategy < 3; ++strategy)
        if (Is_Checked(dialog, STRATEGY_BUTTONS[strategy])) record.Strategy = strategy;
    record.Auto_Squad = Is_Checked(dialog, IDC_STRATEGY_AUTO_SQUADING);
}

INT_PTR Team_Strategy_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Shown_Team = WORLD_TOKEN_NO_TEAM;
        Fill_Team_List_With(dialog, IDC_STRATEGY_TEAM, Shown_Team);
        Show_Team_Strategy(dialog, Shown_Team);
        return 1;
    case WM_COMMAND: break;
    default: return 0;
    }
    switch (LOWORD(wparam)) {
    case IDC_STRATEGY_TEAM:
        if (HIWORD(wparam) == CBN_SELCHANGE) {
            const int line = List_Get_Cur_Sel(dialog, IDC_STRATEGY_TEAM);
            if (line < 0) return 1;
            // Has to come before Shown_Team changes, because the controls still hold the former
            // team's settings.
            Store_Shown(dialog);
            Shown_Team = Keyword_Token(List_Get_Item_Data(dialog, IDC_STRATEGY_TEAM, line));
            Show_Team_Strategy(dialog, Shown_Team);
        }
        return 1;
    case IDOK:
        Store_Shown(dialog);
        End_Dialog(dialog, IDOK);
        return 1;
    case IDCANCEL: End_Dialog(dialog, IDCANCEL); return 1;
    default: return 0;
    }
}
