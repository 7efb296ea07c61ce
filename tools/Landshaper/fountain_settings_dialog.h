// The Fountain Settings dialog (156, modal): whether the world's fountains spawn, how many units
// live at once and the population limit; and Define Fountain Unit (158, modal), which adds the
// loadable unit types that fountains choose from.
#pragma once

#include <string>

#include "platform/ui/ui_types.h"

struct Loadable_Type;

constexpr int IDD_FOUNTAIN_SETTINGS = 156;
constexpr int IDC_FOUNTAINS_ENABLED = 1222;
constexpr int IDC_FOUNTAIN_MAX_ALIVE = 1007;
constexpr int IDC_FOUNTAIN_POPULATION_LIMIT = 1324;
constexpr int IDC_FOUNTAIN_DEFINE_UNITS = 1008;

constexpr int IDD_DEFINE_FOUNTAIN_UNIT = 158;
constexpr int IDC_FOUNTAIN_UNIT_FILE = 1007;
constexpr int IDC_FOUNTAIN_UNIT_BROWSE = 1008;
constexpr int IDC_FOUNTAIN_UNIT_SCRIPTED = 1262;
constexpr int IDC_FOUNTAIN_UNIT_TYPE = 1226;
constexpr int IDC_FOUNTAIN_UNIT_ADD = 1278;

// The caption of the fountain dialogs' refusals.
constexpr const char* FOUNTAIN_ERROR_CAPTION = "Fountain System Error";
// The fountain dialogs read at most 126 characters of an edit field.
constexpr int FOUNTAIN_TEXT_SIZE = 127;

INT_PTR Fountain_Settings_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR Define_Fountain_Unit_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// A loadable's line in the fountain lists: "definition<TAB>type<TAB>" and its script name when
// it has one; empty when its type has no keyword.
std::string Format_Loadable(const Loadable_Type& loadable);
