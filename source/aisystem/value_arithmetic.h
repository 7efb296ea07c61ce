// The arithmetic of the script machine's two-operand family (MUL .. LOR) on ints, floats and
// vectors: an int or float destination with an int or float right value, taken as 32-bit words,
// and the componentwise operations of vectors. The value operations (value_operations.h) use it
// for every value, and the handlers made for int, float and vector operands call it directly, so
// that both give the same results.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>

#include "aisystem/instruction.h"
#include "aisystem/typed_value.h"

enum class Operation_Result : uint8_t {
    Written,  // the destination got its result
    Nothing,  // the types call for no result; the destination is unchanged
    Fault,    // integer division or modulo by zero, or the minimum integer divided by -1
};

namespace value_arithmetic {

inline int32_t Truncate_To_Int(float f) {
    // Out-of-range floats (and NaN) have no integer value; saturate instead of undefined
    // behaviour.
    if (!(f == f)) return 0;
    if (f >= 2147483648.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return int32_t(f);
}

// Which NaN the result of an operation on two NaNs carries is left open by the language, and a
// compiler may swap the operands of + and *. Results and saved state must not depend on it: a
// NaN result carries the left operand's NaN when it has one, else the right's (both quieted), as
// the processor gives for "left op right".
inline float Pinned_Nan(float result, float l, float r) {
    if (result == result) return result;
    uint32_t bits;
    if (l != l) std::memcpy(&bits, &l, 4);
    else if (r != r) std::memcpy(&bits, &r, 4);
    else return result;  // made by the operation itself (infinity - infinity, 0 * infinity)
    bits |= 0x00400000;
    std::memcpy(&result, &bits, 4);
    return result;
}

inline void Write_Int(uint8_t* dest, int32_t v) { std::memcpy(dest, &v, 4); }
inline void Write_Float(uint8_t* dest, float v) { std::memcpy(dest, &v, 4); }
inline float Float_Of(uint32_t word) {
    float f;
    std::memcpy(&f, &word, 4);
    return f;
}

inline bool Is_Comparison(uint32_t opcode) {
    return opcode >= uint32_t(Opcode::LT) && opcode <= uint32_t(Opcode::EQ);
}

template <typename T>
bool Compare(uint32_t opcode, T l, T r) {
    switch (Opcode(opcode)) {
    case Opcode::LT: return l < r;
    case Opcode::GT: return l > r;
    case Opcode::LE: return l <= r;
    case Opcode::GE: return l >= r;
    case Opcode::NE: return l != r;
    default: return l == r;
    }
}

// The operations that work on 32-bit integers whatever the destination type.
inline bool Is_Integer_Operation(uint32_t opcode) {
    switch (Opcode(opcode)) {
    case Opcode::MOD:
    case Opcode::SHL:
    case Opcode::SHR:
    case Opcode::BAND:
    case Opcode::BXOR:
    case Opcode::BOR: return true;
    default: return false;
    }
}

// One of those; false for a fault.
inline bool Integer_Operation(uint32_t opcode, int32_t l, int32_t r, int32_t& out) {
    uint32_t ul = uint32_t(l), ur = uint32_t(r);
    switch (Opcode(opcode)) {
    case Opcode::MOD:
        if (r == 0 || (l == INT_MIN && r == -1)) return false;
        out = l % r;
        return true;
    case Opcode::SHL: out = int32_t(ul << (ur & 31)); return true;
    case Opcode::SHR: out = l >> (ur & 31); return true;
    case Opcode::BAND: out = int32_t(ul & ur); return true;
    case Opcode::BXOR: out = int32_t(ul ^ ur); return true;
    case Opcode::BOR: out = int32_t(ul | ur); return true;
    default: return false;
    }
}

inline Operation_Result Int_Operation(uint32_t opcode, int32_t l, int32_t r, uint8_t* dest) {
    int32_t out = 0;
    switch (Opcode(opcode)) {
    case Opcode::MUL: out = int32_t(uint32_t(l) * uint32_t(r)); break;
    case Opcode::DIV:
        if (r == 0 || (l == INT_MIN && r == -1)) return Operation_Result::Fault;
        out = l / r;
        break;
    case Opcode::ADD: out = int32_t(uint32_t(l) + uint32_t(r)); break;
    case Opcode::SUB: out = int32_t(uint32_t(l) - uint32_t(r)); break;
    default:
        if (Is_Comparison(opcode)) {
            out = Compare(opcode, l, r) ? 1 : 0;
            break;
        }
        return Operation_Result::Nothing;
    }
    Write_Int(dest, out);
    return Operation_Result::Written;
}

inline Operation_Result Float_Operation(uint32_t opcode, float l, float r, uint8_t* dest) {
    float out = 0;
    switch (Opcode(opcode)) {
    case Opcode::MUL: out = Pinned_Nan(l * r, l, r); break;
    case Opcode::DIV: out = Pinned_Nan(l / r, l, r); break;
    case Opcode::ADD: out = Pinned_Nan(l + r, l, r); break;
    case Opcode::SUB: out = Pinned_Nan(l - r, l, r); break;
    default:
        if (Is_Comparison(opcode)) {
            out = Compare(opcode, l, r) ? 1.0f : 0.0f;
            break;
        }
        return Operation_Result::Nothing;
    }
    Write_Float(dest, out);
    return Operation_Result::Written;
}

// Truth of an int or a float (a NaN is false).
inline bool Is_True_Scalar(uint32_t type, uint32_t word) {
    if (type == QMTYPE_INT) return word != 0;
    float f = Float_Of(word);
    return f != 0.0f && f == f;
}

// The operations a vector destination takes component by component: MUL, DIV, ADD, SUB and
// the comparisons (1.0 or 0.0 in each component).
inline bool Is_Componentwise(uint32_t opcode) {
    return (opcode >= uint32_t(Opcode::MUL) && opcode <= uint32_t(Opcode::SUB) &&
            opcode != uint32_t(Opcode::MOD)) ||
           Is_Comparison(opcode);
}

inline float Component_Operation(uint32_t opcode, float a, float b) {
    switch (Opcode(opcode)) {
    case Opcode::MUL: return Pinned_Nan(a * b, a, b);
    case Opcode::DIV: return Pinned_Nan(a / b, a, b);
    case Opcode::ADD: return Pinned_Nan(a + b, a, b);
    case Opcode::SUB: return Pinned_Nan(a - b, a, b);
    default: return Compare(opcode, a, b) ? 1.0f : 0.0f;
    }
}

}  // namespace value_arithmetic

// OPCODE (18..35) on a vector destination: the componentwise operations of the left and right
// values' three components into the twelve bytes at dest; nothing for the others.
template <uint32_t OPCODE>
inline Operation_Result Vector_Binary_Operation(const Typed_Value& left, const Typed_Value& right,
                                                uint8_t* dest) {
    using namespace value_arithmetic;
    if (!Is_Componentwise(OPCODE)) return Operation_Result::Nothing;
    for (int i = 0; i < 3; ++i)
        Write_Float(dest + 4 * i,
                    Component_Operation(OPCODE, left.Component(i), right.Component(i)));
    return Operation_Result::Written;
}

// OPCODE (18..35) into the four bytes at dest, for a destination of dest_type and a right value
// of right_type, both QMTYPE_INT or QMTYPE_FLOAT; left is read as a dest_type value.
template <uint32_t OPCODE>
inline Operation_Result Scalar_Binary_Operation(uint32_t dest_type, uint32_t left,
                                                uint32_t right_type, uint32_t right,
                                                uint8_t* dest) {
    using namespace value_arithmetic;
    if (OPCODE == uint32_t(Opcode::LAND) || OPCODE == uint32_t(Opcode::LOR)) {
        bool l = Is_True_Scalar(dest_type, left), r = Is_True_Scalar(right_type, right);
        Write_Int(dest, (OPCODE == uint32_t(Opcode::LAND) ? l && r : l || r) ? 1 : 0);
        return Operation_Result::Written;
    }
    if (Is_Integer_Operation(OPCODE)) {
        // The right value becomes an int for an int destination; a float destination's bits
        // are taken as they are.
        int32_t r = dest_type == QMTYPE_INT && right_type == QMTYPE_FLOAT
                        ? Truncate_To_Int(Float_Of(right))
                        : int32_t(right);
        int32_t out = 0;
        if (!Integer_Operation(OPCODE, int32_t(left), r, out)) return Operation_Result::Fault;
        Write_Int(dest, out);
        return Operation_Result::Written;
    }
    if (dest_type == QMTYPE_INT) {
        int32_t r = right_type == QMTYPE_INT ? int32_t(right) : Truncate_To_Int(Float_Of(right));
        return Int_Operation(OPCODE, int32_t(left), r, dest);
    }
    float r = right_type == QMTYPE_INT ? float(int32_t(right)) : Float_Of(right);
    return Float_Operation(OPCODE, Float_Of(left), r, dest);
}
