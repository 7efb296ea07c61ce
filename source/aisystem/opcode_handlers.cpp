// The instruction handlers. Each works on Current_Script_Data and Current_Code, returns the
// next instruction, and ends the run with SCRIPT_ABORT (answering null) when the instruction
// would reach outside the stack, the switch stack, its operands' segments or the code, or divide
// an integer by zero.
#include "aisystem/opcode_handlers.h"

#include <cstring>

#include "aisystem/builtin_table.h"
#include "aisystem/instruction.h"
#include "aisystem/script_debug_hooks.h"
#include "aisystem/script_machine.h"
#include "aisystem/value_operations.h"

namespace {

// A value of a type into destination bytes: 4 or 12 bytes, or the struct's size.
bool Store_Value(uint8_t* dest, uint32_t dest_size, const uint8_t* source, uint32_t size) {
    if (!dest || !source || size > dest_size) return false;
    std::memmove(dest, source, size);  // a result may be returned from its own register
    return true;
}

// Calls: the staged arguments become part of the stack, and the new frame holds the return
// address and the caller's frame.
bool Enter_Frame(const uint8_t* return_to) {
    Script_Data* d = Current_Script_Data;
    Commit_Staged_For_Script_Call();
    uint32_t frame = d->Stack_Top;
    if (!Push_Word(Code_Address_Of(return_to)) || !Push_Word(d->Frame)) return false;
    d->Frame = frame;
    return true;
}

// Returns: drops count bytes, restores the caller's frame; with return_at_empty the run ends
// once the stack is empty, else it continues at the popped address (none: the run ends).
const uint8_t* Leave_Frame(int32_t count, bool end_when_empty) {
    Script_Data* d = Current_Script_Data;
    uint32_t frame = 0, address = 0;
    if (!Move_Stack_Top(count) || !Pop_Word(frame)) return Machine_Abort();
    d->Frame = frame;
    if (end_when_empty && d->Stack_Top == 0) return nullptr;
    if (!Pop_Word(address)) return Machine_Abort();
    if (address == 0) return nullptr;
    const uint8_t* next = Enter_Code_Address(address);
    return next ? next : Machine_Abort();
}

// Register 0 takes the type and value of a function's result.
bool Set_Result(uint32_t type, const uint8_t* value) {
    if (!value || !Retype_Register(0, type)) return false;
    return Store_Value(Get_Register(0), Register_Value_Size(0), value, Type_Size(type));
}

const uint8_t* Branch(const uint8_t* next, int32_t offset, bool taken) {
    if (!taken) return next;
    const uint8_t* target = Relative_Target(next, offset);
    return target ? target : Machine_Abort();
}

const uint8_t* Case(const uint8_t* next, int32_t offset, const Typed_Value& value) {
    Script_Data* d = Current_Script_Data;
    if (d->Current_Switch < 0 || uint32_t(d->Current_Switch) >= SWITCH_STACK_SIZE)
        return Machine_Abort();
    return Branch(next, offset, !Case_Matches(value, d->Switch_Stack[d->Current_Switch]));
}

}  // namespace

const uint8_t* Op_Nop(const uint8_t* operands) { return operands; }

const uint8_t* Op_Gosub(const uint8_t* operands) {
    const uint8_t* next = operands + 4;
    const uint8_t* target = Relative_Target(next, Get_I32(operands));
    if (!target || !Enter_Frame(next)) return Machine_Abort();
    return target;
}

const uint8_t* Op_Egosub(const uint8_t* operands) {
    const uint8_t* next = operands + 4;
    if (!Enter_Frame(next)) return Machine_Abort();
    const uint8_t* target = Enter_Code_Address(Get_U32(operands));
    return target ? target : Machine_Abort();
}

const uint8_t* Op_Cgosub(const uint8_t* operands) {
    Script_Data* d = Current_Script_Data;
    Builtin_Handler handler = Builtin_Handler_At(Get_U32(operands));
    if (!handler) return Machine_Abort();
    Commit_Staged();
    handler(Builtin_Arguments{d->Stack.data() + d->Stack_Top, d->Stack.data()}, &d->Registers[0]);
    return operands + 4;
}

const uint8_t* Op_Fretacc_VC(const uint8_t* operands) {
    Typed_Value value;
    if (!Read_Constant(operands + 4, value) || !Set_Result(value.Type, value.Value))
        return Machine_Abort();
    return Leave_Frame(Get_I32(operands), false);
}

const uint8_t* Op_Fretacc_VV(const uint8_t* operands) {
    const uint8_t* operand = operands + 4;
    uint32_t type = Operand_Type(operand);
    if (!Set_Result(type, Resolve_Operand(operand, Type_Size(type)))) return Machine_Abort();
    return Leave_Frame(Get_I32(operands), false);
}

