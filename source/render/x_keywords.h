// The keyword table of the DirectX .x readers (models and animations). Unlike every other
// table, "{" is token 0 here, which is also what the tokenizer answers at the end of a file.
#pragma once

#include "util/keyword_table.h"

extern const Keyword X_Keywords[17];  // 16 entries and the end
