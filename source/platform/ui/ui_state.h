// The model's process-wide state behind the window, menu, dialog and queue calls: the live
// windows, the registered classes and menus, and the message queue. Used by platform/ui and the
// backends only.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

struct Ui_State {
    std::vector<std::unique_ptr<Ui_Window>> Windows;  // top-level windows and dialogs, oldest first
    std::unordered_set<const Ui_Window*> Live;        // those and their controls
    std::vector<std::unique_ptr<Ui_Window>> Destroyed;  // freed when no procedure is running
    std::map<std::string, Window_Class> Classes;
    std::vector<std::unique_ptr<Ui_Menu>> Menus;
    std::deque<MSG> Queue;
    HWND Foreground = nullptr;  // the window last brought to the front
    int Dispatch_Depth = 0;
};

Ui_State& Ui_State_Of_Process();

// Frees destroyed windows once no procedure call is under way.
void Collect_Destroyed_Windows();

// Counts a procedure call under way, so that a window destroyed inside it stays allocated until
// the call has returned.
class Dispatch_Guard {
public:
    Dispatch_Guard() { ++Ui_State_Of_Process().Dispatch_Depth; }
    ~Dispatch_Guard() {
        if (--Ui_State_Of_Process().Dispatch_Depth == 0) Collect_Destroyed_Windows();
    }
    Dispatch_Guard(const Dispatch_Guard&) = delete;
    Dispatch_Guard& operator=(const Dispatch_Guard&) = delete;
};
