/*
 * Keeps two module-wide lists, the struct types declared so far and the compiler messages recorded
 * so far, both in a single static state. A struct type is created empty and grows member by
 * member, each addition asking for the size of the member's type, which may itself be an earlier
 * struct. Failed size or member-count lookups are reported through the message half. There a code
 * is turned into severity and text by a table row, then stored with its line and the current file
 * name. Both lists hold compiler heap records, so they must be reset before use once that heap is
 * destroyed.
 */
#include "Codewright/compiler/TYPEDEFS.h"

#include "Codewright/compiler/IDENTIFIER.h"
#include "Codewright/compiler/compiler_heap.h"
#include "Codewright/compiler/compiler_position.h"

#include <cstdio>
#include <cstring>

// The conversions in a format must match what callers pass for that code, as nothing checks them:
// code 3 takes two strings, code 33 one integer.
const Compiler_Message_Row Compiler_Message_Table[] = {
    {1, 2, "Variable \"%s\" not defined"},
    {2, 3, "\"%s\" not a structure."},
    {3, 3, "\"%s\" is not a member of \"%s\"."},
    {4, 3, "Type \"%s\" for argument \"%s\" undefined."},
    {5, 3, "Call to non-function."},
    {6, 3, "Function does not match prototype."},
    {7, 2, "Typename \"%s\" already defined."},
    {8, 3, "Type \"%s\" unknown or undefined"},
    {9, 3, "System Error %s:%s"},
    {10, 3, "Expression must be variable."},
    {11, 3, "Call to non-function."},
    {12, 3, "Invalid types in expression"},
    {13, 2, "L-Value must be variable"},
    {14, 2, "Incompatible types in assignment."},
    {16, 3, "Out Of Memory"},
    {17, 3, "%s"},
    {18, 2, "Expression in \"switch\" must be variable"},
    {19, 2, "Variable \"%s\" already defined"},
    {20, 2, "Duplicate structure member \"%s\""},
    {21, 3, "Duplicate variable \"%s\" in argument list"},
    {22, 3, "Variable \"%s\" declared as type \"void\""},
    {23, 2, "\"void\" function cannot return a value"},
    {24, 2, "Return type does not match prototype"},
    {25, 2, "Function must return a value"},
    {26, 2, "Assignment to constant value"},
    {27, 3, "\"include\" directive nested too deeply"},
    {28, 3, "Cannot open file \"%s\""},
    {29, 3, "Unmatched #endif directive"},
    {30, 2, "State %d already defined"},
    {31, 2, "\"return\" statement in State definition"},
    {32, 2, "Right of ':' must be integer constant"},
    {33, 3, "Right of ':' cannot exceed %d"},
    {34, 2, "Expression to \"switch\" must be scalar."},
    {35, 2, "Expression to \"case\" must be scalar."},
    {36, 2, "Duplicate prototype for function \"%s()\""},
    {37, 2, "Defined value must be constant"},
    {MESSAGE_UNTERMINATED_COMMENT, 2, "Unterminated comment"},
    {0, 0, nullptr},
};

bool compiler_fatal_seen = false;

namespace {

struct Typedefs_State {
    Struct_Type* types = nullptr;  // newest first
    int32_t next_id = BASE_USER_TYPE;
    Message_List* messages = nullptr;
    // Borrowed pointer, not a copy: the caller's string must stay valid until another name is set.
    const char* file_name = nullptr;
};

Typedefs_State state;

// Linear search, so gaps in the codes are harmless: 15 has no row and gives null.
const Compiler_Message_Row* find_message_row(int32_t code) {
    for (const Compiler_Message_Row* row = Compiler_Message_Table; row->code != 0; ++row)
        if (row->code == code) return row;
    return nullptr;
}

}  // namespace

Struct_Type* new_struct_type(const char* name) {
    auto* type = compiler_new<Struct_Type>();
    type->name = compiler_strdup(name);
    type->id = state.next_id++;
    type->next = state.types;
    state.types = type;
    return type;
}

