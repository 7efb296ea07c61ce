/*
 * Computes truth, constant conversion, the two-operand family, MOV and the CASE comparison on
 * decoded values, keeping no state between calls. Apply_Binary_Operation sends int and float pairs
 * to the shared scalar code and sorts out the remaining type mixes here, such as a vector
 * destination or a string on the right. Results go out as raw bytes, so a destination needs no
 * alignment. The returned Operation_Result tells the caller whether the destination was written,
 * left alone or the operation faulted.
 */
#include "aisystem/value_operations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "aisystem/instruction.h"

namespace {

using namespace value_arithmetic;

// The right value as an int for an int destination; false when its type gives none.
bool Right_As_Int(const Typed_Value& r, int32_t& out) {
    if (r.Type == QMTYPE_INT) {
        out = r.Int();
        return true;
    }
    if (r.Type == QMTYPE_FLOAT) {
        out = Truncate_To_Int(r.Float());
        return true;
    }
    return false;
}

// The float counterpart of Right_As_Int; out is untouched on false. Large ints round to the
// nearest float, so 16777217 becomes 16777216.
bool Right_As_Float(const Typed_Value& r, float& out) {
    if (r.Type == QMTYPE_INT) {
        out = float(r.Int());
        return true;
    }
    if (r.Type == QMTYPE_FLOAT) {
        out = r.Float();
        return true;
    }
    return false;
}

}  // namespace

bool Is_True(const Typed_Value& value) {
    switch (value.Type) {
    case QMTYPE_INT: return value.Int() != 0;
    // A NaN differs from zero, so only the comparison with itself makes it false.
    case QMTYPE_FLOAT: return value.Float() != 0.0f && value.Float() == value.Float();
    case QMTYPE_VECTOR:
        // A NaN component counts as not zero here, so it makes the vector true, unlike a NaN
        // float.
        for (int i = 0; i < 3; ++i)
            if (value.Component(i) != 0.0f) return true;
        return false;
    default: return true;
    }
}

Typed_Value Broadcast_Scalar(const Typed_Value& scalar) {
    float f = scalar.Type == QMTYPE_INT ? float(scalar.Int()) : scalar.Float();
    Typed_Value v;
    v.Type = QMTYPE_VECTOR;
    for (int i = 0; i < 3; ++i) v.Set_Component(i, f);
    return v;
}

Typed_Value Convert_Constant(const Typed_Value& constant, uint32_t dest_type) {
    if (constant.Type == dest_type) return constant;
    Typed_Value v;
    v.Type = dest_type;
    float scalar = constant.Type == QMTYPE_INT ? float(constant.Int()) : constant.Float();
    switch (dest_type) {
    case QMTYPE_INT:
        // A vector's x occupies the first four bytes, so Float() reads it as it reads a float: 2.9
        // gives 2 and -2.9 gives -2. A string or function value passes its word on unchanged.
        v.Set_Int(constant.Type == QMTYPE_FLOAT || constant.Type == QMTYPE_VECTOR
                      ? Truncate_To_Int(constant.Float())
                      : constant.Int());
        return v;
    case QMTYPE_FLOAT:
        v.Set_Float(constant.Type == QMTYPE_INT ? float(constant.Int()) : constant.Float());
        return v;
    case QMTYPE_VECTOR:
        // A scalar fills all three components. A string or function word goes into the first four
        // bytes unconverted, and the other eight stay zero.
        if (constant.Type == QMTYPE_INT || constant.Type == QMTYPE_FLOAT)
            for (int i = 0; i < 3; ++i) v.Set_Component(i, scalar);
        else v.Set_Word(constant.Word());
        return v;
    default: v.Set_Word(constant.Word()); return v;
    }
}

