// Operand layout table, names and the instruction decoder.
#include "aisystem/instruction.h"

namespace {

using F = Operand_Form;

// Describes how the bytes after an instruction word divide into operands, and uses that
// description to decode unlinked code. One table, indexed by opcode and then variant, supplies
// both the mnemonics and the layouts, so a change to a row affects every user of either.
// Decode_Instruction checks the word, finds its layout and lets Decode_Operand measure each
// operand in turn, since a typed constant's length is known only once its type id is read.
// Instruction_Decoder repeats this from offset 0 and stops at the first error.
constexpr Operand_Layout NONE{0, {}};
constexpr Operand_Layout WORD{1, {F::Word}};
constexpr Operand_Layout REGISTER{1, {F::Register_Byte}};
constexpr Operand_Layout LINE{1, {F::Line_Word}};
constexpr Operand_Layout CONSTANT{1, {F::Typed_Constant}};
constexpr Operand_Layout MEMORY{1, {F::Memory}};
constexpr Operand_Layout WORD_CONSTANT{2, {F::Word, F::Typed_Constant}};
constexpr Operand_Layout WORD_MEMORY{2, {F::Word, F::Memory}};
constexpr Operand_Layout MEMORY_CONSTANT{2, {F::Memory, F::Typed_Constant}};
constexpr Operand_Layout MEMORY_MEMORY{2, {F::Memory, F::Memory}};
constexpr Operand_Layout BINARY_VC{3, {F::Register_Byte, F::Memory, F::Typed_Constant}};
constexpr Operand_Layout BINARY_VV{3, {F::Register_Byte, F::Memory, F::Memory}};

// A null name marks an unused opcode slot, while a null layout marks a variant the opcode lacks.
// SWITCH, for instance, has only the VV form.
struct Opcode_Entry {
    const char* Name;
    const Operand_Layout* Variants[2];  // VC, VV; null where the variant does not exist
};

// Indexed by opcode. ORDER: must follow the Opcode enum.
constexpr Opcode_Entry OPCODES[_DO2C_OP_LAST] = {
    {"NOP", {&NONE, nullptr}},
    {"GOSUB", {&WORD, nullptr}},
    {"EGOSUB", {&WORD, nullptr}},
    {"CGOSUB", {&WORD, nullptr}},
    {"FRETACC", {&WORD_CONSTANT, &WORD_MEMORY}},
    {"FRET", {&WORD, nullptr}},
    {"FPOST", {&REGISTER, nullptr}},
    {"LOCK_STACK", {&NONE, nullptr}},
    {"QARG", {&CONSTANT, &MEMORY}},
    {"STACK", {&WORD, nullptr}},
    {"JZ", {&WORD_CONSTANT, &WORD_MEMORY}},
    {nullptr, {nullptr, nullptr}},
    {"JNZ", {&WORD_CONSTANT, &WORD_MEMORY}},
    {"JMP", {&WORD, nullptr}},
    {nullptr, {nullptr, nullptr}},
    {"SWITCH", {nullptr, &MEMORY}},
    {"CASE", {&WORD_CONSTANT, &WORD_MEMORY}},
    {"DESWITCH", {&NONE, nullptr}},
    {"MUL", {&BINARY_VC, &BINARY_VV}},
    {"DIV", {&BINARY_VC, &BINARY_VV}},
    {"MOD", {&BINARY_VC, &BINARY_VV}},
    {"ADD", {&BINARY_VC, &BINARY_VV}},
    {"SUB", {&BINARY_VC, &BINARY_VV}},
    {"SHL", {&BINARY_VC, &BINARY_VV}},
    {"SHR", {&BINARY_VC, &BINARY_VV}},
    {"LT", {&BINARY_VC, &BINARY_VV}},
    {"GT", {&BINARY_VC, &BINARY_VV}},
    {"LE", {&BINARY_VC, &BINARY_VV}},
    {"GE", {&BINARY_VC, &BINARY_VV}},
    {"NE", {&BINARY_VC, &BINARY_VV}},
    {"EQ", {&BINARY_VC, &BINARY_VV}},
    {"BAND", {&BINARY_VC, &BINARY_VV}},
    {"BXOR", {&BINARY_VC, &BINARY_VV}},
    {"BOR", {&BINARY_VC, &BINARY_VV}},
    {"LAND", {&BINARY_VC, &BINARY_VV}},
    {"LOR", {&BINARY_VC, &BINARY_VV}},
    {"MOV", {&MEMORY_CONSTANT, &MEMORY_MEMORY}},
    {"LINENO", {&LINE, nullptr}},
};

// Indexed by the Segment value, so the order must match that enum.
constexpr const char* SEGMENT_NAMES[SEGMENT_COUNT] = {"EXS", "LOS", "STS", "ARG", "STK", "ACC"};

// Decodes one operand of the given form at offset; false when it does not fit.
Decode_Status Decode_Operand(const uint8_t* code, size_t size, size_t offset, Operand_Form form,
                             Decoded_Operand& out, size_t& length) {
    // Clearing first keeps fields of other forms at their defaults when the caller reuses the
    // operand.
    out = Decoded_Operand{};
    out.Form = form;
    out.Offset = uint32_t(offset);
    // An offset beyond the code leaves 0 bytes, so each form below reports Truncated before
    // reading through p.
    size_t left = offset <= size ? size - offset : 0;
    const uint8_t* p = code + offset;
    switch (form) {
    case Operand_Form::Word:
    case Operand_Form::Line_Word:
        if (left < 4) return Decode_Status::Truncated;
        out.Word = Get_I32(p);
        length = 4;
        return Decode_Status::Ok;
    case Operand_Form::Register_Byte:
        if (left < 1) return Decode_Status::Truncated;
        out.Register = p[0];
        length = 1;
        return Decode_Status::Ok;
    case Operand_Form::Memory:
        if (left < MEMORY_OPERAND_SIZE) return Decode_Status::Truncated;
        out.Memory.Descriptor = Get_U32(p);
        out.Memory.Displacement = Get_U16(p + 4);
        // The type is copied here as well, so Constant.Type gives the operand's type for memory
        // operands and constants alike.
        out.Constant.Type = out.Memory.Type();
        length = MEMORY_OPERAND_SIZE;
        return Decode_Status::Ok;
    case Operand_Form::Typed_Constant: {
        if (left < 4) return Decode_Status::Truncated;
        uint32_t type = Get_U32(p);
        // The type id fixes the total length, so it needs its own 4-byte check first. An int takes
        // 8 bytes in all and a vector 16, id included.
        uint32_t total = Typed_Constant_Size(type);
        if (total == 0) return Decode_Status::Bad_Constant_Type;
        if (left < total) return Decode_Status::Truncated;
        out.Constant.Type = type;
        std::memcpy(out.Constant.Value, p + 4, total - 4);
        length = total;
        return Decode_Status::Ok;
    }
    }
    return Decode_Status::Truncated;
}

}  // namespace

