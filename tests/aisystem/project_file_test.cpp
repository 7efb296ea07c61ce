// The project file reader shared by the script loader and Codewright: what each keeps of a file
// with stray keywords between the blocks, and the test for text that is no project file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aisystem/project_file.h"
#include "util/text_file.h"

namespace {

// The text is opened from memory, so these tests need no file on disk. The rule for stray keywords
// is passed in because the two users of the reader differ in nothing else here.
Project_File Read(const std::string& text, Stray_Keyword stray) {
    Text_File file;
    file.Open_Text(text);
    return Project_File::Read(file, stray);
}

TEST(Project_File, BlocksAndSettingsAreReadInFileOrder) {
    // Blocks of the same kind are repeated on purpose. File lists grow across blocks, while a
    // later Settings block acts on what an earlier one set. Names may stand with or without
    // quotes.
    Project_File project = Read(
        "Source_Files { \"a.c\" b.c }\nDefiness { X }\nSource_Files { \"c.c\" }\n"
        "Include_Files { \"inc\" }\nSettings { Debug Source_Path \"s\" Target_Path \"t1\" }\n"
        "Settings { Target_Path \"t2\" }",
        Stray_Keyword::Is_Passed_Over);
    EXPECT_EQ(project.Source_Files, (std::vector<std::string>{"a.c", "b.c", "c.c"}));
    EXPECT_EQ(project.Include_Files, std::vector<std::string>{"inc"});
    EXPECT_EQ(project.Defines, std::vector<std::string>{"X"});
    EXPECT_TRUE(project.Has_Settings);
    EXPECT_FALSE(project.Debug);  // the last Settings block decides
    // The second Settings block gives no Source_Path, so the value from the first one stays, while
    // Target_Path is replaced by "t2".
    EXPECT_EQ(project.Source_Path, "s");
    EXPECT_EQ(project.Target_Path, "t2");
}

TEST(Project_File, StrayKeywordsOpenASkippedSectionForTheLoaderAndArePassedOverByCodewright) {
    struct Case {
        const char* text;
        Stray_Keyword stray;
        std::vector<std::string> sources;
        bool has_settings;
        const char* target;  // null: none
    };
    // Each text is read under both rules, so a pair of rows shows the difference directly. When a
    // stray word opens a skipped section, the block that follows is lost with it; when it is
    // passed over, that block is read as usual.
    const Case cases[] = {
        {"} Source_Files { a.c }", Stray_Keyword::Opens_A_Skipped_Section, {}, false, nullptr},
        {"} Source_Files { a.c }", Stray_Keyword::Is_Passed_Over, {"a.c"}, false, nullptr},
        {"Debug Settings { Target_Path obj }",
         Stray_Keyword::Opens_A_Skipped_Section,
         {},
         false,
         nullptr},
        {"Debug Settings { Target_Path obj }", Stray_Keyword::Is_Passed_Over, {}, true, "obj"},
        // A quoted brace ends its block; the rest of the block is then stray.
        {"Definess { \"A}B\" \"C\" } Source_Files { d.c }",
         Stray_Keyword::Opens_A_Skipped_Section,
         {},
         false,
         nullptr},
        {"Definess { \"A}B\" \"C\" } Source_Files { d.c }",
         Stray_Keyword::Is_Passed_Over,
         {"d.c"},
         false,
         nullptr},
    };
    for (const Case& c : cases) {
        Project_File project = Read(c.text, c.stray);
        // The texts repeat, so the rule is added to the message to tell the two rows apart.
        const char* rule =
            c.stray == Stray_Keyword::Is_Passed_Over ? " (passed over)" : " (skipped section)";
        EXPECT_EQ(project.Source_Files, c.sources) << c.text << rule;
        EXPECT_EQ(project.Has_Settings, c.has_settings) << c.text << rule;
        EXPECT_EQ(project.Target_Path.value_or("<none>"), c.target ? c.target : "<none>")
            << c.text << rule;
    }
}

TEST(Project_File, TextWithoutABlockKeywordOrWithANulIsNoProject) {
    struct Case {
        std::string text;
        bool no_project;
    };
    // Empty or blank text still counts as a project, and a block keyword is recognised in lower
    // case as well. The last text gives its length of 16 explicitly, because a string built from
    // the bare literal would stop at the NUL and lose the closing brace.
    const Case cases[] = {
        {"", false},
        {" \r\n\t", false},
        {"settings { }", false},
        {"int main() { return 0; }", true},
        {std::string("Source_Files {\0}", 16), true},
    };
    for (const Case& c : cases) {
        Text_File file;
        file.Open_Text(c.text);
        EXPECT_EQ(Project_File::Holds_No_Project(file), c.no_project) << c.text;
        // The check must leave the read position at the start of the text, so that the same
        // Text_File can be read as a project afterwards.
        EXPECT_EQ(file.Read_Position(), file.End_Position() - c.text.size()) << c.text;
    }
}

}  // namespace
