// The instruction handlers. Each works on Current_Script_Data and Current_Code, returns the
// next entry, and ends the run with SCRIPT_ABORT (answering null) when the instruction would
// reach outside the stack, the switch stack, its operands' segments or the code, or divide an
// integer by zero.
#include "aisystem/opcode_handlers.h"

#include <cstring>
#include <vector>

#include "aisystem/builtin_table.h"
#include "aisystem/instruction.h"
#include "aisystem/script_debug_hooks.h"
#include "aisystem/script_machine.h"
#include "aisystem/value_operations.h"

namespace {

// A value of a type into destination bytes: 4 or 12 bytes, or the struct's size.
bool Store_Value(uint8_t* dest, uint32_t dest_size, const uint8_t* source, uint32_t size) {
    if (!dest || !source || size > dest_size) return false;
    Move_Bytes(dest, source, size);  // a result may be returned from its own register
    return true;
}

// Calls: the staged arguments become part of the stack, and the new frame holds the return
// address (the instruction after the call) and the caller's frame.
bool Enter_Frame(const Code_Entry& call) {
    Script_Data* d = Current_Script_Data;
    Commit_Staged_For_Script_Call();
    uint32_t frame = d->Stack_Top;
    if (!Push_Word(Code_Address_Of(*call.Next)) || !Push_Word(d->Frame)) return false;
    d->Frame = frame;
    return true;
}

// Returns: drops count bytes, restores the caller's frame; with end_when_empty the run ends
// once the stack is empty, else it continues at the popped address (none: the run ends).
const Code_Entry* Leave_Frame(int32_t count, bool end_when_empty) {
    Script_Data* d = Current_Script_Data;
    uint32_t frame = 0, address = 0;
    if (!Move_Stack_Top(count) || !Pop_Word(frame)) return Machine_Abort();
    d->Frame = frame;
    if (end_when_empty && d->Stack_Top == 0) return nullptr;
    if (!Pop_Word(address)) return Machine_Abort();
    if (address == 0) return nullptr;
    const Code_Entry* next = Enter_Code_Address(address);
    return next ? next : Machine_Abort();
}

// Register 0 takes the type and value of a function's result.
bool Set_Result(uint32_t type, const uint8_t* value) {
    if (!value || !Retype_Register(0, type)) return false;
    return Store_Value(Get_Register(0), Register_Value_Size(0), value, Type_Size(type));
}

// The jump's target when taken (refused when it lies outside the code), else the next entry.
const Code_Entry* Branch(const Code_Entry& e, bool taken) {
    if (!taken) return e.Next;
    return e.Target ? e.Target : Machine_Abort();
}

const Code_Entry* Case(const Code_Entry& e, const Typed_Value& value) {
    Script_Data* d = Current_Script_Data;
    if (d->Current_Switch < 0 || uint32_t(d->Current_Switch) >= SWITCH_STACK_SIZE)
        return Machine_Abort();
    return Branch(e, !Case_Matches(value, d->Switch_Stack[d->Current_Switch]));
}

bool Is_Binary(uint32_t opcode) {
    return opcode >= uint32_t(Opcode::MUL) && opcode <= uint32_t(Opcode::LOR);
}

}  // namespace

const Code_Entry* Op_Nop(const Code_Entry& e) { return e.Next; }

const Code_Entry* Op_Refuse(const Code_Entry&) { return Machine_Abort(); }

const Code_Entry* Op_Gosub(const Code_Entry& e) {
    if (!e.Target || !Enter_Frame(e)) return Machine_Abort();
    return e.Target;
}

const Code_Entry* Op_Egosub(const Code_Entry& e) {
    if (!Enter_Frame(e)) return Machine_Abort();
    const Code_Entry* target = e.Target ? e.Target : Enter_Code_Address(uint32_t(e.Word));
    return target ? target : Machine_Abort();
}

const Code_Entry* Op_Cgosub(const Code_Entry& e) {
    Script_Data* d = Current_Script_Data;
    if (!e.Builtin) return Machine_Abort();
    Commit_Staged();
    e.Builtin(Builtin_Arguments{d->Stack.data() + d->Stack_Top, d->Stack.data()}, &d->Registers[0]);
    return e.Next;
}

const Code_Entry* Op_Fretacc_VC(const Code_Entry& e) {
    if (!e.Constant_Valid || !Set_Result(e.Constant.Type, e.Constant.Value)) return Machine_Abort();
    return Leave_Frame(e.Word, false);
}

const Code_Entry* Op_Fretacc_VV(const Code_Entry& e) {
    const Operand_Reference& r = e.Operands[0];
    if (!Set_Result(r.Type, Operand_Bytes(r, r.Type_Size))) return Machine_Abort();
    return Leave_Frame(e.Word, false);
}

const Code_Entry* Op_Fret(const Code_Entry& e) { return Leave_Frame(e.Word, true); }

