// A small hand-made script program as an Object_File, for the loader and file tests.
#pragma once

#include "aisystem/object_file.h"
#include "code_builder.h"

// Strings: 0 the source path, 1..2 names. Functions: "Tick" defined at the state's code,
// "qm_sin" referenced. One global int "Count" at 0 and one vector "Where" at 4; one
// per-instance int "Hits"; one import "Shared"; one struct type "Pair" (id 6, 8 bytes).
// States 0 and 5.
inline Object_File Make_Sample_Object() {
    Object_File f;
    Code_Builder b;
    b.Op(Opcode::LINENO).U32(Make_Line_Word(0, 1));                  // 0
    b.Op(Opcode::MOV).Mem(LOS, QMTYPE_INT, 0).Int(7);                // 8
    b.Op(Opcode::QARG, VARIANT_VV).Mem(EXS, QMTYPE_FLOAT, 0);        // 28
    b.Op(Opcode::EGOSUB).Word(1);                                    // 40
    b.Op(Opcode::STACK).Word(-4);                                    // 48
    b.Op(Opcode::JZ).Word(0).Str(2);                                 // 56
    b.Op(Opcode::FRET).Word(0);                                      // 72
    b.Op(Opcode::ADD, VARIANT_VV).Reg(1).Mem(STS, QMTYPE_INT, 0).Mem(LOS, QMTYPE_INT, 0);  // 80
    b.Op(Opcode::FRET).Word(0);                                      // 101
    f.Code = b.code;
    f.States = {{0x41, 0, 0, 0, 9}, {0x42, 0, 5, 80, 0}};
    f.Data_Size = 16;
    f.Instance_Data_Size = 4;
    f.Functions = {{3, 0, 1, 0, 0, 0, 0}, {4, 0, 0, 1, 0, 2, 0}};
    f.Globals = {{5, 0, QMTYPE_INT}, {6, 4, QMTYPE_VECTOR}};
    f.Instance_Variables = {{7, 0, QMTYPE_INT}};
    f.Imports = {{8, QMTYPE_FLOAT, 0, 0}};
    f.Types = {{9, 6, 8}};
    f.Strings = {"c:\\scripts\\sample.c", "", "hello", "Tick", "qm_sin", "Count", "Where", "Hits",
                 "Shared", "Pair"};
    return f;
}
