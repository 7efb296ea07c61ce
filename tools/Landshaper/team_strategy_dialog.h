// The Team Strategies dialog (154, modal): each team's strategy (offensive, defensive or
// reactive) and auto-squading, kept in the terrain view's team slots. Showing a team marks its
// slot as set, so that the world file writes it.
#pragma once

#include "platform/ui/ui_types.h"
#include "util/keyword_table.h"

struct Team_Slot;

constexpr int IDD_TEAM_STRATEGIES = 154;
constexpr int IDC_STRATEGY_TEAM = 1273;
constexpr int IDC_STRATEGY_OFFENSIVE = 1006;
constexpr int IDC_STRATEGY_DEFENSIVE = 1220;
constexpr int IDC_STRATEGY_REACTIVE = 1221;
constexpr int IDC_STRATEGY_AUTO_SQUADING = 1222;

INT_PTR Team_Strategy_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The team's slot (token - 99, "No_Team" to "Team_8") marked as set and shown; other tokens do
// nothing.
void Show_Team_Strategy(HWND dialog, Keyword_Token team);
// The controls read into a record for the team.
void Read_Team_Strategy(HWND dialog, Team_Slot& record, Keyword_Token team);
