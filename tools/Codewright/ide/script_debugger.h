// The source-level debugger of a running script program: it stops at breakpoints, or after a
// single step, on the source positions that debug builds mark with LINENO, and shows the source
// with the current line and the program's variables in the modal "DO2 Script Debugger" dialog.
// Nothing in the IDE opens it; Open_Script_Debugger is the one way in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"
#include "util/ref.h"

class Script;
class Script_Data;

constexpr uint8_t DEBUGGER_SINGLE_STEP = 0x01;  // stop at the next position reached

class Script_Debugger : public Named_Object {
public:
    // Named by the program's source file path, which it loads at once.
    explicit Script_Debugger(const char* source_path);
    ~Script_Debugger() override;

    // Reads the source into one buffer, one NUL-ended line per source line (other control
    // characters become blanks), and clears every breakpoint: 1, or 0 when a text is already
    // read or the file is missing or empty (nothing changes then).
    int Load() override;
    void Set_Script_Data(Script_Data* program) { Program = program; }
    void Set_Position(uint32_t position_word);
    // A LINENO position reached (line in the low half, module in the high half): remembered,
    // and the dialog is shown at a breakpoint or after a single step. Null or line 0: nothing.
    void On_Line(const uint8_t* position);
    // Runs the dialog modally over the main window; the program waits until it ends.
    void Show();

    std::vector<char*> Lines;          // start of each source line in Text
    std::vector<uint8_t> Breakpoints;  // one per line, 1 = breakpoint
    Script_Data* Program = nullptr;    // whose variables are shown
    int32_t Line_Count = 0;
    uint8_t Step_Flags = 0;
    uint16_t Current_Line = 1;
    uint16_t Current_Module = 0;
    HWND Dialog = nullptr;
    HWND Variables_List = nullptr;
    HWND Source_List = nullptr;
    std::vector<char> Text;
    uint8_t Hexadecimal = 0;
};

// The debugger being shown, or null.
extern Script_Debugger* Current_Debugger;

// When the program has a string map: creates its debugger if it has none (named by the text of
// the module's string 0, the source path), hands it the last position run, attaches the
// program, follows it with the debugger and the watch window, and shows it.
void Open_Script_Debugger(Script& script);
