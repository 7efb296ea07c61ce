// Writer of the listing file.
#include "Codewright/listing.h"

#include <cstdarg>
#include <cstring>

#include "Codewright/FILECTL.h"
#include "Codewright/METACODE.h"
#include "Codewright/TYPEDEFS.h"
#include "Codewright/front_end.h"
#include "aisystem/instruction.h"
#include "platform/format.h"

namespace {

int32_t operand_value(const Instruction* instruction, int n) {
  const Meta_Element* e = instruction->operands[n];
  return e ? meta_int_value(e) : 0;
}

// ORDER: opcodes 18 to 36.
const char* const Binary_Formats[] = {
    "MUL_%s ",  "DIV_%s ", "MOD_%s ", "ADD_%s ",  "SUB_%s ",  "SHL_%s ", "SHR_%s ",
    "LT_%s ",   "GT_%s ",  "LE_%s ",  "GE_%s ",   "NE_%s ",   "EQ_%s ",  "BAND_%s ",
    "BXOR_%s ", "BOR_%s ", "LAND_%s ", "LOR_%s ", "MOV_%s ",
};

float float_at(const uint8_t* p) {
  uint32_t bits = Get_U32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

void listing_printf(const char* format, ...) {
  if (!Listing_File) return;
  char piece[256];
  va_list args;
  va_start(args, format);
  int n = Format_Buffer_V(piece, sizeof piece, format, args);
  va_end(args);
  if (n < 0) return;
  std::fwrite(piece, 1, std::strlen(piece), Listing_File);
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
  const uint8_t* e = operand->encoding;
  switch (operand->kind) {
    case META_CONSTANT:
      switch (Get_U32(e)) {
        case QMTYPE_INT: listing_printf("%d", Get_I32(e + 4)); break;
        case QMTYPE_FLOAT: listing_printf("%3.3f", double(float_at(e + 4))); break;
        case QMTYPE_VECTOR:
          listing_printf("<%3.3f,%3.3f,%3.3f>", double(float_at(e + 4)), double(float_at(e + 8)),
                         double(float_at(e + 12)));
          break;
        case QMTYPE_STRING: listing_printf("string[%d]", Get_I32(e + 4)); break;
        default: listing_printf("CONST"); break;
      }
      break;
    case META_MEMORY: {
      const uint32_t descriptor = Get_U32(e);
      const uint32_t segment = Descriptor_Segment(descriptor);
      const uint32_t type = Descriptor_Type(descriptor);
      if (segment < SEGMENT_COUNT)
        listing_printf("%s(%d)+%d", Segment_Name(segment), int(Descriptor_Index(descriptor)),
                       int(Get_U16(e + 4)));
      else
        listing_printf("??S");
      if (const char* name = Builtin_Type_Name(type)) {
        listing_printf("[type=%s]", name);
      } else if (const Struct_Type* st = find_struct_type(int32_t(type))) {
        listing_printf("[type=%s]", st->name);
      }
      break;
    }
    case META_REGISTER:
      if (e[0] & REGISTER_STORE_TO_OPERAND)
        listing_printf(" => Param(%d)", e[0] & REGISTER_NUMBER_MASK);
      else
        listing_printf(" => ACC(%d)", e[0] & REGISTER_NUMBER_MASK);
      break;
    default:
      break;  // integers, functions and positions appear in the instruction texts
  }
}

void list_operands(const Instruction* instruction) {
  for (int n = 0; n < 3; ++n) {
    if (!instruction->operands[n]) continue;
    if (n > 0) listing_printf(",");
    list_operand(instruction->operands[n]);
  }
}

void list_instruction(const Instruction* instruction) {
  const uint32_t opcode = Instruction_Opcode(instruction->word);
  const Meta_Element* second = instruction->operands[1];
  switch (opcode) {
    case 1: listing_printf("GOSUB reladdr=%d", operand_value(instruction, 0)); break;
    case 2: listing_printf("EGOSUB index=%d", operand_value(instruction, 0)); break;
    case 4:
      listing_printf("FRETACC (%d bytes),", operand_value(instruction, 0));
      if (second) list_operand(second);
      break;
    case 5: listing_printf("FRET (%d bytes)", operand_value(instruction, 0)); break;
    case 6:
    case 8:
      listing_printf(opcode == 6 ? "FPOST " : "QARG ");
      if (instruction->operands[0]) list_operand(instruction->operands[0]);
      break;
    case 7: listing_printf("LOCK_STACK"); break;
    case 9: listing_printf("STACK + (%d) bytes", operand_value(instruction, 0)); break;
    case 10:
    case 12:
    case 16:
      listing_printf(opcode == 10 ? "JZ " : opcode == 12 ? "JNZ " : "CASE ");
      if (second) list_operand(second);
      listing_printf(", addr=%d", operand_value(instruction, 0));
      break;
    case 13:
      listing_printf("JMP ");
      listing_printf(" addr=%d", operand_value(instruction, 0));
      break;
    case 15:
      listing_printf("SWITCH ");
      if (instruction->operands[0]) list_operand(instruction->operands[0]);
      break;
    case 17: listing_printf("DESWITCH "); break;
    case 37: {
      const uint32_t position = uint32_t(operand_value(instruction, 0));
      listing_printf("LINENO  mod=%d,line=%d", int(position >> 16), int(position & 0xFFFF));
      break;
    }
    default:
      if (opcode >= 18 && opcode <= 36) {
        listing_printf(Binary_Formats[opcode - 18], variant_name(Instruction_Variant(instruction->word)));
        list_operands(instruction);
      } else {
        listing_printf("Unknown*******");
      }
      break;
  }
}

void list_statement(const Code_Block* block) {
  listing_printf("Statement: %d bytes addr=%d \n", block->size, block->address);
  const Instruction* i = block->first;
  for (int32_t n = 0; i && n < block->instruction_count; ++n, i = i->next) {
    listing_printf("%8.8d:", i->address);
    listing_printf("\t");
    list_instruction(i);
    listing_printf("\n");
  }
  listing_printf("%8.8d:", block->address + block->size);
  listing_printf("End Statement\n");
}

void list_module(Module_Context* module) {
  if (!module) return;
  const Message_List* messages = module->messages ? module->messages : compiler_messages();
  if (messages && list_messages(messages)) return;
  for (const Code_Block* b = module->first_block; b; b = b->next) list_statement(b);
  for (int n = 0; n < MODULE_STATE_SLOTS; ++n)
    if (const Module_State* s = module->states[n])
      listing_printf("DO2 State %d: Address=%d\n", n, s->entry);
}