template <uint32_t opcode>
Operation_Result Apply_Binary_Operation(uint32_t dest_type, const Typed_Value& left,
                                        const Typed_Value& right, uint8_t* dest, size_t dest_size) {
    bool scalar_dest = dest_type == QMTYPE_INT || dest_type == QMTYPE_FLOAT;
    // The left value's word goes in without its type, because it is read as a dest_type value.
    // Handlers that call the scalar code directly get the same results.
    if (scalar_dest && dest_size >= 4 && (right.Type == QMTYPE_INT || right.Type == QMTYPE_FLOAT))
        return Scalar_Binary_Operation<opcode>(dest_type, left.Word(), right.Type, right.Word(),
                                               dest);
    // Reached by mixes the scalar path did not take. The result is a 32-bit int in the first four
    // bytes, so a vector destination keeps its y and z bytes.
    if (Is_Integer_Operation(opcode) || opcode == uint32_t(Opcode::LAND) ||
        opcode == uint32_t(Opcode::LOR)) {
        if (dest_size < 4) return Operation_Result::Nothing;
        int32_t out = 0;
        if (opcode == uint32_t(Opcode::LAND)) {
            // Truth of the left value is judged by the destination's type, not its own: with a
            // string destination it is true even for index 0.
            Typed_Value l = left;
            l.Type = dest_type;
            out = Is_True(l) && Is_True(right) ? 1 : 0;
        } else if (opcode == uint32_t(Opcode::LOR)) {
            Typed_Value l = left;
            l.Type = dest_type;
            out = Is_True(l) || Is_True(right) ? 1 : 0;
        } else {
            // An int destination gets here only with a right value that is neither int nor float,
            // so the conversion fails and nothing is written. Other destinations take the right
            // value's first four bytes as they are, for a vector the bits of x.
            int32_t r = right.Int();
            if (dest_type == QMTYPE_INT && !Right_As_Int(right, r))
                return Operation_Result::Nothing;
            if (!Integer_Operation(opcode, left.Int(), r, out)) return Operation_Result::Fault;
        }
        Write_Int(dest, out);
        return Operation_Result::Written;
    }
    switch (dest_type) {
    case QMTYPE_INT: {
        int32_t r;
        if (!Right_As_Int(right, r)) return Operation_Result::Nothing;
        return Int_Operation(opcode, left.Int(), r, dest);
    }
    case QMTYPE_FLOAT: {
        float r;
        if (!Right_As_Float(right, r)) return Operation_Result::Nothing;
        return Float_Operation(opcode, left.Float(), r, dest);
    }
    case QMTYPE_VECTOR:
        // The right value is read as three components without a look at its type, so a scalar must
        // be spread over all three beforehand, as Broadcast_Scalar does.
        if (dest_size < 12) return Operation_Result::Nothing;
        return Vector_Binary_Operation<opcode>(left, right, dest);
    default: return Operation_Result::Nothing;
    }
}

// The template's body is in this file, so other files can link only to the opcodes instantiated
// here, 18 to 35.
#define LS_INSTANTIATE_OPERATION(op)                                                   \
    template Operation_Result Apply_Binary_Operation<op>(uint32_t, const Typed_Value&, \
                                                         const Typed_Value&, uint8_t*, size_t);
LS_INSTANTIATE_OPERATION(18)
LS_INSTANTIATE_OPERATION(19)
LS_INSTANTIATE_OPERATION(20)
LS_INSTANTIATE_OPERATION(21)
LS_INSTANTIATE_OPERATION(22)
LS_INSTANTIATE_OPERATION(23)
LS_INSTANTIATE_OPERATION(24)
LS_INSTANTIATE_OPERATION(25)
LS_INSTANTIATE_OPERATION(26)
LS_INSTANTIATE_OPERATION(27)
LS_INSTANTIATE_OPERATION(28)
LS_INSTANTIATE_OPERATION(29)
LS_INSTANTIATE_OPERATION(30)
LS_INSTANTIATE_OPERATION(31)
LS_INSTANTIATE_OPERATION(32)
LS_INSTANTIATE_OPERATION(33)
LS_INSTANTIATE_OPERATION(34)
LS_INSTANTIATE_OPERATION(35)
#undef LS_INSTANTIATE_OPERATION

Operation_Result Apply_Move(uint32_t dest_type, uint8_t* dest, size_t dest_size,
                            uint32_t source_type, const uint8_t* source, size_t source_size) {
    Typed_Value s;
    s.Type = source_type;
    // The copy stops at 12 bytes, which is enough for the int and float cases; larger values are
    // copied straight from source in the default case. A short source leaves the remaining bytes
    // zero.
    std::memcpy(s.Value, source, std::min<size_t>(source_size, sizeof s.Value));
    switch (dest_type) {
    case QMTYPE_INT:
        if (source_type == QMTYPE_INT) Write_Int(dest, s.Int());
        else if (source_type == QMTYPE_FLOAT) Write_Int(dest, Truncate_To_Int(s.Float()));
        else return Operation_Result::Nothing;
        return Operation_Result::Written;
    case QMTYPE_FLOAT:
        if (source_type == QMTYPE_INT) Write_Float(dest, float(s.Int()));
        else if (source_type == QMTYPE_FLOAT) Write_Float(dest, s.Float());
        else return Operation_Result::Nothing;
        return Operation_Result::Written;
    // For example, a 20-byte struct destination with a 12-byte source gets 12 bytes and keeps its
    // last 8.
    default:
        // Vectors, strings, functions, void and structs: the destination's size in bytes,
        // as far as the source has them.
        std::memcpy(dest, source, std::min(dest_size, source_size));
        return Operation_Result::Written;
    }
}

bool Case_Matches(const Typed_Value& case_value, const Typed_Value& switch_value) {
    // The switch value is reinterpreted, not converted: case 1.0 does not match an int 1, whose
    // bits read as a tiny float. As floats, 0.0 matches -0.0 and a NaN matches nothing.
    if (case_value.Type == QMTYPE_FLOAT) return case_value.Float() == switch_value.Float();
    return case_value.Int() == switch_value.Int();
}
