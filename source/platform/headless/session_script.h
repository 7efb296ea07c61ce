// The session script of a headless run: one command per line, read into steps that the headless
// backend plays back. '#' starts a comment; texts are in double quotes (\" \\ \n \t escaped).
//
//   menu ID                  a menu command to the main window
//   key down|up KEY, key KEY a key by name or code (F8, RETURN, ADD, A, 0x41); "key" presses and releases
//   mouse move X Y           mouse down|up left|right|middle X Y
//   activate on|off          close (the main window's close box)      quit [CODE]
//   frames N                 let N frames pass without input          wait MS (advance the virtual clock)
//   box ANSWER               answer the next message box (YES, NO, OK, CANCEL, IDYES...)
//   choose "PATH" | choose cancel     answer the next file chooser
//   dialog ID                the following actions go to the open dialog made from template ID
//   click ID  text ID "T"  check ID on|off  select ID INDEX|"T"  toggle ID INDEX
//   dblclick ID INDEX|"T"  spin ID up|down [COUNT]  enter  escape  dismiss  dmenu ID
//   capture "FILE.png"       write the last presented frame
//   dump                     write the current dialog's lines     echo "TEXT"
#pragma once

#include <string>
#include <vector>

enum class Step_Kind {
    Menu,
    Key_Down,
    Key_Up,
    Mouse_Move,
    Mouse_Down,
    Mouse_Up,
    Activate,
    Close_Window,
    Quit,
    Frames,
    Wait,
    Box,
    Choose,
    Choose_Cancel,
    Dialog,
    Click,
    Text,
    Check,
    Select,
    Select_Text,
    Toggle,
    Double_Click,
    Double_Click_Text,
    Spin,
    Enter,
    Escape,
    Dismiss,
    Dialog_Menu,
    Capture,
    Dump,
    Echo,
};

struct Session_Step {
    Step_Kind kind = Step_Kind::Echo;
    int line = 0;  // in the script, for reports
    long long a = 0, b = 0, c = 0;
    std::string text;
};

// Reads a whole script; false with "line N: reason" in `error` at the first bad line (the
// steps read before it are kept).
bool Parse_Session_Script(const std::string& script, std::vector<Session_Step>& steps,
                          std::string& error);

// Whether a step acts on a dialog (and so waits for one to be open).
bool Is_Dialog_Step(Step_Kind kind);
// Whether a step is input to the main window (and so cannot happen while a modal dialog is open).
bool Is_Window_Input_Step(Step_Kind kind);

// How a script command reads in a report: "click 1008", "menu 40060".
std::string Describe_Step(const Session_Step& step);
