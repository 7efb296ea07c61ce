// Shared set-up of the script compiler tests: a fresh compiler heap and a started module for
// every test, and a compact text of generated instructions for comparing code.
#pragma once

#include "Codewright/compiler/EVAL.h"
#include "Codewright/compiler/FILECTL.h"
#include "Codewright/compiler/IDENTIFIER.h"
#include "Codewright/compiler/METACODE.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/compiler_heap.h"
#include "Codewright/compiler/compiler_position.h"
#include "aisystem/instruction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Declares a variable as a declaration of that storage class does.
inline Expr_Operand declare_test_variable(const char* name, int32_t type,
                                          Storage_Class storage_class) {
    Identifier_Record* record = add_declarator(name, type);
    pop_declarator();
    record->storage_class = storage_class;
    return variable_operand(add_identifier(record));
}

class Compiler_Core_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(compiler_reset());
        compiler_set_debug(false);
        begin_module("test.c");
    }
    void TearDown() override {
        compiler_set_debug(false);
        compiler_shutdown();
    }

    static Expr_Operand declare(const char* name, int32_t type, Storage_Class storage_class) {
        return declare_test_variable(name, type, storage_class);
    }

    static std::vector<int32_t> message_codes() {
        std::vector<int32_t> codes;
        if (const Message_List* list = compiler_messages())
            for (const Compiler_Message* m = list->first; m; m = m->next) codes.push_back(m->code);
        return codes;
    }
};

// One operand as text: "#5" integer, "i:7" "f:2.5" "v:(1,2,3)" "s:9" constants,
// "LOS(4)+0:1" memory (segment(index)+displacement:type), "r1" register with ">" for
// result-to-left and "s" for swapped, "fn0" function, "@0:12" position.
std::string meta_element_summary(const Meta_Element* element);
// "ADD.VV.0 r1,LOS(0)+0:1,LOS(4)+0:1": opcode, variant, type pair, operands.
std::string instruction_summary(const Instruction* instruction);
// The instructions of a block, separated by "; ".
std::string block_summary(const Code_Block* block);