const uint8_t* Op_Fret(const uint8_t* operands) { return Leave_Frame(Get_I32(operands), true); }

const uint8_t* Op_Fpost(const uint8_t* operands) {
    uint32_t r = operands[0] & REGISTER_NUMBER_MASK;
    if (r != 0) {
        const Typed_Value& result = Current_Script_Data->Registers[0];
        uint32_t size = Register_Value_Size(0);
        // Struct storage of register 0 may move when register r is retyped: copy it first.
        uint8_t bytes[256];
        std::vector<uint8_t> big;
        uint8_t* copy = bytes;
        if (size > sizeof bytes) copy = (big.resize(size), big.data());
        const uint8_t* source = Get_Register(0);
        if (!source) return Machine_Abort();
        std::memcpy(copy, source, size);
        if (!Retype_Register(r, result.Type)) return Machine_Abort();
        if (!Store_Value(Get_Register(r), Register_Value_Size(r), copy, size))
            return Machine_Abort();
    }
    return operands + 1;
}

const uint8_t* Op_Qarg_VC(const uint8_t* operands) {
    Typed_Value value;
    const uint8_t* next = Read_Constant(operands, value);
    if (!next || !Stage_Argument(value.Value, Type_Size(value.Type))) return Machine_Abort();
    return next;
}

const uint8_t* Op_Qarg_VV(const uint8_t* operands) {
    uint32_t size = Type_Size(Operand_Type(operands));
    const uint8_t* value = Resolve_Operand(operands, size);
    if (!value || !Stage_Argument(value, size)) return Machine_Abort();
    return operands + 8;
}

const uint8_t* Op_Stack(const uint8_t* operands) {
    if (!Move_Stack_Top(Get_I32(operands))) return Machine_Abort();
    return operands + 4;
}

const uint8_t* Op_Jz_VC(const uint8_t* operands) {
    Typed_Value value;
    const uint8_t* next = Read_Constant(operands + 4, value);
    if (!next) return Machine_Abort();
    return Branch(next, Get_I32(operands), !Is_True(value));
}

const uint8_t* Op_Jz_VV(const uint8_t* operands) {
    Typed_Value value;
    if (!Read_Operand_Value(operands + 4, value)) return Machine_Abort();
    return Branch(operands + 12, Get_I32(operands), !Is_True(value));
}

const uint8_t* Op_Jnz_VC(const uint8_t* operands) {
    Typed_Value value;
    const uint8_t* next = Read_Constant(operands + 4, value);
    if (!next) return Machine_Abort();
    return Branch(next, Get_I32(operands), Is_True(value));
}

const uint8_t* Op_Jnz_VV(const uint8_t* operands) {
    Typed_Value value;
    if (!Read_Operand_Value(operands + 4, value)) return Machine_Abort();
    return Branch(operands + 12, Get_I32(operands), Is_True(value));
}

const uint8_t* Op_Jmp(const uint8_t* operands) {
    return Branch(operands + 4, Get_I32(operands), true);
}

const uint8_t* Op_Switch(const uint8_t* operands) {
    Script_Data* d = Current_Script_Data;
    if (d->Switch_Depth >= SWITCH_STACK_SIZE) return Machine_Abort();
    if (!Read_Operand_Value(operands, d->Switch_Stack[d->Switch_Depth])) return Machine_Abort();
    d->Current_Switch = int32_t(d->Switch_Depth);
    d->Switch_Depth += 1;
    return operands + 8;
}

const uint8_t* Op_Case_VC(const uint8_t* operands) {
    Typed_Value value;
    const uint8_t* next = Read_Constant(operands + 4, value);
    if (!next) return Machine_Abort();
    return Case(next, Get_I32(operands), value);
}

const uint8_t* Op_Case_VV(const uint8_t* operands) {
    Typed_Value value;
    if (!Read_Operand_Value(operands + 4, value)) return Machine_Abort();
    return Case(operands + 12, Get_I32(operands), value);
}

const uint8_t* Op_Deswitch(const uint8_t* operands) {
    Script_Data* d = Current_Script_Data;
    if (d->Switch_Depth == 0) return Machine_Abort();
    d->Switch_Depth -= 1;
    d->Current_Switch = int32_t(d->Switch_Depth) - 1;
    return operands;
}

