// Declarations, parameters, overloads, calls and the module string table.
#include "compiler_fixture.h"

#include "Codewright/compiler/front_end.h"

namespace {

using Identifier_Test = Compiler_Core_Test;

// Checks how declared names become segment offsets, function ids, overload numbers and string
// indices, and how a call turns them into instructions. Function tests go through prototype(),
// which queues parameters, registers them as a list and hands the list's id to this helper, which
// fills a Function_Entry for declare_function(). Variables go through the fixture's declare(),
// written with its class name to keep the two apart. The tests share the current module and its
// tables, so expected ids and indices depend on the order of declarations within a test. A module
// begun with a file name already holds nine strings, which is why the first string a test adds
// there has index 9.
Function_Entry* declare(const char* name, int32_t return_type, int32_t param_list_id) {
    Function_Entry entry{};
    entry.name = const_cast<char*>(name);
    entry.return_type = return_type;
    entry.param_list_id = param_list_id;
    return declare_function(&entry);
}

// Declares a prototype with parameters of the given types, as the grammar does.
Function_Entry* prototype(const char* name, int32_t return_type, std::vector<uint32_t> types) {
    int n = 0;
    for (uint32_t type : types) add_parameter(("p" + std::to_string(n++)).c_str(), int32_t(type));
    // The list is registered before the function is declared because the entry refers to it by id;
    // without types the id is 0, the empty list.
    int32_t id = register_param_list();
    reset_locals();
    return declare(name, return_type, id);
}

TEST_F(Identifier_Test, FileScopeVariablesGetSegmentOffsets) {
    Expr_Operand a = Compiler_Core_Test::declare("a", QMTYPE_INT, STORAGE_FILE);
    Expr_Operand b = Compiler_Core_Test::declare("b", QMTYPE_VECTOR, STORAGE_FILE);
    Expr_Operand c = Compiler_Core_Test::declare("c", QMTYPE_INT, STORAGE_STATIC);
    Expr_Operand x = Compiler_Core_Test::declare("x", QMTYPE_FLOAT, STORAGE_EXTERN);
    Expr_Operand y = Compiler_Core_Test::declare("y", QMTYPE_INT, STORAGE_EXTERN);
    EXPECT_EQ(a.offset, 0);
    EXPECT_EQ(b.offset, 4);
    // Each segment counts from 0 by itself, so the static int does not follow b.
    EXPECT_EQ(c.offset, 0);
    EXPECT_EQ(c.segment, STORAGE_STATIC);
    EXPECT_EQ(x.offset, 0) << "import number";
    // Imports are numbered one by one, not by size: y is 1 although x takes 4 bytes.
    EXPECT_EQ(y.offset, 1);
    // The int's 4 bytes plus the vector's 12; c counts towards sdata_size, and the imports towards
    // neither.
    EXPECT_EQ(current_module()->data_size, 16);
    EXPECT_EQ(current_module()->sdata_size, 4);
    std::vector<std::string> order;
    // One list links the variables of the three storage classes in the order of their declaration.
    for (Identifier_Record* r = current_module()->variables.first; r; r = r->next)
        order.push_back(r->name);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "x", "y"}));
}

TEST_F(Identifier_Test, LocalsHideFileScopeAndCountTheirBytes) {
    Compiler_Core_Test::declare("n", QMTYPE_INT, STORAGE_FILE);
    Expr_Operand local = Compiler_Core_Test::declare("n", QMTYPE_VECTOR, STORAGE_LOCAL);
    Compiler_Core_Test::declare("m", QMTYPE_INT, STORAGE_LOCAL);
    // A local's offset includes its own size: the first local, a 12-byte vector, gets 12 and not
    // 0.
    EXPECT_EQ(local.offset, 12);
    EXPECT_EQ(locals_size(), 16);
    EXPECT_EQ(find_identifier("n")->storage_class, STORAGE_LOCAL);
    // Dropping the locals uncovers the file-scope n again and sets the byte count back to 0.
    reset_locals();
    EXPECT_EQ(find_identifier("n")->storage_class, STORAGE_FILE);
    EXPECT_EQ(locals_size(), 0);
}

