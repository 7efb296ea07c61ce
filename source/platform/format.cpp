// The formatter: integer conversions as printf has them, floating conversions from the exact
// decimal expansion of the double so that the result is independent of the rounding mode, and
// exact ties are rounded away from zero.
#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// An unsigned integer of up to 40 32-bit limbs (least significant first): wide enough for the
// integer part of any double (2^1024) and for the numerator of any binary fraction (2^1078).
class Big_Unsigned {
public:
    // size counts the limbs up to the highest nonzero one, so zero has size 0. Is_Zero and the
    // loops rely on that.
    explicit Big_Unsigned(uint64_t value) {
        limb[0] = static_cast<uint32_t>(value);
        limb[1] = static_cast<uint32_t>(value >> 32);
        size = limb[1] ? 2 : (limb[0] ? 1 : 0);
    }

    bool Is_Zero() const { return size == 0; }

    // Moves whole limbs by bits / 32 and the rest within the limbs. The result has to fit the 40
    // limbs: the largest shift asked for here, 971 on a mantissa of two limbs, touches 2 + 30 + 1
    // = 33.
    void Shift_Left(int bits) {
        int words = bits / 32, rest = bits % 32;
        if (size == 0) return;
        int new_size = size + words + 1;
        // Runs from the top down because a limb is built from the old values at its own or lower
        // positions, which must not be overwritten yet.
        for (int i = new_size - 1; i >= 0; --i) {
            uint64_t high = (i - words >= 0 && i - words < size) ? limb[i - words] : 0;
            uint64_t low = (i - words - 1 >= 0 && i - words - 1 < size) ? limb[i - words - 1] : 0;
            // The upper half of the shifted pair is the new limb: the bits of high moved up, with
            // the top bits of low filling the gap.
            uint64_t combined = (high << 32 | low) << rest;
            limb[i] = static_cast<uint32_t>(combined >> 32);
        }
        size = new_size;
        Trim();
    }

