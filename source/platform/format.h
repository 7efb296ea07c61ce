// The printf-compatible formatter every text writer uses. It never depends on the C locale or on
// the floating-point rounding mode: "%f", "%e" and "%g" print the exact decimal value of the
// double, rounded to the requested digit with exact ties going away from zero ("%3.2f" of 0.125
// is "0.13"); every other value prints as glibc prints it.
//
// Conversions: d i u o x X c s p f F e E g G %, flags - + space # 0, width and precision (also
// as *), length modifiers hh h l ll j z t L.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#define LS_PRINTF_FORMAT(format_index, first_arg) \
    __attribute__((format(printf, format_index, first_arg)))

// The length modifier of a printf or scanf conversion (hh h l ll j z t L): read at p, which
// moves past it.
enum class Format_Length { None, Char, Short, Long, Long_Long, Max, Size, Diff, Long_Double };
Format_Length Read_Format_Length(const char*& p);

// Appends the formatted text to out.
void Format_Append_V(std::string& out, const char* format, va_list args);
void Format_Append(std::string& out, const char* format, ...) LS_PRINTF_FORMAT(2, 3);

// The formatted text as a string.
std::string Format_String(const char* format, ...) LS_PRINTF_FORMAT(1, 2);
std::string Format_String_V(const char* format, va_list args);

// As snprintf: writes at most capacity - 1 characters and a NUL (when capacity > 0) and answers
// the length of the whole formatted text.
int Format_Buffer(char* out, size_t capacity, const char* format, ...) LS_PRINTF_FORMAT(3, 4);
int Format_Buffer_V(char* out, size_t capacity, const char* format, va_list args);

// As fprintf: answers the characters written, or -1 when the stream refused them.
int Format_File(FILE* file, const char* format, ...) LS_PRINTF_FORMAT(2, 3);
int Format_File_V(FILE* file, const char* format, va_list args);
