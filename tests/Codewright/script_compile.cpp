/*
 * Turns script text held in a test into results that can be compared as strings. Both entry points
 * first write the text to a file in the test's directory, because the compiler and the scanner
 * work from files. One runs the whole compiler, flattens its linked messages into vectors and
 * reads the listing back; the other drives the scanner alone and renders token after token until
 * yylex returns 0. Both work on the compiler's global state, so the caller must have reset the
 * compiler first.
 */
#include "script_compile.h"

#include <cstdio>
#include <cstring>

#include "Codewright/FILECTL.h"
#include "Codewright/TYPEDEFS.h"
#include "Codewright/compiler_position.h"
#include "Codewright/front_end.h"
#include "Codewright/grammar_tokens.h"
#include "Codewright/scanner.h"

// The include directories are dropped right after the compile, so they do not carry over into the
// next one. The messages are copied into strings, while result still points at the compiler's own
// data.
Compiled_Script compile_script(const test_support::Temp_Dir& dir, const std::string& name,
                               const std::string& source,
                               const std::vector<std::string>& include_dirs) {
    Compiled_Script out;
    const std::string path = dir.write(name, source).string();
    for (const std::string& d : include_dirs) compiler_add_include(d.c_str());
    Compile_Result* result = compile_file(path.c_str());
    compiler_free_includes();
    out.has_image = result->image && result->image->bytes;
    out.result = result;
    if (result->messages)
        for (const Compiler_Message* m = result->messages->first; m; m = m->next)
            out.messages.push_back(std::to_string(m->code) + "@" + std::to_string(m->line) + ": " +
                                   m->text);
    if (result->messages)
        for (const Compiler_Message* m = result->messages->first; m; m = m->next)
            out.message_files.push_back(m->file_name ? m->file_name : "");
    out.listing = dir.read(listing_path(name));
    return out;
}

namespace {

// Null means the token has no name here, which the caller takes as a plain character token.
const char* token_name(int token) {
    switch (token) {
    case STRING_LITERAL: return "STRING_LITERAL";
    case ARROW: return "ARROW";
    case SHIFT_LEFT: return "SHIFT_LEFT";
    case SHIFT_RIGHT: return "SHIFT_RIGHT";
    case LESS_EQUAL: return "LESS_EQUAL";
    case GREATER_EQUAL: return "GREATER_EQUAL";
    case EQUAL: return "EQUAL";
    case NOT_EQUAL: return "NOT_EQUAL";
    case LOGICAL_AND: return "LOGICAL_AND";
    case LOGICAL_OR: return "LOGICAL_OR";
    case ASSIGN_OP: return "ASSIGN_OP";
    case VOID: return "VOID";
    case INT: return "INT";
    case FLOAT: return "FLOAT";
    case FVECTOR: return "FVECTOR";
    case STRING: return "STRING";
    case VEC: return "VEC";
    case TYPEDEF: return "TYPEDEF";
    case STRUCT: return "STRUCT";
    case EXTERN: return "EXTERN";
    case STATIC: return "STATIC";
    case CASE: return "CASE";
    case DEFAULT: return "DEFAULT";
    case IF: return "IF";
    case ELSE: return "ELSE";
    case SWITCH: return "SWITCH";
    case WHILE: return "WHILE";
    case DO: return "DO";
    case FOR: return "FOR";
    case CONTINUE: return "CONTINUE";
    case BREAK: return "BREAK";
    case RETURN: return "RETURN";
    case DEFINE: return "DEFINE";
    case IFDEF: return "IFDEF";
    case IFNDEF: return "IFNDEF";
    case UNDEF: return "UNDEF";
    case CONSTANT: return "CONSTANT";
    case INC: return "INC";
    case DEC: return "DEC";
    case IDENTIFIER: return "IDENTIFIER";
    case STATE: return "STATE";
    case OVERRIDE: return "OVERRIDE";
    default: return nullptr;
    }
}

// Reads the token's value from the global yylval, so it must be called before the next yylex
// replaces that value.
std::string token_text(int token) {
    const char* name = token_name(token);
    if (!name) return std::string(1, char(token));
    std::string text = name;
    const Parser_Value& v = yylval;
    switch (token) {
    case IDENTIFIER:
    case STRING_LITERAL: text += std::string("(") + v.name + ")"; break;
    case ASSIGN_OP: text += "(" + std::to_string(v.code) + ")"; break;
    case CONSTANT:
    case INC:
    case DEC:
        // For type 2 the first value word holds the bits of a float, so they are copied rather
        // than converted: 0x3FC00000 shows as (f:1.5). Otherwise the word is shown as a signed
        // integer, 0xFFFFFFFF as (i:-1).
        if (v.operand->type == 2) {
            float f;
            std::memcpy(&f, &v.operand->value[0], 4);
            char buf[32];
            std::snprintf(buf, sizeof buf, "(f:%g)", f);
            text += buf;
        } else {
            text += "(i:" + std::to_string(int32_t(v.operand->value[0])) + ")";
        }
        break;
    case CASE:
    case DEFAULT:
    case IF:
    case ELSE:
    case SWITCH:
    case WHILE:
    case DO:
    case FOR:
    case CONTINUE:
    case BREAK:
    case RETURN:
        // The position packs two numbers. The low 16 bits follow the @, and the high ones are
        // added only when they are not zero: 0x00020003 gives @3/2, and 3 gives @3.
        text += "@" + std::to_string(v.position & 0xFFFF);
        if (v.position >> 16) text += "/" + std::to_string(v.position >> 16);
        break;
    default: break;
    }
    return text;
}

}  // namespace

std::string scan_tokens(const test_support::Temp_Dir& dir, const std::string& text) {
    const std::string path = dir.write("tokens.c", text).string();
    begin_module(path.c_str());
    FILE* f = std::fopen(path.c_str(), "r");
    scanner_start(f);
    // The file can be closed before the first yylex because scanner_start has taken in the text by
    // then.
    std::fclose(f);
    std::string out;
    for (int token; (token = yylex()) != 0;) {
        if (!out.empty()) out += ' ';
        out += token_text(token);
    }
    reset_scanner();
    return out;
}
