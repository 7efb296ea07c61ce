/*
 * Checks the path from environment variables to a started editor: a command is chosen, split into
 * an argument vector with file and line put in, and passed to a launcher. Choosing and splitting
 * are tested with tables of cases. Opening is tested with a recording launcher in place, whose
 * stored vector is then compared, while the last test starts real processes. Tests that depend on
 * the variables hold a guard that puts the old values back when its scope ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/editor_launcher.h"
#include "support/recording_editor.h"

namespace {

using Args = std::vector<std::string>;

// Sets or clears the environment variables of the editor choice for one test.
class Editor_Environment {
public:
    Editor_Environment(std::optional<std::string> own, std::optional<std::string> visual,
                       std::optional<std::string> editor) {
        Set("TEST_EDITOR", own);
        Set("VISUAL", visual);
        Set("EDITOR", editor);
    }
    ~Editor_Environment() {
        for (auto& [name, value] : saved) Set(name.c_str(), value);
    }

private:
    void Set(const char* name, const std::optional<std::string>& value) {
        // The old value is copied before setenv or unsetenv runs, as either may invalidate the
        // pointer from getenv.
        const char* old = std::getenv(name);
        // Only the constructor's three calls record an old value. When the destructor calls Set
        // the vector is full, so it does not grow while the loop there holds references into it.
        if (saved.size() < 3)
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST(Editor_Launcher, SettingFallsBackFromOwnVariableToVisualToEditorToXdgOpen) {
    struct Case {
        std::optional<std::string> own, visual, editor;
        const char* expected;
    };
    const Case cases[] = {
        {"kate", "vim", "nano", "kate"},
        {std::nullopt, "vim", "nano", "vim"},
        {"  ", "vim", "nano", "vim"},
        {std::nullopt, std::nullopt, "nano", "nano"},
        {std::nullopt, std::nullopt, std::nullopt, "xdg-open"},
    };
    for (const Case& c : cases) {
        Editor_Environment env(c.own, c.visual, c.editor);
        EXPECT_EQ(Editor_Setting("TEST_EDITOR"), c.expected);
    }
}

// An editor command, the line and whether to go to it, and the argument vector for "a b.c".
struct Argument_Case {
    const char* command;
    int line;
    // False drops the added "+7" for vi, but a {line} placeholder is still filled in.
    bool go;
    Args expected;
};

void Expect_Arguments(const std::vector<Argument_Case>& cases) {
    for (const Argument_Case& c : cases)
        EXPECT_EQ(Editor_Arguments(c.command, "a b.c", c.line, c.go), c.expected) << c.command;
}

TEST(Editor_Launcher, ArgumentsPutTheLineBeforeTheFileOnlyForViAndEmacsLikeEditors) {
    Expect_Arguments({
        {"vim", 12, true, {"vim", "+12", "a b.c"}},
        {"/usr/bin/nvim", 3, true, {"/usr/bin/nvim", "+3", "a b.c"}},
        {"emacsclient -n", 0, true, {"emacsclient", "-n", "+1", "a b.c"}},
        {"vi", 7, false, {"vi", "a b.c"}},
        {"xdg-open", 7, true, {"xdg-open", "a b.c"}},
        {"gedit --new-window", 7, true, {"gedit", "--new-window", "a b.c"}},
        {"  ", 7, true, {"xdg-open", "a b.c"}},
    });
}

TEST(Editor_Launcher, PlaceholdersAreFilledInAndTheCommandUsedAsGiven) {
    // A command without {file} gets the name appended, and {lines} is no placeholder, so vim still
    // gets its usual "+9".
    Expect_Arguments({
        {"gedit +{line} {file}", 12, true, {"gedit", "+12", "a b.c"}},
        {"vim {file} +{line}", 12, true, {"vim", "a b.c", "+12"}},
        {"code -g {file}:{line}", 4, true, {"code", "-g", "a b.c:4"}},
        {"kate --line {line}", 0, false, {"kate", "--line", "1", "a b.c"}},
        {"ed {file}", 9, true, {"ed", "a b.c"}},
        {"vim {lines}", 9, true, {"vim", "{lines}", "+9", "a b.c"}},
    });
    // A file name is never searched for placeholders of its own.
    EXPECT_EQ(Editor_Arguments("gedit {file} +{line}", "{line}.c", 3, true),
              (Args{"gedit", "{line}.c", "+3"}));
}

TEST(Editor_Launcher, OpenHandsTheArgumentVectorToTheInstalledLauncher) {
    Editor_Environment env(std::string("vim -R"), std::nullopt, std::nullopt);
    test_support::Recording_Editor editor;
    EXPECT_TRUE(Open_In_Editor("TEST_EDITOR", "/src/x; rm -rf y.c", 5, true));
    ASSERT_EQ(editor.launches.size(), 1u);
    // The name stays one argument despite its spaces and semicolon, while "vim -R" is split in
    // two.
    EXPECT_EQ(editor.launches[0], (Args{"vim", "-R", "+5", "/src/x; rm -rf y.c"}));
    editor.starts = false;
    EXPECT_FALSE(Open_In_Editor("TEST_EDITOR", "f.c", 1, false));
}

TEST(Editor_Launcher, RealLauncherStartsAProgramAndReportsOneThatCannotStart) {
    EXPECT_TRUE(Spawn_Editor_Process({"true", "file.c"}));
    EXPECT_FALSE(Spawn_Editor_Process({"/nonexistent/editor-program", "file.c"}));
    EXPECT_FALSE(Spawn_Editor_Process({}));
}

}  // namespace
