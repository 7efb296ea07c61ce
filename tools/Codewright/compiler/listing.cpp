// Writer of the listing file.
#include "Codewright/compiler/listing.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Codewright/compiler/FILECTL.h"
#include "Codewright/compiler/METACODE.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/front_end.h"
#include "aisystem/instruction.h"
#include "platform/format.h"

namespace {

// The text is gathered here and written in large runs. Writers append at a position they are
// handed and return the position after their text, so that the position stays in a register
// through a whole line; the run is checked for fullness once per line or piece. The room beyond
// the flush mark holds the longest line (three operands of at most one formatted piece each)
// and the fixed-size copies of the short texts below.
constexpr size_t MAX_PIECE = 255;
constexpr size_t FLUSH_SIZE = 1 << 16;
constexpr size_t LINE_ROOM = 4096;
char Listing_Text[FLUSH_SIZE + LINE_ROOM];
char* Listing_End = Listing_Text;

// A short text kept in a fixed-size slot, appended with one fixed-size copy.
struct Short_Text {
    static constexpr size_t CAPACITY = 32;
    char text[CAPACITY] = {};
    size_t size = 0;
};

Short_Text short_text(std::initializer_list<std::string_view> parts) {
    Short_Text t;
    for (std::string_view part : parts) {
        const size_t n = std::min(part.size(), Short_Text::CAPACITY - t.size);
        std::memcpy(t.text + t.size, part.data(), n);
        t.size += n;
    }
    return t;
}

// ORDER: opcodes 18 to 36; listed as "<mnemonic>_<variant> ".
constexpr const char* Binary_Mnemonics[] = {
    "MUL", "DIV", "MOD", "ADD",  "SUB",  "SHL", "SHR",  "LT",  "GT",  "LE",
    "GE",  "NE",  "EQ",  "BAND", "BXOR", "BOR", "LAND", "LOR", "MOV",
};
constexpr uint32_t FIRST_BINARY_OPCODE = 18;
constexpr uint32_t BINARY_OPCODES = std::size(Binary_Mnemonics);

constexpr uint32_t SMALL_INDEXES = 64;

// The texts every listed instruction repeats, put together once: "EXS(", "STK(4)+",
// "[type=QMTYPE_INT]", "MUL_VC ", " => ACC(1)".
struct Listing_Texts {
    Short_Text segment_open[SEGMENT_COUNT];
    Short_Text segment_index[SEGMENT_COUNT][SMALL_INDEXES];  // "STK(4)+"
    Short_Text type_tag[BASE_USER_TYPE];  // empty for a type without a built-in name
    Short_Text binary[BINARY_OPCODES][4];
    Short_Text register_operand[256];  // by encoding byte: " => ACC(1)"
};

Listing_Texts build_texts() {
    Listing_Texts t;
    for (uint32_t s = 0; s < SEGMENT_COUNT; ++s) {
        t.segment_open[s] = short_text({Segment_Name(s), "("});
        for (uint32_t index = 0; index < SMALL_INDEXES; ++index)
            t.segment_index[s][index] =
                short_text({Segment_Name(s), "(", std::to_string(index), ")+"});
    }
    for (uint32_t byte = 0; byte < 256; ++byte)
        t.register_operand[byte] =
            short_text({byte & REGISTER_STORE_TO_OPERAND ? " => Param(" : " => ACC(",
                        std::to_string(byte & REGISTER_NUMBER_MASK), ")"});
    for (uint32_t type = 0; type < BASE_USER_TYPE; ++type)
        if (const char* name = Builtin_Type_Name(type))
            t.type_tag[type] = short_text({"[type=", name, "]"});
    for (uint32_t op = 0; op < BINARY_OPCODES; ++op)
        for (uint32_t variant = 0; variant < 4; ++variant)
            t.binary[op][variant] =
                short_text({Binary_Mnemonics[op], "_", variant_name(variant), " "});
    return t;
}

// The names it reads are constant arrays, ready before any file's initialisation runs.
const Listing_Texts Texts = build_texts();

[[gnu::always_inline]] inline char* put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

[[gnu::always_inline]] inline char* put(char* out, const Short_Text& text) {
    std::memcpy(out, text.text, Short_Text::CAPACITY);
    return out + text.size;
}

constexpr char Digit_Pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes magnitude's digits ending at `end`, two at a time from the right.
[[gnu::always_inline]] inline void put_digits(char* end, uint32_t magnitude) {
    char* p = end;
    while (magnitude >= 100) {
        const uint32_t pair = magnitude % 100 * 2;
        magnitude /= 100;
        p -= 2;
        std::memcpy(p, Digit_Pairs + pair, 2);
    }
    if (magnitude >= 10) std::memcpy(p - 2, Digit_Pairs + magnitude * 2, 2);
    else p[-1] = char('0' + magnitude);
}

// A number exactly as "%u" prints it; most listed numbers have one or two digits.
[[gnu::always_inline]] inline char* put_unsigned(char* out, uint32_t value) {
    if (value < 10) {
        *out = char('0' + value);
        return out + 1;
    }
    if (value < 100) {
        std::memcpy(out, Digit_Pairs + value * 2, 2);
        return out + 2;
    }
    static constexpr uint32_t Powers_Of_Ten[] = {1000,     10000,     100000,    1000000,
                                                 10000000, 100000000, 1000000000};
    int count = 3;
    while (count <= 9 && value >= Powers_Of_Ten[count - 3]) ++count;
    put_digits(out + count, value);
    return out + count;
}

// An integer exactly as "%d" prints it.
char* put_int(char* out, int32_t value) {
    if (value >= 0) return put_unsigned(out, uint32_t(value));
    *out++ = '-';
    return put_unsigned(out, 0u - uint32_t(value));
}

char* put_formatted(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// An instruction address as "%8.8d": eight digits, written as four pairs, in all but the rarest
// case.
[[gnu::always_inline]] inline char* put_address(char* out, int32_t value) {
    if (value < 0 || value > 99999999) return put_formatted(out, "%8.8d", value);
    const uint32_t high = uint32_t(value) / 10000;
    const uint32_t low = uint32_t(value) % 10000;
    std::memcpy(out, Digit_Pairs + high / 100 * 2, 2);
    std::memcpy(out + 2, Digit_Pairs + high % 100 * 2, 2);
    std::memcpy(out + 4, Digit_Pairs + low / 100 * 2, 2);
    std::memcpy(out + 6, Digit_Pairs + low % 100 * 2, 2);
    return out + 8;
}

// One formatted piece, cut to MAX_PIECE characters.
char* put_formatted_v(char* out, const char* format, va_list args) {
    const int length = Format_Buffer_V(out, MAX_PIECE + 1, format, args);
    return length > 0 ? out + std::min(size_t(length), MAX_PIECE) : out;
}

char* put_formatted(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    out = put_formatted_v(out, format, args);
    va_end(args);
    return out;
}

// Ends a line or piece: keeps the position and writes the run out once it is full.
[[gnu::always_inline]] inline void end_piece(char* out) {
    Listing_End = out;
    if (size_t(out - Listing_Text) >= FLUSH_SIZE) listing_flush();
}

float float_at(const uint8_t* p) {
    uint32_t bits = Get_U32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

int32_t operand_value(const Instruction* instruction, int n) {
    const Meta_Element* e = instruction->operands[n];
    return e ? meta_int_value(e) : 0;
}

[[gnu::always_inline]] inline char* put_operand(char* out, const Meta_Element* operand) {
    const uint8_t* e = operand->encoding;
    switch (operand->kind) {
    case META_CONSTANT:
        switch (Get_U32(e)) {
        case QMTYPE_INT: return put_int(out, Get_I32(e + 4));
        case QMTYPE_FLOAT: return put_formatted(out, "%3.3f", double(float_at(e + 4)));
        case QMTYPE_VECTOR:
            return put_formatted(out, "<%3.3f,%3.3f,%3.3f>", double(float_at(e + 4)),
                                 double(float_at(e + 8)), double(float_at(e + 12)));
        case QMTYPE_STRING:
            out = put(out, "string[");
            out = put_int(out, Get_I32(e + 4));
            return put(out, "]");
        default: return put(out, "CONST");
        }
    case META_MEMORY: {
        const uint32_t descriptor = Get_U32(e);
        const uint32_t segment = Descriptor_Segment(descriptor);
        const uint32_t type = Descriptor_Type(descriptor);
        const uint32_t index = Descriptor_Index(descriptor);
        if (segment < SEGMENT_COUNT) {
            if (index < SMALL_INDEXES) {
                out = put(out, Texts.segment_index[segment][index]);
            } else {
                out = put(out, Texts.segment_open[segment]);
                out = put_unsigned(out, index);
                out = put(out, ")+");
            }
            out = put_unsigned(out, Get_U16(e + 4));
        } else {
            out = put(out, "??S");
        }
        if (type < BASE_USER_TYPE) return put(out, Texts.type_tag[type]);
        if (const Struct_Type* st = find_struct_type(int32_t(type)))
            return put_formatted(out, "[type=%s]", st->name);
        return out;
    }
    case META_REGISTER: return put(out, Texts.register_operand[e[0]]);
    default: return out;  // integers, functions and positions appear in the instruction texts
    }
}

[[gnu::always_inline]] inline char* put_operands(char* out, const Instruction* instruction) {
    for (int n = 0; n < 3; ++n) {
        if (!instruction->operands[n]) continue;
        if (n > 0) *out++ = ',';
        out = put_operand(out, instruction->operands[n]);
    }
    return out;
}

// A call (GOSUB, relative offset) or a call by function index (EGOSUB).
char* put_call(char* out, uint32_t opcode, int32_t value) {
    out = put(out,
              opcode == 1 ? std::string_view("GOSUB reladdr=") : std::string_view("EGOSUB index="));
    return put_int(out, value);
}

[[gnu::always_inline]] inline char* put_instruction_text(char* out,
                                                         const Instruction* instruction) {
    const uint32_t opcode = Instruction_Opcode(instruction->word);
    const Meta_Element* first = instruction->operands[0];
    const Meta_Element* second = instruction->operands[1];
    if (opcode - FIRST_BINARY_OPCODE < BINARY_OPCODES) {
        out =
            put(out,
                Texts.binary[opcode - FIRST_BINARY_OPCODE][Instruction_Variant(instruction->word)]);
        return put_operands(out, instruction);
    }
    switch (opcode) {
    case 1:
    case 2: return put_call(out, opcode, operand_value(instruction, 0));
    case 4:
        out = put(out, "FRETACC (");
        out = put_int(out, operand_value(instruction, 0));
        out = put(out, " bytes),");
        return second ? put_operand(out, second) : out;
    case 5:
        out = put(out, "FRET (");
        out = put_int(out, operand_value(instruction, 0));
        return put(out, " bytes)");
    case 6:
    case 8:
        out = put(out, opcode == 6 ? std::string_view("FPOST ") : std::string_view("QARG "));
        return first ? put_operand(out, first) : out;
    case 7: return put(out, "LOCK_STACK");
    case 9:
        out = put(out, "STACK + (");
        out = put_int(out, operand_value(instruction, 0));
        return put(out, ") bytes");
    case 10:
    case 12:
    case 16:
        out = put(out, opcode == 10   ? std::string_view("JZ ")
                       : opcode == 12 ? std::string_view("JNZ ")
                                      : std::string_view("CASE "));
        if (second) out = put_operand(out, second);
        out = put(out, ", addr=");
        return put_int(out, operand_value(instruction, 0));
    case 13: out = put(out, "JMP  addr="); return put_int(out, operand_value(instruction, 0));
    case 15: out = put(out, "SWITCH "); return first ? put_operand(out, first) : out;
    case 17: return put(out, "DESWITCH ");
    case 37: {
        const uint32_t position = uint32_t(operand_value(instruction, 0));
        out = put(out, "LINENO  mod=");
        out = put_int(out, int32_t(position >> 16));
        out = put(out, ",line=");
        return put_int(out, int32_t(position & 0xFFFF));
    }
    default: return put(out, "Unknown*******");
    }
}

// The same out of line, for the walks that are not the common path.
char* put_instruction(char* out, const Instruction* instruction) {
    return put_instruction_text(out, instruction);
}

// The code part of the module's listing, rendered as each body is added to the module, while
// the body's records are still in the cache. A call is rendered as Prelink is likely to leave
// it; one that did not come out so is rendered again when the module is listed.
struct Rendered_Call {
    size_t begin;  // its instruction text in the rendered text
    size_t end;
    const Instruction* instruction;
    uint32_t opcode;  // as rendered: what Prelink would make of it had the module ended there
    int32_t value;
};

struct Rendered_Code {
    const Module_Context* module = nullptr;
    int32_t blocks = 0;                // blocks rendered, in the order they were added
    const Code_Block* last = nullptr;  // the last of them
    std::vector<char> text;            // kept from module to module, so that it is allocated once
    size_t used = 0;
    std::vector<Rendered_Call> calls;
};
Rendered_Code Rendered;
constexpr size_t RENDERED_INITIAL_SIZE = 1 << 18;

// Where listed lines go. A line is written at room(), which has LINE_ROOM free, and ended
// with commit().
struct Run_Sink {  // the listing run, written out whenever full
    char* room() const { return Listing_End; }
    void commit(char* end) const { end_piece(end); }
    char* instruction(char* out, const Instruction* i) const { return put_instruction(out, i); }
};

struct Rendered_Sink {  // the rendered code, grown whenever short of room
    char* room() const { return Rendered.text.data() + Rendered.used; }
    void commit(char* end) const {
        Rendered.used = size_t(end - Rendered.text.data());
        if (Rendered.text.size() - Rendered.used < LINE_ROOM)
            Rendered.text.resize(Rendered.text.size() * 2);
    }
    // A call is rendered as Prelink is likely to leave it: bound when its callee is defined.
    char* instruction(char* out, const Instruction* i) const {
        if (Instruction_Opcode(i->word) != uint32_t(Opcode::EGOSUB))
            return put_instruction_text(out, i);
        Rendered_Call call{size_t(out - Rendered.text.data()), 0, i, uint32_t(Opcode::EGOSUB),
                           operand_value(i, 0)};
        int32_t offset;
        if (call_binding_now(Rendered.module, i, offset)) {
            call.opcode = uint32_t(Opcode::GOSUB);
            call.value = offset;
        }
        out = put_call(out, call.opcode, call.value);
        call.end = size_t(out - Rendered.text.data());
        Rendered.calls.push_back(call);
        return out;
    }
};

// Appends text to the listing run piece by piece.
void put_text(const char* text, size_t size) {
    while (size > 0) {
        const size_t piece = std::min(size, LINE_ROOM);
        end_piece(put(Listing_End, std::string_view(text, piece)));
        text += piece;
        size -= piece;
    }
}

// Lists the rendered code: in one piece when every call came out as rendered, else with each
// call as it stands now.
void list_rendered_code() {
    const bool as_rendered =
        std::all_of(Rendered.calls.begin(), Rendered.calls.end(), [](const Rendered_Call& call) {
            return Instruction_Opcode(call.instruction->word) == call.opcode &&
                   operand_value(call.instruction, 0) == call.value;
        });
    if (as_rendered) {
        listing_flush();
        std::fwrite(Rendered.text.data(), 1, Rendered.used, Listing_File);
        return;
    }
    size_t at = 0;
    for (const Rendered_Call& call : Rendered.calls) {
        put_text(Rendered.text.data() + at, call.begin - at);
        end_piece(put_instruction(Listing_End, call.instruction));
        at = call.end;
    }
    put_text(Rendered.text.data() + at, Rendered.used - at);
}

bool rendered_for(const Module_Context* module) {
    return Rendered.module == module && Rendered.blocks == module->block_count &&
           Rendered.last == module->last_block;
}

void forget_rendered_code() {
    Rendered.module = nullptr;
    Rendered.blocks = 0;
    Rendered.last = nullptr;
    Rendered.used = 0;
    Rendered.calls.clear();
}

const Message_List* module_messages(const Module_Context* module) {
    return module->messages ? module->messages : compiler_messages();
}

void list_states(const Module_Context* module) {
    for (int n = 0; n < MODULE_STATE_SLOTS; ++n)
        if (const Module_State* s = module->states[n])
            listing_printf("DO2 State %d: Address=%d\n", n, s->entry);
    listing_flush();
}

template <class Sink>
void put_statement(const Sink& sink, const Code_Block* block) {
    char* out = put(sink.room(), "Statement: ");
    out = put_int(out, block->size);
    out = put(out, " bytes addr=");
    out = put_int(out, block->address);
    sink.commit(put(out, " \n"));
    const Instruction* i = block->first;
    for (int32_t n = 0; i && n < block->instruction_count; ++n, i = i->next) {
        out = put_address(sink.room(), i->address);
        out = put(out, ":\t");
        out = sink.instruction(out, i);
        *out++ = '\n';
        sink.commit(out);
    }
    out = put_address(sink.room(), block->address + block->size);
    sink.commit(put(out, ":End Statement\n"));
}

}  // namespace

void listing_printf(const char* format, ...) {
    if (!Listing_File) return;
    va_list args;
    va_start(args, format);
    char* out = put_formatted_v(Listing_End, format, args);
    va_end(args);
    end_piece(out);
}

void listing_flush() {
    if (Listing_File && Listing_End > Listing_Text)
        std::fwrite(Listing_Text, 1, size_t(Listing_End - Listing_Text), Listing_File);
    Listing_End = Listing_Text;
}

const char* variant_name(uint32_t variant) {
    return variant == 0 ? "VC" : variant == 1 ? "VV" : "??";
}

bool list_messages(const Message_List* messages) {
    int warnings = 0;
    int errors = 0;
    for (const Compiler_Message* m = messages->first; m; m = m->next) {
        listing_printf("Line %d: ", m->line);
        if (m->severity == 1) listing_printf("Warning! ");
        if (m->severity == 2) listing_printf("Error! ");
        if (m->severity == 3) listing_printf("Fatal! ");
        listing_printf("%s\n", m->text);
        if (m->severity == 1) ++warnings;
        if (m->severity >= 2) ++errors;
    }
    listing_printf("Encountered %d warnings and %d errors\n", warnings, errors);
    if (messages->highest_severity < 2) return false;
    listing_printf("Compilation Aborted.\n");
    return true;
}

void list_operand(const Meta_Element* operand) {
    if (Listing_File) end_piece(put_operand(Listing_End, operand));
}

void list_operands(const Instruction* instruction) {
    if (Listing_File) end_piece(put_operands(Listing_End, instruction));
}

void list_instruction(const Instruction* instruction) {
    if (Listing_File) end_piece(put_instruction(Listing_End, instruction));
}

void list_statement(const Code_Block* block) {
    if (Listing_File) put_statement(Run_Sink{}, block);
}

void list_module(Module_Context* module) {
    if (!module || !Listing_File) return;
    const Message_List* messages = module_messages(module);
    if (messages && list_messages(messages)) {
        listing_flush();
        return;
    }
    if (rendered_for(module)) list_rendered_code();
    else
        for (const Code_Block* b = module->first_block; b; b = b->next) list_statement(b);
    list_states(module);
}

void render_added_block(const Module_Context* module, const Code_Block* block) {
    if (Rendered.module != module || Rendered.blocks != module->block_count - 1) {
        forget_rendered_code();
        Rendered.module = module;
        if (module->block_count != 1) return;  // blocks were added unseen: listed by walking them
    }
    if (Rendered.text.size() < RENDERED_INITIAL_SIZE) Rendered.text.resize(RENDERED_INITIAL_SIZE);
    put_statement(Rendered_Sink{}, block);
    Rendered.blocks++;
    Rendered.last = block;
}

void forget_rendered_listing() { forget_rendered_code(); }
