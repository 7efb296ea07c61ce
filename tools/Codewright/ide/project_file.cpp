// The project file as Codewright keeps it: read through the project reader of the script
// runtime, which takes keywords in any case and LF or CR LF lines; written with every value
// quoted and each keyword spelled as the table does, through a temporary file.
#include "Codewright/ide/script_project.h"
#include "aisystem/project_file.h"
#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "util/keyword_tables.h"
#include "util/text_file.h"

namespace {

const char* Text_Of(Keyword_Token token) { return Project_Keyword_Table().Keyword_Text(token); }

// The open format must take two strings, the keyword and the opening brace; it is a parameter
// because the source block puts blanks after its brace. An empty list still yields a block with
// both braces.
void Write_Block(std::string& out, Keyword_Token keyword, const char* open_format,
                 const std::vector<std::string>& values) {
    Format_Append(out, open_format, Text_Of(keyword), Text_Of(PROJECT_TOKEN_OPEN_BRACE));
    for (const std::string& value : values) Format_Append(out, "\t\"%s\"\n", value.c_str());
    Format_Append(out, "%s        \n\n", Text_Of(PROJECT_TOKEN_CLOSE_BRACE));
}

// What the reader would not give back as written: a quote or brace ends a value early,
// control characters are dropped and a value is cut short of PROJECT_VALUE_CAPACITY.
bool Value_Survives(const std::string& value) {
    // A value of exactly PROJECT_VALUE_CAPACITY characters is already refused.
    if (value.size() >= PROJECT_VALUE_CAPACITY) return false;
    // Read as unsigned so that bytes from 0x80 up pass: 0xE9 in a signed char would be -23 and
    // fail the test for control characters.
    for (unsigned char c : value)
        if (c == '"' || c == '}' || c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

// Does not check the values it quotes; Save calls Unwritable_Value first for that reason.
std::string Script_Project::Project_File_Text() const {
    std::string out;
    Write_Block(out, PROJECT_TOKEN_SOURCE_FILES, "%s\n%s     \n", Module_Names());
    Write_Block(out, PROJECT_TOKEN_INCLUDE_FILES, "%s\n%s\n", Include_Dirs);
    Write_Block(out, PROJECT_TOKEN_DEFINESS, "%s\n%s\n", Defines);
    Format_Append(out, "%s\n%s\n", Text_Of(PROJECT_TOKEN_SETTINGS),
                  Text_Of(PROJECT_TOKEN_OPEN_BRACE));
    // Debug off is written as the absence of the keyword, which Read_Project_File turns back into
    // 0 because the settings block is there.
    if (Debug) Format_Append(out, "\t%s\n", Text_Of(PROJECT_TOKEN_DEBUG));
    if (const char* source = Get_Source_Path())
        Format_Append(out, "\t%s\t\"%s\"\n", Text_Of(PROJECT_TOKEN_SOURCE_PATH), source);
    if (const char* target = Get_Target_Path())
        Format_Append(out, "\t%s\t\"%s\"\n", Text_Of(PROJECT_TOKEN_TARGET_PATH), target);
    Format_Append(out, "%s        \n\n", Text_Of(PROJECT_TOKEN_CLOSE_BRACE));
    return out;
}

// The empty result can stand for "all fine" because an empty value itself passes Value_Survives
// and is never returned as refused.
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

// Values are checked before the file is touched, and Modified is cleared only after a successful
// write, so after a failure the project still counts as changed and closing it asks again.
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

// Missing and Not_A_Project both become 0; callers that must tell them apart use Load_Project.
int Script_Project::Load() { return Load_Project() == Project_Load::Loaded ? 1 : 0; }

Project_Load Script_Project::Load_Project() {
    Text_File file;
    if (!Name || !file.Open_User_File(Name)) return Project_Load::Missing;
    return Read_Project_File(file);
}

// Values are added to what the project already holds, as nothing is cleared first. Directories and
// symbols already listed are skipped, while a module already listed brings up the box of
// Add_Source.
Project_Load Script_Project::Read_Project_File(Text_File& file) {
    // Tested before the first change, so a refused file leaves the project untouched.
    if (Project_File::Holds_No_Project(file)) return Project_Load::Not_A_Project;
    Project_File project = Project_File::Read(file, Stray_Keyword::Is_Passed_Over);
    for (const std::string& value : project.Source_Files) Add_Source(value.c_str());
    for (const std::string& value : project.Include_Files) Add_Include_Dir(value.c_str());
    for (const std::string& value : project.Defines) Add_Define(value.c_str());
    // Without a settings block the flag keeps its earlier value, which is 1 in a new project.
    if (project.Has_Settings) Debug = project.Debug ? 1 : 0;
    if (project.Source_Path) Set_Source_Path(project.Source_Path->c_str());
    if (project.Target_Path) Set_Target_Path(project.Target_Path->c_str());
    // Must come last: the Add calls above set the flag, and a project merely opened would
    // otherwise ask to be saved on closing.
    Modified = 0;
    return Project_Load::Loaded;
}