    // Divides by divisor (below 2^32) and answers the remainder.
    uint32_t Divide(uint32_t divisor) {
        // Long division from the top limb down. The remainder stays below the divisor, so each
        // partial quotient fits in 32 bits.
        uint64_t remainder = 0;
        for (int i = size - 1; i >= 0; --i) {
            uint64_t current = remainder << 32 | limb[i];
            limb[i] = static_cast<uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return static_cast<uint32_t>(remainder);
    }

    // Multiplies by ten and answers the bits from bit position `point` up, removing them: the
    // next decimal digit of the fraction value / 2^point.
    int Next_Digit(int point) {
        // The value must be below 2^point on entry, which keeps the product below 10 * 2^point and
        // the digit in four bits. For 0.625, held as 5 with point 3: 50 gives digit 6 and leaves
        // 2, 20 gives 2 and leaves 4, 40 gives 5 and leaves 0.
        uint64_t carry = 0;
        for (int i = 0; i < size; ++i) {
            uint64_t product = static_cast<uint64_t>(limb[i]) * 10 + carry;
            limb[i] = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry) limb[size++] = static_cast<uint32_t>(carry);
        int word = point / 32, bit = point % 32;
        uint64_t above = 0;
        // The four bits of the digit can straddle two limbs: with point 1054 they start at bit 30
        // of limb 32 and end in limb 33.
        for (int i = word; i < size && i < word + 2; ++i)
            above |= static_cast<uint64_t>(limb[i]) << (32 * (i - word));
        int digit = static_cast<int>((above >> bit) & 0xF);
        // Clears everything from the point up, which brings the value below 2^point again for the
        // next call.
        for (int i = word + 1; i < size; ++i) limb[i] = 0;
        if (word < size) limb[word] &= (bit ? (1u << bit) - 1 : 0u);
        Trim();
        return digit;
    }

    // Splits off nine digits at a time, since 10^9 is the largest power of ten that fits in 32
    // bits, and collects them last digit first. 5000000007 yields the chunks 7 and 5, each written
    // with its zeros; those of the last chunk would lead the number and are dropped. Works on a
    // copy because Divide changes the value.
    std::string To_Decimal() const {
        Big_Unsigned work = *this;
        std::string reversed;
        while (!work.Is_Zero()) {
            uint32_t chunk = work.Divide(1000000000);
            for (int i = 0; i < 9; ++i) {
                reversed += static_cast<char>('0' + chunk % 10);
                chunk /= 10;
            }
        }
        while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
        if (reversed.empty()) reversed = "0";
        return std::string(reversed.rbegin(), reversed.rend());
    }

private:
    // Restores the rule that the top limb in use is nonzero; needed after an operation that may
    // leave zeros there.
    void Trim() {
        while (size > 0 && limb[size - 1] == 0) --size;
    }

    uint32_t limb[40] = {};
    int size = 0;
};

// The exact decimal expansion of a finite non-negative double: its integer digits, then its
// fraction digits one by one (zeros once the expansion has ended).
class Decimal_Expansion {
public:
    // Splits the double into mantissa * 2^exponent with a whole mantissa. The stored exponent has
    // a bias of 1023 and the mantissa 52 fraction bits, hence 1075. For 2.5 that is 5 * 2^50 *
    // 2^-51: point 51, integer part 2, and a numerator of 2^50 for the half.
    explicit Decimal_Expansion(double magnitude) {
        uint64_t bits;
        std::memcpy(&bits, &magnitude, sizeof bits);
        int biased = static_cast<int>((bits >> 52) & 0x7FF);
        uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
        int exponent;
        if (biased == 0) {
            // Subnormal numbers and zero have no implied leading one bit and share the smallest
            // exponent.
            exponent = -1074;
        } else {
            mantissa |= uint64_t{1} << 52;
            exponent = biased - 1075;
        }
        if (mantissa == 0) {
            integer = "0";
            return;
        }
        if (exponent >= 0) {
            // A mantissa below 2^53 shifted by up to 10 stays within 64 bits; larger values go
            // through the limbs.
            if (exponent <= 10) {
                integer = std::to_string(mantissa << exponent);
            } else {
                Big_Unsigned value(mantissa);
                value.Shift_Left(exponent);
                integer = value.To_Decimal();
            }
            return;
        }
        point = -exponent;
        // Shifting a 64-bit value by 64 or more is undefined, so those cases are split off. The
        // mantissa is below 2^53, so the integer part is 0 there and the whole mantissa is
        // fraction.
        integer = std::to_string(point >= 64 ? 0 : mantissa >> point);
        uint64_t fraction = point >= 64 ? mantissa : mantissa & ((uint64_t{1} << point) - 1);
        // A numerator below 2^60 can be multiplied by ten in 64 bits, while one near 2^61 would
        // overflow. This limit decides which of the two fraction fields Next_Fraction_Digit uses.
        if (point <= 60) {
            small_fraction = fraction;
        } else {
            wide = true;
            wide_fraction = Big_Unsigned(fraction);
        }
    }

    const std::string& Integer_Digits() const { return integer; }