TEST_F(Identifier_Test, VoidVariableAndUnknownStorageClassAreReported) {
    Compiler_Core_Test::declare("nothing", QMTYPE_VOID, STORAGE_FILE);
    // One bad declaration leaves two messages; the text checked below is that of the last.
    EXPECT_EQ(message_codes(), (std::vector<int32_t>{9, 22}));
    EXPECT_STREQ(compiler_messages()->last->text, "Variable \"nothing\" declared as type \"void\"");
    // The record is queued and popped at once just to get hold of it, so that its storage class
    // can be set before add_identifier() sees it. Parameters enter through add_parameter(), and
    // add_identifier() reports their class as an internal error.
    Identifier_Record* odd = add_declarator("odd", QMTYPE_INT);
    pop_declarator();
    odd->storage_class = STORAGE_PARAMETER;
    add_identifier(odd);
    EXPECT_STREQ(compiler_messages()->last->text, "IDENTIFIER: add_identifier()");
}

TEST_F(Identifier_Test, DeclaratorsQueueOldestFirst) {
    add_declarator("first", QMTYPE_INT);
    add_declarator("second", QMTYPE_FLOAT);
    EXPECT_STREQ(pop_declarator()->name, "first");
    EXPECT_STREQ(pop_declarator()->name, "second");
    // An empty queue gives null, which ends a loop that pops until nothing is left.
    EXPECT_EQ(pop_declarator(), nullptr);
}

TEST_F(Identifier_Test, ParameterOffsetsMatchTheStagedArguments) {
    // A call lays its arguments out below the callee's frame, the first one nearest.
    Identifier_Record* a = add_parameter("a", QMTYPE_INT);
    EXPECT_EQ(a->offset, 4) << "a single parameter's offset is its own size";
    Identifier_Record* b = add_parameter("b", QMTYPE_VECTOR);
    EXPECT_EQ(a->offset, 4);
    // Offsets are running totals that include the parameter itself: 4 for a, then 4 + 12 = 16 for
    // b. Adding b does not move a.
    EXPECT_EQ(b->offset, 16);
    // Pending parameters are found by find_identifier() once they are set as the scope;
    // find_pending_param() looks in the pending list itself.
    set_parameter_scope(pending_params());
    EXPECT_EQ(find_identifier("a")->storage_class, STORAGE_PARAMETER);
    EXPECT_EQ(find_pending_param("b"), b);
}

TEST_F(Identifier_Test, ParameterListsRegisterFromOne) {
    EXPECT_EQ(register_param_list(), 0) << "no parameters: the empty list";
    add_parameter("a", QMTYPE_INT);
    EXPECT_EQ(register_param_list(), 1);
    EXPECT_EQ(pending_params(), nullptr) << "the registry owns the list now";
    add_parameter("b", QMTYPE_FLOAT);
    EXPECT_EQ(register_param_list(), 2);
    EXPECT_STREQ(param_list(2)->name, "b");
    // Id 0 is valid and means no parameters, so its list is null.
    EXPECT_EQ(param_list(0), nullptr);
}

TEST_F(Identifier_Test, OverloadsAreNumberedInDeclarationOrder) {
    Function_Entry* f_int = prototype("f", QMTYPE_INT, {QMTYPE_INT});
    Function_Entry* f_float = prototype("f", QMTYPE_INT, {QMTYPE_FLOAT});
    Function_Entry* g = prototype("g", QMTYPE_VOID, {});
    EXPECT_EQ(f_int->overload, 0);
    // Overloads count per name while ids count through the whole module: g is overload 0 but id 2.
    EXPECT_EQ(f_float->overload, 1);
    EXPECT_EQ(g->overload, 0);
    EXPECT_EQ(f_int->id, 0);
    EXPECT_EQ(f_float->id, 1);
    EXPECT_EQ(g->id, 2);
    EXPECT_EQ(current_module()->function_count, 3);

    Expr_Operand x = Compiler_Core_Test::declare("x", QMTYPE_INT, STORAGE_FILE);
    EXPECT_EQ(find_function_for_call("f", add_argument(nullptr, int_constant(1))), f_int);
    EXPECT_EQ(find_function_for_call("f", add_argument(nullptr, float_constant(1.0f))), f_float);
    // A variable is matched by its type just as a constant is, so the int x picks the int
    // overload.
    EXPECT_EQ(find_function_for_call("f", add_argument(nullptr, x)), f_int);
    // Neither overload takes an empty argument list, so nothing is chosen.
    EXPECT_EQ(find_function_for_call("f", nullptr), nullptr);
    EXPECT_EQ(find_function_for_call("g", nullptr), g);
    // Looking a function up for a call also marks its entry as referenced.
    EXPECT_TRUE(f_int->referenced);
}

