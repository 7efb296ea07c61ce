/*
 * Turns loaded programs into runnable ones, one script at a time. Each script first has its
 * imports and then its functions bound to the manager's records, after which its code is rewritten
 * in place. Threading comes last because it copies the bound function addresses into the call
 * instructions. Unbound names are collected in the report and do not stop the work, while
 * malformed code leaves the script unlinked.
 */
#include "aisystem/script_linker.h"

#include <algorithm>

#include "aisystem/instruction.h"
#include "aisystem/opcode_table.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "util/linked_list.h"

namespace {

const char* Name_Of(const Script_Manager& manager, uint32_t name) {
    const char* text = manager.Get_Master_String(name);
    return text ? text : "";
}

void Bind_Imports(Script_Data& data, Script_Manager& manager, Link_Report& report) {
    // The imported variable's Offset was already made a script address when its program was
    // loaded, so it can be copied as it is.
    for (Import_Record& import : data.Tables->Imports) {
        const char* name = Name_Of(manager, import.Name);
        if (const Variable_Record* found = manager.Find_Variable(name))
            import.Address = found->Offset;
        else report.Add(name);
    }
}

void Bind_Functions(Script_Data& data, Script_Manager& manager, Link_Report& report) {
    for (Function_Record& function : data.Tables->Functions) {
        // An undefined function that is not marked as referenced is neither looked up nor
        // reported.
        if (function.Defined || !function.Referenced) continue;
        const char* name = Name_Of(manager, function.Name);
        if (const Function_Record* found = manager.Find_Function(name, function.Overload)) {
            function.Defined = 1;
            // Copies the whole record, since Thread_Code needs both Address and C_Function from
            // it.
            function = *found;
        } else if (!function.No_Prelink) {
            report.Add(name);
        }
    }
}

// Threads the code in place; false at the first instruction that cannot be threaded.
bool Thread_Code(Script_Data& data, const char* module, Link_Report& report) {
    // Walks from instruction to instruction, as only the variant knows where its operands end.
    // Each opcode word is overwritten with a handler number and each EGOSUB index with an address,
    // so the same code must not pass through here twice.
    uint8_t* code = data.Code->Data;
    const uint8_t* end = code + data.Code->Size;
    uint8_t* p = code;
    while (p < end) {
        const Opcode_Variant* variant = end - p >= 4 ? Find_Opcode_Variant(Get_U32(p)) : nullptr;
        if (variant && Instruction_Opcode(Get_U32(p)) == uint32_t(Opcode::EGOSUB)) {
            // A missing operand becomes UINT32_MAX, which fails the range test below like any
            // other bad index.
            uint32_t index = end - p >= 8 ? Get_U32(p + 4) : UINT32_MAX;
            if (index >= data.Tables->Functions.size()) {
                variant = nullptr;
            } else {
                const Function_Record& callee = data.Tables->Functions[index];
                if (callee.C_Function)
                    variant =
                        Find_Opcode_Variant(Make_Instruction_Word(Opcode::CGOSUB, VARIANT_VC));
                // With index 3, for example, the operand word now holds the address of function
                // record 3, so the call needs no table lookup at run time.
                Put_U32(p + 4, callee.Address);
            }
        }
        const uint8_t* next = nullptr;
        // A variant without a skip function has no operands, so the next instruction starts 4
        // bytes on. Otherwise skip gets end as well, and a null answer marks the code as
        // malformed.
        if (variant)
            next = variant->skip ? variant->skip(p + 4, end) : (end - p >= 4 ? p + 4 : nullptr);
        if (!next) {
            report.Add(std::string(module) + ": malformed code at offset " +
                       std::to_string(p - code));
            return false;
        }
        Put_U32(p, Linked_Handler_Index(variant));
        p = const_cast<uint8_t*>(next);
    }
    return true;
}

}  // namespace

void Link_Report::Add(const std::string& text) {
    if (std::find(errors.begin(), errors.end(), text) == errors.end()) errors.push_back(text);
}

bool Link_Script(Script& script, Script_Manager& manager, Link_Report& report) {
    // Covers shared instances too: Load_Into marks them linked because their code belongs to
    // another script.
    if (script.linked) return true;
    Script_Data* data = script.Data;
    if (!data || !data->Code || !data->Tables) {
        report.Add(std::string((script.Name ? script.Name : "")) + ": not loaded");
        return false;
    }
    Current_Script_Data = data;
    Bind_Imports(*data, manager, report);
    Bind_Functions(*data, manager, report);
    // The code changes: whatever ran of it before is decoded again when it next runs.
    data->Tables->Decoded.reset();
    if (!Thread_Code(*data, (script.Name ? script.Name : ""), report)) return false;
    script.linked = 1;
    return true;
}

Link_Report Link_All(Script_Manager& manager) {
    Link_Report report;
    for (const std::string& failed : manager.Failed_Modules) report.Add(failed);
    // The caller's current manager is put back at the end, so linking one manager does not change
    // which one is in use elsewhere.
    Script_Manager* previous = Current_Script_Manager();
    Set_Current_Script_Manager(&manager);
    manager.String_Relinking = 1;
    if (manager.Scripts)
        for (List_Node* n = manager.Scripts->Head; n; n = n->Next)
            Link_Script(*static_cast<Script*>(n->Item), manager, report);
    manager.String_Relinking = 0;
    Set_Current_Script_Manager(previous);
    return report;
}
