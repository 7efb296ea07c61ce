// A fresh headless user-interface backend for one test: installed on construction, the previous
// backend restored on destruction. Tests queue answers and read the recorded boxes and frames.
#pragma once

#include <memory>

#include "platform/headless/headless_ui.h"

namespace test_support {

class Scripted_Ui {
public:
    Scripted_Ui() {
        auto fresh = std::make_unique<Headless_Ui>();
        ui = fresh.get();
        previous = Install_Ui_Backend(std::move(fresh));
    }
    ~Scripted_Ui() { Install_Ui_Backend(std::move(previous)); }
    Scripted_Ui(const Scripted_Ui&) = delete;
    Scripted_Ui& operator=(const Scripted_Ui&) = delete;

    Headless_Ui& operator*() const { return *ui; }
    Headless_Ui* operator->() const { return ui; }

private:
    Headless_Ui* ui;
    std::unique_ptr<Ui_Backend> previous;
};

}  // namespace test_support
