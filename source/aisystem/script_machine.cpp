/*
 * Holds the out-of-line parts of the machine: switching between programs' code, sizing types,
 * struct registers, operand lookup and argument order. Current_Code says whose code and segments
 * are in use, while Current_Script_Data supplies the stack, frame and registers; the two can
 * differ during a call into another program. Routines here answer null or false when something
 * cannot be resolved, and Machine_Abort is what marks the run as ended.
 */
#include "aisystem/script_machine.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "aisystem/script_manager.h"
#include "util/linked_list.h"

Machine_Code Current_Code;

bool Enter_Program_Code(Script_Data* program) {
    if (!program || !program->Code || !program->Code->Data || !program->Tables) return false;
    std::unique_ptr<Decoded_Code>& decoded = program->Tables->Decoded;
    // The decoded form is kept in the shared tables, so instances of one program decode it once.
    // Link_Script resets it after binding, before it rewrites the code.
    if (!decoded) decoded = std::make_unique<Decoded_Code>(*program);
    Current_Code.program = program;
    Current_Code.start = program->Code->Data;
    Current_Code.base = program->Code->Base;
    Current_Code.decoded = decoded.get();
    return true;
}

const Code_Entry* Enter_Other_Code_Address(uint32_t address) {
    // The running instance's own code first: an instance sharing its program's code runs on
    // its own per-instance data.
    Script_Data* own = Current_Script_Data;
    // The subtraction is unsigned, so one comparison tests both ends: with base 4096 and size 512,
    // address 4095 wraps to a huge value and fails, and 4607 is the last one inside.
    if (own && own->Code && address - own->Code->Base < own->Code->Size && Enter_Program_Code(own))
        return Current_Code.decoded->At(address - Current_Code.base);
    Script_Manager* manager = Current_Script_Manager();
    if (!manager || !manager->Scripts) return nullptr;
    for (List_Node* n = manager->Scripts->Head; n; n = n->Next) {
        auto* script = static_cast<Script*>(n->Item);
        Script_Data* program = script->Data;
        // Code that has not been linked still holds raw opcode words, so it is passed over.
        if (!script->linked || !program || !program->Code) continue;
        if (address - program->Code->Base < program->Code->Size && Enter_Program_Code(program))
            return Current_Code.decoded->At(address - Current_Code.base);
    }
    return nullptr;
}

const Code_Entry* Machine_Abort() {
    if (Current_Script_Data) Current_Script_Data->Run_Status = SCRIPT_ABORT;
    Current_Code.aborted = true;
    return nullptr;
}

uint32_t Type_Size_In(const Program_Tables* tables, uint32_t type) {
    if (type < BASE_USER_TYPE) return Type_Size_Table[type];
    if (!tables) return 0;
    for (const Type_Record& t : tables->Types)
        if (t.Type == type) return t.Size;
    return 0;
}

uint32_t Type_Size(uint32_t type) {
    if (type < BASE_USER_TYPE) return Type_Size_Table[type];
    // Struct type ids are looked up in a program's own tables, so the running code's program comes
    // first; the current instance serves when no code has been entered.
    Script_Data* program = Current_Code.program ? Current_Code.program : Current_Script_Data;
    return program ? Type_Size_In(program->Tables, type) : 0;
}

uint8_t* Struct_Register_Storage(const Typed_Value& r) {
    // A struct register's value word is the script address of its storage, not the struct itself.
    Script_Memory* memory = Current_Script_Data->Memory;
    uint32_t size = Type_Size(r.Type);
    return memory && size ? memory->Resolve(r.Word(), size) : nullptr;
}

Typed_Value* Retype_Struct_Register(Typed_Value& r, uint32_t type) {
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
        // The old storage is reused only if the word is exactly the start of a block and the block
        // is large enough: a 16-byte block can take a 12-byte struct, but not a 20-byte one.
        if (held && held->Base == r.Word() && held->Size >= size) {
            r.Type = type;
            return &r;
        }
    }
    Memory_Block* storage = memory->New_Block(size);
    // The register is changed only after this test, so a failed allocation leaves its old type and
    // value.
    if (!storage) return nullptr;
    r.Type = type;
    r.Set_Word(storage->Base);
    return &r;
}
uint8_t* Placed_Operand_Bytes(const Operand_Reference& r, uint32_t length) {
    switch (r.Place) {
    case Operand_Place::Fixed: return length <= r.Room ? r.Bytes : nullptr;
    case Operand_Place::Frame:
        // The sum is made in 64 bits, so a negative offset gives a negative position that
        // Stack_Bytes refuses instead of wrapping.
        return Stack_Bytes(int64_t(Current_Script_Data->Frame) + r.Offset, length);
    case Operand_Place::Top:
        return Stack_Bytes(int64_t(Current_Script_Data->Stack_Top) + r.Offset, length);
    case Operand_Place::Instance:
        // Uses the program whose code is running, which during a call into another program is not
        // the instance that owns the stack.
        return Segment_Bytes(Current_Code.program->Sdata_Segment, r.Offset, length);
    case Operand_Place::Register:
        return length <= Register_Value_Size(uint32_t(r.Offset)) ? Get_Register(uint32_t(r.Offset))
                                                                 : nullptr;
    case Operand_Place::Address:
        return Current_Code.program->Memory->Resolve(uint32_t(r.Offset), length);
    case Operand_Place::Nowhere: return nullptr;
    }
    return nullptr;
}

// Stack_Top and the staged counts stay as they are, so Commit_Staged must follow to make the
// arguments part of the stack.
void Reverse_Staged_Arguments() {
    Script_Data* d = Current_Script_Data;
    uint32_t total = d->Staged_Bytes;
    uint8_t* area = total ? Stack_Bytes(d->Stack_Top, total) : nullptr;
    if (area) {
        // The staged blocks in reverse order: the last argument deepest, the first one just
        // below the frame. Staging stays within the stack, so total is at most its size.
        uint8_t staged[SCRIPT_STACK_SIZE];
        if (total <= sizeof staged) {
            // Works from a copy, because blocks of different sizes would overwrite each other in
            // place. With sizes 4 and 8, total is 12: the first block goes to offset 8 and the
            // second to offset 0.
            std::memcpy(staged, area, total);
            uint32_t source = 0, dest = total;
            for (uint32_t size : d->Staged_Sizes) {
                dest -= size;
                std::memcpy(area + dest, staged + source, size);
                source += size;
            }
        }
    }
}
