// Struct types, type sizes and the compiler message table.
#include "compiler_fixture.h"

#include <cstring>

namespace {

using Typedefs_Test = Compiler_Core_Test;

// The message table transcribed a second time, row by row, to catch a changed text.
const Compiler_Message_Row Expected_Messages[] = {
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
    {38, 2, "Unterminated comment"},
};

TEST_F(Typedefs_Test, MessageTableMatchesRowByRow) {
    size_t rows = 0;
    while (Compiler_Message_Table[rows].code != 0) rows++;
    ASSERT_EQ(rows, std::size(Expected_Messages));
    for (size_t n = 0; n < rows; ++n) {
        EXPECT_EQ(Compiler_Message_Table[n].code, Expected_Messages[n].code) << n;
        EXPECT_EQ(Compiler_Message_Table[n].severity, Expected_Messages[n].severity) << n;
        EXPECT_STREQ(Compiler_Message_Table[n].format, Expected_Messages[n].format) << n;
    }
}

TEST_F(Typedefs_Test, MessagesAreFormattedAndKeptInOrder) {
    compiler_line = 7;
    compiler_message(3, 19, "x");
    compiler_message(4, 3, "m", "S");
    compiler_message(5, 33, 64);
    const Message_List* list = compiler_message(6, 30, 3);
    EXPECT_EQ(list->count, 4);
    EXPECT_EQ(list->highest_severity, 3);
    const Compiler_Message* m = list->first;
    EXPECT_STREQ(m->text, "Variable \"x\" already defined");
    EXPECT_EQ(m->line, 3);
    EXPECT_STREQ(m->file_name, "test.c");
    EXPECT_STREQ((m = m->next)->text, "\"m\" is not a member of \"S\".");
    EXPECT_STREQ((m = m->next)->text, "Right of ':' cannot exceed 64");
    EXPECT_EQ(m->severity, 3);
    EXPECT_STREQ((m = m->next)->text, "State 3 already defined");
    EXPECT_TRUE(compiler_fatal());
}

TEST_F(Typedefs_Test, ErrorsAloneAreNotFatal) {
    compiler_message(1, 13);
    compiler_message(1, 14);
    EXPECT_FALSE(compiler_fatal());
    EXPECT_EQ(compiler_messages()->highest_severity, 2);
}

TEST_F(Typedefs_Test, UnknownCodeIsFatal) {
    compiler_message(2, 99);
    EXPECT_STREQ(compiler_messages()->first->text, "Unknown compiler error 99");
    EXPECT_EQ(compiler_messages()->first->severity, 3);
    EXPECT_TRUE(compiler_fatal());
    compiler_message(2, 15);
    EXPECT_STREQ(compiler_messages()->last->text, "Unknown compiler error 15");
}

TEST_F(Typedefs_Test, OverlongMessageTextIsCut) {
    std::string name(3000, 'n');
    compiler_message(1, 1, name.c_str());
    EXPECT_EQ(std::strlen(compiler_messages()->first->text),
              size_t(COMPILER_MESSAGE_TEXT_SIZE - 1));
}

TEST_F(Typedefs_Test, StructLayoutAndMembers) {
    Struct_Type* s = new_struct_type("S");
    add_member(s, add_declarator("a", QMTYPE_INT));
    add_member(s, add_declarator("v", QMTYPE_VECTOR));
    add_member(s, add_declarator("b", QMTYPE_FLOAT));
    EXPECT_EQ(s->id, 6);
    EXPECT_EQ(s->size, 20);
    EXPECT_EQ(s->member_count, 3);
    const Identifier_Record* v = find_member(s, "v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->offset, 2);
    EXPECT_EQ(v->member_offset, 4);
    EXPECT_EQ(find_member(s, "b")->member_offset, 16);
    EXPECT_EQ(find_member(s, "B"), nullptr);
    EXPECT_EQ(find_struct_type("S"), s);
    EXPECT_EQ(find_struct_type(6), s);
    EXPECT_EQ(type_sizeof(6), 20);
    EXPECT_EQ(type_num_members(6), 3);
    EXPECT_EQ(new_struct_type("T")->id, 7);
    EXPECT_TRUE(message_codes().empty());
}

TEST_F(Typedefs_Test, StructIdsRestartWithEveryModule) {
    new_struct_type("S");
    begin_module("second.c");
    EXPECT_EQ(find_struct_type("S"), nullptr);
    EXPECT_EQ(new_struct_type("S2")->id, 6);
}

TEST_F(Typedefs_Test, VoidMemberIsReported) {
    Struct_Type* s = new_struct_type("S");
    add_member(s, add_declarator("nothing", QMTYPE_VOID));
    EXPECT_EQ(message_codes(), (std::vector<int32_t>{9, 22}));
    EXPECT_STREQ(compiler_messages()->first->text, "System Error TYPEDEFS:type_sizeof()");
}

TEST_F(Typedefs_Test, TypeSizes) {
    EXPECT_EQ(type_sizeof(QMTYPE_INT), 4);
    EXPECT_EQ(type_sizeof(QMTYPE_FLOAT), 4);
    EXPECT_EQ(type_sizeof(QMTYPE_VECTOR), 12);
    EXPECT_EQ(type_sizeof(QMTYPE_STRING), 4);
    EXPECT_EQ(type_sizeof(QMTYPE_C_FUNCTION), 4);
    EXPECT_EQ(type_num_members(QMTYPE_VECTOR), 3);
    EXPECT_EQ(type_num_members(QMTYPE_INT), 0);
    EXPECT_TRUE(message_codes().empty());
    EXPECT_EQ(type_sizeof(QMTYPE_VOID), 0);
    EXPECT_EQ(type_sizeof(42), 0);
    EXPECT_EQ(type_num_members(42), 0);
    EXPECT_EQ(message_codes(), (std::vector<int32_t>{9, 9, 9}));
    EXPECT_STREQ(compiler_messages()->last->text, "System Error TYPEDEFS:type_num_members()");
}

}  // namespace
