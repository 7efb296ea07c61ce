// Hand-written longest-match scanner with two start states (normal text and the name after
// `#include`). Each source file is read whole, so a token never straddles a buffer refill and a
// string literal can look ahead for its closing quote.
#include "Codewright/compiler/scanner.h"

#include <charconv>
#include <new>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "Codewright/compiler/grammar_tokens.h"
#include "Codewright/compiler/preprocessor.h"
#include "Codewright/compiler/IDENTIFIER.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/compiler_heap.h"
#include "Codewright/compiler/compiler_position.h"
#include "Codewright/compiler/parser_records.h"

namespace {

struct Source_Text {
    std::string text;
    size_t pos = 0;
};

struct Include_Frame {
    int module = 0;
    Source_Text source;
    int32_t line = 1;
};

enum class Start_State { normal, include_name };

// Rare paths (string literals, fractions, include files) are [[gnu::noinline]]: kept out of
// yylex, they leave it fewer registers to save on every token.
struct Scanner {
    Source_Text current;
    std::vector<Include_Frame> stack;  // the main file is not on it
    Start_State state = Start_State::normal;
    int depth = 0;       // open #ifdef / #ifndef
    int skip_level = 0;  // 0, or the depth at which skipping began
    int braces = 0;
    // A string literal that failed from `string_fail_from` failed at `string_fail_at`; any quote
    // between them (the second half of an escape in that scan) fails the same way.
    size_t string_fail_from = 0;
    size_t string_fail_at = 0;
    // Where a scan for an include name closed by '"' (0) or '>' (1) stopped without its delimiter;
    // a scan starting before that point stops there as well.
    size_t name_fail_at[2] = {0, 0};
};

Scanner S;

// Message codes of a failed read: the file cannot be read, or its text does not fit in memory.
constexpr int READ_FAILED = 28;
constexpr int READ_OUT_OF_MEMORY = 16;

// Reads the whole file: 0, or the code of the fatal message that the failure gives (the text
// is then empty).
int read_all(FILE* f, std::string& out) {
    out.clear();
    if (!f) return READ_FAILED;
    char chunk[8192];
    size_t n;
    try {
        // A regular file is read in one go straight into the text; what it grew by since, and
        // anything that is not a regular file, in chunks.
        struct stat info;
        if (::fstat(::fileno(f), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            out.resize(size_t(info.st_size));
            out.resize(std::fread(out.data(), 1, out.size(), f));
        }
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    } catch (const std::bad_alloc&) {
        std::string().swap(out);
        return READ_OUT_OF_MEMORY;
    }
    if (std::ferror(f)) {
        out.clear();
        return READ_FAILED;
    }
    // Text mode: a CR LF pair reads as one newline. Text before the first CR stays where it is.
    size_t w = out.find('\r');
    if (w == std::string::npos) return 0;
    for (size_t r = w; r < out.size(); ++r) {
        if (out[r] == '\r' && r + 1 < out.size() && out[r + 1] == '\n') continue;
        out[w++] = out[r];
    }
    out.resize(w);
    return 0;
}

// Character classes of the scanner, one table look-up per character.
constexpr uint8_t CLASS_BLANK = 1;  // skipped: blanks, and characters that start no token
constexpr uint8_t CLASS_NEWLINE = 2;
constexpr uint8_t CLASS_LETTER = 4;  // letters and '_'
constexpr uint8_t CLASS_DIGIT = 8;
constexpr uint8_t CLASS_HEX = 16;
constexpr uint8_t CLASS_NAME = CLASS_LETTER | CLASS_DIGIT;

struct Character_Classes {
    uint8_t of[256] = {};
    constexpr Character_Classes() {
        for (int c = 0; c < 256; ++c) of[c] = CLASS_BLANK;
        // The characters of tokens, and the zero that ends the text (an embedded zero is skipped
        // by the token switch).
        for (const char c : std::string_view("/#\">+<-*%&^|=!.;{},:()[]~?")) of[uint8_t(c)] = 0;
        of[0] = 0;
        of[uint8_t('\n')] = CLASS_NEWLINE;
        for (int c = 'a'; c <= 'z'; ++c) of[c] = CLASS_LETTER;
        for (int c = 'A'; c <= 'Z'; ++c) of[c] = CLASS_LETTER;
        of[uint8_t('_')] = CLASS_LETTER;
        for (int c = '0'; c <= '9'; ++c) of[c] = CLASS_DIGIT | CLASS_HEX;
        for (int c = 'a'; c <= 'f'; ++c) of[c] |= CLASS_HEX;
        for (int c = 'A'; c <= 'F'; ++c) of[c] |= CLASS_HEX;
    }
    uint8_t operator()(char c) const { return of[uint8_t(c)]; }
};
constexpr Character_Classes Class_Of;

bool is_digit(char c) { return Class_Of(c) & CLASS_DIGIT; }
bool is_hex(char c) { return Class_Of(c) & CLASS_HEX; }

struct Keyword {
    std::string_view text;
    int token;
    bool positioned;  // the token carries the source position word
};

// ORDER: a keyword wins over an identifier of the same length.
constexpr Keyword Keywords[] = {
    {"define", DEFINE, false},
    {"ifdef", IFDEF, false},
    {"ifndef", IFNDEF, false},
    {"undef", UNDEF, false},
    {"extern", EXTERN, false},
    {"static", STATIC, false},
    {"int", INT, false},
    {"float", FLOAT, false},
    {"fvector", FVECTOR, false},
    {"void", VOID, false},
    {"string", STRING, false},
    {"VEC", VEC, false},
    {"break", BREAK, true},
    {"case", CASE, true},
    {"continue", CONTINUE, true},
    {"default", DEFAULT, true},
    {"do", DO, true},
    {"else", ELSE, true},
    {"for", FOR, true},
    {"if", IF, true},
    {"return", RETURN, true},
    {"switch", SWITCH, true},
    {"while", WHILE, true},
    {"typedef", TYPEDEF, false},
    {"struct", STRUCT, false},
    {"override", OVERRIDE, false},
    {"state", STATE, false},
};
constexpr int KEYWORD_COUNT = int(sizeof Keywords / sizeof Keywords[0]);
constexpr size_t LONGEST_KEYWORD = 8;

// The keywords chained by length and first letter, so that a name is compared with the few
// keywords that could be it (at most four) and most names with none.
struct Keyword_Index {
    int8_t first[LONGEST_KEYWORD + 1][128] = {};  // keyword number + 1, or 0
    int8_t next[KEYWORD_COUNT] = {};              // the same way
    constexpr Keyword_Index() {
        for (int k = KEYWORD_COUNT - 1; k >= 0; --k) {
            int8_t& head = first[Keywords[k].text.size()][uint8_t(Keywords[k].text[0])];
            next[k] = head;
            head = int8_t(k + 1);
        }
    }
};
constexpr Keyword_Index Keyword_Chains;

const Keyword* find_keyword(const char* p, size_t n) {
    const unsigned char first = (unsigned char)p[0];
    if (n > LONGEST_KEYWORD || first >= 128) return nullptr;
    for (int k = Keyword_Chains.first[n][first]; k; k = Keyword_Chains.next[k - 1]) {
        const std::string_view text = Keywords[k - 1].text;
        size_t i = 1;
        while (i < n && text[i] == p[i]) ++i;
        if (i == n) return &Keywords[k - 1];
    }
    return nullptr;
}

void set_constant(int type, uint32_t value) {
    Expr_Operand* constant = new (operand_record()) Expr_Operand{};
    constant->kind = OPERAND_CONSTANT;
    constant->type = type;
    constant->value[0] = value;
    yylval.operand = constant;
}

// Decimal digits as the C library's 32-bit conversion reads them: saturates at INT32_MAX.
uint32_t decimal_value(const char* p, const char* end) {
    uint64_t v = 0;
    for (; p < end; ++p) {
        v = v * 10 + uint64_t(*p - '0');
        if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return uint32_t(v);
}

uint32_t hex_value(const char* p, const char* end) {
    uint32_t v = 0;
    for (; p < end; ++p) {
        unsigned c = (unsigned char)*p;
        unsigned d = is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        v = v * 16 + d;  // modulo 2 to the 32nd
    }
    return v;
}

// The bits of the single-precision value of a decimal fraction.
[[gnu::noinline]] uint32_t float_bits(const char* p, const char* end) {
    double d = 0;
    std::from_chars(p, end, d);
    float v = float(d);
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

void count_newlines(const char* p, const char* end) {
    for (; p < end; ++p)
        if (*p == '\n') ++compiler_line;
}

// End of a string literal starting at the quote `q`, or npos when none closes it.
[[gnu::noinline]] size_t string_end(const std::string& t, size_t q) {
    if (q > S.string_fail_from && q < S.string_fail_at) return std::string::npos;
    size_t i = q + 1;
    while (i < t.size()) {
        char c = t[i];
        if (c == '"') return i + 1;
        if (c == '\\') {
            if (i + 1 >= t.size() || t[i + 1] == '\n') break;
            i += 2;
        } else {
            ++i;
        }
    }
    S.string_fail_from = q;
    S.string_fail_at = i;
    return std::string::npos;
}

// Positions of failed scans refer to the text they were made in.
void forget_failed_scans() {
    S.string_fail_from = S.string_fail_at = 0;
    S.name_fail_at[0] = S.name_fail_at[1] = 0;
}

[[gnu::noinline]] bool pop_include_file() {
    if (S.stack.empty()) return false;
    Include_Frame& f = S.stack.back();
    S.current = std::move(f.source);
    compiler_line = f.line;
    compiler_module = f.module;
    S.stack.pop_back();
    forget_failed_scans();
    set_message_file_name(module_string(compiler_module));
    return true;
}

[[gnu::noinline]] void push_include_file(const std::string& name) {
    if (int(S.stack.size()) >= MAX_INCLUDE_DEPTH) {
        compiler_message(compiler_line, 27);
        return;
    }
    std::string path;
    if (!find_include_file(name.c_str(), path)) {
        compiler_message(compiler_line, 28, name.c_str());
        return;
    }
    FILE* f = open_include_file(path);
    std::string text;
    const int fault = read_all(f, text);
    if (f) std::fclose(f);
    if (fault) {
        compiler_message(compiler_line, fault, path.c_str());
        return;
    }
    Include_Frame frame;
    frame.module = compiler_module;
    frame.source = std::move(S.current);
    frame.line = compiler_line;
    S.stack.push_back(std::move(frame));
    S.current = Source_Text{};
    S.current.text = std::move(text);
    compiler_module = add_module_string(path.c_str());
    set_message_file_name(module_string(compiler_module));
    compiler_line = 1;
    forget_failed_scans();
}

// `#endif`: closes the innermost conditional and ends skipping when it began there.
void end_conditional() {
    if (S.depth == 0) {
        compiler_message(compiler_line, 29);
        return;
    }
    if (S.skip_level == S.depth) S.skip_level = 0;
    --S.depth;
}

// The include-name state: answers true when it left the state (a name was read).
[[gnu::noinline]] bool scan_include_name() {
    const std::string& t = S.current.text;
    size_t& pos = S.current.pos;
    while (pos < t.size()) {
        char c = t[pos];
        if (c == '\n') {
            ++compiler_line;
            ++pos;
            continue;
        }
        if (c == '"' || c == '<') {
            const char close = c == '"' ? '"' : '>';
            size_t& failed_at = S.name_fail_at[c == '"' ? 0 : 1];
            size_t i = pos + 1;
            if (pos < failed_at) {
                i = failed_at;  // an earlier scan over the same characters stopped there
            } else {
                while (i < t.size() && t[i] != close && t[i] != ' ' && t[i] != '\t' && t[i] != '\n')
                    ++i;
                if (!(i < t.size() && t[i] == close)) failed_at = i;
            }
            if (i < t.size() && t[i] == close && i > pos + 1) {
                std::string name = t.substr(pos + 1, i - pos - 1);
                pos = i + 1;
                S.state = Start_State::normal;
                if (S.skip_level == 0) push_include_file(name);
                return true;
            }
        }
        ++pos;  // blanks, tabs and any other character are skipped
    }
    return false;
}

// Names and string literals of tokens are copied into runs of the compiler heap: the grammar
// only reads them (the tables keep copies of their own), and one heap block per run instead of
// one per token keeps the heap small. A run belongs to the heap it came from.
struct Text_Run {
    char* next = nullptr;
    size_t left = 0;
    unsigned heap = 0;
};
Text_Run Token_Texts;
constexpr size_t TEXT_RUN_SIZE = 16384;

// A copy of n characters, ended by a zero, on the compiler heap.
char* copy_text(const char* p, size_t n) {
    char* copy;
    if (n + 1 > TEXT_RUN_SIZE / 4) {
        copy = static_cast<char*>(compiler_alloc_unfilled(n + 1));
    } else {
        if (Token_Texts.heap != compiler_heap_generation() || Token_Texts.left < n + 1) {
            Token_Texts.next = static_cast<char*>(compiler_alloc_unfilled(TEXT_RUN_SIZE));
            Token_Texts.left = TEXT_RUN_SIZE;
            Token_Texts.heap = compiler_heap_generation();
        }
        copy = Token_Texts.next;
        Token_Texts.next += n + 1;
        Token_Texts.left -= n + 1;
    }
    std::memcpy(copy, p, n);
    copy[n] = '\0';
    return copy;
}

// copy_text for a name ending before `end` of the text: most names are short and are moved
// as one 8-byte word where the text and the run have room for it, in line.
inline char* copy_name(const char* p, size_t n, const char* end) {
    Text_Run& run = Token_Texts;
    if (n <= 8 && run.left > 8 && size_t(end - p) >= 8 && run.heap == compiler_heap_generation()) {
        char* copy = run.next;
        uint64_t word;
        std::memcpy(&word, p, 8);
        std::memcpy(copy, &word, 8);
        copy[n] = '\0';
        run.next += n + 1;
        run.left -= n + 1;
        return copy;
    }
    return copy_text(p, n);
}

bool match(const std::string& t, size_t pos, const char* word) {
    size_t n = std::strlen(word);
    return t.compare(pos, n, word) == 0;
}

}  // namespace

bool scanner_start(FILE* source) {
    S = Scanner{};
    compiler_line = 1;
    const int fault = read_all(source, S.current.text);
    if (fault) compiler_message(0, fault, module_string(compiler_module));
    return fault == 0;
}

void scanner_finish() { S = Scanner{}; }

uint32_t scanner_position() {
    return (uint32_t(compiler_module) << 16) | (uint32_t(compiler_line) & 0xFFFF);
}

void start_skipping() { S.skip_level = S.depth; }
int scanner_brace_depth() { return S.braces; }

// The scanner reads the text through pointers and relies on the zero that ends every
// std::string: no class test accepts it, so a run of letters or digits stops at the end of the
// text without a bounds test, and the character after the last one reads as '\0'.
int yylex() {
    for (;;) {
        const std::string& t = S.current.text;
        size_t& pos = S.current.pos;
        if (pos >= t.size()) {
            if (pop_include_file()) continue;
            return 0;
        }
        if (S.state == Start_State::include_name) {
            scan_include_name();
            continue;
        }
        const char* p = t.data() + pos;
        const char* end = t.data() + t.size();
        {
            int32_t line = compiler_line;
            uint8_t cls;
            while ((cls = Class_Of(*p)) & (CLASS_BLANK | CLASS_NEWLINE)) {
                line += cls >> 1;  // CLASS_NEWLINE is 2
                ++p;
            }
            compiler_line = line;
            pos = size_t(p - t.data());
            if (p >= end) continue;
        }
        const bool skipping = S.skip_level != 0;
        const unsigned char c = (unsigned char)*p;
        const uint8_t cls = Class_Of(*p);
        int token = 0;
        size_t len = 1;

        if (cls & CLASS_LETTER) {
            const char* q = p + 1;
            while (Class_Of(*q) & CLASS_NAME) ++q;
            len = size_t(q - p);
            pos += len;
            if (const Keyword* k = find_keyword(p, len)) {
                if (k->token == IFDEF || k->token == IFNDEF) ++S.depth;
                if (skipping) continue;
                if (k->positioned) yylval.position = scanner_position();
                return k->token;
            }
            if (skipping) continue;
            yylval.name = copy_name(p, len, end);
            return IDENTIFIER;
        }
        if (cls & CLASS_DIGIT) {
            const char* q = p + 1;
            if (c == '0' && (*q == 'x' || *q == 'X') && is_hex(q[1])) {
                const char* h = q + 1;
                while (is_hex(*h)) ++h;
                pos += size_t(h - p);
                if (skipping) continue;
                set_constant(1, hex_value(q + 1, h));
                return CONSTANT;
            }
            while (is_digit(*q)) ++q;
            if (*q == '.' && is_digit(q[1])) {
                const char* f = q + 1;
                while (is_digit(*f)) ++f;
                pos += size_t(f - p);
                if (skipping) continue;
                set_constant(2, float_bits(p, f));
                return CONSTANT;
            }
            pos += size_t(q - p);
            if (skipping) continue;
            set_constant(1, decimal_value(p, q));
            return CONSTANT;
        }

        const char next = p[1];
        switch (c) {
        case '/':
            if (next == '*') {
                const char* q = p + 2;
                while (q < end && !(q[0] == '*' && q + 1 < end && q[1] == '/')) ++q;
                // A comment the file never closes would swallow the rest of it unseen.
                if (q >= end) compiler_message(compiler_line, MESSAGE_UNTERMINATED_COMMENT);
                count_newlines(p + 2, q);
                pos = q < end ? size_t(q - t.data()) + 2 : t.size();
                continue;
            }
            if (next == '/') {
                const char* q = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
                if (q) {
                    ++compiler_line;
                    pos = size_t(q - t.data()) + 1;
                } else {
                    pos = t.size();
                }
                continue;
            }
            if (next == '=') {
                token = ASSIGN_OP;
                yylval.code = 2;
                len = 2;
            } else token = '/';
            break;
        case '#':
            if (match(t, pos, "#include")) {
                pos += 8;
                S.state = Start_State::include_name;
                continue;
            }
            if (match(t, pos, "#endif")) {
                pos += 6;
                end_conditional();
                continue;
            }
            token = '#';
            break;
        case '"': {
            size_t e = string_end(t, pos);
            if (e == std::string::npos) {
                ++pos;  // a lone quote is skipped
                continue;
            }
            count_newlines(p, t.data() + e);
            pos = e;
            if (skipping) continue;
            yylval.name = copy_text(p + 1, e - (size_t(p - t.data()) + 1) - 1);
            return STRING_LITERAL;
        }
        case '>':
            if (next == '>' && p[2] == '=') {
                token = ASSIGN_OP;
                yylval.code = 7;
                len = 3;
            } else if (next == '>') {
                token = SHIFT_RIGHT;
                len = 2;
            } else if (next == '=') {
                token = GREATER_EQUAL;
                len = 2;
            } else token = '>';
            break;
        case '<':
            if (next == '<' && p[2] == '=') {
                token = ASSIGN_OP;
                yylval.code = 6;
                len = 3;
            } else if (next == '<') {
                token = SHIFT_LEFT;
                len = 2;
            } else if (next == '=') {
                token = LESS_EQUAL;
                len = 2;
            } else token = '<';
            break;
        case '+':
            if (next == '=') {
                token = ASSIGN_OP;
                yylval.code = 4;
                len = 2;
            } else if (next == '+') {
                token = INC;
                set_constant(1, 1);
                len = 2;
            } else token = '+';
            break;
        case '-':
            if (next == '=') {
                token = ASSIGN_OP;
                yylval.code = 5;
                len = 2;
            } else if (next == '-') {
                token = DEC;
                set_constant(1, 1);
                len = 2;
            } else if (next == '>') {
                token = ARROW;
                len = 2;
            } else token = '-';
            break;
        case '*':
            if (next == '=') {
                token = ASSIGN_OP;
                yylval.code = 1;
                len = 2;
            } else token = '*';
            break;
        case '%':
            if (next == '=') {
                token = ASSIGN_OP;
                yylval.code = 3;
                len = 2;
            } else token = '%';
            break;
        case '&':
            if (next == '=') {
                token = ASSIGN_OP;
                yylval.code = 8;
                len = 2;
            } else if (next == '&') {
                token = LOGICAL_AND;
                len = 2;
            } else token = '&';
            break;
        case '^':
            if (next == '=') {
                token = ASSIGN_OP;
                yylval.code = 9;
                len = 2;
            } else token = '^';
            break;
        case '|':
            if (next == '=') {
                token = ASSIGN_OP;
                yylval.code = 10;
                len = 2;
            } else if (next == '|') {
                token = LOGICAL_OR;
                len = 2;
            } else token = '|';
            break;
        case '=':
            if (next == '=') {
                token = EQUAL;
                len = 2;
            } else {
                token = ASSIGN_OP;
                yylval.code = 0;
            }
            break;
        case '!':
            if (next == '=') {
                token = NOT_EQUAL;
                len = 2;
            } else token = '!';
            break;
        case '{':
            if (!skipping) ++S.braces;
            token = c;
            break;
        case '}':
            if (!skipping) --S.braces;
            token = c;
            break;
        case '.':
        case ';':
        case ',':
        case ':':
        case '(':
        case ')':
        case '[':
        case ']':
        case '~':
        case '?': token = c; break;
        default:
            ++pos;  // any other character is skipped
            continue;
        }
        pos += len;
        if (skipping) continue;
        return token;
    }
}
