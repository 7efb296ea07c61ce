#include "Landshaper/export/export_keywords.h"

const Keyword_Table& Export_Weapon_Keywords() {
    static const Keyword_Table table(Weapon_Keywords);
    return table;
}

const Keyword_Table& Export_Object_Keywords() {
    static const Keyword_Table table(Object_Keywords);
    return table;
}

const Keyword_Table& Export_World_Keywords() {
    static const Keyword_Table table(World_Keywords);
    return table;
}

const Keyword_Table& Export_Path_Keywords() {
    static const Keyword_Table table(Path_Keywords);
    return table;
}

const Keyword_Table& Export_Surface_Keywords() {
    static const Keyword_Table table(Surface_Keywords);
    return table;
}

const Keyword_Table& Export_Fountain_System_Keywords() {
    static const Keyword_Table table(Fountain_System_Keywords);
    return table;
}

const Keyword_Table& Export_Fountain_Keywords() {
    static const Keyword_Table table(Fountain_Keywords);
    return table;
}
