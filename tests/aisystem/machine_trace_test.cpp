// The script machine against traces it recorded before. A table of programs (the loops the
// benchmark times, the fuzz corpus of fuzz/script_run, generated programs of every instruction
// over every segment and type, and such programs damaged after linking) is run one handler
// call at a time and then in whole slices, and everything the machine leaves behind is hashed:
// after every call the outcome, run status, instruction pointer, stack top, frame, staged
// bytes, switch stack, registers and the calls of the debugger's line and operand hooks; after
// every run the stack, the segments and the switch values. machine_traces.txt holds one hash
// per program; a change to the machine that changes any result, abort point or hook call shows
// as the programs whose hash differs. LS_UPDATE_GOLDEN=1 writes the file afresh (only for a
// change meant to alter what scripts do).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../fuzz/script_run/script_run_input.h"
#include "aisystem/script_debug_hooks.h"
#include "aisystem/script_log.h"
#include "code_builder.h"

namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits.
struct Hash {
    uint64_t value = 0xcbf29ce484222325ull;
    void Bytes(const void* data, size_t size) {
        auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 0x100000001b3ull;
    }
    void Word(uint64_t v) { Bytes(&v, sizeof v); }
    void Block(const Memory_Block* b) {
        Word(b ? b->Size : ~0ull);
        if (b && b->Data) Bytes(b->Data, b->Size);
    }
};

// What the hooks saw, folded in with every step.
struct Hook_Record {
    uint64_t operands = 0;
    uint64_t lines = 0;
    Hash positions;
};
Hook_Record* Hooks = nullptr;

void Count_Operand() { ++Hooks->operands; }

// How a trace takes the operand hook: called and its calls hashed (the recorded traces), called
// and its calls left out, or not installed (the machine then runs the handlers made for scalar
// operands).
enum class Operand_Tracing { Counted, Uncounted, Off };
Operand_Tracing Operand_Mode = Operand_Tracing::Counted;
void Follow_Line(Script_Data& program, const uint8_t* position) {
    ++Hooks->lines;
    Hooks->positions.Word(program.Code_Base());
    Hooks->positions.Word(Get_U32(position));
}

