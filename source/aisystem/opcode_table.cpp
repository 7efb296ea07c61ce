// The opcode table and the operand skip routines that the linker steps through code with.
#include "aisystem/opcode_table.h"

#include "aisystem/instruction.h"
#include "aisystem/opcode_handlers.h"
#include "aisystem/script_log.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"

namespace {

// Checks an instruction's operands against the end of the code, and turns an instruction word into
// a number and back by its position in one flat array. Find_Opcode_Variant searches an opcode's
// list and Linked_Handler_Index takes the found entry's position as the linked number;
// Linked_Variant and Linked_Opcode go the other way. The skip routines are nested, and a null from
// an inner one passes through the outer ones, so checking the final result is enough. Skipping
// only moves a pointer, except that Skip_Constant also rewrites string indexes in the code while
// relinking is on.
const uint8_t* Skip_Bytes(const uint8_t* p, const uint8_t* end, uint32_t size) {
    return p && end - p >= int64_t(size) ? p + size : nullptr;
}

const uint8_t* Skip_Word(const uint8_t* p, const uint8_t* end) { return Skip_Bytes(p, end, 4); }
const uint8_t* Skip_Memory(const uint8_t* p, const uint8_t* end) { return Skip_Bytes(p, end, 8); }
const uint8_t* Skip_Register(const uint8_t* p, const uint8_t* end) { return Skip_Bytes(p, end, 1); }

// One skip routine per operand layout.
const uint8_t* Skip_Word_Constant(const uint8_t* p, const uint8_t* end) {
    return Skip_Constant(Skip_Word(p, end), end);
}
const uint8_t* Skip_Word_Memory(const uint8_t* p, const uint8_t* end) {
    return Skip_Memory(Skip_Word(p, end), end);
}
const uint8_t* Skip_Binary_VC(const uint8_t* p, const uint8_t* end) {
    return Skip_Constant(Skip_Memory(Skip_Register(p, end), end), end);
}
const uint8_t* Skip_Binary_VV(const uint8_t* p, const uint8_t* end) {
    return Skip_Memory(Skip_Memory(Skip_Register(p, end), end), end);
}
const uint8_t* Skip_Memory_Constant(const uint8_t* p, const uint8_t* end) {
    return Skip_Constant(Skip_Memory(p, end), end);
}
const uint8_t* Skip_Memory_Memory(const uint8_t* p, const uint8_t* end) {
    return Skip_Memory(Skip_Memory(p, end), end);
}

// The null handler lets Linked_Variant refuse a number that falls on a list's end.
constexpr Opcode_Variant END{VARIANT_KIND_END, nullptr, nullptr};

#define VC(skip, handler) \
    Opcode_Variant { VARIANT_KIND_VC, skip, handler }
#define VV(skip, handler) \
    Opcode_Variant { VARIANT_KIND_VV, skip, handler }
// The handler is in parentheses because the comma in its template arguments would otherwise split
// it into two macro arguments. Each use fills three places, the end entry included.
#define BINARY(op) \
    VC(Skip_Binary_VC, (Op_Binary<op, true>)), VV(Skip_Binary_VV, (Op_Binary<op, false>)), END

// Every variant list back to back, so that a variant's position is its linked number.
// ORDER: the lists follow opcode order; LIST_START gives where each begins.
const Opcode_Variant VARIANTS[] = {
    VC(nullptr, Op_Nop),
    END,  // 0 NOP
    VC(Skip_Word, Op_Gosub),
    END,  // 1 GOSUB
    VC(Skip_Word, Op_Egosub),
    END,  // 2 EGOSUB
    VC(Skip_Word, Op_Cgosub),
    END,  // 3 CGOSUB
    VC(Skip_Word_Constant, Op_Fretacc_VC),
    VV(Skip_Word_Memory, Op_Fretacc_VV),
    END,  // 4
    VC(Skip_Word, Op_Fret),
    END,  // 5 FRET
    VC(Skip_Register, Op_Fpost),
    END,  // 6 FPOST
    VC(nullptr, Op_Nop),
    END,  // 7 LOCK_STACK
    VC(Skip_Constant, Op_Qarg_VC),
    VV(Skip_Memory, Op_Qarg_VV),
    END,  // 8 QARG
    VC(Skip_Word, Op_Stack),
    END,  // 9 STACK
    VC(Skip_Word_Constant, Op_Jz_VC),
    VV(Skip_Word_Memory, Op_Jz_VV),
    END,  // 10 JZ
    END,  // 11
    VC(Skip_Word_Constant, Op_Jnz_VC),
    VV(Skip_Word_Memory, Op_Jnz_VV),
    END,  // 12 JNZ
    VC(Skip_Word, Op_Jmp),
    END,  // 13 JMP
    END,  // 14
    VV(Skip_Memory, Op_Switch),
    END,  // 15 SWITCH
    VC(Skip_Word_Constant, Op_Case_VC),
    VV(Skip_Word_Memory, Op_Case_VV),
    END,  // 16 CASE
    VC(nullptr, Op_Deswitch),
    END,  // 17 DESWITCH
    BINARY(18),
    BINARY(19),
    BINARY(20),
    BINARY(21),
    BINARY(22),
    BINARY(23),
    BINARY(24),
    BINARY(25),
    BINARY(26),
    BINARY(27),
    BINARY(28),
    BINARY(29),
    BINARY(30),
    BINARY(31),
    BINARY(32),
    BINARY(33),
    BINARY(34),
    BINARY(35),
    VC(Skip_Memory_Constant, Op_Mov_VC),
    VV(Skip_Memory_Memory, Op_Mov_VV),
    END,  // 36 MOV
    VC(Skip_Word, Op_Lineno),
    END,  // 37 LINENO
};

#undef BINARY
#undef VV
#undef VC

constexpr uint32_t VARIANT_COUNT = sizeof VARIANTS / sizeof VARIANTS[0];

// Where each opcode's list begins in VARIANTS.
struct List_Starts {
    const Opcode_Variant* at[_DO2C_OP_LAST];
    List_Starts() {
        uint32_t i = 0;
        for (uint32_t op = 0; op < _DO2C_OP_LAST; ++op) {
            // An opcode without variants still gets a start, which points at its end entry: opcode
            // 11 starts at 25, right after JZ's 22, 23 and 24.
            at[op] = &VARIANTS[i];
            while (VARIANTS[i].kind != VARIANT_KIND_END) ++i;
            // Steps over the end entry. VARIANTS must hold a list for each opcode below
            // _DO2C_OP_LAST, or this walk runs off the array.
            ++i;
        }
    }
};
const List_Starts LIST_START;

}  // namespace

