// Number parsing over a character range, with std::from_chars underneath for exact rounding.
#include "platform/number_parse.h"

#include <charconv>
#include <cstddef>
#include <cmath>
#include <limits>

namespace {

bool Is_Space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int Digit_Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Whether the text at p (before end) starts with word, ignoring case.
bool Starts_With_Word(const char* p, const char* end, const char* word) {
    for (; *word; ++word, ++p)
        if (p == end || Lower(*p) != *word) return false;
    return true;
}

// The extent of a floating number after its sign and "0x" prefix, as strtod reads it: digits
// with an optional point (at least one digit), then an exponent only when its letter ("e", or
// "p" for hexadecimal text) is followed by at most one sign and a decimal digit. from_chars is
// given exactly this range, because on its own it takes more than strtod in places ("0x8p+-44").
// Magnitude is the order of magnitude of the first significant digit, in units of the digit
// base (10 or 16), plus the exponent (a power of 10, or of 2 for hexadecimal text): it decides
// between overflow and underflow when from_chars refuses the value as out of range.
struct Number_Extent {
    const char* End;
    long long Magnitude;
};

Number_Extent Scan_Number(const char* begin, const char* end, bool hexadecimal) {
    const int base = hexadecimal ? 16 : 10;
    const char* p = begin;
    long long integer_digits = 0, leading_fraction_zeros = 0;
    bool seen_digit = false, seen_significant = false;
    for (; p != end && Digit_Value(*p) < base; ++p) {
        seen_digit = true;
        if (*p != '0' || seen_significant) {
            seen_significant = true;
            ++integer_digits;
        }
    }
    if (p != end && *p == '.') {
        for (++p; p != end && Digit_Value(*p) < base; ++p) {
            seen_digit = true;
            if (*p == '0' && !seen_significant) ++leading_fraction_zeros;
            else seen_significant = true;
        }
    }
    if (!seen_digit) return {begin, 0};
    long long exponent = 0;
    if (p != end && Lower(*p) == (hexadecimal ? 'p' : 'e')) {
        const char* q = p + 1;
        bool negative = q != end && *q == '-';
        if (q != end && (*q == '-' || *q == '+')) ++q;
        if (q != end && *q >= '0' && *q <= '9') {
            for (; q != end && *q >= '0' && *q <= '9'; ++q)
                if (exponent < 1000000000) exponent = exponent * 10 + (*q - '0');
            if (negative) exponent = -exponent;
            p = q;
        }
    }
    long long magnitude = integer_digits > 0 ? integer_digits : -leading_fraction_zeros;
    if (hexadecimal) magnitude *= 4;
    return {p, magnitude + exponent};
}

}  // namespace

int32_t Clamp_To_Int32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

const char* Parse_Integer(const char* begin, const char* end, int base, int64_t* value) {
    const char* p = begin;
    while (p != end && Is_Space(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* digits = p;
    if ((base == 0 || base == 16) && end - p >= 2 && p[0] == '0' && Lower(p[1]) == 'x' &&
        p + 2 != end && Digit_Value(p[2]) < 16) {
        base = 16;
        digits = p + 2;
    } else if (base == 0) {
        base = (p != end && *p == '0') ? 8 : 10;
    }
    uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    bool saturated = false;
    const char* q = digits;
    for (; q != end && Digit_Value(*q) < base; ++q) {
        uint64_t digit = Digit_Value(*q);
        if (saturated || magnitude > (limit - digit) / base) {
            saturated = true;
            continue;
        }
        magnitude = magnitude * base + digit;
    }
    if (q == digits) return begin;
    if (saturated) magnitude = limit;
    *value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return q;
}

namespace {

// Powers of ten that each type holds exactly.
constexpr double DOUBLE_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr float FLOAT_POWERS[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                  1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// Digits, a point and digits: when the digits as one integer are at most largest and the
// digits after the point at most the powers the type holds, integer and power are exact, and
// their one division is the correctly rounded value, as from_chars gives it.
template <class Real, std::size_t POWERS>
const char* Plain_Decimal(const char* begin, const char* end, uint64_t largest,
                          const Real (&powers)[POWERS], Real* value) {
    constexpr ptrdiff_t MAX_DIGITS = 19;  // 10^19 - 1 still fits 64 bits
    uint64_t digits_value = 0;
    auto read_digits = [&](const char* p) {
        for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p)
            digits_value = digits_value * 10 + static_cast<unsigned>(*p - '0');
        return p;
    };
    const char* p = read_digits(begin);
    ptrdiff_t digits = p - begin, after_point = 0;
    if (p != end && *p == '.') {
        const char* fraction = p + 1;
        p = read_digits(fraction);
        after_point = p - fraction;
        digits += after_point;
    }
    if (digits == 0 || digits > MAX_DIGITS || (p != end && (*p == 'e' || *p == 'E')) ||
        digits_value > largest || after_point >= static_cast<ptrdiff_t>(POWERS))
        return begin;
    *value = static_cast<Real>(digits_value) / powers[after_point];
    return p;
}

}  // namespace

const char* Parse_Plain_Decimal(const char* begin, const char* end, double* value) {
    return Plain_Decimal(begin, end, uint64_t{1} << 53, DOUBLE_POWERS, value);
}

const char* Parse_Plain_Decimal(const char* begin, const char* end, float* value) {
    return Plain_Decimal(begin, end, uint64_t{1} << 24, FLOAT_POWERS, value);
}

const char* Parse_Double(const char* begin, const char* end, double* value) {
    const char* p = begin;
    while (p != end && Is_Space(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    double result;
    const char* stop;
    const char first = p != end ? Lower(*p) : 0;
    if (first == 'i' && Starts_With_Word(p, end, "inf")) {
        result = std::numeric_limits<double>::infinity();
        stop = p + (Starts_With_Word(p, end, "infinity") ? 8 : 3);
    } else if (first == 'n' && Starts_With_Word(p, end, "nan")) {
        result = std::numeric_limits<double>::quiet_NaN();
        stop = p + 3;
        // "nan(chars)": the optional payload of alphanumerics and underscores.
        if (stop != end && *stop == '(') {
            const char* q = stop + 1;
            while (q != end && (Digit_Value(*q) < 36 || *q == '_')) ++q;
            if (q != end && *q == ')') stop = q + 1;
        }
    } else {
        bool hexadecimal =
            end - p >= 2 && p[0] == '0' && Lower(p[1]) == 'x' && p + 2 != end &&
            (Digit_Value(p[2]) < 16 || (p[2] == '.' && p + 3 != end && Digit_Value(p[3]) < 16));
        const char* digits = hexadecimal ? p + 2 : p;
        if (const char* plain = hexadecimal ? p : Parse_Plain_Decimal(p, end, &result);
            plain != p) {
            *value = negative ? -result : result;
            return plain;
        }
        Number_Extent extent = Scan_Number(digits, end, hexadecimal);
        if (extent.End == digits) return begin;
        auto parsed =
            std::from_chars(digits, extent.End, result,
                            hexadecimal ? std::chars_format::hex : std::chars_format::general);
        if (parsed.ec == std::errc::invalid_argument) return begin;
        if (parsed.ec == std::errc::result_out_of_range)
            result = extent.Magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        stop = parsed.ptr;
    }
    *value = negative ? -result : result;
    return stop;
}
