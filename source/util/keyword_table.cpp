/*
 * Turns definition text into keyword tokens and values. The constructor indexes the table's texts
 * by hash and fills two bit filters; Next_Token cuts the file into words and returns the token of
 * the first one Lookup finds, and Read_Value then continues from the same read position. That
 * position lives in the Text_File, so lookups change nothing in the table. The entry array is kept
 * by pointer and has to outlive the object.
 */
#include "util/keyword_table.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Eight characters with every capital letter A..Z made small (other bytes unchanged): a byte
// gets 0x20 when, below 0x80, it is at least 'A' and at most 'Z'.
uint64_t Fold_Eight(uint64_t x) {
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const uint64_t low_seven = x & ~highs;
    // Adds 0x3F to every byte: 'A' (0x41) reaches 0x80 and sets the high bit, '@' (0x40) stops at
    // 0x7F. A byte is at most 0x7F here, so the sum is at most 0xBE and never carries into its
    // neighbour.
    const uint64_t from_a = low_seven + (0x80 - 'A') * ones;        // high bit: byte >= 'A'
    const uint64_t beyond_z = low_seven + (0x80 - 'Z' - 1) * ones;  // high bit: byte > 'Z'
    // ~x drops bytes that were 0x80 or more: without it 0xC1, whose low seven bits are 0x41, would
    // pass for 'A'.
    const uint64_t capitals = from_a & ~beyond_z & ~x & highs;
    // The marker 0x80 shifted by two is 0x20, which turns 0x41 into 0x61.
    return x | (capitals >> 2);
}

