// The code generator: emitters, source positions, bodies, return checks, states and Prelink.
#include "compiler_fixture.h"

namespace {

using Metacode_Test = Compiler_Core_Test;

// Builds code by hand and compares it with one-line summaries of its instructions. Emitters append
// to a Code_Block; blocks are joined, closed by a return check and added to the current module,
// which gives them their addresses, and Prelink finally writes the module's bytes into a buffer.
// The order matters, as a function's address is known only once its body has been added. This
// helper registers a function without parameters for the tests that need something to call.
Function_Entry* function(const char* name, int32_t return_type) {
    Function_Entry entry{};
    entry.name = const_cast<char*>(name);
    entry.return_type = return_type;
    return declare_function(&entry);
}

TEST_F(Metacode_Test, EachEmitterWritesItsInstructionWithItsSize) {
    Expr_Operand i = declare("i", QMTYPE_INT, STORAGE_FILE);
    Function_Entry* f = function("f", QMTYPE_INT);
    Code_Block* b = new_statement();
    struct Case {
        Instruction* instruction;
        int32_t size;
        const char* text;
    } cases[] = {
        {emit_egosub(b, f), 8, "EGOSUB.VC.0 fn0"},
        {emit_fretacc(b, int_constant(3), -4), 16, "FRETACC.VC.0 #-4,i:3"},
        {emit_fretacc(b, vector_constant(1, 2, 3), 0), 24, "FRETACC.VC.0 #0,v:(1,2,3)"},
        {emit_fretacc(b, i, 0), 16, "FRETACC.VV.0 #0,LOS(0)+0:1"},
        {emit_fret(b, -8), 8, "FRET.VC.0 #-8"},
        {emit_fpost(b, 3), 5, "FPOST.VC.0 r3"},
        {emit_qarg(b, i), 12, "QARG.VV.0 LOS(0)+0:1"},
        {emit_stack(b, 12), 8, "STACK.VC.0 #12"},
        {emit_jz(b, i, 20), 16, "JZ.VV.0 #20,LOS(0)+0:1"},
        {emit_jnz(b, int_constant(1), -30), 16, "JNZ.VC.0 #-30,i:1"},
        {emit_jmp(b, 5), 8, "JMP.VC.0 #5"},
        {emit_switch(b, i), 12, "SWITCH.VV.0 LOS(0)+0:1"},
        {emit_case(b, int_constant(2), 9), 16, "CASE.VC.0 #9,i:2"},
        {emit_deswitch(b), 4, "DESWITCH.VC.0"},
    };
    int32_t total = 0;
    for (const Case& c : cases) {
        ASSERT_NE(c.instruction, nullptr) << c.text;
        // A size is the 4-byte instruction word plus its operands: 4 for a plain int, 1 for a
        // register, 8 for a memory operand or an int constant, 16 for a vector constant. FRETACC
        // with a vector is thus 4 + 4 + 16 = 24.
        EXPECT_EQ(c.instruction->size, c.size) << c.text;
        EXPECT_EQ(instruction_summary(c.instruction), c.text);
        // Addresses are the sum of the sizes before, without alignment: FPOST is 5 bytes long, so
        // the QARG after it starts at 77.
        EXPECT_EQ(c.instruction->address, total) << c.text;
        total += c.size;
    }
    EXPECT_EQ(b->size, total);
    EXPECT_EQ(b->instruction_count, int32_t(std::size(cases)));
    // Nothing is appended and null comes back, so a caller must not use the result of emit_stack()
    // unchecked.
    EXPECT_EQ(emit_stack(b, 0), nullptr) << "STACK of 0 bytes emits nothing";
    // Entry 10 is the JMP; its target is changed in place after later instructions have followed
    // it.
    set_jump_target(cases[10].instruction, 77);
    EXPECT_EQ(instruction_summary(cases[10].instruction), "JMP.VC.0 #77");
}

TEST_F(Metacode_Test, MemoryOperandsEncodeSegmentTypeOffsetAndDisplacement) {
    Expr_Operand member = declare("s", QMTYPE_INT, STORAGE_STATIC);
    member.offset = 0x1234;
    member.type = 6;
    member.displacement = 40000;
    Meta_Element* element = make_meta_element(member);
    ASSERT_EQ(element->size, 8);
    // From the top down the word holds segment 2, type 6 and offset 0x1234.
    EXPECT_EQ(Get_U32(element->encoding), 0x20061234u);
    EXPECT_EQ(Get_U16(element->encoding + 4), 40000) << "unsigned 16-bit displacement";
    EXPECT_EQ(Get_U16(element->encoding + 6), 0);
    EXPECT_TRUE(message_codes().empty());
}

TEST_F(Metacode_Test, FunctionConstantIsRefused) {
    Expr_Operand constant = int_constant(1);
    constant.type = QMTYPE_C_FUNCTION;
    Meta_Element* element = make_meta_element(constant);
    // The refusal is a message, not a null: the caller still gets an element, of 4 bytes.
    EXPECT_EQ(element->size, 4);
    EXPECT_STREQ(compiler_messages()->first->text, "System Error METACODE:make_meta_element()");
}

TEST_F(Metacode_Test, OffsetBeyondSixteenBitsIsReported) {
    Expr_Operand far_away = declare("x", QMTYPE_INT, STORAGE_FILE);
    // The offset field holds 16 bits, so 65535 is the largest offset that fits.
    far_away.offset = 70000;
    make_meta_element(far_away);
    EXPECT_EQ(message_codes(), std::vector<int32_t>{17});
}

TEST_F(Metacode_Test, DebugModeStartsEveryBlockWithItsLineAndModule) {
    compiler_set_debug(true);
    Code_Block* first = new_statement();  // line 1 of module 0
    emit_fret(first, 0);
    emit_fret(first, 0);
    compiler_line = 2;
    Code_Block* second = new_statement();
    emit_fret(second, 0);
    compiler_module = 9;  // an included file
    Code_Block* included = new_statement();
    emit_fret(included, 0);
    // The line marker comes once per block, ahead of the first instruction, and not again for the
    // second.
    EXPECT_EQ(block_summary(first), "LINENO.VC.0 @0:1; FRET.VC.0 #0; FRET.VC.0 #0");
    EXPECT_EQ(block_summary(second), "LINENO.VC.0 @0:2; FRET.VC.0 #0");
    // The marker reads module:line, so a changed module number shows even though the line is still
    // 2.
    EXPECT_EQ(block_summary(included), "LINENO.VC.0 @9:2; FRET.VC.0 #0");
    compiler_set_debug(false);
    Code_Block* plain = new_statement();
    emit_fret(plain, 0);
    EXPECT_EQ(block_summary(plain), "FRET.VC.0 #0");
}

TEST_F(Metacode_Test, JoinedStatementsKeepTheirOrderAndAddedOnesTakeTheNextAddress) {
    Code_Block* a = new_statement();
    emit_fret(a, 1);
    Code_Block* empty = new_statement();
    Code_Block* b = new_statement();
    emit_jmp(b, 0);
    emit_deswitch(b);
    Code_Block* body = new_statement();
    join_statements(body, a);
    // Joining an empty block must neither break the chain nor end it early: b still follows a.
    join_statements(body, empty);
    join_statements(body, b);
    EXPECT_EQ(block_summary(body), "FRET.VC.0 #1; JMP.VC.0 #0; DESWITCH.VC.0");
    // 8 + 8 + 4 bytes, the sum of the joined blocks; it is also the address the next added block
    // gets.
    EXPECT_EQ(body->size, 20);
    add_statement(body);
    Code_Block* second = new_statement();
    emit_fret(second, 2);
    add_statement(second);
    EXPECT_EQ(body->address, 0);
    EXPECT_EQ(second->address, 20);
    Module_Context* module = current_module();
    EXPECT_EQ(module->block_count, 2);
    EXPECT_EQ(module->code_size, 28);
    // Instructions count from 0 within their block until add_statement() moves them to module
    // addresses, here from 0 to 20.
    EXPECT_EQ(module->last_block->first->address, 20);
    EXPECT_EQ(module->first_block->first->next->address, 8);
}

TEST_F(Metacode_Test, ReturnsAreCheckedAgainstTheReturnType) {
    struct Case {
        const char* text;
        int32_t return_type;
        std::function<void(Code_Block*)> body;
        std::vector<int32_t> messages;
    } cases[] = {
        {"void, no return", QMTYPE_VOID, [](Code_Block*) {}, {}},
        {"void, return;", QMTYPE_VOID, [](Code_Block* b) { emit_fret(b, 0); }, {}},
        {"int, no return", QMTYPE_INT, [](Code_Block*) {}, {25}},
        {"int, return 1",
         QMTYPE_INT,
         [](Code_Block* b) { emit_fretacc(b, int_constant(1), 0); },
         {}},
        {"int, return 1.5",
         QMTYPE_INT,
         [](Code_Block* b) { emit_fretacc(b, float_constant(1.5f), 0); },
         {24}},
        {"void, return 1",
         QMTYPE_VOID,
         [](Code_Block* b) { emit_fretacc(b, int_constant(1), 0); },
         {23, 24}},
        {"int, return;", QMTYPE_INT, [](Code_Block* b) { emit_fret(b, 0); }, {25, 25}},
    };
    for (const Case& c : cases) {
        // Runs the fixture's setup again for each case, so that messages and locals of the
        // previous one do not count.
        SetUp();
        // Gives the frame 12 bytes of locals, which the closing FRET checked below has to release.
        declare("local", QMTYPE_VECTOR, STORAGE_LOCAL);
        Code_Block* body = new_statement();
        c.body(body);
        check_return_ok(body, c.return_type);
        EXPECT_EQ(message_codes(), c.messages) << c.text;
        EXPECT_EQ(instruction_summary(body->last), "FRET.VC.0 #-12") << c.text;
    }
}

TEST_F(Metacode_Test, AStateBodyEndsInFretUnlessItReturnsAValue) {
    Code_Block* good = new_statement();
    EXPECT_TRUE(close_state_body(good));
    EXPECT_EQ(block_summary(good), "FRET.VC.0 #0");
    Code_Block* returning = new_statement();
    emit_fretacc(returning, int_constant(1), 0);
    // A body that returns a value is refused and left as it was, without a closing FRET.
    EXPECT_FALSE(close_state_body(returning));
    EXPECT_EQ(returning->instruction_count, 1);
}

TEST_F(Metacode_Test, StatesUpTo63HaveSlotsAndALaterDefinitionReplacesTheFirst) {
    Module_State* s63 = define_state(63u << 16 | 0x101, 12, 7);
    ASSERT_NE(s63, nullptr);
    // The state number sits in the upper half of the key, and only the low byte of the lower half
    // is kept: 0x101 becomes 0x01.
    EXPECT_EQ(s63->key, 63u << 16 | 0x01);
    EXPECT_EQ(get_state(63), s63);
    // The slots run from 0 to 63; a state beyond them gets none, and get_state() answers null for
    // it as for an undefined one.
    EXPECT_EQ(define_state(64u << 16, 0, 0), nullptr);
    Module_State* again = define_state(63u << 16, 40, 0);
    EXPECT_EQ(get_state(63), again) << "a later definition replaces the slot";
    EXPECT_EQ(get_state(64), nullptr);
    EXPECT_EQ(get_state(2), nullptr);
}

TEST_F(Metacode_Test, CaseClausesAreCopiedInOrder) {
    Case_List list{};
    Case_Clause clause{};
    clause.size_after_case = 1;
    append_case_clause(&list, &clause);
    // The same clause object is changed and appended again; a list that kept pointers to it would
    // read 2 in both places.
    clause.size_after_case = 2;
    append_case_clause(&list, &clause);
    ASSERT_NE(list.first, list.last);
    EXPECT_EQ(list.first->size_after_case, 1);
    EXPECT_EQ(list.first->next, list.last);
    EXPECT_EQ(list.last->size_after_case, 2);
}

TEST_F(Metacode_Test, PrelinkBindsCallsOfFunctionsDefinedHere) {
    Function_Entry* later = function("later", QMTYPE_VOID);
    Function_Entry* elsewhere = function("elsewhere", QMTYPE_VOID);
    Code_Block* caller = new_statement();
    emit_egosub(caller, later);
    emit_egosub(caller, elsewhere);
    Function_Entry ghost{};
    // An id that belongs to no declared function, to reach the error path of Prelink.
    ghost.id = 9;
    emit_egosub(caller, &ghost);
    check_return_ok(caller, QMTYPE_VOID);
    add_statement(caller);
    Code_Block* body = new_statement();
    check_return_ok(body, QMTYPE_VOID);
    add_statement(body);
    later->defined = 1;
    // Can be read only after add_statement(), which set it to 32: three calls and a FRET of 8
    // bytes each lie before this body.
    later->address = body->address;

    Module_Context* module = take_module();
    std::vector<uint8_t> code(size_t(module->code_size));
    Prelink(module, code.data(), code.size());
    // Only later is defined in this module, so its call alone becomes a GOSUB; the other two keep
    // their function ids, and the unknown id 9 is reported as well.
    EXPECT_EQ(block_summary(module->first_block),
              "GOSUB.VC.0 #24; EGOSUB.VC.0 fn1; EGOSUB.VC.0 fn9; FRET.VC.0 #0");
    EXPECT_EQ(message_codes(), std::vector<int32_t>{17});
    EXPECT_STREQ(compiler_messages()->first->text, "METACODE: Prelink()");
    EXPECT_EQ(Get_U32(code.data()), Make_Instruction_Word(Opcode::GOSUB, 0));
    // The target 32 minus 8, the address after the first call.
    EXPECT_EQ(Get_I32(code.data() + 4), 24) << "relative to the end of the call";
    // Each call takes 8 bytes, the word and then its operand, so the second starts at 8 with its
    // function id at 12.
    EXPECT_EQ(Get_U32(code.data() + 8), Make_Instruction_Word(Opcode::EGOSUB, 0));
    EXPECT_EQ(Get_I32(code.data() + 12), 1);
}

}  // namespace