template <uint32_t OPCODE, bool CONSTANT>
const uint8_t* Op_Binary(const uint8_t* operands) {
    uint8_t register_byte = operands[0];
    const uint8_t* target = operands + 1;
    uint32_t dest_type = Operand_Type(target);
    Typed_Value left, right;
    const uint8_t* next;
    if (!Read_Operand_Value(target, left)) return Machine_Abort();
    if (CONSTANT) {
        Typed_Value constant;
        next = Read_Constant(target + 8, constant);
        if (!next) return Machine_Abort();
        if (register_byte & REGISTER_CONSTANT_LEFT) {
            right = left;
            left = Convert_Constant(constant, dest_type);
        } else {
            right = dest_type == QMTYPE_VECTOR && constant.Type != QMTYPE_VECTOR
                        ? Broadcast_Scalar(constant)
                        : constant;
        }
    } else {
        if (!Read_Operand_Value(target + 8, right)) return Machine_Abort();
        next = target + 16;
    }
    uint8_t* dest;
    uint32_t dest_size;
    if (register_byte & REGISTER_STORE_TO_OPERAND) {
        dest_size = Type_Size(dest_type);
        dest = Resolve_Operand(target, dest_size);
    } else {
        uint32_t r = register_byte & REGISTER_NUMBER_MASK;
        if (!Retype_Register(r, dest_type)) return Machine_Abort();
        dest = Get_Register(r);
        dest_size = Register_Value_Size(r);
    }
    if (!dest) return Machine_Abort();
    if (Apply_Binary_Operation(OPCODE, dest_type, left, right, dest, dest_size) ==
        Operation_Result::Fault)
        return Machine_Abort();
    return next;
}

#define LS_INSTANTIATE_BINARY(op)                                \
    template const uint8_t* Op_Binary<op, true>(const uint8_t*); \
    template const uint8_t* Op_Binary<op, false>(const uint8_t*);
LS_INSTANTIATE_BINARY(18)
LS_INSTANTIATE_BINARY(19)
LS_INSTANTIATE_BINARY(20) LS_INSTANTIATE_BINARY(21) LS_INSTANTIATE_BINARY(22)
    LS_INSTANTIATE_BINARY(23) LS_INSTANTIATE_BINARY(24) LS_INSTANTIATE_BINARY(25)
        LS_INSTANTIATE_BINARY(26) LS_INSTANTIATE_BINARY(27) LS_INSTANTIATE_BINARY(28)
            LS_INSTANTIATE_BINARY(29) LS_INSTANTIATE_BINARY(30) LS_INSTANTIATE_BINARY(31)
                LS_INSTANTIATE_BINARY(32) LS_INSTANTIATE_BINARY(33) LS_INSTANTIATE_BINARY(34)
                    LS_INSTANTIATE_BINARY(35)
#undef LS_INSTANTIATE_BINARY

                        const uint8_t* Op_Mov_VC(const uint8_t* operands) {
    uint32_t dest_type = Operand_Type(operands);
    Typed_Value source;
    const uint8_t* next = Read_Constant(operands + 8, source);
    if (!next) return Machine_Abort();
    if (dest_type == QMTYPE_VECTOR && source.Type != QMTYPE_VECTOR)
        source = Broadcast_Scalar(source);
    uint32_t dest_size = Type_Size(dest_type);
    uint8_t* dest = Resolve_Operand(operands, dest_size);
    if (!dest) return Machine_Abort();
    Apply_Move(dest_type, dest, dest_size, source.Type, source.Value, Type_Size(source.Type));
    return next;
}

const uint8_t* Op_Mov_VV(const uint8_t* operands) {
    const uint8_t* source_operand = operands + 8;
    uint32_t dest_type = Operand_Type(operands);
    uint32_t dest_size = Type_Size(dest_type);
    uint8_t* dest = Resolve_Operand(operands, dest_size);
    if (!dest) return Machine_Abort();
    if (dest_type >= BASE_USER_TYPE || dest_type == QMTYPE_VOID) {
        // Structs take their size in bytes from the source, whatever its type.
        const uint8_t* source = Resolve_Operand(source_operand, dest_size);
        if (!source) return Machine_Abort();
        std::memmove(dest, source, dest_size);
        return operands + 16;
    }
    Typed_Value source;
    if (!Read_Operand_Value(source_operand, source)) return Machine_Abort();
    Apply_Move(dest_type, dest, dest_size, source.Type, source.Value, sizeof source.Value);
    return operands + 16;
}

const uint8_t* Op_Lineno(const uint8_t* operands) {
    Script_Data* program = Current_Code.program ? Current_Code.program : Current_Script_Data;
    program->Last_Line = Code_Address_Of(operands);
    if (program->Debugger && Line_Hook) Line_Hook(*program, operands);
    return operands + 4;
}