// Folds both sides, because the constructor compares two raw table texts; Lookup uses
// Matches_Folded, where one side is folded beforehand.
bool Same_Ignoring_Case(const char* a, const char* b, size_t length) {
    for (; length >= 8; a += 8, b += 8, length -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (Fold_Eight(x) != Fold_Eight(y)) return false;
    }
    for (size_t i = 0; i < length; ++i)
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

uint64_t Load_Eight(const char* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// Whether the word, folded, is the folded text (a keyword's, folded once): eight characters at
// a time, the last eight overlapping those before them.
bool Matches_Folded(const char* word, size_t length, const char* folded) {
    // An eight-byte load would run past the end of a shorter word, so these go byte by byte.
    if (length < 8) {
        for (size_t i = 0; i < length; ++i)
            if (Fold(static_cast<unsigned char>(word[i])) != static_cast<unsigned char>(folded[i]))
                return false;
        return true;
    }
    for (size_t at = 0; at + 8 <= length; at += 8)
        if (Fold_Eight(Load_Eight(word + at)) != Load_Eight(folded + at)) return false;
    // At length 11 the loop covers bytes 0 to 7 and this load bytes 3 to 10; at a multiple of
    // eight it repeats the last block.
    return Fold_Eight(Load_Eight(word + length - 8)) == Load_Eight(folded + length - 8);
}

// A hash of the length and of the folded first two and last two characters: cheap for the
// many words that are not keywords, and distinct enough for tables of a hundred entries.
size_t Word_Hash(const char* word, size_t length) {
    auto at = [&](size_t i) {
        return static_cast<size_t>(Fold(static_cast<unsigned char>(word[i])));
    };
    size_t hash = length * 0x9E3779B1u;
    hash ^= at(0) * 0x85EBCA77u;
    hash ^= at(length - 1) * 0xC2B2AE3Du;
    if (length > 2) hash ^= (at(1) << 7 | at(length - 2)) * 0x27D4EB2Fu;
    // Callers keep just the low bits as the slot number, so higher bits are mixed into them.
    return hash ^ (hash >> 15);
}

// The classes of the tokenizer's scan: white space other than the newline, the three
// one-character words (newline, "{", "}"), and everything else. White space, the newline among
// it, ends a word.
enum Scan_Class : uint8_t { WORD = 0, SPACE = 1, SINGLE = 2 };

constexpr auto Make_Char_Classes() {
    struct Classes {
        // Bytes not listed below stay 0, which is WORD.
        uint8_t of[256] = {};
    } classes;
    for (int c : {' ', '\t', '\v', '\f', '\r'}) classes.of[c] = SPACE;
    for (int c : {'{', '}', '\n'}) classes.of[c] = SINGLE;
    return classes;
}
constexpr auto Char_Classes = Make_Char_Classes();
constexpr const uint8_t* Char_Class = Char_Classes.of;

bool Is_Value_Start(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool Is_Control(int c) { return c < 0x20 || c == 0x7F; }

// Where a value goes: a string, or the caller's buffer, cut to its capacity.
struct String_Sink {
    std::string& out;
    void Add(char c) { out += c; }
    void Add(const char* begin, const char* end) { out.append(begin, end); }
};

struct Buffer_Sink {
    char* out;
    size_t capacity;
    size_t length = 0;
    void Add(char c) {
        // One byte stays reserved for the null: at capacity 4 the length stops at 3.
        if (length + 1 < capacity) out[length++] = c;
    }
    void Add(const char* begin, const char* end) {
        // The test comes before the subtraction, so capacity 0 gives room 0 rather than wrapping
        // to a huge size.
        size_t room = capacity > length + 1 ? capacity - 1 - length : 0;
        size_t count = std::min(room, static_cast<size_t>(end - begin));
        std::memcpy(out + length, begin, count);
        length += count;
    }
};

// The scan shared by both Read_Value overloads; when no value is found the sink receives nothing
// and the result is empty.
template <class Sink>
void Scan_Value(Text_File& file, Sink& sink) {
    int c;
    do {
        c = file.Get();
    } while (c >= 0 && Is_Text_Space(c));
    if (c < 0) return;
    if (c == '"') {
        while ((c = file.Get()) >= 0 && c != '"') {
            if (c == '}') {
                // Puts the brace back so that the next Next_Token can still report the end of the
                // block.
                file.Unget();
                break;
            }
            if (!Is_Control(c)) sink.Add(static_cast<char>(c));
        }
        return;
    }
    file.Unget();
    if (!Is_Value_Start(c)) return;
    const char* word = file.Read_Position();
    const char* p = Find_Text_Space(word, file.End_Position());
    // The word holds at least its start character, so p[-1] lies inside it. "5}" gives the value
    // "5", and the read position is left at the brace.
    if (p[-1] == '}') --p;
    sink.Add(word, p);
    file.Set_Read_Position(p);
}

}  // namespace

Keyword_Table::Keyword_Table(const Keyword* entries) : Table(entries) {
    while (Table[Entry_Count].Text) ++Entry_Count;
    // A power of two, so that Slot_Mask can replace a division, and at least four times the
    // entries: 10 entries need 40 and get 64. Every probe therefore meets an empty slot, which is
    // what ends the loops here and in Lookup.
    size_t slot_count = 16;
    while (slot_count < static_cast<size_t>(Entry_Count) * 4) slot_count *= 2;
    Slots.assign(slot_count, Slot{nullptr, 0, 0});
    Slot_Mask = slot_count - 1;
    for (int i = 0; i < Entry_Count; ++i) {
        const char* text = Table[i].Text;
        size_t length = std::strlen(text);
        // Such texts stay out of the index but remain in Table, where Keyword_Text still sees
        // them. The limit also keeps length >> 6 within the two filter words.
        if (length == 0 || length > MAX_KEYWORD_WORD) continue;
        // Length 70 sets bit 6 of word 1.
        Length_Filter[length >> 6] |= uint64_t{1} << (length & 63);
        const unsigned char first = Fold(static_cast<unsigned char>(text[0]));
        First_Filter[first >> 6] |= uint64_t{1} << (first & 63);
        // Only the first entry of a text is indexed: lookups answer the first match.
        size_t slot = Word_Hash(text, length) & Slot_Mask;
        bool duplicate = false;
        for (; Slots[slot].Entry; slot = (slot + 1) & Slot_Mask) {
            if (Slots[slot].Length == length &&
                Same_Ignoring_Case(Slots[slot].Entry->Text, text, length)) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) continue;
        // Stores an offset rather than a pointer, because Folded may move its characters as it
        // grows.
        Slots[slot] = Slot{&Table[i], length, Folded.size()};
        for (size_t at = 0; at < length; ++at)
            Folded += static_cast<char>(Fold(static_cast<unsigned char>(text[at])));
    }
    // Has to follow the loop, since Lookup reads the filters and slots. A word the table lacks
    // leaves its pointer null, and Next_Token then skips it.
    Brace_Open = Lookup("{", 1);
    Brace_Close = Lookup("}", 1);
    Newline = Lookup("\n", 1);
}

const Keyword* Keyword_Table::Lookup(const char* word, size_t length) const {
    if (length == 0 || length > MAX_KEYWORD_WORD) return nullptr;
    if (!(Length_Filter[length >> 6] & (uint64_t{1} << (length & 63)))) return nullptr;
    const unsigned char first = Fold(static_cast<unsigned char>(word[0]));
    if (!(First_Filter[first >> 6] & (uint64_t{1} << (first & 63)))) return nullptr;
    for (size_t slot = Word_Hash(word, length) & Slot_Mask; Slots[slot].Entry;
         slot = (slot + 1) & Slot_Mask) {
        const Slot& candidate = Slots[slot];
        if (candidate.Length == length &&
            Matches_Folded(word, length, Folded.data() + candidate.Folded_Text))
            return candidate.Entry;
    }
    return nullptr;
}

Keyword_Token Keyword_Table::Next_Token(Text_File& file) const {
    const char* p = file.Read_Position();
    const char* end = file.End_Position();
    while (p != end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ') {
            p = Skip_Spaces(p, end);
            continue;
        }
        if (Char_Class[c] & SPACE) {
            ++p;
            continue;
        }
        if (Char_Class[c] & SINGLE) {
            ++p;
            const Keyword* entry = c == '\n' ? Newline : c == '{' ? Brace_Open : Brace_Close;
            if (entry) {
                file.Set_Read_Position(p);
                return entry->Token;
            }
            continue;
        }
        const char* word = p;
        // p stands on a character that is not white space, so the word is not empty. A newline
        // that stops the word is not consumed and is looked at next.
        p = Find_Text_Space(p, end);
        if (const Keyword* entry = Lookup(word, static_cast<size_t>(p - word))) {
            file.Set_Read_Position(p);
            return entry->Token;
        }
    }
    // Stores the end position too, so the skipped tail is not scanned again.
    file.Set_Read_Position(p);
    return 0;
}

void Keyword_Table::Read_Value(Text_File& file, char* out, size_t capacity) {
    Buffer_Sink sink{out, capacity};
    Scan_Value(file, sink);
    if (capacity > 0) out[sink.length] = 0;
}

std::string Keyword_Table::Read_Value(Text_File& file) {
    std::string out;
    String_Sink sink{out};
    Scan_Value(file, sink);
    return out;
}

// Leaves *entry untouched when nothing is found; entry itself may be null.
int Keyword_Table::Find_Keyword(const char* text, const Keyword** entry) const {
    const Keyword* found = text ? Lookup(text, std::strlen(text)) : nullptr;
    if (!found) return 0;
    if (entry) *entry = found;
    return 1;
}

// Walks the table in order, because the index is keyed by text and not by token.
const char* Keyword_Table::Keyword_Text(Keyword_Token token) const {
    for (int i = 0; i < Entry_Count; ++i)
        if (Table[i].Token == token) return Table[i].Text;
    return nullptr;
}
