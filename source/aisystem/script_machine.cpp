#include "aisystem/script_machine.h"

#include <algorithm>
#include <cstring>

#include "aisystem/instruction.h"
#include "aisystem/script_debug_hooks.h"
#include "aisystem/script_manager.h"
#include "util/linked_list.h"

Machine_Code Current_Code;

namespace {

uint8_t* Segment_Bytes(Memory_Block* block, int64_t offset, uint32_t length) {
    if (!block || !block->Data || offset < 0 || offset + length > block->Size) return nullptr;
    return block->Data + offset;
}

uint8_t* Stack_Bytes(int64_t offset, uint32_t length) {
    Script_Data* d = Current_Script_Data;
    if (offset < 0 || offset + length > int64_t(d->Stack.size())) return nullptr;
    return d->Stack.data() + offset;
}

}  // namespace

bool Enter_Program_Code(Script_Data* program) {
    if (!program || !program->Code || !program->Code->Data) return false;
    Current_Code.program = program;
    Current_Code.start = program->Code->Data;
    Current_Code.end = program->Code->Data + program->Code->Size;
    Current_Code.base = program->Code->Base;
    return true;
}

const uint8_t* Enter_Code_Address(uint32_t address) {
    uint32_t offset = address - Current_Code.base;
    if (Current_Code.start && offset < uint32_t(Current_Code.end - Current_Code.start))
        return Current_Code.start + offset;
    // The running instance's own code first: an instance sharing its program's code runs on
    // its own per-instance data.
    Script_Data* own = Current_Script_Data;
    if (own && own->Code && address - own->Code->Base < own->Code->Size && Enter_Program_Code(own))
        return Current_Code.start + (address - Current_Code.base);
    Script_Manager* manager = Current_Script_Manager();
    if (!manager || !manager->Scripts) return nullptr;
    for (List_Node* n = manager->Scripts->Head; n; n = n->Next) {
        auto* script = static_cast<Script*>(n->Item);
        Script_Data* program = script->Data;
        if (!script->linked || !program || !program->Code) continue;
        if (address - program->Code->Base < program->Code->Size && Enter_Program_Code(program))
            return Current_Code.start + (address - Current_Code.base);
    }
    return nullptr;
}

const uint8_t* Relative_Target(const uint8_t* next, int32_t offset) {
    int64_t at = (next - Current_Code.start) + int64_t(offset);
    if (at < 0 || at >= Current_Code.end - Current_Code.start) return nullptr;
    return Current_Code.start + at;
}

const uint8_t* Machine_Abort() {
    if (Current_Script_Data) Current_Script_Data->Run_Status = SCRIPT_ABORT;
    Current_Code.aborted = true;
    return nullptr;
}

uint32_t Type_Size(uint32_t type) {
    if (type < BASE_USER_TYPE) return Type_Size_Table[type];
    Script_Data* program = Current_Code.program ? Current_Code.program : Current_Script_Data;
    if (!program || !program->Tables) return 0;
    for (const Type_Record& t : program->Tables->Types)
        if (t.Type == type) return t.Size;
    return 0;
}

uint8_t* Get_Register(uint32_t n) {
    if (n >= REGISTER_COUNT) return nullptr;
    Typed_Value& r = Current_Script_Data->Registers[n];
    if (r.Type < BASE_USER_TYPE) return r.Value;
    Script_Memory* memory = Current_Script_Data->Memory;
    uint32_t size = Type_Size(r.Type);
    return memory && size ? memory->Resolve(r.Word(), size) : nullptr;
}

uint32_t Register_Value_Size(uint32_t n) {
    if (n >= REGISTER_COUNT) return 0;
    uint32_t type = Current_Script_Data->Registers[n].Type;
    return type < BASE_USER_TYPE ? 12 : Type_Size(type);
}

Typed_Value* Retype_Register(uint32_t n, uint32_t type) {
    if (n >= REGISTER_COUNT) return nullptr;
    Typed_Value& r = Current_Script_Data->Registers[n];
    if (type < BASE_USER_TYPE) {
        // Struct storage lives in the manager's memory and goes with it.
        if (r.Type >= BASE_USER_TYPE) r.Set_Word(0);
        r.Type = type;
        return &r;
    }
    uint32_t size = Type_Size(type);
    Script_Memory* memory = Current_Script_Data->Memory;
    if (!memory || size == 0) return nullptr;
    if (r.Type >= BASE_USER_TYPE) {
        Memory_Block* held = memory->Find_Block(r.Word());
        if (held && held->Base == r.Word() && held->Size >= size) {
            r.Type = type;
            return &r;
        }
    }
    Memory_Block* storage = memory->New_Block(size);
    if (!storage) return nullptr;
    r.Type = type;
    r.Set_Word(storage->Base);
    return &r;
}

