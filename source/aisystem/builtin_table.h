// The table of built-in functions: native handlers that scripts call like script functions,
// listed by name and overload number. Register_Builtins registers every row with a new script
// manager before any program, so the linker binds a call of an undefined function to the
// first built-in of that name and overload. The editor and the IDE each have their own table;
// the IDE's is an older, smaller list.
#pragma once

#include <cstdint>

#include "aisystem/builtin_args.h"
#include "aisystem/object_file.h"

struct Typed_Value;
class Script_Manager;

// A built-in: reads its arguments below the argument pointer without moving the stack, and may
// write a result type and value into the result (register 0); writing nothing leaves register 0
// as it was.
using Builtin_Handler = void (*)(Builtin_Arguments args, Typed_Value* result);

// One row. The Function_Record a manager links against is made per manager (its name is that
// manager's master string index), so the constant rows serve every manager at once.
struct Builtin_Entry {
    const char* name;  // null in the end row
    Builtin_Handler handler;
    int32_t overload;
};

struct Builtin_Variable_Entry {
    const char* name;  // null in the end row
    uint32_t address;  // script address
    int32_t unused;
    uint32_t type;
};

// The editor's table (230 rows) and the IDE's (175 rows), each ended by a row with a null name.
extern const Builtin_Entry Landshaper_Builtin_Table[];
extern const Builtin_Entry Codewright_Builtin_Table[];
// The extern variables offered to scripts: none in either program.
extern const Builtin_Variable_Entry Builtin_Variable_Table[];

// The table Register_Builtins registers; the editor's unless a program selects another.
void Select_Builtin_Table(const Builtin_Entry* table);
const Builtin_Entry* Selected_Builtin_Table();
// Rows of a table before its end row.
int Builtin_Row_Count(const Builtin_Entry* table);

// Registers a Function_Record for each row of the selected table (name interned in the manager,
// the handler's number as address, defined 1, referenced 0, C-function 1, overload), then a
// Variable_Record for each built-in variable. A null manager is ignored.
void Register_Builtins(Script_Manager* manager);

// A built-in's handler as the 32-bit value that registered records and linked CGOSUB operands
// carry, and back; Builtin_Handler_At answers null for a value that names no handler.
uint32_t Builtin_Handler_Index(Builtin_Handler handler);
Builtin_Handler Builtin_Handler_At(uint32_t index);
