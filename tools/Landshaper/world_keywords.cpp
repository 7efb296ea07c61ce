/*
 * Builds the keyword tables on first use and turns tokens back into text. The three table
 * functions each hand out one shared table that lives until the program ends. Read_Unquoted_Value
 * works on the reading side, where a keyword in place of a value means the value is empty.
 */
#include "Landshaper/world_keywords.h"

#include <algorithm>
#include <vector>

const Keyword_Table& World_Table() {
    static const Keyword_Table table(World_Keywords);
    return table;
}

const Keyword_Table& Path_Table() {
    static const Keyword_Table table(Path_Keywords);
    return table;
}

const Keyword_Table& Walk_Graph_Table() {
    static const Keyword_Table table(Walk_Graph_Keywords);
    return table;
}

const char* World_Keyword_Text(Keyword_Token token) {
    // The list has a slot for each token up to the highest. Tokens without an entry stay null, and
    // where two entries share a token the first one wins.
    static const std::vector<const char*> texts = [] {
        Keyword_Token highest = 0;
        for (const Keyword* entry = World_Keywords; entry->Text; ++entry)
            highest = std::max(highest, entry->Token);
        std::vector<const char*> by_token(static_cast<size_t>(highest) + 1, nullptr);
        for (const Keyword* entry = World_Keywords; entry->Text; ++entry)
            if (entry->Token >= 0 && !by_token[static_cast<size_t>(entry->Token)])
                by_token[static_cast<size_t>(entry->Token)] = entry->Text;
        return by_token;
    }();
    if (token < 0 || static_cast<size_t>(token) >= texts.size()) return nullptr;
    return texts[static_cast<size_t>(token)];
}

std::string Read_Unquoted_Value(Text_File& file, const Keyword_Table& table, size_t capacity) {
    const char* start = file.Read_Position();
    std::string value = Keyword_Table::Read_Value(file);
    const Keyword* entry = nullptr;
    if (!value.empty() && table.Find_Keyword(value.c_str(), &entry)) {
        // Stepping back lets the caller's next token be this keyword.
        file.Set_Read_Position(start);
        return {};
    }
    if (capacity > 0 && value.size() > capacity - 1) value.resize(capacity - 1);
    return value;
}