    // Consumes the digit it answers, so callers have to ask for the digits in order, the rounding
    // digit last.
    int Next_Fraction_Digit() {
        if (wide) return wide_fraction.Is_Zero() ? 0 : wide_fraction.Next_Digit(point);
        if (small_fraction == 0) return 0;
        small_fraction *= 10;
        int digit = static_cast<int>(small_fraction >> point);
        small_fraction &= (uint64_t{1} << point) - 1;
        return digit;
    }

private:
    std::string integer;
    int point = 0;  // the fraction is its numerator over 2^point
    bool wide = false;
    uint64_t small_fraction = 0;
    Big_Unsigned wide_fraction{0};
};

// Adds one to the decimal digit string (a decimal point in it is passed over); answers whether
// it grew a new leading digit.
bool Increment_Digits(std::string& digits) {
    // Carries leftwards through the nines: "9.99" becomes "10.00" and grows, "1.29" becomes "1.30"
    // and does not.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// The most fraction digits Short_Fixed_Text works out, and the room its text needs: the 20
// digits of an integer below 2^64, the point and the fraction digits.
constexpr int SHORT_FIXED_PRECISION = 20;
constexpr size_t SHORT_FIXED_SIZE = 20 + 1 + SHORT_FIXED_PRECISION;

// Fixed_Text of a finite non-negative double below 2^64 whose fraction has at most 60 bits and
// of a precision of at most SHORT_FIXED_PRECISION, into text: the digits worked out in 64-bit
// integers (the fraction's numerator times ten stays below 2^64). Answers the length of the
// text, or 0 (nothing written) for the other doubles and precisions.
size_t Short_Fixed_Text(char (&text)[SHORT_FIXED_SIZE], double magnitude, int precision,
                        bool with_point) {
    if (precision > SHORT_FIXED_PRECISION) return 0;
    uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t stored = bits & ((uint64_t{1} << 52) - 1);
    uint64_t integer = 0, fraction = 0;
    int point = 0;  // the fraction is its numerator over 2^point
    // Zero passes with integer and fraction both 0, so it is written here; subnormal numbers are
    // left to Fixed_Text.
    if (biased == 0) {
        if (stored) return 0;  // subnormal
    } else {
        const uint64_t mantissa = stored | uint64_t{1} << 52;
        const int exponent = biased - 1075;  // magnitude = mantissa * 2^exponent
        // An exponent of 11 still fits, as 2^53 * 2^11 is 2^64, a bound the value stays below.
        // Under -60 the numerator times ten could overflow.
        if (exponent > 11 || exponent < -60) return 0;
        if (exponent >= 0) {
            integer = mantissa << exponent;
        } else {
            point = -exponent;
            integer = mantissa >> point;
            fraction = mantissa & ((uint64_t{1} << point) - 1);
        }
    }
    const uint64_t mask = (uint64_t{1} << point) - 1;
    // Each call takes one more digit off the fraction, so the rounding digit has to be drawn after
    // the digits that are kept.
    auto next_digit = [&] {
        fraction *= 10;
        const int digit = static_cast<int>(fraction >> point);
        fraction &= mask;
        return digit;
    };
    char digits[SHORT_FIXED_PRECISION];
    for (int i = 0; i < precision; ++i) digits[i] = static_cast<char>('0' + next_digit());
    // One further digit settles the rounding: ties go away from zero, so a 5 rounds up whatever
    // follows it. 0.125 with two digits yields 1 and 2, then 5, and becomes "0.13".
    if (next_digit() >= 5) {
        // Carries through trailing nines and, when no other digit is left, into the integer part:
        // 9.96 with one digit becomes "10.0". With precision 0 the loop does not run and the
        // integer takes the carry, so 2.5 gives "3".
        int i = precision - 1;
        for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
        if (i >= 0) ++digits[i];
        else ++integer;  // a fraction to round means an integer part below 2^53
    }
    // 20 characters hold the largest 64-bit integer, so the conversion cannot run out of room.
    char* end = std::to_chars(text, text + 20, integer).ptr;
    if (precision > 0 || with_point) *end++ = '.';
    end = std::copy(digits, digits + precision, end);
    return static_cast<size_t>(end - text);
}

// The magnitude with precision digits after the decimal point, the last rounded with ties away
// from zero; the point is written when there are digits after it or with_point asks for it.
void Fixed_Text(std::string& body, double magnitude, int precision, bool with_point) {
    // Handles the finite magnitudes and precisions that Short_Fixed_Text turns down, by the same
    // rounding rule. The digits are rounded as text, so a carry passes over the decimal point and
    // can lengthen the integer part.
    Decimal_Expansion expansion(magnitude);
    body = expansion.Integer_Digits();
    if (precision > 0 || with_point) body += '.';
    for (int i = 0; i < precision; ++i)
        body += static_cast<char>('0' + expansion.Next_Fraction_Digit());
    if (expansion.Next_Fraction_Digit() >= 5) Increment_Digits(body);
}

// The first `count` significant digits, rounded with ties away from zero, and the decimal
// exponent of the first one.
std::string Significant_Digits(double magnitude, int count, int& exponent) {
    exponent = 0;
    // Zero has no first nonzero digit, and the search further down would not end; it is answered
    // as zeros with exponent 0.
    if (magnitude == 0) return std::string(count, '0');
    Decimal_Expansion expansion(magnitude);
    const std::string& integer = expansion.Integer_Digits();
    std::string digits;
    digits.reserve(count + 1);
    int next;
    // With an integer part, the exponent follows from its length. 1234 with a count of 2 gives
    // "12" and exponent 3, and the rounding digit is the 3 inside the integer; when the integer is
    // no longer than count, that digit comes from the fraction.
    if (integer != "0") {
        exponent = static_cast<int>(integer.size()) - 1;
        digits = integer.substr(0, count);
        while (static_cast<int>(digits.size()) < count)
            digits += static_cast<char>('0' + expansion.Next_Fraction_Digit());
        next = static_cast<int>(integer.size()) > count ? integer[count] - '0'
                                                        : expansion.Next_Fraction_Digit();
    } else {
        // Below 1 the leading zeros of the fraction are skipped and lower the exponent: 0.00123
        // passes two zeros and ends at -3. The loop ends because the exact expansion of a nonzero
        // value holds a nonzero digit.
        exponent = -1;
        int digit;
        while ((digit = expansion.Next_Fraction_Digit()) == 0) --exponent;
        digits += static_cast<char>('0' + digit);
        while (static_cast<int>(digits.size()) < count)
            digits += static_cast<char>('0' + expansion.Next_Fraction_Digit());
        next = expansion.Next_Fraction_Digit();
    }
    // When all digits were nines, the carry makes one digit too many: "999" becomes "1000", is cut
    // back to "100", and the exponent rises by one.
    if (next >= 5 && Increment_Digits(digits)) {
        digits.pop_back();
        ++exponent;
    }
    return digits;
}

// The parsed parts of one conversion. Precision -1 means none was given, which differs from 0 in
// the floating, integer and string conversions.
struct Conversion_Spec {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;  // none
    char conversion = 0;
};

// Writes prefix (sign, "0x") and body padded to the width; zeros go between them when the
// zero flag applies.
void Emit_Padded(std::string& out, const Conversion_Spec& spec, std::string_view prefix,
                 std::string_view body, bool zero_allowed) {
    size_t length = prefix.size() + body.size();
    // The comparison comes first because the subtraction is unsigned and would wrap for text
    // longer than the width.
    size_t fill =
        spec.width > 0 && static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
    // Left alignment is tested first, so it overrides the zero flag. -42 in width 6 gives "-42   "
    // when left-aligned, "-00042" with zeros and "   -42" otherwise.
    if (spec.left) {
        out += prefix;
        out += body;
        out.append(fill, ' ');
    } else if (spec.zero && zero_allowed) {
        out += prefix;
        out.append(fill, '0');
        out += body;
    } else {
        out.append(fill, ' ');
        out += prefix;
        out += body;
    }
}

// Writes at least two exponent digits: 5 gives "e+05", -7 gives "e-07" and 100 gives "e+100".
std::string Exponent_Text(int exponent, bool upper) {
    std::string text(1, upper ? 'E' : 'e');
    text += exponent < 0 ? '-' : '+';
    unsigned magnitude = exponent < 0 ? -exponent : exponent;
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) text += '0';
    return text + digits;
}

void Strip_Trailing_Zeros(std::string& fraction) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
}

