/*
 * Describes the debugger's two windows as dialog templates and formats the text of a variable row.
 * The templates must be registered before a dialog is opened by its id. The four column labels and
 * the tab-separated fields of a row follow the same order, so a change to one needs the same
 * change to the other.
 */
#include "Codewright/ide/debugger_dialogs.h"

#include <cstring>

#include "aisystem/script_memory.h"
#include "aisystem/typed_value.h"
#include "platform/format.h"
#include "platform/ui/resources.h"

namespace {

// Labels share the id IDC_STATIC, so they cannot be told apart by id.
Control_Template Label(const char* text) {
    return {Control_Kind::Static_Text, IDC_STATIC, text, 0};
}

void Add_Column_Labels(Dialog_Template& dialog) {
    for (const char* text : {"Address", "Scope", "Name", "Value"})
        dialog.controls.push_back(Label(text));
}

// Copied bytewise because script memory need not be aligned for a float.
float Float_At(const uint8_t* p) {
    float value;
    std::memcpy(&value, p, 4);
    return value;
}

}  // namespace

void Register_Debugger_Dialogs() {
    Dialog_Template debugger{DIALOG_SCRIPT_DEBUGGER, "DO2 Script Debugger", {}, 0};
    debugger.controls.push_back({Control_Kind::List_Box, ID_DEBUG_SOURCE_LIST, "", CTL_MULTIPLE});
    Add_Column_Labels(debugger);
    debugger.controls.push_back({Control_Kind::List_Box, ID_DEBUG_VARIABLE_LIST, "", 0});
    debugger.controls.push_back({Control_Kind::Push_Button, ID_DEBUG_GO, "Go", CTL_DEFAULT_BUTTON});
    debugger.controls.push_back({Control_Kind::Push_Button, ID_DEBUG_STEP, "Step", 0});
    debugger.controls.push_back({Control_Kind::Push_Button, ID_DEBUG_DEC_HEX, "Dec/Hex>>", 0});
    Register_Dialog_Template(debugger);

    Dialog_Template watch{DIALOG_SCRIPT_WATCH, "Script Watch Window", {}, 0};
    Add_Column_Labels(watch);
    watch.controls.push_back({Control_Kind::List_Box, ID_DEBUG_VARIABLE_LIST, "", 0});
    Register_Dialog_Template(watch);
}

// A null memory or an unknown name gives an empty name column. Address 0x1234 is written as
// "00001234".
std::string Variable_Line(const Script_Memory* memory, uint32_t address, const char* scope,
                          uint32_t name, uint16_t type, bool hexadecimal) {
    const char* text = memory ? memory->Strings.Get(name) : nullptr;
    std::string line = Format_String("%8.8X\t%s\t%s\t", address, scope, text ? text : "");
    // A vector is three floats of 4 bytes each, at offsets 0, 4 and 8; asking for all 12 bytes
    // covers every read below.
    uint32_t size = type == QMTYPE_VECTOR ? 12 : 4;
    // Address 0 is never resolved and counts as having no value.
    const uint8_t* value = memory && address ? memory->Resolve(address, size) : nullptr;
    if (type == QMTYPE_INT && value) {
        int32_t number;
        std::memcpy(&number, value, 4);
        // 255 gives "255" or "0x000000ff", and -1 gives "-1" or "0xffffffff".
        Format_Append(line, hexadecimal ? "0x%8.8x" : "%d", number);
    } else if (type == QMTYPE_FLOAT && value) {
        Format_Append(line, "%3.3f", double(Float_At(value)));
    } else if (type == QMTYPE_VECTOR && value) {
        Format_Append(line, "<%3.3f,%3.3f,%3.3f>", double(Float_At(value)),
                      double(Float_At(value + 4)), double(Float_At(value + 8)));
    } else if (type != QMTYPE_INT && type != QMTYPE_FLOAT && type != QMTYPE_VECTOR) {
        line += "<struct>";
    }
    return line;
}
