#include "Landshaper/world_keywords.h"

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

std::string Read_Unquoted_Value(Text_File& file, const Keyword_Table& table, size_t capacity) {
    const char* start = file.Read_Position();
    std::string value = Keyword_Table::Read_Value(file);
    const Keyword* entry = nullptr;
    if (!value.empty() && table.Find_Keyword(value.c_str(), &entry)) {
        file.Set_Read_Position(start);
        return {};
    }
    if (capacity > 0 && value.size() > capacity - 1) value.resize(capacity - 1);
    return value;
}
