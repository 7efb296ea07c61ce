// The two windows of the script debugger: the templates of the modal debugger dialog and of the
// modeless watch window, and the one line format both use to show a variable.
#pragma once

#include <cstdint>
#include <string>

class Script_Memory;

constexpr int DIALOG_SCRIPT_DEBUGGER = 101;
constexpr int DIALOG_SCRIPT_WATCH = 107;
constexpr int ID_DEBUG_SOURCE_LIST = 1001;
constexpr int ID_DEBUG_VARIABLE_LIST = 1002;  // also the watch window's list
constexpr int ID_DEBUG_GO = 1007;
constexpr int ID_DEBUG_STEP = 1008;
constexpr int ID_DEBUG_DEC_HEX = 1009;

// Registers both templates (again: registering replaces).
void Register_Debugger_Dialogs();

// "ADDRESS\tSCOPE\tNAME\tVALUE": the script address in eight hexadecimal digits, the scope
// ("Local", "Static" or "Extern"), the name and the value by type (int "%d", or "0x%8.8x" when
// hexadecimal; float "%3.3f"; vector "<%3.3f,%3.3f,%3.3f>"; any other type "<struct>"). A value
// the memory cannot show leaves the value column empty.
std::string Variable_Line(const Script_Memory* memory, uint32_t address, const char* scope,
                          uint32_t name, uint16_t type, bool hexadecimal);
