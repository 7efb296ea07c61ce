// Writes the flex rules of a scanner for the world keyword table, run at build time so
// that the generated peer of the tokenizer benchmark reads exactly the words Next_Token reads:
// white space separates words, a newline, "{" or "}" starting a word is a word of its own, any
// other word runs to the next white space, letter case is ignored, and a word that is a
// keyword gives the keyword's token (the first entry of a text), every other word nothing.
// Usage: make_world_scanner OUTPUT.l
#include <cstdio>
#include <set>
#include <string>

#include "util/keyword_tables.h"

namespace {

std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        if (*c == '\n') out += "\\n";
        else out += *c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_world_scanner OUTPUT.l\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    std::fprintf(out,
                 "%%option noyywrap nounput noinput never-interactive caseless\n"
                 "%%option prefix=\"world_scan_\"\n"
                 "%%%%\n");
    std::set<std::string> seen;
    bool newline = false;
    for (const Keyword* k = World_Keywords; k->Text; ++k) {
        std::string lower;
        for (const char* c = k->Text; *c; ++c) lower += char(std::tolower((unsigned char)*c));
        if (!seen.insert(lower).second) continue;  // the first entry of a text decides
        newline |= lower == "\n";
        std::fprintf(out, "%s\treturn %d;\n", Quoted(k->Text).c_str(), int(k->Token));
    }
    if (!newline) std::fprintf(out, "\\n\t;\n");
    std::fprintf(out,
                 "[^ \\t\\v\\f\\r\\n{}][^ \\t\\v\\f\\r\\n]*\t;\n"
                 "[ \\t\\v\\f\\r]+\t;\n"
                 "%%%%\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
