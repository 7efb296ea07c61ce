// The handlers of the script machine's instructions, one per opcode and variant (opcode_table.h
// lists them), working on decoded entries (decoded_code.h). Internal to the runtime: only the
// opcode table and the decoder name them.
#pragma once

#include <cstdint>

#include "aisystem/decoded_code.h"

#define LS_OPCODE_HANDLER(name) const Code_Entry* name(const Code_Entry& entry)

LS_OPCODE_HANDLER(Op_Nop);
LS_OPCODE_HANDLER(Op_Gosub);
LS_OPCODE_HANDLER(Op_Egosub);
LS_OPCODE_HANDLER(Op_Cgosub);
LS_OPCODE_HANDLER(Op_Fretacc_VC);
LS_OPCODE_HANDLER(Op_Fretacc_VV);
LS_OPCODE_HANDLER(Op_Fret);
LS_OPCODE_HANDLER(Op_Fpost);
LS_OPCODE_HANDLER(Op_Qarg_VC);
LS_OPCODE_HANDLER(Op_Qarg_VV);
LS_OPCODE_HANDLER(Op_Stack);
LS_OPCODE_HANDLER(Op_Jz_VC);
LS_OPCODE_HANDLER(Op_Jz_VV);
LS_OPCODE_HANDLER(Op_Jnz_VC);
LS_OPCODE_HANDLER(Op_Jnz_VV);
LS_OPCODE_HANDLER(Op_Jmp);
LS_OPCODE_HANDLER(Op_Switch);
LS_OPCODE_HANDLER(Op_Case_VC);
LS_OPCODE_HANDLER(Op_Case_VV);
LS_OPCODE_HANDLER(Op_Deswitch);
LS_OPCODE_HANDLER(Op_Mov_VC);
LS_OPCODE_HANDLER(Op_Mov_VV);
LS_OPCODE_HANDLER(Op_Lineno);
// What runs in place of an instruction that cannot: an unknown handler number, operands past
// the end of the code, the end of the code itself. It ends the run with SCRIPT_ABORT.
LS_OPCODE_HANDLER(Op_Refuse);

// The two-operand family (MUL .. LOR): one handler per opcode and variant.
template <uint32_t OPCODE, bool CONSTANT>
LS_OPCODE_HANDLER(Op_Binary);

#undef LS_OPCODE_HANDLER

// Finishes a decoded entry of that opcode and form (VC or VV) whose operands are all read:
// converts its typed constant to what the handler reads, and gives the entry a handler made for
// its operand types where there is one.
void Specialize_Entry(uint32_t opcode, bool constant_form, Code_Entry& entry);