// Must stay below LIST_START: these pointers are copied from it, and objects in one source file
// are initialized in order of definition.
const Opcode_Variant* const Opcode_Table[_DO2C_OP_LAST] = {
    LIST_START.at[0],  LIST_START.at[1],  LIST_START.at[2],  LIST_START.at[3],  LIST_START.at[4],
    LIST_START.at[5],  LIST_START.at[6],  LIST_START.at[7],  LIST_START.at[8],  LIST_START.at[9],
    LIST_START.at[10], LIST_START.at[11], LIST_START.at[12], LIST_START.at[13], LIST_START.at[14],
    LIST_START.at[15], LIST_START.at[16], LIST_START.at[17], LIST_START.at[18], LIST_START.at[19],
    LIST_START.at[20], LIST_START.at[21], LIST_START.at[22], LIST_START.at[23], LIST_START.at[24],
    LIST_START.at[25], LIST_START.at[26], LIST_START.at[27], LIST_START.at[28], LIST_START.at[29],
    LIST_START.at[30], LIST_START.at[31], LIST_START.at[32], LIST_START.at[33], LIST_START.at[34],
    LIST_START.at[35], LIST_START.at[36], LIST_START.at[37],
};

const Opcode_Variant* Find_Opcode_Variant(uint32_t word) {
    uint32_t opcode = Instruction_Opcode(word);
    if (opcode >= _DO2C_OP_LAST || (word >> 13) != 0) return nullptr;
    // The end entry stops the loop before its kind is compared, so a word whose variant is 2
    // matches nothing.
    for (const Opcode_Variant* v = LIST_START.at[opcode]; v->kind != VARIANT_KIND_END; ++v)
        if (uint32_t(v->kind) == Instruction_Variant(word)) return v;
    return nullptr;
}

// The variant must be a non-null entry of VARIANTS itself, not a copy. JZ's VV entry gives 23; a
// variant added earlier in the array shifts that number, and code already linked would then decode
// wrongly.
uint32_t Linked_Handler_Index(const Opcode_Variant* variant) {
    return uint32_t(variant - VARIANTS);
}

const Opcode_Variant* Linked_Variant(uint32_t index) {
    return index < VARIANT_COUNT && VARIANTS[index].handler ? &VARIANTS[index] : nullptr;
}

// Finds the last list that starts at or before the entry. For 23, list 10 starts at 22 and list 11
// at 25, so the answer is 10.
uint32_t Linked_Opcode(uint32_t index) {
    uint32_t opcode = 0;
    while (opcode + 1 < _DO2C_OP_LAST && LIST_START.at[opcode + 1] <= &VARIANTS[index]) ++opcode;
    return opcode;
}

const uint8_t* Skip_Constant(const uint8_t* constant, const uint8_t* end) {
    if (!constant || end - constant < 4) return nullptr;
    uint32_t type = Get_U32(constant);
    uint32_t size = Typed_Constant_Size(type);
    // The size counts from the type word, and 0 means an unknown type. Testing it before the
    // relinking below keeps a cut-off constant from being rewritten.
    if (size == 0 || end - constant < int64_t(size)) return nullptr;
    Script_Manager* manager = Current_Script_Manager();
    if (type == QMTYPE_STRING && manager && manager->String_Relinking) {
        // The linker walks the program's own, writable code image.
        const Script_Data* program = Current_Script_Data;
        uint32_t module_index = Get_U32(constant + 4);
        if (!program || !program->Tables ||
            module_index >= program->Tables->String_Index_Map.size())
            return nullptr;
        uint16_t master = program->Tables->String_Index_Map[module_index];
        // The master index overwrites the module's own, so a string constant may be stepped over
        // only once while relinking: a second pass would look up the master index as a module
        // index.
        Put_U32(const_cast<uint8_t*>(constant) + 4, master);
        if (const char* text = manager->Get_Master_String(master))
            Debug_Output(std::string("Linking string constant \"") + text + "\"\n");
    }
    return constant + size;
}
