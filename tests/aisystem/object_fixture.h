// A small hand-made script program as an Object_File, for the loader and file tests.
#pragma once

#include <functional>
#include <vector>

#include "aisystem/object_file.h"
#include "code_builder.h"

// Strings: 0 the source path, 1..2 names. Functions: "Tick" defined at the state's code,
// "qm_sin" referenced. One global int "Count" at 0 and one vector "Where" at 4; one
// per-instance int "Hits"; one import "Shared"; one struct type "Pair" (id 6, 8 bytes).
// States 0 and 5.
inline Object_File Make_Sample_Object() {
    Object_File f;
    Code_Builder b;
    // The line word joins a string index and a line number: string 0 is the source path, and the
    // line is 1.
    b.Op(Opcode::LINENO).U32(Make_Line_Word(0, 1));                                        // 0
    // A memory operand and an integer constant take 8 bytes each, so with the opcode word this
    // instruction is 20 bytes long. Its memory descriptor lies at code byte 12, where two of the
    // patches below write.
    b.Op(Opcode::MOV).Mem(LOS, QMTYPE_INT, 0).Int(7);                                      // 8
    b.Op(Opcode::QARG, VARIANT_VV).Mem(EXS, QMTYPE_FLOAT, 0);                              // 28
    // The word is an index into Functions, so this refers to "qm_sin". With two functions, 2 is
    // the first index out of range.
    b.Op(Opcode::EGOSUB).Word(1);                                                          // 40
    b.Op(Opcode::STACK).Word(-4);                                                          // 48
    // The branch word at byte 60 leads to offset 0, the start of an instruction. The string
    // constant has its index at byte 68 and names "hello".
    b.Op(Opcode::JZ).Word(0).Str(2);                                                       // 56
    b.Op(Opcode::FRET).Word(0);                                                            // 72
    // A register operand is a single byte, so the instruction is 4 + 1 + 8 + 8 = 21 bytes long and
    // the next one starts at 101. Code offsets therefore need not be multiples of four.
    b.Op(Opcode::ADD, VARIANT_VV).Reg(1).Mem(STS, QMTYPE_INT, 0).Mem(LOS, QMTYPE_INT, 0);  // 80
    b.Op(Opcode::FRET).Word(0);                                                            // 101
    f.Code = b.code;
    // The second state, number 5, enters at 80, where the ADD begins. An entry has to be the start
    // of an instruction, so inserting code above means changing this number.
    f.States = {{0x41, 0, 0, 0, 9}, {0x42, 0, 5, 80, 0}};
    // The int at 0 and the vector at 4 fill these 16 bytes up to the end, so moving the vector by
    // 4 already puts it outside.
    f.Data_Size = 16;
    f.Instance_Data_Size = 4;
    // The first number of each record is an index into Strings, as it is in the tables below.
    // "Tick" is defined at address 0; "qm_sin" is referenced without being defined and carries
    // overload 2.
    f.Functions = {{3, 0, 1, 0, 0, 0, 0}, {4, 0, 0, 1, 0, 2, 0}};
    f.Globals = {{5, 0, QMTYPE_INT}, {6, 4, QMTYPE_VECTOR}};
    f.Instance_Variables = {{7, 0, QMTYPE_INT}};
    f.Imports = {{8, QMTYPE_FLOAT, 0, 0}};
    f.Types = {{9, 6, 8}};
    // Order matters, because records and code refer to these texts by position. "Pair" has to stay
    // last, since tests and patches find its length byte six bytes before the end of the file.
    f.Strings = {"c:\\scripts\\sample.c",
                 "",
                 "hello",
                 "Tick",
                 "qm_sin",
                 "Count",
                 "Where",
                 "Hits",
                 "Shared",
                 "Pair"};
    return f;
}

// A written sample with one change applied to its bytes.
using Patch = std::function<void(std::vector<uint8_t>&)>;

// The position is a byte offset into the whole file, and four bytes are written there without a
// bounds check. Code offset 12, for example, is given as 100 + 12.
inline void Set_Word(std::vector<uint8_t>& b, size_t at, uint32_t v) { Put_U32(b.data() + at, v); }
inline uint32_t Word_At(const std::vector<uint8_t>& b, size_t at) { return Get_U32(b.data() + at); }
// Header words are four bytes each, so word 6 starts at byte 24.
inline size_t Header_Word(uint32_t w) { return 4 * w; }
// Turns a table's offset word into a position in the file. The sample's state table has offset 109
// and so begins at byte 209. The offset is read from the bytes as they are now, so call this
// before changing that offset word.
inline size_t Image(const std::vector<uint8_t>& b, uint32_t offset_word) {
    return 100 + Word_At(b, Header_Word(offset_word));
}

// The label appears in the test trace and tells which change was wrongly accepted.
struct Malformed_Patch {
    const char* label;
    Patch patch;
};