void Format_Floating(std::string& out, const Conversion_Spec& spec, double value) {
    char conversion = spec.conversion;
    bool upper = conversion == 'F' || conversion == 'E' || conversion == 'G';
    // The sign bit is read rather than comparing with 0, so negative zero keeps its minus. A plus
    // flag wins over a space flag.
    std::string_view sign = std::signbit(value) ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    double magnitude = std::fabs(value);
    if (!std::isfinite(value)) {
        std::string body = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        // Infinities and NaN are padded with blanks even under the zero flag.
        Emit_Padded(out, spec, sign, body, false);
        return;
    }
    std::string body;
    // Setting this bit turns an ASCII capital into its small letter, so each pair of conversions
    // shares a branch.
    char lower = static_cast<char>(conversion | 0x20);
    if (lower == 'f') {
        const int precision = spec.precision < 0 ? 6 : spec.precision;
        char text[SHORT_FIXED_SIZE];
        // A length of 0 means the short path declined; a written text has at least one digit.
        if (size_t length = Short_Fixed_Text(text, magnitude, precision, spec.alternate)) {
            Emit_Padded(out, spec, sign, std::string_view(text, length), true);
            return;
        }
        Fixed_Text(body, magnitude, precision, spec.alternate);
    } else if (lower == 'e') {
        int precision = spec.precision < 0 ? 6 : spec.precision;
        int exponent;
        // One digit goes before the point, so precision + 1 significant digits are needed.
        std::string digits = Significant_Digits(magnitude, precision + 1, exponent);
        body = digits.substr(0, 1);
        if (precision > 0 || spec.alternate) body += '.';
        body.append(digits, 1, std::string::npos);
        body += Exponent_Text(exponent, upper);
    } else {
        // For g the precision counts significant digits, and 0 is taken as 1.
        int significant = spec.precision < 0 ? 6 : spec.precision == 0 ? 1 : spec.precision;
        int exponent;
        std::string digits = Significant_Digits(magnitude, significant, exponent);
        std::string integer, fraction, suffix;
        // The choice uses the exponent after rounding. 999999.5 with six digits rounds to "100000"
        // with exponent 6, which is not below 6, so it is written as "1e+06".
        if (exponent < significant && exponent >= -4) {
            if (exponent >= 0) {
                integer = digits.substr(0, exponent + 1);
                fraction = digits.substr(exponent + 1);
            } else {
                integer = "0";
                // Puts back the zeros between the point and the first digit: exponent -4 needs
                // three of them, as in 0.0001234.
                fraction = std::string(-exponent - 1, '0') + digits;
            }
        } else {
            integer = digits.substr(0, 1);
            fraction = digits.substr(1);
            suffix = Exponent_Text(exponent, upper);
        }
        // The g conversions drop trailing zeros, and the point too when no fraction is left,
        // unless the alternate flag keeps them.
        if (!spec.alternate) Strip_Trailing_Zeros(fraction);
        body = integer;
        if (!fraction.empty() || spec.alternate) body += '.';
        body += fraction + suffix;
    }
    Emit_Padded(out, spec, sign, body, true);
}