// Appends a copy of the declarator and lays it out directly behind the earlier members, without
// padding. For an int, a vector and a float, offset becomes 1, 2, 3 and member_offset 0, 4, 16,
// leaving a size of 20.
void add_member(Struct_Type* type, const Identifier_Record* declarator) {
    auto* member = compiler_new<Identifier_Record>();
    *member = *declarator;
    // The copy must not carry over the declarator's link to its own list.
    member->next = nullptr;
    member->offset = type->member_count + 1;
    member->member_offset = type->size;
    type->size = static_cast<uint16_t>(type->size + type_sizeof(member->type));
    type->member_count++;
    append_identifier(&type->members, member);
}

// The newest type is met first, so it wins if two share a name.
Struct_Type* find_struct_type(const char* name) {
    for (Struct_Type* type = state.types; type; type = type->next)
        if (same_name(type->name, name)) return type;
    return nullptr;
}

Struct_Type* find_struct_type(int32_t id) {
    for (Struct_Type* type = state.types; type; type = type->next)
        if (type->id == id) return type;
    return nullptr;
}

Identifier_Record* find_member(const Struct_Type* type, const char* name) {
    for (Identifier_Record* member = type->members.first; member; member = member->next)
        if (same_name(member->name, name)) return member;
    return nullptr;
}

Struct_Type* struct_types() { return state.types; }

uint16_t type_sizeof(int32_t type) {
    switch (type) {
    case QMTYPE_INT:
    case QMTYPE_FLOAT:
    case QMTYPE_STRING:
    case QMTYPE_C_FUNCTION: return 4;
    case QMTYPE_VECTOR: return 12;
    default: break;
    }
    // Void and unknown ids end in fatal message 9, "System Error TYPEDEFS:type_sizeof()", and size
    // 0.
    if (type >= int32_t(BASE_USER_TYPE))
        if (const Struct_Type* found = find_struct_type(type)) return found->size;
    compiler_message(compiler_line, 9, "TYPEDEFS", "type_sizeof()");
    return 0;
}

int32_t type_num_members(int32_t type) {
    // Must precede the built-in range test, which would answer 0 for a vector.
    if (type == int32_t(QMTYPE_VECTOR)) return 3;
    if (type >= 0 && type < int32_t(BASE_USER_TYPE)) return 0;
    if (const Struct_Type* found = find_struct_type(type)) return found->member_count;
    compiler_message(compiler_line, 9, "TYPEDEFS", "type_num_members()");
    return 0;
}

// Ids restart too, so an id kept from before the reset may later name a different type.
void reset_struct_types() {
    state.types = nullptr;
    state.next_id = BASE_USER_TYPE;
}

Message_List* compiler_message_v(int32_t line, int32_t code, std::va_list arguments) {
    char text[COMPILER_MESSAGE_TEXT_SIZE];
    const Compiler_Message_Row* row = find_message_row(code);
    // Stays in force for a code without a row, making an unknown code fatal.
    int32_t severity = SEVERITY_FATAL;
    if (row) {
        severity = row->severity;
        // Cuts long text to 1023 characters plus the terminating zero.
        std::vsnprintf(text, sizeof text, row->format, arguments);
    } else {
        std::snprintf(text, sizeof text, "Unknown compiler error %d", code);
    }
    return record_message(severity, line, code, text);
}

Message_List* compiler_message(int32_t line, int32_t code, ...) {
    std::va_list arguments;
    va_start(arguments, code);
    Message_List* list = compiler_message_v(line, code, arguments);
    va_end(arguments);
    return list;
}

Message_List* record_message(int32_t severity, int32_t line, int32_t code, const char* text) {
    if (!state.messages) state.messages = compiler_new<Message_List>();
    auto* message = compiler_new<Compiler_Message>();
    message->code = code;
    message->severity = severity;
    // Copied because the text may sit in the caller's stack buffer, as it does for
    // compiler_message_v.
    message->text = compiler_strdup(text);
    message->line = line;
    message->file_name = compiler_strdup(state.file_name ? state.file_name : "");
    Message_List* list = state.messages;
    list->count++;
    if (severity > list->highest_severity) list->highest_severity = severity;
    append_to_list(*list, message);
    if (severity >= SEVERITY_FATAL) compiler_fatal_seen = true;
    return list;
}

Message_List* compiler_messages() { return state.messages; }

void set_message_file_name(const char* file_name) { state.file_name = file_name; }

const char* message_file_name() { return state.file_name; }

// Leaves the current file name in place; only the list and the fatal flag are cleared.
void reset_messages() {
    state.messages = nullptr;
    compiler_fatal_seen = false;
}