// Changes that each make the written sample a file the loader must refuse.
inline const std::vector<Malformed_Patch>& Malformed_Sample_Patches() {
    // The list is built once, and the returned reference stays valid until the program ends. The
    // positions and limits belong to the sample: ten strings make index 10 the first bad one, and
    // an int at 13 ends at 17 in a segment of 16 bytes. Word_At(b, 8) reads header word 2, the
    // image size. For the duplicate state, the second record's first word is rewritten so that its
    // number becomes 0, like that of the first. When the sample changes, go through these numbers
    // again.
    static const std::vector<Malformed_Patch> cases = {
        {"truncated header", [](auto& b) { b.resize(99); }},
        {"image shorter than word 2", [](auto& b) { b.pop_back(); }},
        {"negative image size",
         [](auto& b) { Set_Word(b, Header_Word(OFW_IMAGE_SIZE), 0x80000000u); }},
        {"data segment of 2 GB",
         [](auto& b) { Set_Word(b, Header_Word(OFW_DATA_SIZE), 0x7FFFFFFF); }},
        {"per-instance segment negative",
         [](auto& b) { Set_Word(b, Header_Word(OFW_SDATA_SIZE), 0xFFFFFFF0u); }},
        {"struct of 16 MB", [](auto& b) { Set_Word(b, Image(b, OFW_TYPE_OFFSET) + 8, 1u << 24); }},
        {"code past the end", [](auto& b) { Set_Word(b, Header_Word(OFW_CODE_SIZE), 100000); }},
        {"state table past the end",
         [](auto& b) { Set_Word(b, Header_Word(OFW_STATE_OFFSET), Word_At(b, 8) - 4); }},
        {"state count huge",
         [](auto& b) { Set_Word(b, Header_Word(OFW_STATE_COUNT), 0x7FFFFFFF); }},
        {"function count negative",
         [](auto& b) { Set_Word(b, Header_Word(OFW_FUNCTION_COUNT), 0xFFFFFFFFu); }},
        {"type offset past the end",
         [](auto& b) { Set_Word(b, Header_Word(OFW_TYPE_OFFSET), 0x10000000); }},
        {"string table offset past the end",
         [](auto& b) { Set_Word(b, Header_Word(OFW_STRING_OFFSET), Word_At(b, 8) + 1); }},
        {"string running off the image", [](auto& b) { b[b.size() - 6] = 200; }},
        {"string count beyond the table",
         [](auto& b) { Set_Word(b, Header_Word(OFW_STRING_COUNT), 11); }},
        {"string without its NUL", [](auto& b) { b.back() = 'x'; }},
        {"zero length byte", [](auto& b) { b[b.size() - 6] = 0; }},
        {"duplicate state",
         [](auto& b) { Set_Word(b, Image(b, OFW_STATE_OFFSET) + 12, 0x00000042u); }},
        {"state number 64", [](auto& b) { b[Image(b, OFW_STATE_OFFSET) + 12 + 2] = 64; }},
        {"state entry inside an instruction",
         [](auto& b) { Set_Word(b, Image(b, OFW_STATE_OFFSET) + 4, 2); }},
        {"function name index out of range",
         [](auto& b) { Set_Word(b, Image(b, OFW_FUNCTION_OFFSET), 10); }},
        {"defined function address past the code",
         [](auto& b) { Set_Word(b, Image(b, OFW_FUNCTION_OFFSET) + 4, 5000); }},
        {"global outside the data segment",
         [](auto& b) { Set_Word(b, Image(b, OFW_GLOBAL_OFFSET) + 12 + 4, 8); }},
        {"global of unknown struct type", [](auto& b) { b[Image(b, OFW_GLOBAL_OFFSET) + 8] = 7; }},
        {"import name out of range",
         [](auto& b) { Set_Word(b, Image(b, OFW_IMPORT_OFFSET), 0xFFFF); }},
        {"struct type with a built-in id", [](auto& b) { b[Image(b, OFW_TYPE_OFFSET) + 4] = 3; }},
        {"unknown opcode in the code", [](auto& b) { Set_Word(b, 100 + 0, 11u << 2); }},
        {"EGOSUB past the function table", [](auto& b) { Set_Word(b, 100 + 44, 2); }},
        {"branch into an instruction", [](auto& b) { Set_Word(b, 100 + 60, 3); }},
        {"EXS operand without an import",
         [](auto& b) { Set_Word(b, 100 + 32, Make_Memory_Descriptor(EXS, QMTYPE_FLOAT, 1)); }},
        {"LOS operand past the data segment",
         [](auto& b) { Set_Word(b, 100 + 12, Make_Memory_Descriptor(LOS, QMTYPE_INT, 13)); }},
        {"segment 6", [](auto& b) { Set_Word(b, 100 + 12, Make_Memory_Descriptor(6, 1, 0)); }},
        {"string constant out of range", [](auto& b) { Set_Word(b, 100 + 68, 10); }},
        {"line word module string out of range",
         [](auto& b) { Set_Word(b, 100 + 4, Make_Line_Word(10, 1)); }},
    };
    return cases;
}

// The sample as file bytes.
inline std::vector<uint8_t> Sample_Bytes() {
    // For the sample as it stands, this gives 403 bytes: the header and an image of 303.
    std::vector<uint8_t> bytes;
    std::string error;
    Write_Object_File_Bytes(Make_Sample_Object(), bytes, error);
    return bytes;
}
