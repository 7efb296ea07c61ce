// Writer of the listing file.
#include "Codewright/listing.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string_view>

#include "Codewright/FILECTL.h"
#include "Codewright/METACODE.h"
#include "Codewright/TYPEDEFS.h"
#include "Codewright/front_end.h"
#include "aisystem/instruction.h"
#include "platform/format.h"

namespace {

// Pieces are gathered here and written in large runs. A piece is never longer than a formatted
// one (255 characters), so the slack beyond the flush mark always holds the next piece.
constexpr size_t MAX_PIECE = 255;
// put_int does not pass through put's length limit: it can write 16 digits and a sign, 17
// characters. Between pieces at most 65535 bytes are in use, which leaves MAX_PIECE + 2 free, so
// 16 is the smallest limit that still has room for them.
static_assert(MAX_PIECE >= 16);
constexpr size_t FLUSH_SIZE = 1 << 16;
char Listing_Text[FLUSH_SIZE + MAX_PIECE + 1];
// Bytes waiting in Listing_Text. It is below FLUSH_SIZE whenever a new piece starts, because each
// append ends by flushing at the mark.
size_t Listing_Used = 0;

// An absent operand reads as 0, so an incomplete instruction still gets a line. n must be 0 to 2.
int32_t operand_value(const Instruction* instruction, int n) {
  const Meta_Element* e = instruction->operands[n];
  return e ? meta_int_value(e) : 0;
}

// ORDER: opcodes 18 to 36; listed as "<mnemonic>_<variant> ".
const char* const Binary_Mnemonics[] = {
    "MUL", "DIV", "MOD", "ADD", "SUB", "SHL", "SHR", "LT",   "GT",  "LE",
    "GE",  "NE",  "EQ",  "BAND", "BXOR", "BOR", "LAND", "LOR", "MOV",
};

// Literal pieces and integers are the bulk of a listing; they are appended directly, exactly
// as the formatter would print them ("%d", "%8.8d").
[[gnu::always_inline]] inline void put(std::string_view text) {
  if (!Listing_File) return;
  // A longer text is cut without notice; otherwise it could run past the slack at the end of the
  // buffer.
  if (text.size() > MAX_PIECE) text = text.substr(0, MAX_PIECE);
  std::memcpy(Listing_Text + Listing_Used, text.data(), text.size());
  Listing_Used += text.size();
  if (Listing_Used >= FLUSH_SIZE) listing_flush();
}

// The digits go straight into the run, two at a time from the right once their count is known.
void put_int(int32_t value, int digits = 0) {
  if (!Listing_File) return;
  static constexpr char Digit_Pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // Negating in unsigned arithmetic also handles the lowest int32_t, whose magnitude 2147483648
  // has no positive int32_t.
  uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  static constexpr uint32_t Powers_Of_Ten[] = {10, 100, 1000, 10000, 100000, 1000000,
                                               10000000, 100000000, 1000000000};
  // Counts decimal digits: 1234 passes 10, 100 and 1000 and stops at 10000 with a count of 4. The
  // bound of 9 keeps the index inside the table and lets the count reach 10, the most a 32-bit
  // value needs.
  int count = 1;
  while (count <= 9 && magnitude >= Powers_Of_Ten[count - 1]) ++count;
  // A wider request pads with zeros, up to 16 digits. The sign is not counted, so -12 with 8
  // digits becomes -00000012, nine characters.
  count = std::max(count, std::min(digits, 16));
  char* out = Listing_Text + Listing_Used;
  if (value < 0) *out++ = '-';
  char* p = out + count;
  // The end is known before any digit is written, so the used length is set here and p then walks
  // back towards out.
  Listing_Used = size_t(p - Listing_Text);
  // For 1234 the first pass writes 34 and leaves 12, which the two-digit branch below writes in
  // front of it. Zero skips both and gets its single digit from the last branch.
  while (magnitude >= 100) {
    const uint32_t pair = magnitude % 100 * 2;
    magnitude /= 100;
    p -= 2;
    p[0] = Digit_Pairs[pair];
    p[1] = Digit_Pairs[pair + 1];
  }
  if (magnitude >= 10) {
    p -= 2;
    p[0] = Digit_Pairs[magnitude * 2];
    p[1] = Digit_Pairs[magnitude * 2 + 1];
  } else {
    *--p = char('0' + magnitude);
  }
  while (p > out) *--p = '0';
  if (Listing_Used >= FLUSH_SIZE) listing_flush();
}

// The bits are copied rather than read through a cast pointer, which the aliasing rules would
// forbid.
float float_at(const uint8_t* p) {
  uint32_t bits = Get_U32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

// The result goes through put, so formatted pieces and directly appended ones share one buffer and
// keep their order in the file.
void listing_printf(const char* format, ...) {
  if (!Listing_File) return;
  char piece[MAX_PIECE + 1];
  va_list args;
  va_start(args, format);
  const int length = Format_Buffer_V(piece, sizeof piece, format, args);
  va_end(args);
  // The minimum keeps the view inside piece if the formatter reports the full length of a text it
  // had to cut; a negative or zero length adds nothing.
  if (length > 0) put(std::string_view(piece, std::min(size_t(length), MAX_PIECE)));
}

// The count is reset even with no file open, so leftover text cannot turn up in a file opened
// later.
void listing_flush() {
  if (Listing_File && Listing_Used > 0) std::fwrite(Listing_Text, 1, Listing_Used, Listing_File);
  Listing_Used = 0;
}

const char* variant_name(uint32_t variant) {
  return variant == 0 ? "VC" : variant == 1 ? "VV" : "??";
}

// Severity 1 counts as a warning, 2 and above as errors; a severity outside 1 to 3 is listed
// without a label. One message of severity 1 and one of 3 give "1 warnings and 1 errors". The list
// must not be null.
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
  // The verdict comes from the list's own highest_severity, not from the counts made above.
  if (messages->highest_severity < 2) return false;
  listing_printf("Compilation Aborted.\n");
  return true;
}

void list_operand(const Meta_Element* operand) {
  const uint8_t* e = operand->encoding;
  switch (operand->kind) {
    case META_CONSTANT:
      // A constant starts with a four-byte type word and its value follows at offset 4; a vector
      // has its three floats at 4, 8 and 12.
      switch (Get_U32(e)) {
        case QMTYPE_INT: put_int(Get_I32(e + 4)); break;
        case QMTYPE_FLOAT: listing_printf("%3.3f", double(float_at(e + 4))); break;
        case QMTYPE_VECTOR:
          listing_printf("<%3.3f,%3.3f,%3.3f>", double(float_at(e + 4)), double(float_at(e + 8)),
                         double(float_at(e + 12)));
          break;
        // Prints the number stored after the type word, not the characters of the string.
        case QMTYPE_STRING:
          put("string[");
          put_int(Get_I32(e + 4));
          put("]");
          break;
        default: put("CONST"); break;
      }
      break;
    case META_MEMORY: {
      // One word packs segment, type and index, and a 16-bit offset follows it. Index 2 with
      // offset 8 prints as the segment's name and then "(2)+8".
      const uint32_t descriptor = Get_U32(e);
      const uint32_t segment = Descriptor_Segment(descriptor);
      const uint32_t type = Descriptor_Type(descriptor);
      if (segment < SEGMENT_COUNT) {
        put(Segment_Name(segment));
        put("(");
        put_int(int32_t(Descriptor_Index(descriptor)));
        put(")+");
        put_int(Get_U16(e + 4));
      } else {
        put("??S");
      }
      // Built-in types are tried first, then the structs; a type found in neither leaves the
      // bracket out.
      if (const char* name = Builtin_Type_Name(type)) {
        put("[type=");
        put(name);
        put("]");
      } else if (const Struct_Type* st = find_struct_type(int32_t(type))) {
        listing_printf("[type=%s]", st->name);
      }
      break;
    }
    case META_REGISTER:
      // The first byte holds both the register number and the flag that picks the wording, hence
      // the mask on the next line.
      put(e[0] & REGISTER_STORE_TO_OPERAND ? " => Param(" : " => ACC(");
      put_int(e[0] & REGISTER_NUMBER_MASK);
      put(")");
      break;
    default:
      break;  // integers, functions and positions appear in the instruction texts
  }
}

void list_operands(const Instruction* instruction) {
  for (int n = 0; n < 3; ++n) {
    if (!instruction->operands[n]) continue;
    if (n > 0) put(",");
    list_operand(instruction->operands[n]);
  }
}

// Writes the text without a line end, which list_statement adds. Opcodes with no case here, such
// as 0, 3, 11, 14 and those above 37, are listed as unknown.
void list_instruction(const Instruction* instruction) {
  const uint32_t opcode = Instruction_Opcode(instruction->word);
  const Meta_Element* second = instruction->operands[1];
  switch (opcode) {
    case 1:
      put("GOSUB reladdr=");
      put_int(operand_value(instruction, 0));
      break;
    case 2:
      put("EGOSUB index=");
      put_int(operand_value(instruction, 0));
      break;
    case 4:
      put("FRETACC (");
      put_int(operand_value(instruction, 0));
      put(" bytes),");
      if (second) list_operand(second);
      break;
    case 5:
      put("FRET (");
      put_int(operand_value(instruction, 0));
      put(" bytes)");
      break;
    case 6:
    case 8:
      put(opcode == 6 ? "FPOST " : "QARG ");
      if (instruction->operands[0]) list_operand(instruction->operands[0]);
      break;
    case 7: put("LOCK_STACK"); break;
    case 9:
      put("STACK + (");
      put_int(operand_value(instruction, 0));
      put(") bytes");
      break;
    case 10:
    case 12:
    case 16:
      // These three keep the target address in operand 0 and the tested value in operand 1, so the
      // listing shows them in reverse order.
      put(opcode == 10 ? "JZ " : opcode == 12 ? "JNZ " : "CASE ");
      if (second) list_operand(second);
      put(", addr=");
      put_int(operand_value(instruction, 0));
      break;
    case 13:
      put("JMP  addr=");
      put_int(operand_value(instruction, 0));
      break;
    case 15:
      put("SWITCH ");
      if (instruction->operands[0]) list_operand(instruction->operands[0]);
      break;
    case 17: put("DESWITCH "); break;
    case 37: {
      // The module number is in the upper 16 bits and the line in the lower: 131102 is 2 * 65536 +
      // 30 and prints as mod=2,line=30. The unsigned type keeps the shift from spreading a sign
      // bit.
      const uint32_t position = uint32_t(operand_value(instruction, 0));
      put("LINENO  mod=");
      put_int(int32_t(position >> 16));
      put(",line=");
      put_int(int32_t(position & 0xFFFF));
      break;
    }
    default:
      if (opcode >= 18 && opcode <= 36) {
        // The table starts at opcode 18, so opcode 21 takes entry 3, ADD, and with variant 1
        // prints "ADD_VV ".
        put(Binary_Mnemonics[opcode - 18]);
        put("_");
        put(variant_name(Instruction_Variant(instruction->word)));
        put(" ");
        list_operands(instruction);
      } else {
        put("Unknown*******");
      }
      break;
  }
}

void list_statement(const Code_Block* block) {
  put("Statement: ");
  put_int(block->size);
  put(" bytes addr=");
  put_int(block->address);
  put(" \n");
  const Instruction* i = block->first;
  // The walk ends at the block's own count or at the end of the chain, whichever comes first.
  for (int32_t n = 0; i && n < block->instruction_count; ++n, i = i->next) {
    put_int(i->address, 8);
    put(":\t");
    list_instruction(i);
    put("\n");
  }
  // The closing address is the first one after the block: address 40 and size 24 give 00000064.
  put_int(block->address + block->size, 8);
  put(":End Statement\n");
}

void list_module(Module_Context* module) {
  if (!module) return;
  // A module without its own list falls back on the compiler's; if neither exists the code is
  // listed straight away.
  const Message_List* messages = module->messages ? module->messages : compiler_messages();
  if (messages && list_messages(messages)) {
    // This exit must flush as well, or the abort text would stay in the buffer.
    listing_flush();
    return;
  }
  for (const Code_Block* b = module->first_block; b; b = b->next) list_statement(b);
  for (int n = 0; n < MODULE_STATE_SLOTS; ++n)
    if (const Module_State* s = module->states[n])
      listing_printf("DO2 State %d: Address=%d\n", n, s->entry);
  listing_flush();
}
