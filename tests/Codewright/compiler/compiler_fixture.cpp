/*
 * Turns compiled instructions into short text, so that a test can compare a whole code sequence
 * with one string. A block's text is joined from the texts of its linked instructions, and an
 * instruction's text from its opcode word and the texts of its operands. The operand's kind
 * decides how its encoded bytes are read. Nothing is modified and no state is kept between calls.
 */
#include "compiler_fixture.h"

#include <bit>
#include <cstdio>

std::string meta_element_summary(const Meta_Element* element) {
    char text[96];
    const uint8_t* e = element->encoding;
    // Reinterprets four encoded bytes as a float without converting the number.
    auto f = [&](int at) { return std::bit_cast<float>(Get_U32(e + at)); };
    switch (element->kind) {
    case META_INTEGER: std::snprintf(text, sizeof text, "#%d", Get_I32(e)); break;
    case META_CONSTANT:
        // A constant starts with its type word, so the value begins at byte 4; a vector's
        // components lie at 4, 8 and 12.
        switch (Get_U32(e)) {
        case QMTYPE_INT: std::snprintf(text, sizeof text, "i:%d", Get_I32(e + 4)); break;
        case QMTYPE_FLOAT: std::snprintf(text, sizeof text, "f:%g", f(4)); break;
        case QMTYPE_VECTOR:
            std::snprintf(text, sizeof text, "v:(%g,%g,%g)", f(4), f(8), f(12));
            break;
        case QMTYPE_STRING: std::snprintf(text, sizeof text, "s:%d", Get_I32(e + 4)); break;
        default: std::snprintf(text, sizeof text, "c?%u", Get_U32(e)); break;
        }
        break;
    case META_MEMORY: {
        uint32_t d = Get_U32(e);
        std::snprintf(text, sizeof text, "%s(%u)+%u:%u", Segment_Name(Descriptor_Segment(d)),
                      Descriptor_Index(d), Get_U16(e + 4), Descriptor_Type(d));
        break;
    }
    case META_REGISTER:
        // The low four bits hold the register number and the next two are flags, so a byte of 33
        // (32 + 1) prints as "r1s" and 17 as "r1>".
        std::snprintf(text, sizeof text, "r%d%s%s", e[0] & 15, (e[0] & 16) ? ">" : "",
                      (e[0] & 32) ? "s" : "");
        break;
    case META_FUNCTION: std::snprintf(text, sizeof text, "fn%d", Get_I32(e)); break;
    case META_POSITION:
        std::snprintf(text, sizeof text, "@%u:%u", Get_U32(e) >> 16, Get_U32(e) & 0xFFFF);
        break;
    default: std::snprintf(text, sizeof text, "?"); break;
    }
    return text;
}

std::string instruction_summary(const Instruction* instruction) {
    const char* name = Opcode_Name(Instruction_Opcode(instruction->word));
    std::string text = name ? name : "?";
    text += Instruction_Variant(instruction->word) ? ".VV." : ".VC.";
    text += std::to_string(Instruction_Type_Pair(instruction->word));
    // Starts as a space and turns into a comma after the first operand, so an instruction without
    // operands gets no trailing blank.
    const char* separator = " ";
    for (const Meta_Element* operand : instruction->operands)
        if (operand) {
            text += separator + meta_element_summary(operand);
            separator = ",";
        }
    return text;
}

std::string block_summary(const Code_Block* block) {
    std::string text;
    // A null block gives an empty text, the same as a block without instructions.
    for (const Instruction* i = block ? block->first : nullptr; i; i = i->next) {
        if (!text.empty()) text += "; ";
        text += instruction_summary(i);
    }
    return text;
}
