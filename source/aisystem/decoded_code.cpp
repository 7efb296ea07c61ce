// Decoding linked code into entries: operand layouts, references and the links between entries.
#include "aisystem/decoded_code.h"

#include <cstring>

#include "aisystem/instruction.h"
#include "aisystem/opcode_handlers.h"
#include "aisystem/opcode_table.h"
#include "aisystem/script.h"
#include "aisystem/script_machine.h"

namespace {

// No instruction is longer than this: nearer the end of the code, an instruction whose operands
// do not fit, or whose typed constant has no valid type, is refused before it runs.
constexpr uint32_t LONGEST_INSTRUCTION = 32;

bool Is_Relative_Jump(uint32_t opcode) {
    switch (Opcode(opcode)) {
    case Opcode::GOSUB:
    case Opcode::JZ:
    case Opcode::JNZ:
    case Opcode::JMP:
    case Opcode::CASE: return true;
    default: return false;
    }
}

// A Fixed reference to offset bytes into a block, or Nowhere when the block has no byte there
// (an offset just at the end still gives zero-length access).
Operand_Reference Fixed_In(Operand_Reference r, const Memory_Block* block, int64_t offset) {
    if (!block || !block->Data || offset < 0 || offset > int64_t(block->Size)) return r;
    r.Place = Operand_Place::Fixed;
    r.Bytes = block->Data + offset;
    r.Room = uint32_t(block->Size - offset);
    return r;
}

}  // namespace

Decoded_Code::Decoded_Code(const Script_Data& program)
    : code(program.Code->Data),
      size(program.Code->Size),
      base(program.Code->Base),
      globals(program.Data_Segment),
      tables(program.Tables),
      memory(program.Memory),
      by_offset(size_t(program.Code->Size) + 1, nullptr) {}

const Code_Entry* Decoded_Code::Decode_At(uint32_t offset) {
    if (offset > size) return nullptr;
    Code_Entry* first = Find_Or_Add(offset);
    // Link every entry made meanwhile, making the entries they lead to (which may lead on).
    while (!pending.empty()) {
        Pending_Links links = pending.back();
        pending.pop_back();
        if (links.next >= 0) links.entry->Next = Find_Or_Add(uint32_t(links.next));
        if (links.target >= 0) links.entry->Target = Find_Or_Add(uint32_t(links.target));
    }
    return first;
}

Code_Entry* Decoded_Code::Find_Or_Add(uint32_t offset) {
    if (Code_Entry* known = by_offset[offset]) return known;
    Code_Entry& entry = entries.emplace_back();
    entry.Offset = offset;
    by_offset[offset] = &entry;
    pending.push_back(Decode(entry));
    return &entry;
}

Operand_Reference Decoded_Code::Reference(const uint8_t* operand) const {
    uint32_t descriptor = Get_U32(operand);
    int64_t index = Descriptor_Index(descriptor);
    int64_t displacement = Get_U16(operand + 4);
    Operand_Reference r;
    r.Type = uint16_t(Descriptor_Type(descriptor));
    r.Type_Size = Type_Size_In(tables, r.Type);
    switch (Descriptor_Segment(descriptor)) {
    case EXS: {
        if (index >= int64_t(tables->Imports.size())) return r;
        uint32_t address = tables->Imports[index].Address;
        if (address == 0 || !memory) return r;
        address += uint32_t(displacement);
        // Blocks never move and later blocks lie above every earlier one: an address inside a
        // block now stays inside it.
        if (const Memory_Block* block = memory->Find_Block(address))
            return Fixed_In(r, block, address - block->Base);
        r.Place = Operand_Place::Address;
        r.Offset = int32_t(address);
        return r;
    }
    case LOS: return Fixed_In(r, globals, index + displacement);
    case STS: r.Place = Operand_Place::Instance; break;
    case ARG: r.Place = Operand_Place::Frame; break;
    case STK: r.Place = Operand_Place::Top; break;
    case ACC:
        if (index >= int64_t(REGISTER_COUNT)) return r;
        r.Place = Operand_Place::Register;
        r.Offset = int32_t(index);
        return r;
    default: return r;
    }
    r.Offset =
        int32_t(r.Place == Operand_Place::Instance ? index + displacement : displacement - index);
    return r;
}

Decoded_Code::Pending_Links Decoded_Code::Decode(Code_Entry& e) const {
    Pending_Links links{&e, -1, -1};
    e.Handler = Op_Refuse;
    uint32_t room = size - e.Offset;
    const Opcode_Variant* variant = room >= 4 ? Linked_Variant(Get_U32(code + e.Offset)) : nullptr;
    if (!variant) return links;
    uint32_t opcode = Linked_Opcode(Get_U32(code + e.Offset));
    const Operand_Layout* layout = Find_Operand_Layout(opcode, uint32_t(variant->kind));
    uint32_t at = e.Offset + 4;
    bool whole = true;  // every operand fits and the constant has a valid type
    int memory_operands = 0;
    for (uint8_t i = 0; i < layout->Count && whole; ++i) {
        const uint8_t* p = code + at;
        uint32_t left = size - at, length = 0;
        switch (layout->Forms[i]) {
        case Operand_Form::Word:
        case Operand_Form::Line_Word:
            length = WORD_OPERAND_SIZE;
            if (left >= length) e.Word = Get_I32(p);
            break;
        case Operand_Form::Register_Byte:
            length = REGISTER_BYTE_SIZE;
            if (left >= length) e.Register_Byte = p[0];
            break;
        case Operand_Form::Memory:
            length = MEMORY_OPERAND_SIZE;
            if (left >= length) e.Operands[memory_operands++] = Reference(p);
            break;
        case Operand_Form::Typed_Constant:
            length = left >= 4 ? Typed_Constant_Size(Get_U32(p)) : 0;
            e.Constant_Valid = length != 0 && left >= length;
            if (e.Constant_Valid) {
                e.Constant.Type = Get_U32(p);
                std::memcpy(e.Constant.Value, p + 4, length - 4);
            }
            break;
        }
        whole = length != 0 && left >= length;
        at += length;
    }
    // Near the end the instruction is measured before it runs; elsewhere it always fits, and
    // only a constant of no valid type can be wrong, which its handler refuses when it reads it.
    if (!whole && room < LONGEST_INSTRUCTION) return links;
    e.Handler = variant->handler;
    if (!whole) return links;
    links.next = at;
    if (Is_Relative_Jump(opcode)) {
        int64_t target = int64_t(at) + e.Word;
        if (target >= 0 && target < int64_t(size)) links.target = target;
    } else if (opcode == uint32_t(Opcode::EGOSUB)) {
        uint32_t offset = uint32_t(e.Word) - base;
        if (offset < size) links.target = offset;
    } else if (opcode == uint32_t(Opcode::CGOSUB)) {
        e.Builtin = Builtin_Handler_At(uint32_t(e.Word));
    }
    Specialize_Entry(opcode, variant->kind == VARIANT_KIND_VC, e);
    return links;
}