TEST_F(Identifier_Test, PrototypeAndDefinitionShareOneEntry) {
    Function_Entry* g = prototype("g", QMTYPE_VOID, {});
    // A definition finds its prototype by name, return type and parameter types together; null
    // stands for no parameters.
    EXPECT_EQ(find_function("g", QMTYPE_VOID, nullptr), g);
    EXPECT_EQ(find_function("g", QMTYPE_INT, nullptr), nullptr) << "another return type";
    Function_Entry* g_int = prototype("g", QMTYPE_INT, {});
    // The differing return type makes a second entry under the same name instead of changing the
    // first.
    EXPECT_EQ(g_int->overload, 1);
    add_parameter("a", QMTYPE_INT);
    EXPECT_EQ(find_function("g", QMTYPE_VOID, pending_params()), nullptr);
}

TEST_F(Identifier_Test, NoPrelinkFollowsTheDefineTable) {
    Function_Entry* before = prototype("before", QMTYPE_VOID, {});
    compiler_define("__NO_PRE_LINK__");
    Function_Entry* during = prototype("during", QMTYPE_VOID, {});
    compiler_free_defines();
    Function_Entry* after = prototype("after", QMTYPE_VOID, {});
    // The flag is taken from the define table when a function is declared, so defining the name
    // later does not change an earlier entry, and freeing the defines does not clear the flag of
    // during.
    EXPECT_EQ(before->no_prelink, 0);
    EXPECT_EQ(during->no_prelink, 1);
    EXPECT_EQ(after->no_prelink, 0);
}

TEST_F(Identifier_Test, CallsStageArgumentsAndPostTheResult) {
    prototype("h", QMTYPE_FLOAT, {QMTYPE_INT, QMTYPE_VECTOR});
    Expr_Operand n = Compiler_Core_Test::declare("n", QMTYPE_INT, STORAGE_FILE);
    Argument_List* arguments = add_argument(nullptr, n);
    add_argument(arguments, vector_constant(1, 2, 3));
    // 4 bytes for the int and 12 for the vector; the call drops the same 16 from the stack
    // afterwards.
    EXPECT_EQ(arguments->total_bytes, 16);
    Expr_Operand result = compile_call("h", arguments);
    EXPECT_EQ(result.kind, OPERAND_ACCUMULATOR);
    EXPECT_EQ(result.offset, 1);
    EXPECT_EQ(result.type, int32_t(QMTYPE_FLOAT));
    // The arguments are queued in order, then the call names its function by id, the stack is
    // lowered by the argument bytes, and FPOST copies the result into accumulator 1, the one the
    // operand's offset names.
    EXPECT_EQ(block_summary(take_expression_block(result)),
              "QARG.VV.0 LOS(0)+0:1; QARG.VC.0 v:(1,2,3); EGOSUB.VC.0 fn0; STACK.VC.0 #-16; "
              "FPOST.VC.0 r1");
}

