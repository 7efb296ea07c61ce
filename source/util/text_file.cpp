/*
 * Holds a text in memory and reads it with a cursor, in the manner of scanf but bounded by End
 * instead of a NUL. The ways of opening that load or copy text here finish in Attach, which sets
 * Start, Cursor and End together. Scan, Skip_Word and Scan_Doubles then move the cursor forward
 * from where the last call left it, so successive calls walk through the text. The space finders
 * below serve all three and test eight bytes at a time.
 */
#include "util/text_file.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/format.h"
#include "platform/number_parse.h"
#include "util/fileio.h"
#include "platform/data_files.h"
#include "util/text_file_cache.h"

namespace {

// Stands in for a null text in Attach, so that Start is not null after it.
const char Empty_Text[1] = {0};

// The length picks the pointer type taken from args, which must be the type the caller passed.
// Char, Short and Long casts keep the low bits (300 as Char stores 44), while a plain int goes
// through Clamp_To_Int32.
void Store_Signed(va_list& args, Format_Length size, int64_t value) {
    switch (size) {
    case Format_Length::Char: *va_arg(args, signed char*) = static_cast<signed char>(value); break;
    case Format_Length::Short: *va_arg(args, short*) = static_cast<short>(value); break;
    case Format_Length::Long: *va_arg(args, long*) = static_cast<long>(value); break;
    case Format_Length::None: *va_arg(args, int*) = Clamp_To_Int32(value); break;
    default: *va_arg(args, long long*) = static_cast<long long>(value); break;
    }
}

// Casts throughout, without a clamp: -1 read into a plain unsigned stores 4294967295.
void Store_Unsigned(va_list& args, Format_Length size, int64_t value) {
    switch (size) {
    case Format_Length::Char:
        *va_arg(args, unsigned char*) = static_cast<unsigned char>(value);
        break;
    case Format_Length::Short:
        *va_arg(args, unsigned short*) = static_cast<unsigned short>(value);
        break;
    case Format_Length::Long:
        *va_arg(args, unsigned long*) = static_cast<unsigned long>(value);
        break;
    case Format_Length::None: *va_arg(args, unsigned*) = static_cast<unsigned>(value); break;
    default: *va_arg(args, unsigned long long*) = static_cast<unsigned long long>(value); break;
    }
}

// Multiplying a byte by ONES repeats it in all eight places; HIGHS picks the top bit of each.
constexpr uint64_t ONES = 0x0101010101010101u, HIGHS = 0x8080808080808080u;

// Copies because p may be unaligned; the caller makes sure that eight bytes are left.
uint64_t Load_Eight(const char* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// The place, 0 to 7 in the text's order, of the first nonzero byte of eight loaded bytes.
int First_Nonzero_Byte(uint64_t x) {
    // The first text byte is the lowest on a little-endian machine: a lowest set bit of 17 means
    // place 2.
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(x) / 8;
    else return std::countl_zero(x) / 8;
}

}  // namespace

const char* Skip_Spaces(const char* p, const char* end) {
    // The exclusive or turns spaces into zero bytes, so for two spaces and a letter the first
    // nonzero place is 2. Fewer than eight bytes are left to the loop below, which keeps the load
    // inside the text.
    for (; end - p >= 8; p += 8)
        if (const uint64_t others = Load_Eight(p) ^ (' ' * ONES))  // nonzero: not a space
            return p + First_Nonzero_Byte(others);
    while (p != end && *p == ' ') ++p;
    return p;
}

const char* Skip_Text_Space(const char* p, const char* end) {
    // Runs of spaces go quickly; another white space character is stepped over singly, and the
    // fast run resumes after it.
    for (p = Skip_Spaces(p, end); p != end && Is_Text_Space(static_cast<unsigned char>(*p));)
        p = Skip_Spaces(p + 1, end);
    return p;
}

// All white space lies below 0x21. A byte below it sets its high bit in (x - 0x21...) & ~x; a
// borrow from it may set the bits of bytes after it too, so only the first mark is sure, and
// the bytes from it on are tested one by one.
const char* Find_Text_Space(const char* p, const char* end) {
    // A space gives 0x20 - 0x21 = 0xFF, whose high bit stays; 'A' gives 0x20 and no mark. The & ~x
    // drops bytes of 0x80 and more, which are not white space here.
    for (; end - p >= 8; p += 8)
        if (const uint64_t low = (Load_Eight(p) - 0x21 * ONES) & ~Load_Eight(p) & HIGHS) {
            p += First_Nonzero_Byte(low);
            break;
        }
    while (p != end && !Is_Text_Space(static_cast<unsigned char>(*p))) ++p;
    return p;
}

bool Text_File::Open(const char* name) { return Open_In(Path_Name, name); }

bool Text_File::Open_In(const char* directory, const char* name) {
    // With a current cache, the cache does the opening; a null name passes it by and fails in
    // Open_Found on an empty path.
    if (Text_File_Cache* cache = Text_File_Cache::Current(); cache && name)
        return cache->Open(*this, directory, name);
    return Open_Found(name ? Find_Data_File(directory, name) : std::string());
}

bool Text_File::Open_User_File(const char* path) {
    return Open_Found(path ? Find_User_File(path) : std::string());
}

bool Text_File::Open_Found(const std::string& path) {
    // The old text goes first, so after a failed open nothing of it can be read.
    Owned.reset();
    Owned_Size = 0;
    Start = Cursor = End = nullptr;
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // One read into a buffer of the file's size and one byte more (not filled before the read);
    // a file that grows meanwhile is read on into a buffer twice as large.
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    // The spare byte lets one read prove the end: a file of 100 bytes fills 100 of 101. An empty
    // file still gets a buffer and opens as an empty text.
    size_t capacity = ok ? static_cast<size_t>(size) + 1 : 0, length = 0;
    std::unique_ptr<char[]> buffer;
    if (ok) buffer = std::make_unique_for_overwrite<char[]>(capacity);
    while (ok) {
        length += std::fread(buffer.get() + length, 1, capacity - length, file);
        if (length < capacity) break;  // the end, or an error
        // A full buffer means the file may hold more; what was read is kept and the next read
        // continues behind it.
        auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
        std::memcpy(larger.get(), buffer.get(), length);
        buffer = std::move(larger);
        capacity *= 2;
    }
    // A short read can also be an error, and only the open stream can tell, so this comes before
    // fclose.
    ok = ok && !std::ferror(file);
    std::fclose(file);
    if (!ok) return false;
    Owned = std::move(buffer);
    Owned_Size = length;
    Attach(Owned.get(), Owned_Size);
    return true;
}

// The copy starts at the beginning, wherever the other's cursor stands. Other must be a different
// object, since this one is emptied before other is read.
bool Text_File::Open_Copy(const Text_File& other) {
    Owned.reset();
    Owned_Size = 0;
    Start = Cursor = End = nullptr;
    if (!other.Is_Open()) return false;
    Owned = std::make_unique_for_overwrite<char[]>(other.Size() + 1);
    std::memcpy(Owned.get(), other.Start, other.Size());
    Owned_Size = other.Size();
    Attach(Owned.get(), Owned_Size);
    return true;
}

void Text_File::Open_Text(std::string text) {
    Owned = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    std::memcpy(Owned.get(), text.data(), text.size());
    Owned_Size = text.size();
    Attach(Owned.get(), Owned_Size);
}

// Neither copies nor owns the bytes: they must stay in place for as long as this text is read.
void Text_File::Attach(const char* text, size_t size) {
    Start = Cursor = text ? text : Empty_Text;
    End = Start + (text ? size : 0);
}

// Answers the number of values stored, or -1 when the input ends before any conversion was tried.
// A mismatch stops the scan and leaves the cursor there: "%d,%d" on "12,x" answers 1 with the
// cursor at the x, where the next call goes on.
int Text_File::Scan(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int stored = 0;
    bool converted = false;  // a conversion was attempted on available input
    const char* begin_position = Cursor;
    auto input_failure = [&]() { return converted ? stored : -1; };
    for (const char* f = format; *f; ++f) {
        // One white space character in the format matches any amount in the text, even none.
        if (Is_Text_Space(static_cast<unsigned char>(*f))) {
            Cursor = Skip_Text_Space(Cursor, End);
            continue;
        }
        // A plain character, or %% for a percent sign, must match exactly; no white space is
        // skipped before it.
        if (*f != '%' || f[1] == '%') {
            if (*f == '%') ++f;
            if (Cursor == End) {
                va_end(args);
                return input_failure();
            }
            if (*Cursor != *f) break;
            ++Cursor;
            continue;
        }
        ++f;
        bool suppress = false;
        if (*f == '*') {
            suppress = true;
            ++f;
        }
        // Width 0 means no limit; "%3d" on "12345" is held to 123 and leaves 45.
        size_t width = 0;
        while (*f >= '0' && *f <= '9') width = width * 10 + static_cast<size_t>(*f++ - '0');
        Format_Length size = Read_Format_Length(f);
        char conversion = *f;
        if (conversion == 0) break;
        // Comes before the test for the end because it needs no input. It stores the characters
        // passed since this call began and is not counted in the answer.
        if (conversion == 'n') {
            if (!suppress) *va_arg(args, int*) = static_cast<int>(Cursor - begin_position);
            continue;
        }
        // %c takes white space as data, so only the other conversions skip it.
        if (conversion != 'c') Cursor = Skip_Text_Space(Cursor, End);
        if (Cursor == End) {
            va_end(args);
            return input_failure();
        }
        converted = true;
        // Compares the width with what is left, so that no pointer beyond End is formed.
        const char* limit =
            width && width < static_cast<size_t>(End - Cursor) ? Cursor + width : End;
        bool ok = true;
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            // Base 0 leaves the choice of base to Parse_Integer.
            int base = conversion == 'i'                          ? 0
                       : conversion == 'o'                        ? 8
                       : (conversion == 'x' || conversion == 'X') ? 16
                                                                  : 10;
            int64_t value = 0;
            const char* after = Parse_Integer(Cursor, limit, base, &value);
            if (after == Cursor) {
                ok = false;
                break;
            }
            Cursor = after;
            // A suppressed conversion moves the cursor but takes no argument and adds nothing to
            // the count.
            if (suppress) break;
            if (conversion == 'd' || conversion == 'i') Store_Signed(args, size, value);
            else Store_Unsigned(args, size, value);
            ++stored;
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a': {
            double value = 0;
            const char* after = Parse_Double(Cursor, limit, &value);
            if (after == Cursor) {
                ok = false;
                break;
            }
            Cursor = after;
            if (suppress) break;
            // The pointer type must match the caller's: float without a length, long double for
            // its own, double for any other.
            if (size == Format_Length::Long_Double) *va_arg(args, long double*) = value;
            else if (size != Format_Length::None) *va_arg(args, double*) = value;
            else *va_arg(args, float*) = static_cast<float>(value);
            ++stored;
            break;
        }
        case 's': {
            // Without a width nothing would bound the write into the caller's buffer, so the scan
            // stops. "%31s" needs 32 bytes, one for the NUL.
            if (!width && !suppress) {
                ok = false;
                break;
            }
            const char* word = Cursor;
            Cursor = Find_Text_Space(Cursor, limit);
            if (suppress) break;
            char* out = va_arg(args, char*);
            std::memcpy(out, word, static_cast<size_t>(Cursor - word));
            out[Cursor - word] = 0;
            ++stored;
            break;
        }
        case 'c': {
            size_t count = width ? width : 1;
            // All count characters must be there; otherwise the rest of the text is used up and
            // nothing is stored. The characters get no NUL.
            if (static_cast<size_t>(End - Cursor) < count) {
                Cursor = End;
                ok = false;
                break;
            }
            if (!suppress) {
                std::memcpy(va_arg(args, char*), Cursor, count);
                ++stored;
            }
            Cursor += count;
            break;
        }
        // An unknown letter, such as the [ of a character set, ends the scan with the values
        // stored so far.
        default: ok = false; break;
        }
        if (!ok) break;
    }
    va_end(args);
    return stored;
}

// Moves past leading white space and one word, stopping right behind it; false when only white
// space was left.
bool Text_File::Skip_Word() {
    Cursor = Skip_Text_Space(Cursor, End);
    if (Cursor == End) return false;
    Cursor = Find_Text_Space(Cursor, End);
    return true;
}

// Does the work of a Scan of count doubles without a format. Two values from "1,2,3" with a comma
// also use up the second comma, leaving the cursor at the 3.
int Text_File::Scan_Doubles(double* values, int count, char separator) {
    for (int stored = 0; stored < count; ++stored) {
        Cursor = Skip_Text_Space(Cursor, End);
        if (Cursor == End) return stored ? stored : -1;
        double value = 0;
        const char* after = Parse_Double(Cursor, End, &value);
        if (after == Cursor) return stored;
        Cursor = after;
        values[stored] = value;
        // The separator must follow the number directly: "1 ,2" with a comma answers 1.
        if (Cursor == End || *Cursor != separator) return stored + 1;
        ++Cursor;
    }
    return count;
}
