// The two directories of the binary world exporter, set once at start-up from the configured
// Missions and Objects directories. Each is a plain prefix: a file name is appended to it without
// a separator, so a directory text carries its own trailing separator ("" is the working
// directory).
#pragma once

#include <string>

// Where the text world file is read and the binary world file (.ann) is written.
extern std::string Export_Missions_Dir;
// Where object, weapon and animation definitions are read and the side files are written.
extern std::string Export_Objects_Dir;

// Copies both texts (null counts as ""); answers 0.
int Set_Export_Directories(const char* missions_directory, const char* objects_directory);
