// Saving the changing data of loaded programs into one byte buffer and restoring it: global
// variables of every program by name, and an instance's state flags and per-instance
// variables. Code, tables and registers are not saved.
//
// A restore reads the whole record once to check every length before it changes anything, so
// a short or corrupt buffer is refused and leaves the programs as they were.
#include <cstring>
#include <string>

#include "aisystem/instruction.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "util/linked_list.h"

namespace {

// "XxXx" as a little-endian word: the segment of the record exists.
constexpr uint32_t SEGMENT_MARKER = 0x78587858;

void Append_U32(std::vector<uint8_t>& buffer, uint32_t value) {
    uint8_t bytes[4];
    Put_U32(bytes, value);
    buffer.insert(buffer.end(), bytes, bytes + 4);
}

// A cursor that cannot read past its end; a failed read leaves it failed.
struct Byte_Reader {
    const uint8_t* start;
    size_t size;
    size_t at = 0;
    bool ok = true;

    const uint8_t* Take(size_t count) {
        if (!ok || count > size - at) {
            ok = false;
            return nullptr;
        }
        const uint8_t* p = start + at;
        at += count;
        return p;
    }
    uint32_t Word() {
        const uint8_t* p = Take(4);
        return p ? Get_U32(p) : 0;
    }
};

// Runs a restore step once to check the bytes and, when they hold, again to apply them:
// the bytes consumed, or 0.
template <typename Step>
size_t Checked_Restore(const uint8_t* bytes, size_t size, Step step) {
    if (!bytes) return 0;
    Byte_Reader check{bytes, size};
    if (!step(check, false) || !check.ok) return 0;
    Byte_Reader apply{bytes, size};
    step(apply, true);
    return apply.at;
}

size_t Save_Segment(const Memory_Block* block, std::vector<uint8_t>& buffer) {
    if (!block) {
        Append_U32(buffer, 0);
        return 4;
    }
    Append_U32(buffer, SEGMENT_MARKER);
    return 4 + block->Save(buffer);
}

// A segment record: its bytes go to the block when the block exists and has the stored size;
// any other record is stepped over by its stored size.
bool Restore_Segment(Byte_Reader& r, Memory_Block* block, bool apply) {
    if (r.Word() == 0) return r.ok;  // no segment saved
    uint32_t stored = r.Word();
    const uint8_t* bytes = r.Take(stored);
    if (!r.ok) return false;
    if (apply && block && block->Size == stored && stored) std::memcpy(block->Data, bytes, stored);
    return true;
}

bool Restore_State_Flags(Byte_Reader& r, Script_Data& data, bool apply) {
    uint32_t count = r.Word();
    if (!r.ok || count > (r.size - r.at) / STATE_RECORD_SIZE) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = r.Take(STATE_RECORD_SIZE);
        State_Record* state = data.Get_State(Get_U16(record + 2));
        // Entry offsets and keys stay as loaded; a signal does not survive a restore.
        if (apply && state) state->Flags = uint8_t(record[1] & ~STATE_SIGNALLED);
    }
    return true;
}

}  // namespace

size_t Memory_Block::Save(std::vector<uint8_t>& buffer) const {
    Append_U32(buffer, Size);
    if (Size) buffer.insert(buffer.end(), Data, Data + Size);
    return size_t(Size) + 4;
}

size_t Memory_Block::Restore(const uint8_t* bytes, size_t size) {
    return Checked_Restore(bytes, size, [this](Byte_Reader& r, bool apply) {
        if (r.Word() != Size || !r.ok) return false;
        const uint8_t* data = r.Take(Size);
        if (!r.ok) return false;
        if (apply && Size) std::memcpy(Data, data, Size);
        return true;
    });
}

size_t Script_Data::Save_Data_Segment(std::vector<uint8_t>& buffer) const {
    return Save_Segment(Data_Segment, buffer);
}

size_t Script_Data::Restore_Data_Segment(const uint8_t* bytes, size_t size) {
    return Checked_Restore(bytes, size, [this](Byte_Reader& r, bool apply) {
        return Restore_Segment(r, Data_Segment, apply);
    });
}

