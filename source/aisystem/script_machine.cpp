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
    if (!decoded) decoded = std::make_unique<Decoded_Code>(*program);
    Current_Code.program = program;
    Current_Code.start = program->Code->Data;
    Current_Code.base = program->Code->Base;
    Current_Code.decoded = decoded.get();
    return true;
}

const Code_Entry* Enter_Code_Address(uint32_t address) {
    if (Current_Code.decoded) {
        uint32_t offset = address - Current_Code.base;
        if (offset < Current_Code.program->Code->Size) return Current_Code.decoded->At(offset);
    }
    // The running instance's own code first: an instance sharing its program's code runs on
    // its own per-instance data.
    Script_Data* own = Current_Script_Data;
    if (own && own->Code && address - own->Code->Base < own->Code->Size && Enter_Program_Code(own))
        return Current_Code.decoded->At(address - Current_Code.base);
    Script_Manager* manager = Current_Script_Manager();
    if (!manager || !manager->Scripts) return nullptr;
    for (List_Node* n = manager->Scripts->Head; n; n = n->Next) {
        auto* script = static_cast<Script*>(n->Item);
        Script_Data* program = script->Data;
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
    Script_Data* program = Current_Code.program ? Current_Code.program : Current_Script_Data;
    return program ? Type_Size_In(program->Tables, type) : 0;
}

uint8_t* Struct_Register_Storage(const Typed_Value& r) {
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