const Operand_Layout* Find_Operand_Layout(uint32_t opcode, uint32_t variant) {
    // Variants 2 and 3 fit in the word's two variant bits but have no slot in the two-element
    // array, so they must be turned away before indexing.
    if (opcode >= _DO2C_OP_LAST || variant > VARIANT_VV) return nullptr;
    return OPCODES[opcode].Variants[variant];
}

const char* Opcode_Name(uint32_t opcode) {
    return opcode < _DO2C_OP_LAST ? OPCODES[opcode].Name : nullptr;
}

const char* Segment_Name(uint32_t segment) {
    return segment < SEGMENT_COUNT ? SEGMENT_NAMES[segment] : "??S";
}

const char* Decode_Status_Text(Decode_Status status) {
    switch (status) {
    case Decode_Status::Ok: return "ok";
    case Decode_Status::Truncated: return "instruction runs past the end of the code";
    case Decode_Status::Bad_Opcode: return "unknown opcode";
    case Decode_Status::Bad_Variant: return "opcode has no such variant";
    case Decode_Status::Bad_Word_Bits: return "instruction word has stray bits set";
    case Decode_Status::Bad_Constant_Type: return "typed constant has an invalid type id";
    }
    return "unknown";
}

Decode_Status Decode_Instruction(const uint8_t* code, size_t size, size_t offset,
                                 Decoded_Instruction& out) {
    out = Decoded_Instruction{};
    out.Offset = uint32_t(offset);
    // The first test guards the second: size - offset is unsigned and would wrap to a huge value
    // for an offset past the end.
    if (offset > size || size - offset < 4) return Decode_Status::Truncated;
    uint32_t word = Get_U32(code + offset);
    out.Word = word;
    out.Opcode = Instruction_Opcode(word);
    out.Variant = Instruction_Variant(word);
    out.Type_Pair = Instruction_Type_Pair(word);
    if (word >> 13) return Decode_Status::Bad_Word_Bits;
    // Unused slots are caught by their null name here; otherwise the layout lookup would report
    // them as Bad_Variant.
    if (out.Opcode >= _DO2C_OP_LAST || !OPCODES[out.Opcode].Name) return Decode_Status::Bad_Opcode;
    const Operand_Layout* layout = Find_Operand_Layout(out.Opcode, out.Variant);
    if (!layout) return Decode_Status::Bad_Variant;
    // Operands are packed without padding, so each starts where the last ended. ADD in its VV form
    // (word 85, from 21 * 4 + 1) has operands at +4, +5 and +13, giving a length of 21.
    size_t at = offset + 4;
    for (uint8_t i = 0; i < layout->Count; ++i) {
        size_t length = 0;
        Decode_Status s = Decode_Operand(code, size, at, layout->Forms[i], out.Operands[i], length);
        if (s != Decode_Status::Ok) return s;
        at += length;
    }
    // Count and length are set only on success. After a failure both stay 0, even though the word
    // fields and earlier operands may be filled in.
    out.Operand_Count = layout->Count;
    out.Length = uint32_t(at - offset);
    return Decode_Status::Ok;
}

bool Instruction_Decoder::Next(Decoded_Instruction& out) {
    // An error is sticky: later calls return false without decoding again. Reaching the end also
    // returns false but leaves the status Ok, which is how a caller tells the two apart.
    if (status != Decode_Status::Ok || position >= size) return false;
    status = Decode_Instruction(code, size, position, out);
    if (status != Decode_Status::Ok) return false;
    // The position moves only after a successful decode, so on failure it still points at the bad
    // instruction. Length is at least 4 here, so the walk always advances.
    position += out.Length;
    return true;
}
