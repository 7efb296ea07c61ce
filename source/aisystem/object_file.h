// The compiled script object file (".o"): a 100-byte header of 25 little-endian words, then an
// image of code, state, function, global-variable, per-instance-variable, import and type
// records and a length-prefixed string table, read and written field by field.
//
// The records below are also the in-memory records of a loaded program (script.h). In a file
// every Name is an index into the file's string table and every address a byte offset into the
// code. Once loaded the same 32-bit fields hold manager-side values instead of native pointers:
//   Name                 master string index (Master_String_Table of the program's manager)
//   Function_Record      Address: 32-bit script address of the first instruction of a
//                        defined function; a built-in's record (C_Function 1) carries its
//                        handler index instead
//   Variable_Record      Offset of a global: script address in the program's data segment;
//                        per-instance variables keep their segment offset until run-time set-up
//   Import_Record        Address: 0 until the linker stores the exporter's script address
//   State_Record         Next: index of the next state in the instance's state array, or
//                        NO_NEXT_STATE at the end of the chain
// Script addresses are described in script_memory.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

constexpr uint32_t OBJECT_FILE_HEADER_SIZE = 100;
constexpr uint32_t OBJECT_FILE_HEADER_WORDS = 25;
constexpr int32_t OBJECT_FILE_VERSION = 1;

// Positions of the header words.
enum Object_File_Word : uint32_t {
    OFW_VERSION = 0,
    OFW_RESERVED = 1,
    OFW_IMAGE_SIZE = 2,
    OFW_CODE_SIZE = 3,
    OFW_CODE_OFFSET = 4,
    OFW_STATE_COUNT = 5,
    OFW_STATE_OFFSET = 6,
    OFW_DATA_SIZE = 7,
    OFW_SDATA_SIZE = 8,
    OFW_FUNCTION_COUNT = 9,
    OFW_FUNCTION_OFFSET = 10,
    OFW_GLOBAL_COUNT = 11,
    OFW_GLOBAL_OFFSET = 12,
    OFW_INSTANCE_COUNT = 13,
    OFW_INSTANCE_OFFSET = 14,
    OFW_IMPORT_COUNT = 15,
    OFW_IMPORT_OFFSET = 16,
    OFW_TYPE_COUNT = 17,
    OFW_TYPE_OFFSET = 18,
    OFW_STRING_COUNT = 19,
    OFW_STRING_OFFSET = 20,
};

struct Object_File_Header {
    int32_t Word[OBJECT_FILE_HEADER_WORDS] = {};
};

constexpr uint32_t STATE_RECORD_SIZE = 12;
constexpr uint32_t FUNCTION_RECORD_SIZE = 16;
constexpr uint32_t VARIABLE_RECORD_SIZE = 12;
constexpr uint32_t IMPORT_RECORD_SIZE = 12;
constexpr uint32_t TYPE_RECORD_SIZE = 12;

constexpr uint32_t MAX_DO2_STATES = 64;         // state numbers 0..63
constexpr uint32_t MAX_MODULE_STRINGS = 65536;  // string indices are 16-bit
constexpr uint32_t MAX_STRING_LENGTH = 254;     // length + 1 must fit the length byte
constexpr uint32_t NO_NEXT_STATE = 0xFFFFFFFF;
// Largest data segment or struct a file may declare. Operands reach at most 64 KB index plus
// 64 KB displacement into a segment, so anything near this size is already unaddressable.
constexpr uint32_t MAX_SEGMENT_SIZE = 1u << 20;

// State flags (in memory; 0 in a file).
constexpr uint8_t STATE_DEFINED = 0x01;
constexpr uint8_t STATE_SIGNALLED = 0x02;
constexpr uint8_t STATE_ENABLED = 0x04;
constexpr uint8_t STATE_AUTO_BREAK = 0x08;
constexpr uint8_t STATE_AUTO_ABORT = 0x10;

struct State_Record {
    uint8_t Key = 0;  // low byte of the state key
    uint8_t Flags = 0;
    uint16_t Number = 0;  // 0..63
    uint32_t Entry = 0;   // code offset of the first instruction
    uint32_t Next = 0;    // file: third value of the state definition; memory: chain link
};

struct Function_Record {
    uint32_t Name = 0;
    uint32_t Address = 0;
    uint8_t Defined = 0;
    uint8_t Referenced = 0;
    uint8_t C_Function = 0;
    uint8_t Overload = 0;
    uint8_t No_Prelink = 0;
};

struct Variable_Record {
    uint32_t Name = 0;
    uint32_t Offset = 0;
    uint16_t Type = 0;
};

struct Import_Record {
    uint32_t Name = 0;
    uint16_t Type = 0;
    uint16_t Number = 0;  // position in the import table
    uint32_t Address = 0;
};

struct Type_Record {
    uint32_t Name = 0;
    uint16_t Type = 0;  // 6 and up
    uint32_t Size = 0;
};

// The whole content of one object file. Data_Size and Instance_Data_Size are the sizes of the
// program's global and per-instance segments; everything else in the header follows from the
// sections.
struct Object_File {
    int32_t Version = OBJECT_FILE_VERSION;
    std::vector<uint8_t> Code;
    std::vector<State_Record> States;  // ascending state number
    int32_t Data_Size = 0;
    int32_t Instance_Data_Size = 0;
    std::vector<Function_Record> Functions;  // function id order
    std::vector<Variable_Record> Globals;
    std::vector<Variable_Record> Instance_Variables;
    std::vector<Import_Record> Imports;
    std::vector<Type_Record> Types;
    std::vector<std::string> Strings;  // index 0 is the source path
};

// The header that writing the file produces: sections back to back in file order.
Object_File_Header Make_Object_File_Header(const Object_File& file);

// The file's bytes (header and image). False, with a message, when the content cannot be
// stored: a string longer than 254 characters or holding a NUL, more than 65,536 strings.
bool Write_Object_File_Bytes(const Object_File& file, std::vector<uint8_t>& bytes,
                             std::string& error);

// Writes the file through a temporary file in the target's directory, renamed over the target
// only after a checked close; on failure the old file stays and the message says why.
bool Save_Object_File(const std::filesystem::path& path, const Object_File& file,
                      std::string& error);

// Reads and checks a whole file image. Nothing the file claims is trusted: header counts and
// offsets must lie inside the image, strings inside the string table, names and type ids must
// exist, state numbers must be below 64 and unique, segments and structs at most
// MAX_SEGMENT_SIZE, and the code must decode instruction by
// instruction with every branch, call and state entry on an instruction start. A file that
// fails any check is refused whole: false, the message says why, out is left unspecified.
bool Read_Object_File_Bytes(const uint8_t* bytes, size_t size, Object_File& out,
                            std::string& error);

// Reads the header words from the first 100 bytes; false when fewer are given.
bool Read_Object_File_Header(const uint8_t* bytes, size_t size, Object_File_Header& out);

// Size of a type id for a program: built-in sizes for 0..5, else its Type_Record; false when
// the id names no type of the program.
bool Object_Type_Size(const std::vector<Type_Record>& types, uint32_t type, uint32_t& size);