// Takes sign and magnitude apart so that one digit loop serves signed and unsigned values of the
// full 64 bits.
void Format_Integer(std::string& out, const Conversion_Spec& spec, uint64_t magnitude,
                    bool negative) {
    char conversion = spec.conversion;
    unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    const char* digit_set = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[24];  // the 22 octal digits of 2^64 - 1 at most
    char* end = buffer + sizeof buffer;
    char* digits = end;
    // Fills the buffer from its end, lowest digit first. Zero yields no digits here: the default
    // precision of 1 supplies its "0", and an explicit precision of 0 leaves it empty.
    for (uint64_t rest = magnitude; rest; rest /= base) *--digits = digit_set[rest % base];
    std::string_view body(digits, size_t(end - digits));
    // The precision's leading zeros; an alternate octal number begins with a zero.
    size_t precision = spec.precision < 0 ? 1 : size_t(spec.precision);
    size_t zeros = body.size() < precision ? precision - body.size() : 0;
    // Added when the precision gave no leading zero already: 8 becomes "010". Zero with precision
    // 0 becomes "0" by this rule.
    if (conversion == 'o' && spec.alternate && zeros == 0) zeros = 1;
    // Declared outside the block because body may point into it until the text is emitted.
    std::string padded;
    if (zeros) {
        padded.assign(zeros, '0');
        padded += body;
        body = padded;
    }
    // The sign flags apply to d and i alone, and a zero gets no "0x".
    std::string_view prefix;
    if (conversion == 'd' || conversion == 'i')
        prefix = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    else if (base == 16 && spec.alternate && magnitude != 0)
        prefix = conversion == 'X' ? "0X" : "0x";
    // An explicit precision turns zero padding off, so "%08.3d" of 5 gives five blanks and "005".
    Emit_Padded(out, spec, prefix, body, spec.precision < 0);
}

}  // namespace

