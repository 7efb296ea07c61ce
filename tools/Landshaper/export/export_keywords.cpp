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
