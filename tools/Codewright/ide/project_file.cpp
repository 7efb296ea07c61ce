// The project file: four blocks (modules, include directories, defined symbols, settings) in
// the keywords of the project keyword table. The writer always quotes values and spells each
// keyword as the table does; the reader takes keywords in any case and LF or CR LF lines.
#include <algorithm>
#include <cstring>

#include "Codewright/ide/script_project.h"
#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "util/keyword_table.h"
#include "util/keyword_tables.h"
#include "util/text_file.h"

namespace {

enum Project_Token : Keyword_Token {
    CLOSE_BRACE = 1,
    OPEN_BRACE = 2,
    SOURCE_FILES = 196,
    INCLUDE_FILES = 197,
    DEFINESS = 198,
    SETTINGS = 199,
    SOURCE_PATH = 200,
    TARGET_PATH = 201,
    DEBUG = 202,
};

constexpr size_t VALUE_BUFFER = 512;  // a value holds at most 511 characters

const Keyword_Table& Project_Table() {
    static const Keyword_Table table(Project_Keywords);
    return table;
}

const char* Text_Of(Keyword_Token token) { return Project_Table().Keyword_Text(token); }

void Write_Block(std::string& out, Keyword_Token keyword, const char* open_format,
                 const std::vector<std::string>& values) {
    Format_Append(out, open_format, Text_Of(keyword), Text_Of(OPEN_BRACE));
    for (const std::string& value : values) Format_Append(out, "\t\"%s\"\n", value.c_str());
    Format_Append(out, "%s        \n\n", Text_Of(CLOSE_BRACE));
}

// What the reader would not give back as written: a quote or brace ends a value early,
// control characters are dropped and the value buffer holds 511 characters.
bool Value_Survives(const std::string& value) {
    if (value.size() >= VALUE_BUFFER) return false;
    for (unsigned char c : value)
        if (c == '"' || c == '}' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string Read_Setting(Text_File& file) {
    char value[VALUE_BUFFER];
    Keyword_Table::Read_Value(file, value, sizeof value);
    return value;
}

// Reads values up to the first empty one, each handed to add; then the closing token.
template <class Add>
void Read_Values(Text_File& file, Add add) {
    const Keyword_Table& keywords = Project_Table();
    keywords.Next_Token(file);  // the "{"
    for (std::string value; !(value = Read_Setting(file)).empty();) add(value.c_str());
    keywords.Next_Token(file);  // the "}"
}

// A file the user named that is no project file (a source, an image, a program): it holds a
// NUL byte, or text without any block keyword. Reading one would give an empty project that a
// save would write over the file. Blank files are empty projects. The file is left unread.
bool Holds_No_Project(Text_File& file) {
    const char* start = file.Read_Position();
    const char* end = file.End_Position();
    if (start == end) return false;
    if (std::memchr(start, '\0', size_t(end - start))) return true;
    bool blank = std::all_of(start, end, [](char c) { return Is_Text_Space((unsigned char)c); });
    if (blank) return false;
    const Keyword_Table& keywords = Project_Table();
    bool block = false;
    for (Keyword_Token token; !block && (token = keywords.Next_Token(file)) != 0;)
        block = token == SOURCE_FILES || token == INCLUDE_FILES || token == DEFINESS ||
                token == SETTINGS;
    file.Set_Read_Position(start);
    return !block;
}

}  // namespace

std::string Script_Project::Project_File_Text() const {
    std::string out;
    Write_Block(out, SOURCE_FILES, "%s\n%s     \n", Module_Names());
    Write_Block(out, INCLUDE_FILES, "%s\n%s\n", Include_Dirs);
    Write_Block(out, DEFINESS, "%s\n%s\n", Defines);
    Format_Append(out, "%s\n%s\n", Text_Of(SETTINGS), Text_Of(OPEN_BRACE));
    if (Debug) Format_Append(out, "\t%s\n", Text_Of(DEBUG));
    if (const char* source = Get_Source_Path())
        Format_Append(out, "\t%s\t\"%s\"\n", Text_Of(SOURCE_PATH), source);
    if (const char* target = Get_Target_Path())
        Format_Append(out, "\t%s\t\"%s\"\n", Text_Of(TARGET_PATH), target);
    Format_Append(out, "%s        \n\n", Text_Of(CLOSE_BRACE));
    return out;
}

std::string Script_Project::Unwritable_Value() const {
    for (const Module_Record& module : Modules)
        if (!Value_Survives(module.Source_Name)) return module.Source_Name;
    for (const auto* list : {&Include_Dirs, &Defines})
        for (const std::string& value : *list)
            if (!Value_Survives(value)) return value;
    for (const char* path : {Get_Source_Path(), Get_Target_Path()})
        if (path && !Value_Survives(path)) return path;
    return {};
}

int Script_Project::Save() {
    const char* name = Name ? Name : "";
    std::string refused = Unwritable_Value();
    if (!refused.empty()) {
        std::string text = Format_String(
            "Project \"%s\" not saved: the value \"%s\" cannot be stored in a project file "
            "(no quotes, braces or control characters, at most 511 characters).",
            name, refused.c_str());
        Message_Box(nullptr, text.c_str(), "Codewright Error", MB_OK);
        return 0;
    }
    std::string text = Project_File_Text();
    if (!Write_File_Safely(name, text.data(), text.size())) {
        std::string message = Format_String(
            "Project \"%s\" could not be saved; the file on disk is unchanged.", name);
        Message_Box(nullptr, message.c_str(), "Codewright Error", MB_OK);
        return 0;
    }
    Modified = 0;
    return 1;
}

int Script_Project::Load() { return Load_Project() == Project_Load::Loaded ? 1 : 0; }

Project_Load Script_Project::Load_Project() {
    Text_File file;
    if (!Name || !file.Open_User_File(Name)) return Project_Load::Missing;
    return Read_Project_File(file);
}

Project_Load Script_Project::Read_Project_File(Text_File& file) {
    if (Holds_No_Project(file)) return Project_Load::Not_A_Project;
    const Keyword_Table& keywords = Project_Table();
    for (Keyword_Token token; (token = keywords.Next_Token(file)) != 0;) {
        if (token == SOURCE_FILES) {
            Read_Values(file, [this](const char* value) { Add_Source(value); });
        } else if (token == INCLUDE_FILES) {
            Read_Values(file, [this](const char* value) { Add_Include_Dir(value); });
        } else if (token == DEFINESS) {
            Read_Values(file, [this](const char* value) { Add_Define(value); });
        } else if (token == SETTINGS) {
            Debug = 0;
            for (Keyword_Token setting;
                 (setting = keywords.Next_Token(file)) != 0 && setting != CLOSE_BRACE;) {
                if (setting == SOURCE_PATH) Set_Source_Path(Read_Setting(file).c_str());
                else if (setting == TARGET_PATH) Set_Target_Path(Read_Setting(file).c_str());
                else if (setting == DEBUG) Debug = 1;
            }
        }
    }
    Modified = 0;
    return Project_Load::Loaded;
}
