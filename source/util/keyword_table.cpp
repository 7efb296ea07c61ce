#include "util/keyword_table.h"

#include <cstring>

namespace {

constexpr unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool Same_Ignoring_Case(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A hash of the length and of the folded first two and last two characters: cheap for the
// many words that are not keywords, and distinct enough for tables of a hundred entries.
size_t Word_Hash(const char* word, size_t length) {
    auto at = [&](size_t i) { return static_cast<size_t>(Fold(static_cast<unsigned char>(word[i]))); };
    size_t hash = length * 0x9E3779B1u;
    hash ^= at(0) * 0x85EBCA77u;
    hash ^= at(length - 1) * 0xC2B2AE3Du;
    if (length > 2) hash ^= (at(1) << 7 | at(length - 2)) * 0x27D4EB2Fu;
    return hash ^ (hash >> 15);
}

bool Is_Value_Start(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool Is_Control(int c) { return c < 0x20 || c == 0x7F; }

}  // namespace

Keyword_Table::Keyword_Table(const Keyword* entries) : Table(entries) {
    while (Table[Entry_Count].Text) ++Entry_Count;
    size_t slot_count = 16;
    while (slot_count < static_cast<size_t>(Entry_Count) * 4) slot_count *= 2;
    Slots.assign(slot_count, -1);
    Slot_Mask = slot_count - 1;
    for (int i = 0; i < Entry_Count; ++i) {
        const char* text = Table[i].Text;
        size_t length = std::strlen(text);
        if (length == 0 || length > MAX_KEYWORD_WORD) continue;
        Length_Filter[length >> 6] |= uint64_t{1} << (length & 63);
        // Only the first entry of a text is indexed: lookups answer the first match.
        size_t slot = Word_Hash(text, length) & Slot_Mask;
        bool duplicate = false;
        while (Slots[slot] >= 0) {
            const char* other = Table[Slots[slot]].Text;
            if (std::strlen(other) == length && Same_Ignoring_Case(other, text, length)) {
                duplicate = true;
                break;
            }
            slot = (slot + 1) & Slot_Mask;
        }
        if (!duplicate) Slots[slot] = static_cast<int16_t>(i);
    }
    Brace_Open = Lookup("{", 1);
    Brace_Close = Lookup("}", 1);
    Newline = Lookup("\n", 1);
}

const Keyword* Keyword_Table::Lookup(const char* word, size_t length) const {
    if (length == 0 || length > MAX_KEYWORD_WORD) return nullptr;
    if (!(Length_Filter[length >> 6] & (uint64_t{1} << (length & 63)))) return nullptr;
    for (size_t slot = Word_Hash(word, length) & Slot_Mask; Slots[slot] >= 0; slot = (slot + 1) & Slot_Mask) {
        const Keyword& entry = Table[Slots[slot]];
        if (std::strlen(entry.Text) == length && Same_Ignoring_Case(entry.Text, word, length)) return &entry;
    }
    return nullptr;
}

Keyword_Token Keyword_Table::Next_Token(Text_File& file) const {
    const char* p = file.Read_Position();
    const char* end = file.End_Position();
    while (p != end) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n' || c == '{' || c == '}') {
            ++p;
            const Keyword* entry = c == '\n' ? Newline : c == '{' ? Brace_Open : Brace_Close;
            if (entry) {
                file.Set_Read_Position(p);
                return entry->Token;
            }
            continue;
        }
        if (Is_Text_Space(c)) {
            ++p;
            continue;
        }
        const char* word = p;
        while (p != end && !Is_Text_Space(static_cast<unsigned char>(*p))) ++p;
        if (const Keyword* entry = Lookup(word, static_cast<size_t>(p - word))) {
            file.Set_Read_Position(p);
            return entry->Token;
        }
    }
    file.Set_Read_Position(p);
    return 0;
}

void Keyword_Table::Read_Value(Text_File& file, char* out, size_t capacity) {
    std::string value = Read_Value(file);
    if (capacity == 0) return;
    size_t length = value.size() < capacity - 1 ? value.size() : capacity - 1;
    std::memcpy(out, value.data(), length);
    out[length] = 0;
}

std::string Keyword_Table::Read_Value(Text_File& file) {
    std::string out;
    int c;
    do {
        c = file.Get();
    } while (c >= 0 && Is_Text_Space(c));
    if (c < 0) return out;
    if (c == '"') {
        while ((c = file.Get()) >= 0 && c != '"') {
            if (c == '}') {
                file.Unget();
                break;
            }
            if (!Is_Control(c)) out += static_cast<char>(c);
        }
        return out;
    }
    file.Unget();
    if (!Is_Value_Start(c)) return out;
    const char* word = file.Read_Position();
    const char* p = word;
    const char* end = file.End_Position();
    while (p != end && !Is_Text_Space(static_cast<unsigned char>(*p))) ++p;
    if (p[-1] == '}') --p;
    out.assign(word, p);
    file.Set_Read_Position(p);
    return out;
}

int Keyword_Table::Find_Keyword(const char* text, const Keyword** entry) const {
    const Keyword* found = text ? Lookup(text, std::strlen(text)) : nullptr;
    if (!found) return 0;
    if (entry) *entry = found;
    return 1;
}

const char* Keyword_Table::Keyword_Text(Keyword_Token token) const {
    for (int i = 0; i < Entry_Count; ++i)
        if (Table[i].Token == token) return Table[i].Text;
    return nullptr;
}
