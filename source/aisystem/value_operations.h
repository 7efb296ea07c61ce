// The value arithmetic of the script machine: the two-operand family (MUL .. LOR), MOV and the
// CASE comparison, computed on decoded values and written into destination bytes. The handlers
// decode operands and find destinations; everything that depends only on the values is here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aisystem/value_arithmetic.h"
#include "aisystem/typed_value.h"

// Truth of a value: ints and floats when not zero (a NaN is false), vectors when any component
// is not zero, every other type always.
bool Is_True(const Typed_Value& value);

// A constant left operand of another type than the destination, converted by its own type:
// an int becomes a float, a float an int (toward zero), a scalar becomes a vector of three
// equal components (an int converted to float first), a vector's x gives the scalar.
Typed_Value Convert_Constant(const Typed_Value& constant, uint32_t dest_type);

// A scalar constant used where a vector is read gives all three components.
Typed_Value Broadcast_Scalar(const Typed_Value& scalar);

// Opcode 18..35 with the destination type T (the left value is read as a T) into dest, of
// dest_size bytes (12 for a vector, 4 for the other built-in types, the struct size otherwise).
template <uint32_t OPCODE>
Operation_Result Apply_Binary_Operation(uint32_t dest_type, const Typed_Value& left,
                                        const Typed_Value& right, uint8_t* dest, size_t dest_size);

// MOV of a value of source_type (its bytes at source, source_size readable) into a destination
// of dest_type and dest_size bytes.
Operation_Result Apply_Move(uint32_t dest_type, uint8_t* dest, size_t dest_size,
                            uint32_t source_type, const uint8_t* source, size_t source_size);

// CASE: the case value against the switch value, compared as the case value's type (ints and
// string indices as integers, floats as floats; any other type as its first 4 bytes).
bool Case_Matches(const Typed_Value& case_value, const Typed_Value& switch_value);
