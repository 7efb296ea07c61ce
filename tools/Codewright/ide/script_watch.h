// The watch window: variables chosen in the script debugger, kept on view in a modeless window
// that follows the running program. One ScriptWatch serves the whole IDE (Script_Watch_Object).
#pragma once

#include <vector>

#include "aisystem/object_file.h"
#include "platform/ui/ui_types.h"
#include "util/ref.h"

class Script_Memory;

class ScriptWatch : public Named_Object {
public:
    ScriptWatch();
    // Destroys an open window.
    ~ScriptWatch() override;

    // Adds the record (whose names and addresses belong to memory) unless it, or a record of
    // the same address, is watched already; then opens the window.
    void Add_Variable(const Variable_Record* variable, const Script_Memory* memory);
    void Add_Import(const Import_Record* import, const Script_Memory* memory);
    // Creates the window (modeless, without owner) unless it is open, and shows it.
    void Open_Window();
    // Refills the list: every watched variable, then every watched import.
    void Refresh();
    void Refresh_If_Open();

    template <typename Record>
    struct Watched {
        const Record* record;
        const Script_Memory* memory;
    };

    HWND Window = nullptr;
    HWND List = nullptr;
    std::vector<Watched<Variable_Record>> Variables;
    std::vector<Watched<Import_Record>> Imports;
    uint8_t Hexadecimal = 0;
};

// The IDE's one watch object, or null.
extern ScriptWatch* Script_Watch_Object;
// Made with a project's lists and released with them.
void Create_Script_Watch();
void Free_Script_Watch();
