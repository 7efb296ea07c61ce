// The editor's views as start-up leaves them, with the program's menus and templates
// registered, the main window's procedure called directly, and a brush that records what the
// keys and commands ask of it. The editor globals the window procedure writes are reset after
// each test.
#pragma once

#include <string>
#include <vector>

#include "Landshaper/brush.h"
#include "Landshaper/main_window.h"
#include "view_fixture.h"

class Linked_List;
class Ui_Dialog;

namespace test_support {

// The number of items of a list.
int List_Count(const Linked_List* list);
// Whether the item is in the list.
bool Listed(const Linked_List* list, const void* item);
// Dispatches the queued messages (to the open dialogs among others). With no session left the
// backend asks the program to quit: that ends the pump.
void Pump_Messages();

// A brush that keeps the modes it was applied with and counts its parameter dialogs.
class Recording_Brush : public Brush {
public:
    using Brush::Brush;
    void Apply(int mode) override { Applied.push_back(mode); }
    void Open_Dialog(HWND) override { ++Dialogs; }

    std::vector<int> Applied;
    int Dialogs = 0;
};

class Main_Window_Test : public Editor_Views_Test {
protected:
    void SetUp() override;
    void TearDown() override;

    LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
    void Key(WPARAM key);  // down, then up
    void Command(unsigned id);
    // Puts a recording brush in the terrain view's slot of that type (the current brush stays).
    Recording_Brush* Record_Brush(int type);
    // The menu the main window shows now.
    int Shown_Menu() const;
    // Plays the session script to its end as the frame loop would: its input reaches the main
    // window's procedure and the open dialogs.
    void Play(const std::string& script);
    // The open dialog made from that template, or null.
    static Ui_Dialog* Open_Dialog(int template_id);

    HWND window = nullptr;
};

}  // namespace test_support
