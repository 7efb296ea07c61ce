// The one encoding of compiled script code, shared by the compiler, the listing, the linker and
// the interpreter: opcodes, the Instruction_Word, the operand forms and their layouts per opcode
// and variant, memory-operand segments, and a decoder that walks a code image instruction by
// instruction.
//
// Encoding (all little-endian, operands follow the instruction word without padding):
//   Instruction_Word  bits 0-1 variant (0 "VC": last operand a typed constant, 1 "VV": all
//                     variables), bits 2-8 opcode, bits 9-12 Type_Pair, bits 13-31 zero.
//   word              4 bytes, signed.
//   typed constant    4-byte type id (1..5) then 4 value bytes, or 12 for a vector.
//   memory operand    4-byte descriptor: segment bits 28-30, type id bits 16-27, index bits
//                     0-15, bit 31 zero; then a 16-bit displacement and two zero bytes.
//   register byte     bits 0-3 register, bit 4 store into the first memory operand, bit 5 the
//                     constant is the left operand; bits 6-7 zero.
//   line word         module string index in the high 16 bits, source line in the low 16.
//
// Linked form (64-bit design): linking rewrites code in place but keeps every field 32 bits.
// The instruction word becomes a 32-bit handler index into the linker's handler table, an EGOSUB
// operand becomes a 32-bit script address (script_memory.h) of the callee's first instruction,
// a CGOSUB operand a built-in handler index, and string constants master string indices. The
// operand bytes never move, so the layouts below describe linked code as well.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "aisystem/typed_value.h"

// Typed_Value bytes are read in host order and code bytes as little-endian: they must agree.
static_assert(std::endian::native == std::endian::little);

enum class Opcode : uint8_t {
    NOP = 0,
    GOSUB = 1,
    EGOSUB = 2,
    CGOSUB = 3,
    FRETACC = 4,
    FRET = 5,
    FPOST = 6,
    LOCK_STACK = 7,
    QARG = 8,
    STACK = 9,
    JZ = 10,
    JNZ = 12,
    JMP = 13,
    SWITCH = 15,
    CASE = 16,
    DESWITCH = 17,
    MUL = 18,
    DIV = 19,
    MOD = 20,
    ADD = 21,
    SUB = 22,
    SHL = 23,
    SHR = 24,
    LT = 25,
    GT = 26,
    LE = 27,
    GE = 28,
    NE = 29,
    EQ = 30,
    BAND = 31,
    BXOR = 32,
    BOR = 33,
    LAND = 34,
    LOR = 35,
    MOV = 36,
    LINENO = 37,
};

// Number of opcode slots; opcodes 11 and 14 are unused slots.
constexpr uint32_t _DO2C_OP_LAST = 38;

constexpr uint32_t VARIANT_VC = 0;  // the last operand is a typed constant
constexpr uint32_t VARIANT_VV = 1;  // all operands are variables

// Segments of a memory operand. 6 and 7 address nothing (listed "??S").
enum Segment : uint8_t { EXS = 0, LOS = 1, STS = 2, ARG = 3, STK = 4, ACC = 5 };
constexpr uint32_t SEGMENT_COUNT = 6;

constexpr uint32_t REGISTER_COUNT = 16;
constexpr uint8_t REGISTER_NUMBER_MASK = 0x0F;
constexpr uint8_t REGISTER_STORE_TO_OPERAND = 0x10;
constexpr uint8_t REGISTER_CONSTANT_LEFT = 0x20;

constexpr uint32_t WORD_OPERAND_SIZE = 4;
constexpr uint32_t MEMORY_OPERAND_SIZE = 8;
constexpr uint32_t REGISTER_BYTE_SIZE = 1;
constexpr uint32_t LINE_WORD_SIZE = 4;

// ---- Little-endian access to code and file bytes (unaligned) ----

inline uint32_t Get_U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t Get_I32(const uint8_t* p) { return int32_t(Get_U32(p)); }
inline uint16_t Get_U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void Put_U32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void Put_U16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// ---- Instruction word ----

inline uint32_t Make_Instruction_Word(Opcode op, uint32_t variant, uint32_t type_pair = 0) {
    return ((uint32_t(op) << 2) & 0x1FC) | (variant & 3) | ((type_pair << 9) & 0x1E00);
}
inline uint32_t Instruction_Variant(uint32_t word) { return word & 3; }
inline uint32_t Instruction_Opcode(uint32_t word) { return (word >> 2) & 0x7F; }
inline uint32_t Instruction_Type_Pair(uint32_t word) { return (word >> 9) & 0xF; }

// ---- Memory operand descriptor ----