// Moves p past the modifier it recognises and leaves it in place when there is none, so the caller
// finds the conversion letter at p. The doubled letters are tested first; otherwise the second h
// or l would be taken for the conversion.
Format_Length Read_Format_Length(const char*& p) {
    switch (*p) {
    case 'h':
        if (p[1] == 'h') {
            p += 2;
            return Format_Length::Char;
        }
        ++p;
        return Format_Length::Short;
    case 'l':
        if (p[1] == 'l') {
            p += 2;
            return Format_Length::Long_Long;
        }
        ++p;
        return Format_Length::Long;
    case 'j': ++p; return Format_Length::Max;
    case 'z': ++p; return Format_Length::Size;
    case 't': ++p; return Format_Length::Diff;
    case 'L': ++p; return Format_Length::Long_Double;
    default: return Format_Length::None;
    }
}

// Copies plain text in runs and reads each conversion in the order flags, width, precision,
// length, letter. The arguments are taken from args as the conversions name them, so their types
// have to match the format. After the call the caller's args may not be read further.
void Format_Append_V(std::string& out, const char* format, va_list args) {
    for (const char* p = format; *p;) {
        if (*p != '%') {
            const size_t run = std::strcspn(p, "%");
            out.append(p, run);
            p += run;
            continue;
        }
        const char* start = p++;
        Conversion_Spec spec;
        // Flags may come in any order and may repeat; a 0 here is the flag, and the width starts
        // at the next digit other than 0.
        for (;; ++p) {
            if (*p == '-') spec.left = true;
            else if (*p == '+') spec.plus = true;
            else if (*p == ' ') spec.space = true;
            else if (*p == '#') spec.alternate = true;
            else if (*p == '0') spec.zero = true;
            else break;
        }
        if (*p == '*') {
            int width = va_arg(args, int);
            // A negative width argument means left alignment in its absolute width: -8 acts like
            // "%-8d".
            if (width < 0) {
                spec.left = true;
                width = -width;
            }
            spec.width = width;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') spec.width = spec.width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            // A point without digits means precision 0, while a negative precision argument counts
            // as none given.
            spec.precision = 0;
            if (*p == '*') {
                int precision = va_arg(args, int);
                spec.precision = precision < 0 ? -1 : precision;
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') spec.precision = spec.precision * 10 + (*p++ - '0');
            }
        }
        Format_Length length = Read_Format_Length(p);
        spec.conversion = *p;
        switch (*p) {
        case 'd':
        case 'i': {
            int64_t value;
            switch (length) {
            // Arguments narrower than int arrive promoted to int, so they are read as int and then
            // cut to their type: 300 read as a signed char prints 44.
            case Format_Length::Char: value = static_cast<signed char>(va_arg(args, int)); break;
            case Format_Length::Short: value = static_cast<short>(va_arg(args, int)); break;
            case Format_Length::Long: value = va_arg(args, long); break;
            case Format_Length::Long_Long: value = va_arg(args, long long); break;
            case Format_Length::Max: value = va_arg(args, intmax_t); break;
            case Format_Length::Size: value = va_arg(args, ptrdiff_t); break;
            case Format_Length::Diff: value = va_arg(args, ptrdiff_t); break;
            default: value = va_arg(args, int); break;
            }
            // Negated in unsigned arithmetic because the smallest 64-bit value has no positive
            // counterpart; its magnitude comes out as 2^63.
            uint64_t magnitude =
                value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            Format_Integer(out, spec, magnitude, value < 0);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            uint64_t value;
            switch (length) {
            case Format_Length::Char:
                value = static_cast<unsigned char>(va_arg(args, unsigned));
                break;
            case Format_Length::Short:
                value = static_cast<unsigned short>(va_arg(args, unsigned));
                break;
            case Format_Length::Long: value = va_arg(args, unsigned long); break;
            case Format_Length::Long_Long: value = va_arg(args, unsigned long long); break;
            case Format_Length::Max: value = va_arg(args, uintmax_t); break;
            case Format_Length::Size: value = va_arg(args, size_t); break;
            case Format_Length::Diff: value = static_cast<uint64_t>(va_arg(args, ptrdiff_t)); break;
            default: value = va_arg(args, unsigned); break;
            }
            Format_Integer(out, spec, value, false);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            // A long double has to be read as its own type to keep the argument list in step; its
            // value is then rounded to double.
            double value = length == Format_Length::Long_Double
                               ? static_cast<double>(va_arg(args, long double))
                               : va_arg(args, double);
            Format_Floating(out, spec, value);
            break;
        }
        case 'c': {
            const char character = static_cast<char>(va_arg(args, int));
            // The length is given as 1, so a zero character is written too.
            Emit_Padded(out, spec, "", std::string_view(&character, 1), false);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text) text = "(null)";
            size_t size = spec.precision < 0 ? std::strlen(text) : strnlen(text, spec.precision);
            Emit_Padded(out, spec, "", std::string_view(text, size), false);
            break;
        }
        case 'p': {
            const void* pointer = va_arg(args, const void*);
            if (!pointer) {
                Emit_Padded(out, spec, "", "(nil)", false);
            } else {
                // A pointer is printed as a hexadecimal number with "0x", and the width and
                // precision still apply.
                spec.conversion = 'x';
                spec.alternate = true;
                Format_Integer(out, spec, reinterpret_cast<uintptr_t>(pointer), false);
            }
            break;
        }
        // Takes no argument, and flags or a width before it have no effect.
        case '%': out += '%'; break;
        default:
            // An unknown or cut-off conversion is copied as it stands.
            out.append(start, *p ? p + 1 : p);
            // The format ended inside a conversion; going on would step past its terminating zero.
            if (!*p) return;
            break;
        }
        ++p;
    }
}

