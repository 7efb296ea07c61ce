// Interning with a hash index beside the ordered array, so that loading many names stays fast
// while indices keep the first-come order.
#include "aisystem/master_string_table.h"

#include <cstring>

// Keeps one copy of each distinct text in its own heap block, and a hash map from a view of that
// block to its position in the array. Add asks Find first, so equal text gets its old index back,
// and only new text uses up a place in the table.
int32_t Master_String_Table::Add(const char* text) {
    if (!text) return -1;
    std::string_view view(text);
    if (int32_t found = Find(view); found >= 0) return found;
    if (Num_In_Master_String_Table >= MAX_MASTER_STRINGS) return -1;
    if (Num_In_Master_String_Table + 1 > Capacity) Capacity += 2;
    auto copy = std::make_unique<char[]>(view.size() + 1);
    std::memcpy(copy.get(), text, view.size() + 1);
    // The view points at the characters, not at the unique_ptr, so it survives a reallocation of
    // the vector.
    index_of.emplace(std::string_view(copy.get(), view.size()), Num_In_Master_String_Table);
    texts.push_back(std::move(copy));
    return int32_t(Num_In_Master_String_Table++);
}

int32_t Master_String_Table::Find(std::string_view text) const {
    auto it = index_of.find(text);
    return it == index_of.end() ? -1 : int32_t(it->second);
}

const char* Master_String_Table::Get(uint32_t index) const {
    index &= 0xFFFF;
    return index < Num_In_Master_String_Table ? texts[index].get() : nullptr;
}

void Master_String_Table::Clear() {
    index_of.clear();
    texts.clear();
    Capacity = 0;
    Num_In_Master_String_Table = 0;
}
