// The value types of the script machine: type ids, their sizes and the 16-byte Typed_Value
// that holds a value of any of them (registers, switch entries, decoded operands).
#pragma once

#include <cstdint>
#include <cstring>

constexpr uint32_t QMTYPE_VOID = 0;
constexpr uint32_t QMTYPE_INT = 1;
constexpr uint32_t QMTYPE_FLOAT = 2;
constexpr uint32_t QMTYPE_VECTOR = 3;
constexpr uint32_t QMTYPE_STRING = 4;      // a string index (master string index once linked)
constexpr uint32_t QMTYPE_C_FUNCTION = 5;  // a function value
constexpr uint32_t BASE_USER_TYPE = 6;     // first struct type id

// Sizes in bytes of the built-in type ids 0..5, in id order.
inline constexpr uint32_t Type_Size_Table[BASE_USER_TYPE] = {0, 4, 4, 12, 4, 4};

// Text of a built-in type id as the listing prints it ("QMTYPE_INT"), or null for struct ids.
const char* Builtin_Type_Name(uint32_t type);

// A type id followed by 12 value bytes. Ints, floats, string indices and function values use the
// first 4 bytes, a vector all 12. A register of a struct type holds in its first 4 bytes the
// 32-bit script address of its separately allocated storage (see script_memory.h), never a
// native pointer.
struct Typed_Value {
    uint32_t Type = QMTYPE_INT;
    uint8_t Value[12] = {};

    int32_t Int() const {
        int32_t v;
        std::memcpy(&v, Value, 4);
        return v;
    }
    float Float() const {
        float v;
        std::memcpy(&v, Value, 4);
        return v;
    }
    uint32_t Word() const {
        uint32_t v;
        std::memcpy(&v, Value, 4);
        return v;
    }
    float Component(int i) const {
        float v;
        std::memcpy(&v, Value + 4 * i, 4);
        return v;
    }
    void Set_Int(int32_t v) { std::memcpy(Value, &v, 4); }
    void Set_Float(float v) { std::memcpy(Value, &v, 4); }
    void Set_Word(uint32_t v) { std::memcpy(Value, &v, 4); }
    void Set_Component(int i, float v) { std::memcpy(Value + 4 * i, &v, 4); }
};
static_assert(sizeof(Typed_Value) == 16);
