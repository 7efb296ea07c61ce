// The tokenizers of the world file and of what it refers to, over the generated keyword tables.
#pragma once

#include <string>

#include "util/keyword_tables.h"
#include "util/text_file.h"

const Keyword_Table& World_Table();
const Keyword_Table& Path_Table();
const Keyword_Table& Walk_Graph_Table();

// The text a writer prints for a token of World_Keywords (its first entry), or null; the
// writers look up many keywords per record, so the texts are indexed by token.
const char* World_Keyword_Text(Keyword_Token token);

// A value that the world file writes without quotes (file names): a word that is itself a
// keyword of the table is not taken, because it means the value was written empty; the word
// stays to be read as that keyword and the value is empty. Cut to capacity - 1 characters.
std::string Read_Unquoted_Value(Text_File& file, const Keyword_Table& table,
                                size_t capacity = 1024);
