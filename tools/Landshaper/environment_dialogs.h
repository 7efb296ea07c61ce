// The dialogs that set the world's environment, opened by the terrain window's menu: fog, sun
// and clipping, the lights of "Light_Object" units, water and the view's wire frame (modeless
// tool dialogs, one at a time); sky, mission description and the mission script and library
// (modal). Every change reaches the world at once; the world file saves what they set.
#pragma once

#include "platform/ui/ui_types.h"

// The menu's commands: each opens its dialog on the window (a modeless one only while no tool
// dialog is open).
void Open_Light_Parameters(HWND window);
void Open_Lights(HWND window);
void Open_Water_Parameters(HWND window);
void Open_View_Port_Settings(HWND window);
void Run_Sky_Parameters(HWND window);
void Run_Mission_Description(HWND window);
// The script dialog for the mission script, or with `library` for the mission library.
void Run_Mission_Script(HWND window, bool library);
