// The weapon master list ("Allwpns.lst"): the weapon definition names in the order the game
// numbers them. Player objects refer to their weapons by a name's place in this list. The list
// read by the last export that named one stays in force for later exports that name none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Text_File;

// The most names the list holds; later ones are reported and ignored.
constexpr uint32_t WEAPON_LIST_CAPACITY = 2048;

// The stored names, slot 0 first, and the file they came from.
extern std::vector<std::string> Weapon_List_Names;
extern std::string Weapon_List_File;

// Reads the list: the word after every "Geometry_File" keyword is the next name. The file is
// opened as named (relative names against the working directory). Answers the number of names
// stored, 0 when the file cannot be opened.
uint32_t Read_Weapon_List(const char* file_name);
// The reading step of Read_Weapon_List over an open file.
uint32_t Read_Weapon_List(Text_File& file, const char* file_name);
// The place of the first stored name equal to name ignoring case, or none.
std::optional<int32_t> Find_In_Weapon_List(const char* name);
// Find_In_Weapon_List, with 0 for a name the list does not hold.
int32_t Weapon_List_Index(const char* name);
