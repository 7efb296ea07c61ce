// Reading the project file: tokens of the project keyword table, each block's values up to the
// first empty one.
#include "aisystem/project_file.h"

#include <algorithm>
#include <cstring>

#include "util/keyword_tables.h"
#include "util/text_file.h"

namespace {

// Turns the text of a project file into one record by switching between two ways of reading from
// the same position: keywords through Next_Token, where 0 ends the reading, and free text through
// Read_Value. Read picks the block by its keyword and leaves the lists to Read_Block, while
// Settings is read in place. Holds_No_Project can run before Read, as it puts the position back.
std::string Read_Value(Text_File& file) {
    char value[PROJECT_VALUE_CAPACITY];
    Keyword_Table::Read_Value(file, value, sizeof value);
    return value;
}

// A block: its opening keyword, values up to the first empty one (each kept when there is a
// list for them), its closing keyword.
void Read_Block(Text_File& file, std::vector<std::string>* values) {
    const Keyword_Table& keywords = Project_Keyword_Table();
    keywords.Next_Token(file);
    // The empty value ends the loop and is not stored. Without a list the values are still
    // consumed, so they are not left for the keyword reading that follows.
    for (std::string value; !(value = Read_Value(file)).empty();)
        if (values) values->push_back(value);
    keywords.Next_Token(file);
}

}  // namespace

const Keyword_Table& Project_Keyword_Table() {
    static const Keyword_Table table(Project_Keywords);
    return table;
}

Project_File Project_File::Read(Text_File& file, Stray_Keyword stray) {
    const Keyword_Table& keywords = Project_Keyword_Table();
    Project_File project;
    for (Keyword_Token token; (token = keywords.Next_Token(file)) != 0;) {
        if (token == PROJECT_TOKEN_SOURCE_FILES) {
            Read_Block(file, &project.Source_Files);
        } else if (token == PROJECT_TOKEN_INCLUDE_FILES) {
            Read_Block(file, &project.Include_Files);
        } else if (token == PROJECT_TOKEN_DEFINESS) {
            Read_Block(file, &project.Defines);
        } else if (token == PROJECT_TOKEN_SETTINGS) {
            project.Has_Settings = true;
            // A later Settings block without Debug turns it off again, while the paths keep their
            // earlier values unless given anew.
            project.Debug = false;
            Keyword_Token setting;
            while ((setting = keywords.Next_Token(file)) != 0 &&
                   setting != PROJECT_TOKEN_CLOSE_BRACE) {
                if (setting == PROJECT_TOKEN_SOURCE_PATH) project.Source_Path = Read_Value(file);
                else if (setting == PROJECT_TOKEN_TARGET_PATH)
                    project.Target_Path = Read_Value(file);
                else if (setting == PROJECT_TOKEN_DEBUG) project.Debug = true;
            }
            // The text ended before the closing brace; the settings read so far are still
            // returned.
            if (setting == 0) break;
        } else if (stray == Stray_Keyword::Opens_A_Skipped_Section) {
            Read_Block(file, nullptr);
        }
    }
    return project;
}

bool Project_File::Holds_No_Project(Text_File& file) {
    const char* start = file.Read_Position();
    const char* end = file.End_Position();
    if (start == end) return false;
    if (std::memchr(start, '\0', size_t(end - start))) return true;
    bool blank = std::all_of(start, end, [](char c) { return Is_Text_Space((unsigned char)c); });
    if (blank) return false;
    const Keyword_Table& keywords = Project_Keyword_Table();
    bool block = false;
    for (Keyword_Token token; !block && (token = keywords.Next_Token(file)) != 0;)
        block = token == PROJECT_TOKEN_SOURCE_FILES || token == PROJECT_TOKEN_INCLUDE_FILES ||
                token == PROJECT_TOKEN_DEFINESS || token == PROJECT_TOKEN_SETTINGS;
    // The keyword search moved the position. The earlier returns need no reset because they only
    // looked at the text through pointers.
    file.Set_Read_Position(start);
    return !block;
}