TEST_F(Identifier_Test, PendingResultsSurviveTheCall) {
    // The callee computes in the same accumulators: a pending sum is pushed below the
    // arguments (not staged with them) and copied back before the product reads it.
    prototype("f", QMTYPE_INT, {QMTYPE_INT});
    prototype("g", QMTYPE_VECTOR, {});
    Expr_Operand i = Compiler_Core_Test::declare("i", QMTYPE_INT, STORAGE_FILE);
    Expr_Operand v = Compiler_Core_Test::declare("v", QMTYPE_VECTOR, STORAGE_FILE);
    Expr_Operand sum = binary_expression("+", i, i);
    // This sum is not used again, but it holds accumulator 2 when the call is compiled and so must
    // be saved as well.
    Expr_Operand vectors = binary_expression("+", v, v);
    Expr_Operand call = compile_call("f", add_argument(nullptr, i));
    Expr_Operand product = binary_expression("*", sum, call);
    // The two sums need 4 + 12 = 16 bytes of stack: the int is kept at STK(16) and the vector at
    // STK(12). After the call the argument's 4 bytes go first, so that the same two offsets reach
    // the saved values again. The result is posted to accumulator 3, the first that neither sum
    // holds, and the product reads 1 and 3.
    EXPECT_EQ(block_summary(take_expression_block(product)),
              "ADD.VV.0 r1,LOS(0)+0:1,LOS(0)+0:1; ADD.VV.8 r2,LOS(4)+0:3,LOS(4)+0:3; "
              "STACK.VC.0 #16; MOV.VV.0 STK(16)+0:1,ACC(1)+0:1; MOV.VV.8 STK(12)+0:3,ACC(2)+0:3; "
              "QARG.VV.0 LOS(0)+0:1; "
              "EGOSUB.VC.0 fn0; STACK.VC.0 #-4; "
              "MOV.VV.0 ACC(1)+0:1,STK(16)+0:1; MOV.VV.8 ACC(2)+0:3,STK(12)+0:3; "
              "STACK.VC.0 #-16; FPOST.VC.0 r3; MUL.VV.0 r1,ACC(1)+0:1,ACC(3)+0:1");
    (void)vectors;
    // Taking the previous block ended that expression, so the numbering starts again at
    // accumulator 1.
    EXPECT_EQ(block_summary(take_expression_block(compile_call("g", nullptr))),
              "EGOSUB.VC.0 fn1; FPOST.VC.0 r1")
        << "nothing to keep at the start of an expression";
}

TEST_F(Identifier_Test, VoidCallWithoutArgumentsLeavesAccumulatorZero) {
    prototype("v", QMTYPE_VOID, {});
    Expr_Operand result = compile_call("v", nullptr);
    EXPECT_EQ(result.offset, 0);
    // Without arguments there is nothing to drop, and without a value nothing to post, so the call
    // instruction stands alone.
    EXPECT_EQ(block_summary(take_expression_block(result)), "EGOSUB.VC.0 fn0");
}

TEST_F(Identifier_Test, CallOfUnknownFunctionIsFatal) {
    Expr_Operand result = compile_call("later", nullptr);
    EXPECT_EQ(message_codes(), std::vector<int32_t>{5});
    EXPECT_TRUE(compiler_fatal());
    // The caller still gets a complete operand of type void, so it need not treat the failed call
    // separately.
    EXPECT_EQ(result.kind, OPERAND_ACCUMULATOR);
    EXPECT_EQ(result.type, int32_t(QMTYPE_VOID));
}

TEST_F(Identifier_Test, ModuleStringsShareEqualTexts) {
    EXPECT_STREQ(module_string(0), "test.c");
    EXPECT_STREQ(module_string(1), "_-_-_-_-_-_-_-0");
    EXPECT_STREQ(module_string(8), "_-_-_-_-_-_-_-7");
    int32_t abc = add_module_string("abc");
    // Index 0 is the source name and 1 to 8 are the placeholders, which makes 9 the first free
    // index.
    EXPECT_EQ(abc, 9);
    EXPECT_EQ(add_module_string("abc"), abc);
    EXPECT_EQ(add_module_string("ABC"), 10) << "case-sensitive";
    prototype("abc", QMTYPE_VOID, {});
    // Nine initial strings plus abc and ABC make 11; declaring the function enters its name but
    // finds it there already.
    EXPECT_EQ(current_module()->string_count, 11) << "a function named like a literal shares it";
    EXPECT_EQ(find_string(current_module(), "ABC"), 10);
    // A name that is not in the table gives 0, the same number as the index of the source name.
    EXPECT_EQ(find_string(current_module(), "missing"), 0);
    // Terminators are counted: 7 for the source name, 8 placeholders of 15 characters plus 1, and
    // 4 for each of the two added texts, 143 in all.
    EXPECT_EQ(current_module()->string_bytes, 7 + 8 * 16 + 4 + 4);
}

TEST_F(Identifier_Test, ADeclarationWithoutAStartedModuleStartsOne) {
    take_module();
    EXPECT_EQ(module_string(0), nullptr);
    Compiler_Core_Test::declare("late", QMTYPE_INT, STORAGE_FILE);
    ASSERT_NE(current_module(), nullptr) << "a declaration starts a module";
    // A module started by a declaration holds neither source name nor placeholders, and a
    // variable's name is not entered as a string, so the first text gets index 0.
    EXPECT_EQ(add_module_string("first"), 0);
    EXPECT_STREQ(module_string(0), "first");
    EXPECT_EQ(module_string(1), nullptr);
}

