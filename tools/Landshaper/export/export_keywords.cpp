/*
 * Hands out one lazily built keyword table per file kind: the template is instantiated once per
 * keyword array, so each accessor returns a reference to its own function-local static that lives
 * until the program ends.
 */
#include "Landshaper/export/export_keywords.h"

namespace {

// The exporter's own table over the keyword array of one file kind.
template <const Keyword* Entries>
const Keyword_Table& Table_Over() {
    // Built on the first call for this array and reused by later ones.
    static const Keyword_Table table(Entries);
    return table;
}

}  // namespace

const Keyword_Table& Export_Weapon_Keywords() { return Table_Over<Weapon_Keywords>(); }
const Keyword_Table& Export_Object_Keywords() { return Table_Over<Object_Keywords>(); }
const Keyword_Table& Export_World_Keywords() { return Table_Over<World_Keywords>(); }
const Keyword_Table& Export_Path_Keywords() { return Table_Over<Path_Keywords>(); }
const Keyword_Table& Export_Surface_Keywords() { return Table_Over<Surface_Keywords>(); }
const Keyword_Table& Export_Fountain_System_Keywords() {
    return Table_Over<Fountain_System_Keywords>();
}
const Keyword_Table& Export_Fountain_Keywords() { return Table_Over<Fountain_Keywords>(); }
