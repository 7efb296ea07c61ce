// The reader of the script project file (.prj): four blocks (Source_Files, Include_Files,
// Definess, Settings) in the keywords of the project keyword table, read into one plain record.
// The script loader (Script_Manager::Load) and Codewright's project both read through it; each
// keeps what it needs of the record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "util/keyword_table.h"

class Text_File;

// A value of the project file holds at most PROJECT_VALUE_CAPACITY - 1 characters; a longer
// one is cut there.
constexpr size_t PROJECT_VALUE_CAPACITY = 512;

// What a keyword found between the blocks (a stray "{" or "}", or a setting outside Settings)
// does. The script loader takes it as the start of a section to skip: its opening keyword,
// values up to an empty one, its closing keyword. Codewright passes it over, so what follows
// it is read as written.
enum class Stray_Keyword { Opens_A_Skipped_Section, Is_Passed_Over };

struct Project_File {
    std::vector<std::string> Source_Files;  // values as written, in file order, every block
    std::vector<std::string> Include_Files;
    std::vector<std::string> Defines;
    bool Has_Settings = false;               // a Settings block was read
    bool Debug = false;                      // the last Settings block says Debug
    std::optional<std::string> Source_Path;  // the last one given
    std::optional<std::string> Target_Path;

    // Reads the file from its read position to its end. A file that ends inside a block ends
    // the reading there, keeping what was read.
    static Project_File Read(Text_File& file, Stray_Keyword stray);

    // Whether the text is no project file at all (a source, an image, a program): it holds a
    // NUL byte, or text without any block keyword. Blank text is an empty project. The read
    // position is left where it was.
    static bool Holds_No_Project(Text_File& file);
};

// The project keyword table ("}", "{", the four block keywords and the three settings).
const Keyword_Table& Project_Keyword_Table();
