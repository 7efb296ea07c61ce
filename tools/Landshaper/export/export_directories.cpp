/*
 * Stores the two directory prefixes as global strings; each call replaces both, so a null clears
 * the earlier value.
 */
#include "Landshaper/export/export_directories.h"

std::string Export_Missions_Dir;
std::string Export_Objects_Dir;

int Set_Export_Directories(const char* missions_directory, const char* objects_directory) {
    Export_Missions_Dir = missions_directory ? missions_directory : "";
    Export_Objects_Dir = objects_directory ? objects_directory : "";
    return 0;
}
