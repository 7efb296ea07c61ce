/*
 * Keeps the weapon list as a global vector of names in the order of the text, where a name's
 * position is the number that lookups answer. Loading replaces the previous list, and lookups run
 * through it from the front, ignoring case.
 */
#include "Landshaper/export/weapon_list.h"

#include <strings.h>

#include "Landshaper/export/export_keywords.h"
#include "Landshaper/export/value_readers.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "util/text_file.h"

std::vector<std::string> Weapon_List_Names;
std::string Weapon_List_File;

uint32_t Read_Weapon_List(const char* file_name) {
    Text_File file;
    if (!file_name || !file.Open_User_File(file_name)) {
        // The old list goes even on failure, but the file name is kept for later messages.
        Weapon_List_Names.clear();
        Weapon_List_File = file_name ? file_name : "";
        return 0;
    }
    return Read_Weapon_List(file, file_name);
}

uint32_t Read_Weapon_List(Text_File& file, const char* file_name) {
    Weapon_List_Names.clear();
    Weapon_List_File = file_name;
    const Keyword_Table& keywords = Export_Weapon_Keywords();
    bool reported = false;
    while (Keyword_Token token = keywords.Next_Token(file)) {
        if (token != WEAPON_TOKEN_GEOMETRY_FILE) continue;
        // Read even when the list is full, so the name is not taken for a keyword.
        std::string name = Read_Word(file);
        if (Weapon_List_Names.size() < WEAPON_LIST_CAPACITY) {
            Weapon_List_Names.push_back(std::move(name));
        } else if (!reported) {
            reported = true;
            std::string text = Format_String("%s lists more than %u weapons; the rest are ignored.",
                                             file_name, WEAPON_LIST_CAPACITY);
            Message_Box(nullptr, text.c_str(), nullptr, MB_OK);
        }
    }
    return static_cast<uint32_t>(Weapon_List_Names.size());
}

std::optional<int32_t> Find_In_Weapon_List(const char* name) {
    // A name listed twice answers its first position.
    for (size_t i = 0; i < Weapon_List_Names.size(); ++i)
        if (strcasecmp(Weapon_List_Names[i].c_str(), name ? name : "") == 0)
            return static_cast<int32_t>(i);
    return std::nullopt;
}

// A missing name and the first weapon both answer 0; Find_In_Weapon_List tells them apart.
int32_t Weapon_List_Index(const char* name) { return Find_In_Weapon_List(name).value_or(0); }
