// The user-interface resources of Landshaper that both backends build from: the dialog
// templates and the ids of their controls, registered with the platform layer.
#pragma once

// The status popup: dialog 139 with the one static text 1223.
constexpr int IDD_STATUS_POPUP = 139;
constexpr int IDC_STATUS_TEXT = 1223;

// Registers every template (again harmlessly).
void Register_Landshaper_Resources();
// Registers the status popup's template unless it is registered already; the popup can be
// shown before anything else of the program is set up.
void Register_Status_Popup_Template();