uint8_t* Resolve_Operand(const uint8_t* operand, uint32_t length) {
    if (Operand_Hook) Operand_Hook();
    uint32_t descriptor = Get_U32(operand);
    int64_t index = Descriptor_Index(descriptor);
    int64_t displacement = Get_U16(operand + 4);
    Script_Data* program = Current_Code.program ? Current_Code.program : Current_Script_Data;
    Script_Data* run = Current_Script_Data;
    switch (Descriptor_Segment(descriptor)) {
    case EXS: {
        if (!program->Tables || index >= int64_t(program->Tables->Imports.size())) return nullptr;
        uint32_t address = program->Tables->Imports[index].Address;
        if (address == 0 || !program->Memory) return nullptr;
        return program->Memory->Resolve(uint32_t(address + displacement), length);
    }
    case LOS: return Segment_Bytes(program->Data_Segment, index + displacement, length);
    case STS: return Segment_Bytes(program->Sdata_Segment, index + displacement, length);
    case ARG: return Stack_Bytes(int64_t(run->Frame) - index + displacement, length);
    case STK: return Stack_Bytes(int64_t(run->Stack_Top) - index + displacement, length);
    case ACC: {
        if (index >= int64_t(REGISTER_COUNT) || length > Register_Value_Size(uint32_t(index)))
            return nullptr;
        return Get_Register(uint32_t(index));
    }
    default: return nullptr;
    }
}

bool Read_Operand_Value(const uint8_t* operand, Typed_Value& out) {
    out.Type = Operand_Type(operand);
    std::memset(out.Value, 0, sizeof out.Value);
    if (const uint8_t* p = Resolve_Operand(operand, 12)) {
        std::memcpy(out.Value, p, 12);
        return true;
    }
    uint32_t size = std::min<uint32_t>(Type_Size(out.Type), 12);
    const uint8_t* p = Resolve_Operand(operand, size);
    if (!p) return false;
    std::memcpy(out.Value, p, size);
    return true;
}

const uint8_t* Read_Constant(const uint8_t* constant, Typed_Value& out) {
    out.Type = Get_U32(constant);
    std::memset(out.Value, 0, sizeof out.Value);
    uint32_t size = Typed_Constant_Size(out.Type);
    if (size == 0) return nullptr;
    std::memcpy(out.Value, constant + 4, size - 4);
    return constant + size;
}

bool Push_Word(uint32_t word) {
    Script_Data* d = Current_Script_Data;
    uint8_t* p = Stack_Bytes(d->Stack_Top, 4);
    if (!p) return false;
    Put_U32(p, word);
    d->Stack_Top += 4;
    return true;
}

bool Pop_Word(uint32_t& word) {
    Script_Data* d = Current_Script_Data;
    word = 0;
    if (d->Stack_Top == 0) return true;
    if (d->Stack_Top < 4 || d->Stack_Top > d->Stack.size()) return false;
    d->Stack_Top -= 4;
    word = Get_U32(d->Stack.data() + d->Stack_Top);
    return true;
}

bool Stage_Argument(const uint8_t* bytes, uint32_t size) {
    Script_Data* d = Current_Script_Data;
    uint8_t* p = Stack_Bytes(int64_t(d->Stack_Top) + d->Staged_Bytes, size);
    if (!p) return false;
    // The bytes may be a stack operand overlapping the staging area.
    std::memmove(p, bytes, size);
    d->Staged_Bytes += size;
    if (size) d->Staged_Sizes.push_back(size);
    return true;
}

bool Move_Stack_Top(int32_t count) {
    Script_Data* d = Current_Script_Data;
    int64_t top = int64_t(d->Stack_Top) + count;
    if (top < 0 || top > int64_t(d->Stack.size())) return false;
    d->Stack_Top = uint32_t(top);
    return true;
}

void Commit_Staged() {
    Script_Data* d = Current_Script_Data;
    d->Stack_Top += d->Staged_Bytes;
    d->Staged_Bytes = 0;
    d->Staged_Sizes.clear();
}

void Commit_Staged_For_Script_Call() {
    Script_Data* d = Current_Script_Data;
    uint32_t total = d->Staged_Bytes;
    uint8_t* area = total ? Stack_Bytes(d->Stack_Top, total) : nullptr;
    if (area && d->Staged_Sizes.size() > 1) {
        // The staged blocks in reverse order: the last argument deepest, the first one just
        // below the frame. Staging stays within the stack, so total is at most its size.
        uint8_t staged[SCRIPT_STACK_SIZE];
        if (total <= sizeof staged) {
            std::memcpy(staged, area, total);
            uint32_t source = 0, dest = total;
            for (uint32_t size : d->Staged_Sizes) {
                dest -= size;
                std::memcpy(area + dest, staged + source, size);
                source += size;
            }
        }
    }
    Commit_Staged();
}