const Code_Entry* Op_Fpost(const Code_Entry& e) {
    uint32_t r = e.Register_Byte & REGISTER_NUMBER_MASK;
    Typed_Value* registers = Current_Script_Data->Registers;
    if (r != 0 && registers[0].Type < BASE_USER_TYPE && registers[r].Type < BASE_USER_TYPE) {
        registers[r] = registers[0];  // a built-in value: its type and all 12 bytes
    } else if (r != 0) {
        const Typed_Value& result = registers[0];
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
    return e.Next;
}

const Code_Entry* Op_Qarg_VC(const Code_Entry& e) {
    if (!e.Constant_Valid || !Stage_Argument(e.Constant.Value, Type_Size(e.Constant.Type)))
        return Machine_Abort();
    return e.Next;
}

const Code_Entry* Op_Qarg_VV(const Code_Entry& e) {
    const Operand_Reference& r = e.Operands[0];
    const uint8_t* value = Operand_Bytes(r, r.Type_Size);
    if (!value || !Stage_Argument(value, r.Type_Size)) return Machine_Abort();
    return e.Next;
}

const Code_Entry* Op_Stack(const Code_Entry& e) {
    if (!Move_Stack_Top(e.Word)) return Machine_Abort();
    return e.Next;
}

const Code_Entry* Op_Jz_VC(const Code_Entry& e) {
    if (!e.Constant_Valid) return Machine_Abort();
    return Branch(e, !Is_True(e.Constant));
}

const Code_Entry* Op_Jz_VV(const Code_Entry& e) {
    Typed_Value value;
    if (!Read_Operand_Value(e.Operands[0], value)) return Machine_Abort();
    return Branch(e, !Is_True(value));
}

const Code_Entry* Op_Jnz_VC(const Code_Entry& e) {
    if (!e.Constant_Valid) return Machine_Abort();
    return Branch(e, Is_True(e.Constant));
}

const Code_Entry* Op_Jnz_VV(const Code_Entry& e) {
    Typed_Value value;
    if (!Read_Operand_Value(e.Operands[0], value)) return Machine_Abort();
    return Branch(e, Is_True(value));
}

const Code_Entry* Op_Jmp(const Code_Entry& e) { return Branch(e, true); }

const Code_Entry* Op_Switch(const Code_Entry& e) {
    Script_Data* d = Current_Script_Data;
    if (d->Switch_Depth >= SWITCH_STACK_SIZE) return Machine_Abort();
    if (!Read_Operand_Value(e.Operands[0], d->Switch_Stack[d->Switch_Depth]))
        return Machine_Abort();
    d->Current_Switch = int32_t(d->Switch_Depth);
    d->Switch_Depth += 1;
    return e.Next;
}

const Code_Entry* Op_Case_VC(const Code_Entry& e) {
    if (!e.Constant_Valid) return Machine_Abort();
    return Case(e, e.Constant);
}

const Code_Entry* Op_Case_VV(const Code_Entry& e) {
    Typed_Value value;
    if (!Read_Operand_Value(e.Operands[0], value)) return Machine_Abort();
    return Case(e, value);
}

const Code_Entry* Op_Deswitch(const Code_Entry& e) {
    Script_Data* d = Current_Script_Data;
    if (d->Switch_Depth == 0) return Machine_Abort();
    d->Switch_Depth -= 1;
    d->Current_Switch = int32_t(d->Switch_Depth) - 1;
    return e.Next;
}

// The constant of a VC form was converted when decoded: with the constant-left bit it is the
// left value in the destination's type, else the right value (a scalar spread over a vector
// destination).
template <uint32_t OPCODE, bool CONSTANT>
const Code_Entry* Op_Binary(const Code_Entry& e) {
    const Operand_Reference& target = e.Operands[0];
    uint32_t dest_type = target.Type;
    Typed_Value left, right;
    if (!Read_Operand_Value(target, left)) return Machine_Abort();
    if (CONSTANT) {
        if (!e.Constant_Valid) return Machine_Abort();
        if (e.Register_Byte & REGISTER_CONSTANT_LEFT) {
            right = left;
            left = e.Constant;
        } else {
            right = e.Constant;
        }
    } else {
        if (!Read_Operand_Value(e.Operands[1], right)) return Machine_Abort();
    }
    uint8_t* dest;
    uint32_t dest_size;
    if (e.Register_Byte & REGISTER_STORE_TO_OPERAND) {
        dest_size = target.Type_Size;
        dest = Operand_Bytes(target, dest_size);
    } else {
        uint32_t r = e.Register_Byte & REGISTER_NUMBER_MASK;
        if (!Retype_Register(r, dest_type)) return Machine_Abort();
        dest = Get_Register(r);
        dest_size = Register_Value_Size(r);
    }
    if (!dest) return Machine_Abort();
    if (Apply_Binary_Operation<OPCODE>(dest_type, left, right, dest, dest_size) ==
        Operation_Result::Fault)
        return Machine_Abort();
    return e.Next;
}

#define LS_INSTANTIATE_BINARY(op)                                      \
    template const Code_Entry* Op_Binary<op, true>(const Code_Entry&); \
    template const Code_Entry* Op_Binary<op, false>(const Code_Entry&);
LS_INSTANTIATE_BINARY(18)
LS_INSTANTIATE_BINARY(19)
LS_INSTANTIATE_BINARY(20)
LS_INSTANTIATE_BINARY(21)
LS_INSTANTIATE_BINARY(22)
LS_INSTANTIATE_BINARY(23)
LS_INSTANTIATE_BINARY(24)
LS_INSTANTIATE_BINARY(25)
LS_INSTANTIATE_BINARY(26)
LS_INSTANTIATE_BINARY(27)
LS_INSTANTIATE_BINARY(28)
LS_INSTANTIATE_BINARY(29)
LS_INSTANTIATE_BINARY(30)
LS_INSTANTIATE_BINARY(31)
LS_INSTANTIATE_BINARY(32)
LS_INSTANTIATE_BINARY(33)
LS_INSTANTIATE_BINARY(34)
LS_INSTANTIATE_BINARY(35)
#undef LS_INSTANTIATE_BINARY

// Op_Binary on an int or float destination with an int or float right value, where only the
// first four bytes of each value count: it reads no more. With the operand hook set it is
// Op_Binary, which shows the hook each resolution of the whole values.
template <uint32_t OPCODE, bool CONSTANT>
const Code_Entry* Op_Scalar_Binary(const Code_Entry& e) {
    if (Operand_Hook) return Op_Binary<OPCODE, CONSTANT>(e);
    const Operand_Reference& target = e.Operands[0];
    uint32_t dest_type = target.Type;
    const uint8_t* target_value = Unwatched_Operand_Bytes(target, 4);
    if (!target_value) return Machine_Abort();
    uint32_t left = Get_U32(target_value), right_type, right;
    if (!CONSTANT) {
        const Operand_Reference& source = e.Operands[1];
        const uint8_t* source_value = Unwatched_Operand_Bytes(source, 4);
        if (!source_value) return Machine_Abort();
        right_type = source.Type;
        right = Get_U32(source_value);
    } else if (e.Register_Byte & REGISTER_CONSTANT_LEFT) {
        right_type = dest_type;
        right = left;
        left = e.Constant.Word();
    } else {
        right_type = e.Constant.Type;
        right = e.Constant.Word();
    }
    uint8_t* dest;
    if (e.Register_Byte & REGISTER_STORE_TO_OPERAND) {
        dest = Unwatched_Operand_Bytes(target, target.Type_Size);
    } else {
        uint32_t r = e.Register_Byte & REGISTER_NUMBER_MASK;
        if (!Retype_Register(r, dest_type)) return Machine_Abort();
        dest = Get_Register(r);
    }
    if (!dest) return Machine_Abort();
    if (Scalar_Binary_Operation<OPCODE>(dest_type, left, right_type, right, dest) ==
        Operation_Result::Fault)
        return Machine_Abort();
    return e.Next;
}

// Op_Binary for the componentwise operations on a vector destination with a vector right value
// (a scalar constant was spread when decoded). With the operand hook set it is Op_Binary.
template <uint32_t OPCODE, bool CONSTANT>
const Code_Entry* Op_Vector_Binary(const Code_Entry& e) {
    if (Operand_Hook) return Op_Binary<OPCODE, CONSTANT>(e);
    const Operand_Reference& target = e.Operands[0];
    Typed_Value left, right;
    const uint8_t* target_value = Unwatched_Operand_Bytes(target, 12);
    if (!target_value) return Machine_Abort();
    left.Type = QMTYPE_VECTOR;
    std::memcpy(left.Value, target_value, 12);
    if (!CONSTANT) {
        const uint8_t* source_value = Unwatched_Operand_Bytes(e.Operands[1], 12);
        if (!source_value) return Machine_Abort();
        right.Type = QMTYPE_VECTOR;
        std::memcpy(right.Value, source_value, 12);
    } else if (e.Register_Byte & REGISTER_CONSTANT_LEFT) {
        right = left;
        left = e.Constant;
    } else {
        right = e.Constant;
    }
    uint8_t* dest;
    if (e.Register_Byte & REGISTER_STORE_TO_OPERAND) {
        dest = Unwatched_Operand_Bytes(target, 12);
    } else {
        uint32_t r = e.Register_Byte & REGISTER_NUMBER_MASK;
        if (!Retype_Register(r, QMTYPE_VECTOR)) return Machine_Abort();
        dest = Get_Register(r);
    }
    if (!dest) return Machine_Abort();
    Vector_Binary_Operation<OPCODE>(left, right, dest);
    return e.Next;
}

// The constant was spread over a vector destination when decoded.
const Code_Entry* Op_Mov_VC(const Code_Entry& e) {
    const Operand_Reference& target = e.Operands[0];
    if (!e.Constant_Valid) return Machine_Abort();
    uint8_t* dest = Operand_Bytes(target, target.Type_Size);
    if (!dest) return Machine_Abort();
    Apply_Move(target.Type, dest, target.Type_Size, e.Constant.Type, e.Constant.Value,
               Type_Size(e.Constant.Type));
    return e.Next;
}

const Code_Entry* Op_Mov_VV(const Code_Entry& e) {
    const Operand_Reference& target = e.Operands[0];
    const Operand_Reference& source_operand = e.Operands[1];
    uint32_t dest_type = target.Type;
    uint32_t dest_size = target.Type_Size;
    uint8_t* dest = Operand_Bytes(target, dest_size);
    if (!dest) return Machine_Abort();
    if (dest_type >= BASE_USER_TYPE || dest_type == QMTYPE_VOID) {
        // Structs take their size in bytes from the source, whatever its type.
        const uint8_t* source = Operand_Bytes(source_operand, dest_size);
        if (!source) return Machine_Abort();
        std::memmove(dest, source, dest_size);
        return e.Next;
    }
    Typed_Value source;
    if (!Read_Operand_Value(source_operand, source)) return Machine_Abort();
    Apply_Move(dest_type, dest, dest_size, source.Type, source.Value, sizeof source.Value);
    return e.Next;
}

const Code_Entry* Op_Lineno(const Code_Entry& e) {
    Script_Data* program = Current_Code.program;
    program->Last_Line = Code_Address_Of(e) + 4;
    if (program->Debugger && Line_Hook) Line_Hook(*program, Current_Code.start + e.Offset + 4);
    return e.Next;
}

namespace {

bool Is_Scalar(uint32_t type) { return type == QMTYPE_INT || type == QMTYPE_FLOAT; }

// A handler template's forms for each opcode MUL .. LOR in opcode order: VC, then VV.
#define LS_FORMS(handler, op) \
    { handler<op, true>, handler<op, false> }
#define LS_BINARY_FORMS(handler)                                                 \
    {                                                                            \
        LS_FORMS(handler, 18), LS_FORMS(handler, 19), LS_FORMS(handler, 20),     \
            LS_FORMS(handler, 21), LS_FORMS(handler, 22), LS_FORMS(handler, 23), \
            LS_FORMS(handler, 24), LS_FORMS(handler, 25), LS_FORMS(handler, 26), \
            LS_FORMS(handler, 27), LS_FORMS(handler, 28), LS_FORMS(handler, 29), \
            LS_FORMS(handler, 30), LS_FORMS(handler, 31), LS_FORMS(handler, 32), \
            LS_FORMS(handler, 33), LS_FORMS(handler, 34), LS_FORMS(handler, 35)  \
    }
const Entry_Handler SCALAR_BINARY[][2] = LS_BINARY_FORMS(Op_Scalar_Binary);
// (Those that are not componentwise are never chosen.)
const Entry_Handler VECTOR_BINARY[][2] = LS_BINARY_FORMS(Op_Vector_Binary);
#undef LS_BINARY_FORMS
#undef LS_FORMS

}  // namespace

void Specialize_Entry(uint32_t opcode, bool constant_form, Code_Entry& e) {
    uint32_t dest_type = e.Operands[0].Type;
    if (e.Constant_Valid) {
        bool spread = dest_type == QMTYPE_VECTOR && e.Constant.Type != QMTYPE_VECTOR;
        if (Is_Binary(opcode)) {
            if (e.Register_Byte & REGISTER_CONSTANT_LEFT)
                e.Constant = Convert_Constant(e.Constant, dest_type);
            else if (spread) e.Constant = Broadcast_Scalar(e.Constant);
        } else if (opcode == uint32_t(Opcode::MOV) && spread) {
            e.Constant = Broadcast_Scalar(e.Constant);
        }
    }
    if (!Is_Binary(opcode)) return;
    uint32_t right_type = constant_form ? e.Constant.Type : e.Operands[1].Type;
    if (constant_form && !e.Constant_Valid) return;
    uint32_t form = constant_form ? 0 : 1, row = opcode - uint32_t(Opcode::MUL);
    if (Is_Scalar(dest_type) && Is_Scalar(right_type)) e.Handler = SCALAR_BINARY[row][form];
    if (dest_type == QMTYPE_VECTOR && right_type == QMTYPE_VECTOR &&
        value_arithmetic::Is_Componentwise(opcode))
        e.Handler = VECTOR_BINARY[row][form];
}
