// Locale-independent number parsing for every reader of text files: integers by the rules of
// scanf's "%i" (0x hexadecimal, leading-0 octal) or a fixed base, and doubles as strtod reads
// them in the "C" locale, whatever locale the process runs in.
#pragma once

#include <cstdint>

// Both parsers skip leading white space, then read the longest number at begin (never past
// end) and answer the position after it; when no number stands there they answer begin and
// leave the value untouched.

// base 0: an optional sign, then "0x"/"0X" and hexadecimal digits, "0" and octal digits, or
// decimal digits. base 8, 10 or 16: digits of that base (16 also takes a "0x" prefix). Values
// beyond the 64-bit range saturate, as strtoll does.
const char* Parse_Integer(const char* begin, const char* end, int base, int64_t* value);

// Decimal or hexadecimal floating text, "inf", "infinity" and "nan" with an optional sign.
// Values beyond the double range give infinity, values below it zero, each with its sign.
const char* Parse_Double(const char* begin, const char* end, double* value);

// The common case of both parsers' decimal numbers, without the general path: digits with at
// most one point among or after them (no sign, no exponent), at most 19 digits, which as one
// integer are at most 2^53 with at most 22 after the point for a double, 2^24 and 10 for a
// float. Their value is then one exact division, the correctly rounded value from_chars gives.
// Answers the position after the number with the value, or begin, the value untouched, for any
// other text: the caller then takes its general path.
const char* Parse_Plain_Decimal(const char* begin, const char* end, double* value);
const char* Parse_Plain_Decimal(const char* begin, const char* end, float* value);

// The 32-bit int of a "%i" or "%d" read (base 0 or 10): beyond the int range the value is
// clamped to it.
int32_t Clamp_To_Int32(int64_t value);
