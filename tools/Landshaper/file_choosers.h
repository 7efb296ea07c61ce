// The editor's eleven file choosers. Each runs the platform's open or save dialog with its own
// title, filter, default name and default extension, keeps the working directory as it was,
// and answers the chosen file's bare name and extension (the project chooser: the whole path),
// or null when the user cancelled. The loaders then look the name up in the configured data
// directory of its kind, so the files of a world lie in those directories.
//
// The answer lives in the chooser's own buffer and stays valid until the same chooser runs
// again. Default names are written as the game's tools wrote them ("MISSION\TEST.WLD"); the
// dialog shows them with this system's separator, their folder matched without regard to case
// as every data file is.
#pragma once

#include <string>

#include "platform/ui/ui_types.h"

// The last name a world chooser (load, save or export) answered; the save and export choosers
// offer it again. Empty at start.
extern std::string Last_World_Name;
// The last name a terrain chooser answered; the save chooser offers it again.
extern std::string Last_Terrain_Name;

// "Choose X files to load": a .x model (objects).
const char* Choose_X_File(HWND owner);
// "Choose GRX file": a walkable graph, to load or to save (a new name is accepted).
const char* Choose_Grx_File(HWND owner);
// "Choose textures to load": a Targa or bitmap image.
const char* Choose_Texture_File(HWND owner);
// "Choose Object to load": an object definition (.stf).
const char* Choose_Object_File(HWND owner);
// "Choose World", open: the world file to load.
const char* Choose_Load_World(HWND owner);
// "Choose World", save: the world file to write.
const char* Choose_Save_World(HWND owner);
// "Choose World" for "Export Binary": the binary world file (.ann) to write.
const char* Choose_Export_World(HWND owner);
// "Choose terrain": the terrain file to load or import.
const char* Choose_Load_Terrain(HWND owner);
// "Choose Terrain": the terrain file to save (a new name is accepted).
const char* Choose_Save_Terrain(HWND owner);
// "Load Project": a script project, starting in start_directory; the whole path is answered.
const char* Choose_Project_File(HWND owner, const char* start_directory);
// "Choose ADT files to load": a path animation (a new name is accepted).
const char* Choose_Adt_File(HWND owner);

// The default name with its extension replaced by (or, without one, given) extension; the
// folder and the base name stay: ("OBJECTS\TEST.MSN", "x") gives "OBJECTS\TEST.x".
std::string Chooser_Default_Name(const std::string& name, const std::string& extension);
