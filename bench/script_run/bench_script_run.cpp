// Instructions per second of the script machine running linked code in slices of 1000 handler
// calls, as the execution loop runs it: an integer loop, vector arithmetic, and calls with
// arguments and results.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "aisystem/instruction.h"
#include "aisystem/object_file.h"
#include "aisystem/script.h"
#include "aisystem/script_linker.h"
#include "aisystem/script_log.h"
#include "aisystem/script_manager.h"
#include "aisystem/script_runner.h"
#include "../../tests/aisystem/code_builder.h"

namespace {

using Code = Code_Builder;

// Counter loop: LOS(0) += 1; LOS(4) = LOS(0) & 7; jump back.
Code Integer_Loop() {
    Code c;
    c.Op(Opcode::ADD).Reg(REGISTER_STORE_TO_OPERAND).Mem(LOS, QMTYPE_INT, 0).Int(1);  // 21
    c.Op(Opcode::BAND).Reg(1).Mem(LOS, QMTYPE_INT, 0).Int(7);                         // 21
    c.Op(Opcode::JMP).Word(-50);                                                      // 8
    return c;
}

// Vector loop: position += velocity * 0.5 componentwise, compared with a bound.
Code Vector_Loop() {
    Code c;
    c.Op(Opcode::MUL).Reg(2).Mem(LOS, QMTYPE_VECTOR, 16).Vec(0.5f, 0.5f, 0.5f);  // 29
    c.Op(Opcode::ADD, VARIANT_VV)
        .Reg(REGISTER_STORE_TO_OPERAND)
        .Mem(LOS, QMTYPE_VECTOR, 0)
        .Mem(ACC, QMTYPE_VECTOR, 2);                                           // 21
    c.Op(Opcode::LT).Reg(3).Mem(LOS, QMTYPE_VECTOR, 0).Vec(1e9f, 1e9f, 1e9f);  // 29
    c.Op(Opcode::JMP).Word(-87);                                               // 8
    return c;
}

// Call loop: push an argument, call a function that adds one to it, take the result.
Code Call_Loop() {
    Code c;
    c.Op(Opcode::QARG, VARIANT_VV).Mem(LOS, QMTYPE_INT, 0);  // 0: 12
    c.Op(Opcode::GOSUB).Word(21);                            // 12: 8 -> 41
    c.Op(Opcode::STACK).Word(-4);                            // 20: 8
    c.Op(Opcode::FPOST).Reg(1);                              // 28: 5
    c.Op(Opcode::JMP).Word(-41);                             // 33: 8 -> 0
    // 41: the function
    c.Op(Opcode::ADD).Reg(REGISTER_STORE_TO_OPERAND).Mem(ARG, QMTYPE_INT, 4).Int(1);
    c.Op(Opcode::FRETACC, VARIANT_VV).U32(0).Mem(ARG, QMTYPE_INT, 4);
    return c;
}

void Run_Program(benchmark::State& state, const Code& program) {
    Set_Debug_Output([](const std::string&) {});
    Object_File file;
    file.Code = program.code;
    file.Data_Size = 64;
    file.Strings = {"bench.c"};
    std::vector<uint8_t> image;
    std::string error;
    Write_Object_File_Bytes(file, image, error);
    auto* manager = new Script_Manager();
    Set_Current_Script_Manager(manager);
    auto* script = new Script("BENCH.O");
    if (!script->Load_Image(manager, image.data(), image.size())) {
        state.SkipWithError(script->Load_Error.c_str());
        return;
    }
    manager->Add_Script(script);
    Link_All(*manager);
    Prepare_Script_Stack(*script->Data);
    script->Data->Instruction_Pointer = script->Data->Code_Base();
    for (auto _ : state) benchmark::DoNotOptimize(Run_Script_Code(*script->Data, 1000));
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    script->Release();
    Set_Current_Script_Manager(nullptr);
    manager->Release();
}

void BM_Integer_Loop(benchmark::State& state) { Run_Program(state, Integer_Loop()); }
void BM_Vector_Loop(benchmark::State& state) { Run_Program(state, Vector_Loop()); }
void BM_Call_Loop(benchmark::State& state) { Run_Program(state, Call_Loop()); }

BENCHMARK(BM_Integer_Loop);
BENCHMARK(BM_Vector_Loop);
BENCHMARK(BM_Call_Loop);

}  // namespace

BENCHMARK_MAIN();