TEST_F(Identifier_Test, ManyStringsKeepTheirIndices) {
    for (int n = 0; n < 5000; ++n) add_module_string(("name" + std::to_string(n)).c_str());
    // Adding a known text returns its old index, here 4330, however far the table has grown since.
    EXPECT_EQ(add_module_string("name4321"), 9 + 4321);
    EXPECT_STREQ(module_string(9 + 77), "name77");
    EXPECT_EQ(find_string(current_module(), "name4999"), 9 + 4999);
    EXPECT_EQ(current_module()->string_count, 9 + 5000);
}

// Names alike in their first characters, or in all but their length, stay apart.
TEST_F(Identifier_Test, NamesDifferingLateOrOnlyInLengthStayApart) {
    // The names cover a different last character, a different length, a different case inside the
    // name and a difference only at the end of a long name.
    const char* names[] = {"name_of_a",          "name_of_b",         "name_of", "name_of_",
                           "name_of_ab",         "name_oF_a",         "n",       "",
                           "name_of_a_long_one", "name_of_a_long_onf"};
    std::vector<int32_t> indices;
    for (const char* name : names) indices.push_back(add_module_string(name));
    for (size_t n = 0; n < std::size(names); ++n) {
        EXPECT_EQ(indices[n], int32_t(9 + n)) << names[n];
        EXPECT_EQ(add_module_string(names[n]), indices[n]) << names[n];
        EXPECT_EQ(find_string(current_module(), names[n]), indices[n]) << names[n];
        EXPECT_STREQ(module_string(indices[n]), names[n]);
    }
    for (const char* name : {"name_of_a", "name_of_b", "name_of_ab"})
        Compiler_Core_Test::declare(name, QMTYPE_INT, STORAGE_FILE);
    EXPECT_STREQ(find_identifier("name_of_b")->name, "name_of_b");
    EXPECT_STREQ(find_identifier("name_of_ab")->name, "name_of_ab");
    // The text is in the string table but was never declared, so it is no identifier: the two
    // tables are separate.
    EXPECT_EQ(find_identifier("name_of_"), nullptr);
    EXPECT_EQ(find_identifier("name_of_c"), nullptr);
}

TEST_F(Identifier_Test, OverlongStringIsCutWithAMessage) {
    std::string text(300, 'x');
    int32_t index = add_module_string(text.c_str());
    // The text is kept at 254 of its 300 characters and still gets an index; the message is the
    // only sign of the cut.
    EXPECT_EQ(std::string(module_string(index)).size(), 254u);
    EXPECT_EQ(message_codes(), std::vector<int32_t>{17});
}

}  // namespace

namespace {

// The tables of one module are emptied for the next, which finds none of the old names and
// numbers its overloads from 0 again.
TEST_F(Identifier_Test, TheNextModuleStartsWithEmptyTables) {
    for (int n = 0; n < 300; ++n) {
        const std::string name = "old" + std::to_string(n);
        Compiler_Core_Test::declare(name.c_str(), QMTYPE_INT, STORAGE_FILE);
        // The variable and the function share a name without clashing, and 300 pairs leave many
        // old entries for the reset to remove.
        prototype(name.c_str(), QMTYPE_INT, {});
    }
    ASSERT_TRUE(compiler_reset());
    begin_module("next.c");
    EXPECT_EQ(find_identifier("old7"), nullptr);
    EXPECT_EQ(find_function("old7", QMTYPE_INT, nullptr), nullptr);
    EXPECT_EQ(find_string(current_module(), "old7"), 0);
    EXPECT_EQ(add_module_string("old7"), 9) << "placeholders first, then the new module's own";
    // The old module had an old8 without parameters; had it survived, this one would not be
    // overload 0.
    EXPECT_EQ(prototype("old8", QMTYPE_INT, {})->overload, 0);
    EXPECT_EQ(prototype("old8", QMTYPE_FLOAT, {QMTYPE_INT})->overload, 1);
    Compiler_Core_Test::declare("old9", QMTYPE_FLOAT, STORAGE_FILE);
    ASSERT_NE(find_identifier("old9"), nullptr);
    // The old module declared old9 as int, so float shows that the new record is the one found.
    EXPECT_EQ(find_identifier("old9")->type, int32_t(QMTYPE_FLOAT));
}

}  // namespace
