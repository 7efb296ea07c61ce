// Assembles small script code images for the tests: instruction words and operands in the
// file encoding.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "aisystem/instruction.h"

// The calls append to the end and return the builder, so a chain has to give the operands in the
// order the instruction encodes them. The class does not check that they fit the opcode.
class Code_Builder {
public:
    std::vector<uint8_t> code;

    uint32_t Here() const { return uint32_t(code.size()); }
    Code_Builder& Op(Opcode op, uint32_t variant = VARIANT_VC, uint32_t pair = 0) {
        return U32(Make_Instruction_Word(op, variant, pair));
    }
    Code_Builder& U32(uint32_t v) {
        uint8_t b[4];
        Put_U32(b, v);
        code.insert(code.end(), b, b + 4);
        return *this;
    }
    Code_Builder& Word(int32_t v) { return U32(uint32_t(v)); }
    // A register takes a single byte, so what follows it may lie off a four-byte boundary.
    Code_Builder& Reg(uint8_t r) {
        code.push_back(r);
        return *this;
    }
    Code_Builder& Mem(uint32_t segment, uint32_t type, uint32_t index, uint16_t disp = 0) {
        uint8_t b[8];
        Put_Memory_Operand(b, segment, type, index, disp);
        code.insert(code.end(), b, b + 8);
        return *this;
    }
    // A constant is a type word followed by its value: 8 bytes here, 16 for Vec.
    Code_Builder& Int(int32_t v) { return U32(QMTYPE_INT).U32(uint32_t(v)); }
    Code_Builder& Float(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(QMTYPE_FLOAT).U32(bits);
    }
    Code_Builder& Str(uint32_t index) { return U32(QMTYPE_STRING).U32(index); }
    Code_Builder& Vec(float x, float y, float z) {
        U32(QMTYPE_VECTOR);
        for (float f : {x, y, z}) {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            U32(bits);
        }
        return *this;
    }
};