size_t Script_Data::Save_Sdata_Segment(std::vector<uint8_t>& buffer) const {
    return Save_Segment(Sdata_Segment, buffer);
}

size_t Script_Data::Restore_Sdata_Segment(const uint8_t* bytes, size_t size) {
    return Checked_Restore(bytes, size, [this](Byte_Reader& r, bool apply) {
        return Restore_Segment(r, Sdata_Segment, apply);
    });
}

size_t Script_Data::Save_States(std::vector<uint8_t>& buffer) const {
    size_t start = buffer.size();
    uint32_t count = 0;
    for (const State_Record* s = First_State; s;
         s = s->Next < States.size() ? &States[s->Next] : nullptr)
        ++count;
    Append_U32(buffer, count);
    for (const State_Record* s = First_State; s;
         s = s->Next < States.size() ? &States[s->Next] : nullptr) {
        uint8_t record[STATE_RECORD_SIZE];
        record[0] = s->Key;
        record[1] = s->Flags;
        record[2] = uint8_t(s->Number);
        record[3] = uint8_t(s->Number >> 8);
        Put_U32(record + 4, s->Entry);
        Put_U32(record + 8, s->Next);
        buffer.insert(buffer.end(), record, record + STATE_RECORD_SIZE);
    }
    return buffer.size() - start;
}

size_t Script_Data::Restore_States(const uint8_t* bytes, size_t size) {
    return Checked_Restore(bytes, size, [this](Byte_Reader& r, bool apply) {
        return Restore_State_Flags(r, *this, apply);
    });
}

size_t Script::Save_Data(std::vector<uint8_t>& buffer) const {
    return Data->Save_Data_Segment(buffer);
}

size_t Script::Restore_Data(const uint8_t* bytes, size_t size) {
    return Data->Restore_Data_Segment(bytes, size);
}

size_t Script::Save_State(std::vector<uint8_t>& buffer) const {
    size_t written = Data->Save_States(buffer);
    return written + Data->Save_Sdata_Segment(buffer);
}

size_t Script::Restore_State(const uint8_t* bytes, size_t size) {
    Script_Data& d = *Data;
    return Checked_Restore(bytes, size, [&d](Byte_Reader& r, bool apply) {
        return Restore_State_Flags(r, d, apply) && Restore_Segment(r, d.Sdata_Segment, apply);
    });
}

size_t Script_Manager::Save_All_Data(std::vector<uint8_t>& buffer) const {
    size_t start = buffer.size();
    size_t count_at = buffer.size();
    Append_U32(buffer, 0);
    uint32_t count = 0;
    for (const List_Node* n = Scripts ? Scripts->Head : nullptr; n; n = n->Next) {
        auto* script = static_cast<const Script*>(n->Item);
        const char* name = script->Name ? script->Name : "";
        uint32_t length = uint32_t(std::strlen(name)) + 1;
        Append_U32(buffer, length);
        buffer.insert(buffer.end(), name, name + length);
        script->Save_Data(buffer);
        ++count;
    }
    Put_U32(buffer.data() + count_at, count);
    return buffer.size() - start;
}

size_t Script_Manager::Restore_All_Data(const uint8_t* bytes, size_t size) {
    return Checked_Restore(bytes, size, [this](Byte_Reader& r, bool apply) {
        uint32_t count = r.Word();
        for (uint32_t i = 0; r.ok && i < count; ++i) {
            uint32_t length = r.Word();
            const uint8_t* name = r.Take(length);
            if (!r.ok || length == 0 || name[length - 1] != 0) return false;
            // Find_Script upper-cases the name it is given: a copy, not the caller's bytes.
            std::string copy(reinterpret_cast<const char*>(name));
            Script* script = apply ? Find_Script(copy.data()) : nullptr;
            Memory_Block* block = script && script->Data ? script->Data->Data_Segment : nullptr;
            if (!Restore_Segment(r, block, apply)) return false;
        }
        return r.ok;
    });
}
