// The recording stand-in for the user's editor: installed for one test, it keeps the argument
// vector of every launch and answers whether the editor "started".
#pragma once

#include <string>
#include <vector>

#include "platform/editor_launcher.h"

namespace test_support {

class Recording_Editor {
public:
    Recording_Editor() {
        previous = Set_Editor_Launcher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return starts;
        });
    }
    ~Recording_Editor() { Set_Editor_Launcher(std::move(previous)); }
    Recording_Editor(const Recording_Editor&) = delete;
    Recording_Editor& operator=(const Recording_Editor&) = delete;

    std::vector<std::vector<std::string>> launches;
    bool starts = true;  // false: every launch fails as if no editor could be started

private:
    Editor_Launcher previous;
};

}  // namespace test_support