void Format_Append(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Format_Append_V(out, format, args);
    va_end(args);
}

std::string Format_String_V(const char* format, va_list args) {
    std::string out;
    Format_Append_V(out, format, args);
    return out;
}

std::string Format_String(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = Format_String_V(format, args);
    va_end(args);
    return out;
}

// Answers the length of the full text even when it was cut, so a result of capacity or more means
// truncation. "hello" with capacity 4 stores "hel" and answers 5. With capacity 0 nothing is
// written to out.
int Format_Buffer_V(char* out, size_t capacity, const char* format, va_list args) {
    std::string text = Format_String_V(format, args);
    if (capacity > 0) {
        size_t copied = text.size() < capacity - 1 ? text.size() : capacity - 1;
        std::memcpy(out, text.data(), copied);
        out[copied] = 0;
    }
    return static_cast<int>(text.size());
}

int Format_Buffer(char* out, size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int length = Format_Buffer_V(out, capacity, format, args);
    va_end(args);
    return length;
}

// Formats the whole text first and writes it in one call. On a short write it answers -1, though
// part of the text may already have reached the stream.
int Format_File_V(FILE* file, const char* format, va_list args) {
    std::string text = Format_String_V(format, args);
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return -1;
    return static_cast<int>(text.size());
}

int Format_File(FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int length = Format_File_V(file, format, args);
    va_end(args);
    return length;
}