inline uint32_t Make_Memory_Descriptor(uint32_t segment, uint32_t type, uint32_t index) {
    return ((segment & 7) << 28) | ((type & 0xFFF) << 16) | (index & 0xFFFF);
}
inline uint32_t Descriptor_Segment(uint32_t d) { return (d >> 28) & 7; }
inline uint32_t Descriptor_Type(uint32_t d) { return (d >> 16) & 0xFFF; }
inline uint32_t Descriptor_Index(uint32_t d) { return d & 0xFFFF; }

// Writes a whole memory operand (descriptor, displacement, two zero bytes) at p.
inline void Put_Memory_Operand(uint8_t* p, uint32_t segment, uint32_t type, uint32_t index,
                               uint16_t displacement) {
    Put_U32(p, Make_Memory_Descriptor(segment, type, index));
    Put_U16(p + 4, displacement);
    Put_U16(p + 6, 0);
}

inline uint32_t Make_Line_Word(uint32_t module_string, uint32_t line) {
    return (module_string << 16) | (line & 0xFFFF);
}

// Size in bytes of a typed constant of that id (4 + value size), or 0 when the id is not
// one a constant may carry (1..5).
inline uint32_t Typed_Constant_Size(uint32_t type) {
    return type >= QMTYPE_INT && type < BASE_USER_TYPE ? 4 + Type_Size_Table[type] : 0;
}

// ---- Operand layouts ----

enum class Operand_Form : uint8_t { Word, Typed_Constant, Memory, Register_Byte, Line_Word };

struct Operand_Layout {
    uint8_t Count;
    Operand_Form Forms[3];
};

// Layout of the operands after the instruction word, or null when the opcode or the variant
// does not exist (opcodes 11 and 14, variant 1 of a VC-only opcode, variants 2 and 3).
const Operand_Layout* Find_Operand_Layout(uint32_t opcode, uint32_t variant);

// Mnemonic ("MOV") of an existing opcode, or null.
const char* Opcode_Name(uint32_t opcode);

// Segment name ("LOS") of segments 0..5, or "??S".
const char* Segment_Name(uint32_t segment);

// ---- Decoder ----

struct Memory_Operand {
    uint32_t Descriptor = 0;
    uint16_t Displacement = 0;
    uint32_t Segment() const { return Descriptor_Segment(Descriptor); }
    uint32_t Type() const { return Descriptor_Type(Descriptor); }
    uint32_t Index() const { return Descriptor_Index(Descriptor); }
};

struct Decoded_Operand {
    Operand_Form Form = Operand_Form::Word;
    uint32_t Offset = 0;    // byte offset of the operand in the code
    int32_t Word = 0;       // Word and Line_Word forms
    Typed_Value Constant;   // Typed_Constant form (Type and value bytes)
    Memory_Operand Memory;  // Memory form
    uint8_t Register = 0;   // Register_Byte form: the whole byte
};

struct Decoded_Instruction {
    uint32_t Offset = 0;  // byte offset of the instruction word
    uint32_t Length = 0;  // word and operands
    uint32_t Word = 0;
    uint32_t Opcode = 0;
    uint32_t Variant = 0;
    uint32_t Type_Pair = 0;
    uint8_t Operand_Count = 0;
    Decoded_Operand Operands[3];

    uint32_t Next() const { return Offset + Length; }
};

enum class Decode_Status : uint8_t {
    Ok,
    Truncated,          // the instruction runs past the end of the code
    Bad_Opcode,         // opcode 11, 14 or 38 and up
    Bad_Variant,        // variant missing for this opcode
    Bad_Word_Bits,      // bits 13-31 of an unlinked instruction word are not zero
    Bad_Constant_Type,  // a typed constant whose id is not 1..5
};

// Text for a decode status ("instruction runs past the end of the code").
const char* Decode_Status_Text(Decode_Status status);

// Decodes the unlinked instruction at offset of the code. Never reads outside [code, code+size).
Decode_Status Decode_Instruction(const uint8_t* code, size_t size, size_t offset,
                                 Decoded_Instruction& out);

// Walks a code image from offset 0, instruction by instruction.
class Instruction_Decoder {
public:
    Instruction_Decoder(const uint8_t* code, size_t size) : code(code), size(size) {}

    // Decodes the next instruction; false at the end of the code or on a malformed one
    // (then Status() says which and Position() is where it starts).
    bool Next(Decoded_Instruction& out);
    bool At_End() const { return position >= size; }
    size_t Position() const { return position; }
    Decode_Status Status() const { return status; }

private:
    const uint8_t* code;
    size_t size;
    size_t position = 0;
    Decode_Status status = Decode_Status::Ok;
};
