// Struct types and compiler messages: the table of `typedef struct` types of the current module
// with the size of every type, and the recording of compiler messages into the module's
// Message_List. A message never throws: severity 3 (fatal) only sets the flag on which the
// parser ends its run.
#pragma once

#include "Codewright/compiler/compiler_records.h"
#include "aisystem/typed_value.h"

#include <cstdarg>
#include <cstdint>

constexpr int32_t SEVERITY_ERROR = 2;
constexpr int32_t SEVERITY_FATAL = 3;

// Formatted message texts are cut to this many characters (plus the terminating zero).
constexpr int COMPILER_MESSAGE_TEXT_SIZE = 1024;

struct Compiler_Message_Row {
    int32_t code;
    int32_t severity;
    const char* format;
};

// Rows {code, severity, format}, ended by a row with code 0.
extern const Compiler_Message_Row Compiler_Message_Table[];

// The error of a source (or include file) that ends inside a "/*" comment, at the comment's
// first line; the codes before it are the compiler's classic ones.
constexpr int32_t MESSAGE_UNTERMINATED_COMMENT = 38;

// Struct types of the current module.
Struct_Type* new_struct_type(const char* name);
void add_member(Struct_Type* type, const Identifier_Record* declarator);
Struct_Type* find_struct_type(const char* name);
Struct_Type* find_struct_type(int32_t id);
Identifier_Record* find_member(const Struct_Type* type, const char* name);
Struct_Type* struct_types();  // newest first
uint16_t type_sizeof(int32_t type);
int32_t type_num_members(int32_t type);
void reset_struct_types();

// Messages of the current module.
Message_List* compiler_message(int32_t line, int32_t code, ...);
Message_List* compiler_message_v(int32_t line, int32_t code, std::va_list arguments);
Message_List* record_message(int32_t severity, int32_t line, int32_t code, const char* text);
Message_List* compiler_messages();
// A fatal message was recorded since the last reset_messages (the parser asks after every
// step, so the flag is read in line).
extern bool compiler_fatal_seen;
inline bool compiler_fatal() { return compiler_fatal_seen; }
// The source file that messages name (the driver and the scanner keep it current).
void set_message_file_name(const char* file_name);
const char* message_file_name();
void reset_messages();
