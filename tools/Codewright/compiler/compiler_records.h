// The plain records that the script compiler threads through its files: expression operands,
// code blocks, instructions and their operands, identifiers, functions, module strings, struct
// types, messages and the module context. Every record lives on the compiler heap, is created
// zero-filled and is never copied to a file as a whole: the object image writers and the
// operand encoders lay out every byte themselves.
#pragma once

#include <cstdint>

struct Instruction;
struct Identifier_Record;

// Storage class of a variable, which is also the segment of its memory operands.
using Storage_Class = int32_t;
constexpr Storage_Class STORAGE_EXTERN = 0;     // import, bound by the linker (EXS)
constexpr Storage_Class STORAGE_FILE = 1;       // plain file scope, data segment (LOS)
constexpr Storage_Class STORAGE_STATIC = 2;     // per-instance segment (STS)
constexpr Storage_Class STORAGE_PARAMETER = 3;  // argument of the current function (ARG)
constexpr Storage_Class STORAGE_LOCAL = 4;      // local of the current body (STK)

// Kinds of Expr_Operand.
constexpr int32_t OPERAND_NONE = 0;
constexpr int32_t OPERAND_CONSTANT = 1;
constexpr int32_t OPERAND_VARIABLE = 2;  // a variable or a struct member
constexpr int32_t OPERAND_ACCUMULATOR = 4;

// The value of an expression: a constant, a variable (or member) or an accumulator.
// Constants keep their value as raw 32-bit words (int, float bits, module string index, or the
// three float components of a vector).
struct Expr_Operand {
    int32_t kind;
    int32_t type;           // type id of the value
    uint32_t value[3];      // constant value words
    int32_t segment;        // variable: storage class; accumulator: ACC
    int32_t offset;         // variable: offset or import number; accumulator: register number
    uint16_t displacement;  // variable: byte offset of the member, else 0
    int32_t read_only;
    int32_t carried[2];  // copied from the identifier unchanged
};

// A run of instructions: a statement, an expression, or a whole function or state body.
struct Code_Block {
    int32_t instruction_count;
    int32_t size;     // bytes
    int32_t address;  // offset in the module's code once added to the module
    int32_t spare;
    Expr_Operand result;  // value of the expression the block computes
    Instruction* first;
    Instruction* last;
    uint16_t line;     // where the block was started
    uint16_t module;   // module string index of that source file
    Code_Block* next;  // next block of the module's code
};

// Kinds of Meta_Element.
constexpr int32_t META_INTEGER = 0;
constexpr int32_t META_CONSTANT = 1;
constexpr int32_t META_MEMORY = 2;
constexpr int32_t META_REGISTER = 3;
constexpr int32_t META_FUNCTION = 4;
constexpr int32_t META_POSITION = 5;

// One operand of an instruction, already in its encoded form.
struct Meta_Element {
    int32_t kind;
    int32_t size;          // bytes of the encoding
    uint8_t encoding[16];  // copied verbatim after the instruction word
};

struct Instruction {
    uint32_t word;  // Instruction_Word
    int32_t size;   // 4 plus the sizes of the operands
    int32_t address;
    int32_t spare;
    uint32_t position;  // module << 16 | line of the block it was emitted into
    Meta_Element* operands[3];
    Instruction* next;
};

struct Identifier_List {
    Identifier_Record* first;
    Identifier_Record* last;
};

// A variable, parameter, queued declarator or struct member.
struct Identifier_Record {
    char* name;
    int32_t type;
    Storage_Class storage_class;
    int32_t offset;          // import number, segment offset, end offset, or member index
    uint16_t member_offset;  // struct member: byte offset in the struct
    int32_t carried[2];
    int32_t spare;
    int32_t read_only;
    Identifier_Record* next;
};

struct Function_Entry {
    char* name;
    int32_t id;  // index of its Function_Record
    int32_t spare;
    int32_t return_type;
    int32_t param_list_id;
    int32_t address;  // offset of the body in the module's code
    uint8_t defined;
    uint8_t referenced;
    uint8_t overload;
    uint8_t no_prelink;
    Function_Entry* next;
};

struct Param_List_Entry {
    int32_t id;
    int32_t byte_total;
    Identifier_Record* parameters;
    Param_List_Entry* next;
};

struct Module_String {
    char* text;
    int32_t index;
    Module_String* next;
};

struct Argument_Entry {
    Expr_Operand operand;
    Argument_Entry* next;
};

struct Argument_List {
    int32_t total_bytes;
    Argument_Entry* first;
    Argument_Entry* last;
};

struct Struct_Type {
    char* name;
    int32_t id;
    int32_t spare[8];
    Identifier_List members;
    uint16_t size;
    int32_t member_count;
    Struct_Type* next;
};

struct Compiler_Message {
    int32_t code;
    int32_t severity;  // 2 error, 3 fatal
    char* text;
    int32_t line;
    char* file_name;
    Compiler_Message* next;
};

struct Message_List {
    int32_t count;
    int32_t highest_severity;
    Compiler_Message* first;
    Compiler_Message* last;
};

// A defined symbol and its constant value (the define table of the preprocessor).
struct Define_Entry {
    char* name;
    Expr_Operand value;
    Define_Entry* next;
};

// One `case` of a switch as the grammar collects it.
struct Case_Clause {
    Code_Block* label;
    Code_Block* statements;
    Instruction* break_jump;  // pending `break`, or null
    Instruction* case_instruction;
    int32_t size_after_case;
    int32_t size_after_statements;
    Case_Clause* next;
};

struct Case_List {
    Case_Clause* first;
    Case_Clause* last;
};

// A state as the module keeps it until the object image is written.
struct Module_State {
    uint32_t key;  // state number << 16 | low byte of the state key
    int32_t entry;
    int32_t value;
};

constexpr int MODULE_STATE_SLOTS = 64;

// Everything one compiled source file produced.
struct Module_Context {
    int32_t block_count;
    int32_t code_size;
    Message_List* messages;
    int32_t function_count;
    Function_Entry* functions;  // newest first
    Identifier_List variables;  // file scope: extern, plain and static, in declaration order
    Module_String* strings;     // newest first
    int32_t string_count;
    int32_t string_bytes;  // length + 1 of every string
    int32_t data_size;
    int32_t sdata_size;
    Module_State* states[MODULE_STATE_SLOTS];
    Code_Block* first_block;
    Code_Block* last_block;
    int32_t import_count;
};

// Links an item after the last one of a {first, last} list.
template <class List, class Item>
void append_to_list(List& list, Item* item) {
    item->next = nullptr;
    if (list.last) list.last->next = item;
    else list.first = item;
    list.last = item;
}
