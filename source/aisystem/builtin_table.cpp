// Registration of the built-in tables and the handler numbering that linked code uses.
#include "aisystem/builtin_table.h"

#include <vector>

#include "aisystem/script_manager.h"

// Turns rows of the built-in tables into records a script manager can link against, and converts
// handler pointers to and from the small numbers those records carry. The numbering is built once
// from both tables, so it does not depend on which table is selected. Selection only decides which
// rows Register_Builtins adds, so it has to come before that call.
const Builtin_Variable_Entry Builtin_Variable_Table[] = {
    {nullptr, 0, 0, 0},
};

namespace {

const Builtin_Entry* selected_table = Landshaper_Builtin_Table;

// Every handler of both tables, numbered from 1 in first-row order (0 names none).
const std::vector<Builtin_Handler>& Handler_Numbering() {
    static const std::vector<Builtin_Handler> handlers = [] {
        // The null at index 0 reserves that number for "no handler" and also makes a row with a
        // null handler count as known.
        std::vector<Builtin_Handler> list{nullptr};
        for (const Builtin_Entry* table : {Landshaper_Builtin_Table, Codewright_Builtin_Table})
            for (const Builtin_Entry* row = table; row->name; ++row) {
                bool known = false;
                // Rows sharing a handler share a number: handlers A, B, A give {null, A, B}, so
                // both A rows map to 1.
                for (Builtin_Handler h : list) known = known || h == row->handler;
                if (!known) list.push_back(row->handler);
            }
        return list;
    }();
    return handlers;
}

}  // namespace

void Select_Builtin_Table(const Builtin_Entry* table) {
    selected_table = table ? table : Landshaper_Builtin_Table;
}

const Builtin_Entry* Selected_Builtin_Table() { return selected_table; }

int Builtin_Row_Count(const Builtin_Entry* table) {
    int count = 0;
    while (table[count].name) ++count;
    return count;
}

uint32_t Builtin_Handler_Index(Builtin_Handler handler) {
    const auto& handlers = Handler_Numbering();
    for (uint32_t i = 1; i < handlers.size(); ++i)
        if (handlers[i] == handler) return i;
    return 0;
}

Builtin_Handler Builtin_Handler_At(uint32_t index) {
    const auto& handlers = Handler_Numbering();
    // Index 0 yields the stored null, and a number past the list yields null too.
    return index < handlers.size() ? handlers[index] : nullptr;
}

void Register_Builtins(Script_Manager* manager) {
    if (!manager || !manager->Memory) return;
    for (const Builtin_Entry* row = selected_table; row->name; ++row) {
        int32_t name = manager->Add_Master_String(row->name);
        // A failed string addition ends the whole registration, variables included; records
        // registered before it stay.
        if (name < 0) return;
        Function_Record* record = manager->Memory->New_Function_Record();
        record->Name = uint32_t(name);
        // The number stands in for the pointer because Address carries 32 bits.
        record->Address = Builtin_Handler_Index(row->handler);
        record->Defined = 1;
        record->Referenced = 0;
        record->C_Function = 1;
        record->Overload = uint8_t(row->overload);
        manager->Register_Function(record);
    }
    for (const Builtin_Variable_Entry* row = Builtin_Variable_Table; row->name; ++row) {
        int32_t name = manager->Add_Master_String(row->name);
        if (name < 0) return;
        Variable_Record* record = manager->Memory->New_Variable_Record();
        record->Name = uint32_t(name);
        record->Offset = row->address;
        record->Type = uint16_t(row->type);
        manager->Register_Variable(record);
    }
}
