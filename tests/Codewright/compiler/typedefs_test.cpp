// Struct types, type sizes and compiler messages.
#include "compiler_fixture.h"

#include <cstring>

namespace {

using Typedefs_Test = Compiler_Core_Test;

// A few messages as the compiler records them: the text formatted from its row and the
// severity the row gives (every message the grammar reaches is checked by its text in
// grammar_messages_test.cpp).
TEST_F(Typedefs_Test, MessagesTakeTextAndSeverityFromTheirRow) {
    // The arguments are the source line, the message code, and then the values its text needs.
    // Code 17 takes its whole text from the caller.
    compiler_message(1, 1, "range");
    compiler_message(2, 4, "T", "a");
    compiler_message(3, 16);
    compiler_message(4, 17, "parse error");
    compiler_message(5, MESSAGE_UNTERMINATED_COMMENT);
    struct Expected {
        int32_t code, severity;
        const char* text;
    };
    const Expected expected[] = {
        {1, SEVERITY_ERROR, "Variable \"range\" not defined"},
        {4, SEVERITY_FATAL, "Type \"T\" for argument \"a\" undefined."},
        {16, SEVERITY_FATAL, "Out Of Memory"},
        {17, SEVERITY_FATAL, "parse error"},
        {MESSAGE_UNTERMINATED_COMMENT, SEVERITY_ERROR, "Unterminated comment"},
    };
    const Compiler_Message* m = compiler_messages()->first;
    // The recorded list is walked in step with the table. The ASSERT stops before a missing entry
    // is dereferenced, and the null check after the loop catches a surplus message.
    for (const Expected& e : expected) {
        ASSERT_NE(m, nullptr) << e.text;
        EXPECT_EQ(m->code, e.code);
        EXPECT_EQ(m->severity, e.severity) << e.text;
        EXPECT_STREQ(m->text, e.text);
        m = m->next;
    }
    EXPECT_EQ(m, nullptr);
}

TEST_F(Typedefs_Test, MessagesAreFormattedAndKeptInOrder) {
    // Set to a line none of the messages uses, so the 3 found below must come from the argument
    // and not from this global.
    compiler_line = 7;
    compiler_message(3, 19, "x");
    compiler_message(4, 3, "m", "S");
    compiler_message(5, 33, 64);
    // Each call returns the module's whole message list, so the last one shows all four entries
    // and the highest severity among them.
    const Message_List* list = compiler_message(6, 30, 3);
    EXPECT_EQ(list->count, 4);
    EXPECT_EQ(list->highest_severity, 3);
    const Compiler_Message* m = list->first;
    EXPECT_STREQ(m->text, "Variable \"x\" already defined");
    EXPECT_EQ(m->line, 3);
    EXPECT_STREQ(m->file_name, "test.c");
    // The assignment inside the macro is sound because gtest evaluates each argument once; m moves
    // on by exactly one message per check.
    EXPECT_STREQ((m = m->next)->text, "\"m\" is not a member of \"S\".");
    EXPECT_STREQ((m = m->next)->text, "Right of ':' cannot exceed 64");
    EXPECT_EQ(m->severity, 3);
    EXPECT_STREQ((m = m->next)->text, "State 3 already defined");
    EXPECT_TRUE(compiler_fatal());
}

// Severity 2 is an error and 3 is fatal. Any number of errors leaves compiler_fatal false; a
// single message of severity 3 turns it true.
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
    // Code 15 lies between the known codes 14 and 16 but has no text of its own, so it gets the
    // same fallback as a number far outside the range.
    compiler_message(2, 15);
    EXPECT_STREQ(compiler_messages()->last->text, "Unknown compiler error 15");
}

TEST_F(Typedefs_Test, OverlongMessageTextIsCut) {
    // The name alone is longer than the text buffer. The stored text fills it to the last
    // character but one, which leaves room for the closing NUL.
    std::string name(3000, 'n');
    compiler_message(1, 1, name.c_str());
    EXPECT_EQ(std::strlen(compiler_messages()->first->text),
              size_t(COMPILER_MESSAGE_TEXT_SIZE - 1));
}

// Members are packed one after another: a takes bytes 0 to 3, v takes 4 to 15 and b takes 16 to
// 19, giving size 20. member_offset is this byte position, whereas offset is 2 for v, the second
// member. Lookup by name is case-sensitive.
TEST_F(Typedefs_Test, StructMembersAreLaidOutInDeclarationOrder) {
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
    // Struct ids share the number space of the basic types and are handed out from 6 upwards,
    // which is why type_sizeof accepts 6 like any built-in type.
    EXPECT_EQ(new_struct_type("T")->id, 7);
    EXPECT_TRUE(message_codes().empty());
}

TEST_F(Typedefs_Test, StructIdsRestartWithEveryModule) {
    new_struct_type("S");
    // Starting a module drops the struct types of the one before and sets the id counter back, so
    // id 6 can mean a different struct in each module.
    begin_module("second.c");
    EXPECT_EQ(find_struct_type("S"), nullptr);
    EXPECT_EQ(new_struct_type("S2")->id, 6);
}

TEST_F(Typedefs_Test, VoidMemberIsReported) {
    Struct_Type* s = new_struct_type("S");
    add_member(s, add_declarator("nothing", QMTYPE_VOID));
    // Two messages arise from one mistake: asking for the size of void reports 9 first, then
    // adding the member reports 22.
    EXPECT_EQ(message_codes(), (std::vector<int32_t>{9, 22}));
    EXPECT_STREQ(compiler_messages()->first->text, "System Error TYPEDEFS:type_sizeof()");
}

TEST_F(Typedefs_Test, BasicTypesHaveSizesAndOthersAreReported) {
    EXPECT_EQ(type_sizeof(QMTYPE_INT), 4);
    EXPECT_EQ(type_sizeof(QMTYPE_FLOAT), 4);
    EXPECT_EQ(type_sizeof(QMTYPE_VECTOR), 12);
    EXPECT_EQ(type_sizeof(QMTYPE_STRING), 4);
    EXPECT_EQ(type_sizeof(QMTYPE_C_FUNCTION), 4);
    EXPECT_EQ(type_num_members(QMTYPE_VECTOR), 3);
    // A result of 0 is not itself an error: int simply has no members and nothing is reported.
    // Void and the unknown type 42 also return 0, but each such call below adds a message 9.
    EXPECT_EQ(type_num_members(QMTYPE_INT), 0);
    EXPECT_TRUE(message_codes().empty());
    EXPECT_EQ(type_sizeof(QMTYPE_VOID), 0);
    EXPECT_EQ(type_sizeof(42), 0);
    EXPECT_EQ(type_num_members(42), 0);
    EXPECT_EQ(message_codes(), (std::vector<int32_t>{9, 9, 9}));
    EXPECT_STREQ(compiler_messages()->last->text, "System Error TYPEDEFS:type_num_members()");
}

}  // namespace
