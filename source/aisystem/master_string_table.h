// The interned names and strings of every program a script manager loaded. Indices are 16-bit
// (at most 65,536 texts); texts are compared exactly, letter case included. A text once interned
// keeps its address until the table goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

constexpr uint32_t MAX_MASTER_STRINGS = 65536;

class Master_String_Table {
public:
    // The index of an equal text already interned, else a copy of the text appended; -1 when
    // the table already holds 65,536 texts (never wraps) or the text is null.
    int32_t Add(const char* text);
    // The index of an equal interned text, or -1.
    int32_t Find(std::string_view text) const;
    // The interned text, or null when the index (taken to 16 bits) is not below the count.
    const char* Get(uint32_t index) const;
    // Frees every text; capacity and count become 0.
    void Clear();

    uint32_t Capacity = 2;  // grows by 2 when an add would exceed it
    uint32_t Num_In_Master_String_Table = 0;

private:
    std::vector<std::unique_ptr<char[]>> texts;
    std::unordered_map<std::string_view, uint32_t> index_of;  // views into texts
};
