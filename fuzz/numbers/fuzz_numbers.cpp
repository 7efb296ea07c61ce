// The number parser against the C library on arbitrary text (this process stays in the "C"
// locale): the same value and the same end for integers in every base and for doubles.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/number_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));  // the C functions stop at a NUL
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    for (int base : {0, 8, 10, 16}) {
        char* c_end;
        long long expected = std::strtoll(begin, &c_end, base);
        int64_t value = 0;
        const char* ours = Parse_Integer(begin, end, base, &value);
        if (ours != c_end) __builtin_trap();
        if (ours != begin && value != expected) __builtin_trap();
    }
    char* c_end;
    double expected = std::strtod(begin, &c_end);
    double value = 0;
    const char* ours = Parse_Double(begin, end, &value);
    if (ours != c_end) __builtin_trap();
    if (ours != begin) {
        if (std::isnan(expected) != std::isnan(value)) __builtin_trap();
        if (!std::isnan(expected) && std::memcmp(&value, &expected, sizeof value) != 0)
            __builtin_trap();
    }
    return 0;
}
