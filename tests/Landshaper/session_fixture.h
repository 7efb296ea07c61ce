// Whole editor sessions in this process through the headless backend: a scratch working
// directory (a copy of the samples when asked), the virtual clock, and the program run over a
// session script. A probe looks at the editor while the session runs: the key "P", which the
// editor does not use, reaches the key hook, which runs it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Landshaper/startup.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace test_support {

class Landshaper_Session_Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Copy_Samples();
    // Runs the program over the script; answers its exit status (the report in `report`).
    int Run(const std::string& script);
    // The transcript without the session's own lines ("> ...").
    std::vector<std::string> Program_Lines() const;
    std::string Path(const char* name) const { return (dir.path() / name).string(); }

    // Run by the key "P" during the session.
    static std::function<void()> Probe;

    Temp_Dir dir;
    Scripted_Ui ui;
    Landshaper_Run_Report report;
    std::string previous_directory;
};

}  // namespace test_support