// A deterministic generator (xorshift64*), the same on every platform. Well_Formed asks the
// program generator below for code that runs long: operands inside their segments, ints, floats
// and vectors, jumps to instructions, no calls, returns or switches.
class Random {
public:
    explicit Random(uint64_t seed, bool well_formed = false)
        : Well_Formed(well_formed), state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    const bool Well_Formed;
    uint32_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return uint32_t((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    template <class T, size_t N>
    T Pick(const T (&items)[N]) {
        return items[Below(N)];
    }

private:
    uint64_t state;
};

// ---- Running and hashing ----

void Hash_Step(Hash& h, const Script_Data& d, Run_Outcome outcome) {
    h.Word(uint64_t(outcome));
    h.Word(uint32_t(d.Run_Status));
    h.Word(d.Instruction_Pointer);
    h.Word(d.Stack_Top);
    h.Word(d.Frame);
    h.Word(d.Staged_Bytes);
    for (uint32_t size : d.Staged_Sizes) h.Word(size);
    h.Word(uint32_t(d.Current_Switch));
    h.Word(d.Switch_Depth);
    h.Word(d.Last_Line);
    h.Bytes(d.Registers, sizeof d.Registers);
    if (Operand_Mode == Operand_Tracing::Counted) h.Word(Hooks->operands);
    h.Word(Hooks->lines);
    h.Word(Hooks->positions.value);
}

void Hash_Memory(Hash& h, const Script_Data& d, const std::vector<Script*>& programs) {
    h.Bytes(d.Stack.data(), d.Stack.size());
    h.Bytes(d.Switch_Stack, sizeof d.Switch_Stack);
    h.Block(d.Sdata_Segment);
    for (const Script* s : programs) h.Block(s->Data->Data_Segment);
}

// Runs from each entry one call at a time (at most steps calls), then from each entry in slices
// of slice calls; the hash of all of it.
uint64_t Trace(Script& script, const std::vector<uint32_t>& entries, uint32_t steps, uint32_t slice,
               const std::vector<Script*>& programs) {
    Hook_Record record;
    Hooks = &record;
    Operand_Hook = Operand_Mode == Operand_Tracing::Off ? nullptr : Count_Operand;
    Line_Hook = Follow_Line;
    Hash h;
    Script_Data& d = *script.Data;
    for (uint32_t entry : entries) {
        Run_Outcome outcome = Run_Script_At(d, entry, 1);
        Hash_Step(h, d, outcome);
        for (uint32_t n = 1; n < steps && outcome == Run_Outcome::Suspended; ++n) {
            outcome = Run_Script_Code(d, 1);
            Hash_Step(h, d, outcome);
        }
        Hash_Memory(h, d, programs);
    }
    for (uint32_t entry : entries) {
        Run_Outcome outcome = Run_Script_At(d, entry, slice);
        Hash_Step(h, d, outcome);
        if (outcome == Run_Outcome::Suspended) Hash_Step(h, d, Run_Script_Code(d, slice));
        Hash_Memory(h, d, programs);
    }
    Operand_Hook = nullptr;
    Line_Hook = nullptr;
    Hooks = nullptr;
    return h.value;
}

// A manager of its own, current while it lives.
struct Manager_Scope {
    Script_Manager* manager = new Script_Manager();
    std::vector<Script*> programs;
    Manager_Scope() {
        Set_Debug_Output([](const std::string&) {});
        Set_Current_Script_Manager(manager);
    }
    ~Manager_Scope() {
        for (Script* s : programs) s->Release();
        Set_Current_Script_Manager(nullptr);
        manager->Release();
        Current_Script_Data = nullptr;
    }
    Script* Load(const char* name, const Object_File& file) {
        std::vector<uint8_t> bytes;
        std::string error;
        Write_Object_File_Bytes(file, bytes, error);
        auto* s = new Script(name);
        programs.push_back(s);
        EXPECT_TRUE(s->Load_Image(manager, bytes.data(), bytes.size())) << s->Load_Error;
        manager->Add_Script(s);
        return s;
    }
};

// ---- The programs ----

// The library every generated program may reach: a function returning its global at 8 and the
// global itself, both bound by name.
Object_File Library() {
    Code_Builder c;
    c.Op(Opcode::FRETACC, VARIANT_VV).Word(0).Mem(LOS, QMTYPE_INT, 8);
    c.Op(Opcode::FRET).Word(0);
    Object_File f;
    f.Code = c.code;
    f.Data_Size = 32;
    f.Strings = {"lib.c", "Far", "Far_Value"};
    f.Functions = {{1, 0, 1, 0, 0, 0, 0}};
    f.Globals = {{2, 8, QMTYPE_INT}};
    return f;
}

// A program around the code: 64 bytes of globals, 16 per instance, two struct types, imports of
// its own global, of the library's and of a name nobody defines; calls of a built-in, of
// itself, of the library and of an unbound function; states at 0 and at second_entry (a NOP of
// the loaded code).
Object_File Program(const std::vector<uint8_t>& code, uint32_t second_entry) {
    Object_File f;
    f.Code = code;
    f.Data_Size = 64;
    f.Instance_Data_Size = 16;
    f.Strings = {"main.c",  "Shared",    "qm_sin",  "Self", "Far",
                 "Nowhere", "Far_Value", "Missing", "Pair", "Small"};
    f.Globals = {{1, 0, QMTYPE_INT}};
    f.Imports = {{1, QMTYPE_INT, 0, 0}, {6, QMTYPE_INT, 1, 0}, {7, QMTYPE_FLOAT, 2, 0}};
    f.Functions = {
        {2, 0, 0, 1, 0, 0, 0}, {3, 0, 1, 0, 0, 0, 0}, {4, 0, 0, 1, 0, 0, 0}, {5, 0, 0, 1, 0, 0, 1}};
    f.Types = {{8, 6, 20}, {9, 7, 8}};
    f.States = {{0, 0, 0, 0, 0}, {0, 0, 1, second_entry, 0}};
    return f;
}

const uint32_t INTERESTING_WORDS[] = {0,          1,          2,          7,          0xFFFFFFFF,
                                      0x80000000, 0x7FFFFFFF, 0x3F000000, 0x40200000, 0xC0200000,
                                      0x7FC00000, 0x7F800000, 0x4E6E6B28, 0x00000010};

// Fills a segment with words a program may compute on: small ints, extremes, floats, NaN.
void Fill(Memory_Block* block, Random& r) {
    if (!block) return;
    for (uint32_t at = 0; at + 4 <= block->Size; at += 4)
        Put_U32(block->Data + at, r.Chance(70) ? r.Pick(INTERESTING_WORDS) : r.Next());
}

uint32_t Random_Type(Random& r) {
    const uint32_t types[] = {QMTYPE_INT,
                              QMTYPE_INT,
                              QMTYPE_INT,
                              QMTYPE_FLOAT,
                              QMTYPE_FLOAT,
                              QMTYPE_VECTOR,
                              QMTYPE_VECTOR,
                              QMTYPE_STRING,
                              QMTYPE_VOID,
                              6,
                              7,
                              9,
                              QMTYPE_INT,
                              QMTYPE_FLOAT,
                              QMTYPE_C_FUNCTION,
                              QMTYPE_VECTOR};
    return r.Pick(types);
}

void Random_Memory(Code_Builder& c, Random& r) {
    if (r.Well_Formed) {
        const uint32_t segments[] = {LOS, LOS, LOS, ACC, ACC, ARG, STK};
        const uint32_t types[] = {QMTYPE_INT, QMTYPE_INT, QMTYPE_FLOAT, QMTYPE_FLOAT,
                                  QMTYPE_VECTOR};
        uint32_t segment = r.Pick(segments);
        uint32_t index = segment == LOS   ? 4 * r.Below(14)
                         : segment == ACC ? r.Below(6)
                                          : 4 * r.Below(5);
        c.Mem(segment, r.Pick(types), index);
        return;
    }
    const uint32_t segments[] = {LOS, LOS, LOS, LOS, ACC, ACC, ACC,
                                 ARG, ARG, STK, STS, STS, EXS, 6};
    uint32_t segment = r.Pick(segments);
    uint32_t index = 0;
    switch (segment) {
    case LOS: index = r.Chance(90) ? 4 * r.Below(16) : r.Below(80); break;
    case ACC: index = r.Chance(95) ? r.Below(6) : 14 + r.Below(4); break;
    case ARG: index = 4 * r.Below(5); break;
    case STK: index = 4 * r.Below(7); break;
    case STS: index = r.Chance(90) ? 4 * r.Below(4) : r.Below(24); break;
    case EXS: index = r.Below(4); break;
    default: break;
    }
    uint16_t displacement = r.Chance(85) ? 0 : uint16_t(r.Chance(80) ? 4 * r.Below(4) : r.Next());
    c.Mem(segment, Random_Type(r), index, displacement);
}

void Random_Constant(Code_Builder& c, Random& r) {
    // A constant of no type makes the code unthreadable: rarely, so that most programs link.
    if (!r.Well_Formed && r.Below(400) == 0) {
        c.U32(r.Chance(50) ? 0 : 6 + r.Below(100)).U32(r.Next());
        return;
    }
    switch (r.Below(r.Well_Formed ? 9 : 11)) {
    case 0:
    case 1:
    case 2:
    case 3: c.Int(int32_t(r.Chance(70) ? r.Below(9) - 2 : r.Pick(INTERESTING_WORDS))); break;
    case 4:
    case 5:
    case 6: c.U32(QMTYPE_FLOAT).U32(r.Pick(INTERESTING_WORDS)); break;
    case 7:
    case 8: c.Vec(float(r.Below(5)) - 1.5f, 0.5f, r.Chance(50) ? 0.0f : -2.0f); break;
    case 9: c.Str(r.Below(3)); break;
    default: c.U32(QMTYPE_C_FUNCTION).U32(r.Below(4)); break;
    }
}

uint8_t Random_Register_Byte(Random& r) {
    uint8_t b = uint8_t(r.Chance(80) ? r.Below(5) : r.Below(16));
    if (r.Chance(40)) b |= REGISTER_STORE_TO_OPERAND;
    if (r.Chance(25)) b |= REGISTER_CONSTANT_LEFT;
    if (r.Chance(3)) b |= 0xC0;
    return b;
}

// One instruction of the generated code, and where its jump goes (an instruction number, or -1
// for an offset taken as generated).
struct Generated {
    Code_Builder code;
    int32_t jump_word_at = -1;  // byte position of a relative jump word in code
    int32_t target = -1;
};

bool Is_Jump(uint32_t opcode) {
    return opcode == uint32_t(Opcode::JZ) || opcode == uint32_t(Opcode::JNZ) ||
           opcode == uint32_t(Opcode::JMP) || opcode == uint32_t(Opcode::CASE) ||
           opcode == uint32_t(Opcode::GOSUB);
}

// Opcodes of well-formed code: no calls but of the built-in, no returns, stack moves, staged
// arguments or switches, and no integer division (by zero, which ends the run).
bool Runs_Long(uint32_t opcode) {
    switch (Opcode(opcode)) {
    case Opcode::DIV:
    case Opcode::MOD:
    case Opcode::GOSUB:
    case Opcode::CGOSUB:
    case Opcode::FRETACC:
    case Opcode::FRET:
    case Opcode::QARG:
    case Opcode::STACK:
    case Opcode::SWITCH:
    case Opcode::CASE:
    case Opcode::DESWITCH: return false;
    default: return true;
    }
}

int32_t Random_Word(uint32_t opcode, Random& r) {
    if (r.Well_Formed && opcode == uint32_t(Opcode::EGOSUB)) return 0;
    switch (Opcode(opcode)) {
    case Opcode::STACK: return 4 * int32_t(r.Below(9)) - 12;
    case Opcode::FRET:
    case Opcode::FRETACC: return r.Chance(70) ? 0 : 4 * int32_t(r.Below(5)) - 8;
    case Opcode::EGOSUB: return int32_t(r.Chance(97) ? r.Below(4) : 4);
    case Opcode::CGOSUB: return int32_t(r.Chance(50) ? 0 : 100000);
    default: return int32_t(r.Below(64)) - 32;
    }
}

Generated Random_Instruction(Random& r, uint32_t count) {
    uint32_t opcode, variant;
    const Operand_Layout* layout;
    do {
        // The arithmetic and moves most often, as in compiled code.
        opcode = r.Chance(60) ? 18 + r.Below(19) : r.Below(_DO2C_OP_LAST);
        variant = r.Below(2);
        layout = Find_Operand_Layout(opcode, variant);
    } while (!layout || (opcode == uint32_t(Opcode::FRET) && r.Chance(70)) ||
             (r.Well_Formed && !Runs_Long(opcode)));
    Generated g;
    g.code.Op(Opcode(opcode), variant, r.Below(16));
    for (uint8_t i = 0; i < layout->Count; ++i) {
        switch (layout->Forms[i]) {
        case Operand_Form::Word:
            if (Is_Jump(opcode) && (r.Well_Formed || r.Chance(95))) {
                g.jump_word_at = int32_t(g.code.Here());
                g.target = int32_t(r.Below(count + 1));
            }
            g.code.Word(Random_Word(opcode, r));
            break;
        case Operand_Form::Typed_Constant: Random_Constant(g.code, r); break;
        case Operand_Form::Memory: Random_Memory(g.code, r); break;
        case Operand_Form::Register_Byte: g.code.Reg(Random_Register_Byte(r)); break;
        case Operand_Form::Line_Word: g.code.U32(Make_Line_Word(r.Below(2), r.Below(40))); break;
        }
    }
    return g;
}

// Pads code to whole words with FPOSTs of register 0 (which change nothing): code is loaded in
// place of a program of NOPs.
void Pad_To_Words(Code_Builder& c) {
    while (c.Here() % 4) c.Op(Opcode::FPOST).Reg(0);
}

// Code of count instructions whose jumps mostly land on instructions (or just past the last);
// second_entry is the offset of a random instruction. The code starts by reserving 16 bytes and
// calling the instruction after the call, so that arguments and the stack top address
// something.
std::vector<uint8_t> Random_Code(Random& r, uint32_t count, uint32_t& second_entry) {
    std::vector<Generated> list(2);
    list[0].code.Op(Opcode::STACK).Word(16);
    list[1].code.Op(Opcode::GOSUB).Word(0);
    for (uint32_t i = 0; i < count; ++i) list.push_back(Random_Instruction(r, count + 2));
    if (r.Well_Formed) {  // the body again and again
        for (Generated& g : list)
            if (g.target == int32_t(count + 2)) g.target = 2;
        list.emplace_back();
        list.back().code.Op(Opcode::JMP);
        list.back().jump_word_at = 4;
        list.back().target = 2;
        list.back().code.Word(0);
    }
    std::vector<uint32_t> starts;
    uint32_t at = 0;
    for (const Generated& g : list) {
        starts.push_back(at);
        at += g.code.Here();
    }
    starts.push_back(at);
    std::vector<uint8_t> code;
    for (uint32_t i = 0; i < list.size(); ++i) {
        Generated& g = list[i];
        if (g.target >= 0) {
            int32_t next = int32_t(starts[i] + g.code.Here());
            Put_U32(g.code.code.data() + g.jump_word_at,
                    uint32_t(int32_t(starts[g.target]) - next));
        }
        code.insert(code.end(), g.code.code.begin(), g.code.code.end());
    }
    second_entry = starts[2 + r.Below(count)];
    Code_Builder padded;
    padded.code = code;
    Pad_To_Words(padded);
    return padded.code;
}

// The loops the benchmark times.
Code_Builder Integer_Loop() {
    Code_Builder c;
    c.Op(Opcode::ADD).Reg(REGISTER_STORE_TO_OPERAND).Mem(LOS, QMTYPE_INT, 0).Int(1);
    c.Op(Opcode::BAND).Reg(1).Mem(LOS, QMTYPE_INT, 0).Int(7);
    c.Op(Opcode::JMP).Word(-50);
    return c;
}

Code_Builder Vector_Loop() {
    Code_Builder c;
    c.Op(Opcode::MUL).Reg(2).Mem(LOS, QMTYPE_VECTOR, 16).Vec(0.5f, 0.5f, 0.5f);
    c.Op(Opcode::ADD, VARIANT_VV)
        .Reg(REGISTER_STORE_TO_OPERAND)
        .Mem(LOS, QMTYPE_VECTOR, 0)
        .Mem(ACC, QMTYPE_VECTOR, 2);
    c.Op(Opcode::LT).Reg(3).Mem(LOS, QMTYPE_VECTOR, 0).Vec(1e9f, 1e9f, 1e9f);
    c.Op(Opcode::JMP).Word(-87);
    return c;
}

Code_Builder Call_Loop() {
    Code_Builder c;
    c.Op(Opcode::QARG, VARIANT_VV).Mem(LOS, QMTYPE_INT, 0);
    c.Op(Opcode::GOSUB).Word(21);
    c.Op(Opcode::STACK).Word(-4);
    c.Op(Opcode::FPOST).Reg(1);
    c.Op(Opcode::JMP).Word(-41);
    c.Op(Opcode::ADD).Reg(REGISTER_STORE_TO_OPERAND).Mem(ARG, QMTYPE_INT, 4).Int(1);
    c.Op(Opcode::FRETACC, VARIANT_VV).U32(0).Mem(ARG, QMTYPE_INT, 4);
    return c;
}

// A program with the library beside it, its globals filled from the seed, half of them with a
// debugger attached (so that the line hook runs). The code replaces the loaded NOPs, so that
// the linker and the machine meet it unchecked, as in the fuzz target; then the given number of
// bytes of the linked code are overwritten (small values, often a handler number or a type id),
// as a corrupted image would be.
uint64_t Trace_Program(const std::vector<uint8_t>& code, uint32_t second_entry, uint64_t seed,
                       uint32_t steps, uint32_t slice, uint32_t damaged_bytes = 0) {
    Manager_Scope scope;
    Random r(seed);
    Script* library = scope.Load("LIB.O", Library());
    Script* program =
        scope.Load("MAIN.O", Program(std::vector<uint8_t>(code.size(), 0), second_entry & ~3u));
    if (!program->Is_Loaded()) return 0;
    std::memcpy(program->Data->Code->Data, code.data(), code.size());
    Link_All(*scope.manager);
    if (!program->linked) return 0;
    for (uint32_t n = 0; n < damaged_bytes; ++n)
        program->Data->Code->Data[r.Below(uint32_t(code.size()))] =
            uint8_t(r.Chance(70) ? r.Below(64) : r.Next());
    library->Init_Runtime();
    program->Init_Runtime();
    Fill(library->Data->Data_Segment, r);
    Fill(program->Data->Data_Segment, r);
    Fill(program->Data->Sdata_Segment, r);
    if (seed % 2) program->Data->Debugger = new Ref_Object();
    return Trace(*program, {0, second_entry}, steps, slice, scope.programs);
}

uint64_t Trace_Corpus_Input(const std::vector<uint8_t>& bytes) {
    Manager_Scope scope;
    auto* script = new Script("FUZZ.O");
    scope.programs.push_back(script);
    if (!Load_Script_Run_Input(*scope.manager, *script, bytes.data(), bytes.size())) return 0;
    return Trace(*script, Script_Run_Entries(*script->Data), SCRIPT_RUN_CALLS, SCRIPT_RUN_CALLS,
                 scope.programs);
}

std::string Hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

constexpr uint32_t GENERATED_PROGRAMS = 500;
constexpr uint32_t DAMAGED_PROGRAMS = 200;

// Every program's name and hash, in a fixed order.
std::vector<std::pair<std::string, std::string>> All_Traces() {
    std::vector<std::pair<std::string, std::string>> traces;
    const std::pair<const char*, Code_Builder (*)()> loops[] = {
        {"integer", Integer_Loop}, {"vector", Vector_Loop}, {"call", Call_Loop}};
    for (auto [name, loop] : loops) {
        Code_Builder code = loop();
        Pad_To_Words(code);
        traces.emplace_back(std::string("loop/") + name,
                            Hex(Trace_Program(code.code, 0, 1, 300, 3000)));
    }
    std::vector<fs::path> seeds;
    for (const auto& entry :
         fs::directory_iterator(fs::path(LS_SOURCE_DIR) / "fuzz/script_run/corpus"))
        seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    for (const fs::path& seed : seeds) {
        std::ifstream in(seed, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        traces.emplace_back("corpus/" + seed.filename().string(), Hex(Trace_Corpus_Input(bytes)));
    }
    for (uint32_t n = 0; n < GENERATED_PROGRAMS; ++n) {
        Random r(1000 + n, n % 2 == 0);
        uint32_t second_entry = 0;
        std::vector<uint8_t> code = Random_Code(r, 4 + r.Below(36), second_entry);
        traces.emplace_back("generated/" + std::to_string(n),
                            Hex(Trace_Program(code, second_entry, n, 200, 400)));
    }
    for (uint32_t n = 0; n < DAMAGED_PROGRAMS; ++n) {
        Random r(5000 + n);
        uint32_t second_entry = 0;
        std::vector<uint8_t> code = Random_Code(r, 4 + r.Below(20), second_entry);
        traces.emplace_back("damaged/" + std::to_string(n),
                            Hex(Trace_Program(code, second_entry, n, 200, 400, 1 + r.Below(4))));
    }
    return traces;
}

TEST(Machine_Traces, EveryProgramRunsAsRecorded) {
    const fs::path golden = fs::path(LS_TEST_DIR) / "machine_traces.txt";
    auto traces = All_Traces();
    if (const char* update = std::getenv("LS_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream out(golden);
        for (const auto& [name, hash] : traces) out << name << ' ' << hash << '\n';
        GTEST_SKIP() << "wrote " << golden;
    }
    std::map<std::string, std::string> recorded;
    std::ifstream in(golden);
    ASSERT_TRUE(in) << "missing " << golden;
    for (std::string name, hash; in >> name >> hash;) recorded[name] = hash;
    EXPECT_EQ(recorded.size(), traces.size());
    int differences = 0;
    for (const auto& [name, hash] : traces)
        if (recorded[name] != hash && ++differences <= 20) {
            ADD_FAILURE() << name << " ran differently: " << hash << ", recorded "
                          << recorded[name];
        }
    EXPECT_EQ(differences, 0);
}

// Without the operand hook every program runs as it does with it: the same steps, results and
// line hook calls.
TEST(Machine_Traces, EveryProgramRunsTheSameWithoutTheOperandHook) {
    Operand_Mode = Operand_Tracing::Uncounted;
    auto with_hook = All_Traces();
    Operand_Mode = Operand_Tracing::Off;
    auto without_hook = All_Traces();
    Operand_Mode = Operand_Tracing::Counted;
    ASSERT_EQ(with_hook.size(), without_hook.size());
    int differences = 0;
    for (size_t i = 0; i < with_hook.size(); ++i)
        if (with_hook[i].second != without_hook[i].second && ++differences <= 20)
            ADD_FAILURE() << with_hook[i].first << " runs differently without the operand hook";
    EXPECT_EQ(differences, 0);
}

// The generated programs reach what they are meant to: most get linked, many run to their end
// or abort, and every opcode appears.
TEST(Machine_Traces, GeneratedProgramsCoverTheMachine) {
    uint32_t unlinked = 0;
    std::vector<int> opcodes(_DO2C_OP_LAST, 0);
    for (uint32_t n = 0; n < GENERATED_PROGRAMS; ++n) {
        Random r(1000 + n, n % 2 == 0);
        uint32_t second_entry = 0;
        std::vector<uint8_t> code = Random_Code(r, 4 + r.Below(36), second_entry);
        Instruction_Decoder decoder(code.data(), code.size());
        Decoded_Instruction instruction;
        while (decoder.Next(instruction)) ++opcodes[instruction.Opcode];
        if (Trace_Program(code, second_entry, n, 1, 1) == 0) ++unlinked;
    }
    EXPECT_LT(unlinked, GENERATED_PROGRAMS / 4);
    for (uint32_t op = 0; op < _DO2C_OP_LAST; ++op)
        EXPECT_TRUE(!Opcode_Name(op) || opcodes[op] > 0) << Opcode_Name(op);
}

}  // namespace
