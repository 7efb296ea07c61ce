// The exporter's own keyword tables, one per file kind, each over the shared keyword array of
// its kind (util/keyword_tables.h names their tokens).
#pragma once

#include "util/keyword_tables.h"

const Keyword_Table& Export_Weapon_Keywords();
const Keyword_Table& Export_Object_Keywords();
const Keyword_Table& Export_World_Keywords();
const Keyword_Table& Export_Path_Keywords();
const Keyword_Table& Export_Surface_Keywords();
const Keyword_Table& Export_Fountain_System_Keywords();
const Keyword_Table& Export_Fountain_Keywords();
