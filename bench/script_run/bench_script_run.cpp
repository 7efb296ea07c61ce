// The script machine running linked code in slices of 1000 handler calls, as the execution
// loop runs it, beside Lua 5.4 running the same loops: an integer loop (a counter and a mask),
// vector arithmetic (a position moved by half a velocity and compared with a bound, which Lua
// does on three numbers) and a call with an argument and a result. Both sides run the same
// number of iterations of each loop, and must end with the same counter and position. Speeds
// are loop iterations per second; the last line, "script_run: ours X, peer Y, ratio Z", is the
// three loops together.
#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "peer_bench.h"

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

// One loop: our program, its instructions per iteration, and the Lua function doing the same.
struct Loop {
    const char* name;
    Code (*program)();
    int instructions;
    const char* lua_function;
};
const Loop LOOPS[] = {{"integer", Integer_Loop, 3, "integer_loop"},
                      {"vector", Vector_Loop, 4, "vector_loop"},
                      {"call", Call_Loop, 7, "call_loop"}};

// Slices of 1000 calls a benchmark iteration runs: a whole number of iterations of every loop.
constexpr int SLICES = 84;
constexpr int SLICE_CALLS = 1000;
constexpr long Iterations(const Loop& loop) {
    return long(SLICES) * SLICE_CALLS / loop.instructions;
}

const char* LUA_LOOPS = R"(
function integer_loop(n, x)
  local y = 0
  for i = 1, n do x = x + 1; y = x & 7 end
  return x
end
function vector_loop(n, px)
  local py, pz, vx, vy, vz = 0.0, 0.0, 0.0, 0.0, 0.0
  local c
  for i = 1, n do
    local ax, ay, az = vx * 0.5, vy * 0.5, vz * 0.5
    px, py, pz = px + ax, py + ay, pz + az
    c = px < 1e9 and py < 1e9 and pz < 1e9
  end
  return px
end
local function add_one(a) a = a + 1 return a end
function call_loop(n, x)
  local r = 0
  for i = 1, n do r = add_one(x) end
  return r
end
)";

// Our loop, linked and ready, run slice after slice.
class Our_Loop {
public:
    explicit Our_Loop(const Loop& loop) {
        Set_Debug_Output([](const std::string&) {});
        Object_File file;
        file.Code = loop.program().code;
        file.Data_Size = 64;
        file.Strings = {"bench.c"};
        std::vector<uint8_t> image;
        std::string error;
        Write_Object_File_Bytes(file, image, error);
        Manager = new Script_Manager();
        Set_Current_Script_Manager(Manager);
        Program = new Script("BENCH.O");
        if (!Program->Load_Image(Manager, image.data(), image.size()))
            peer_bench::Fail("script_run", Program->Load_Error);
        Manager->Add_Script(Program);
        Link_All(*Manager);
        Prepare_Script_Stack(*Program->Data);
        Program->Data->Instruction_Pointer = Program->Data->Code_Base();
    }
    ~Our_Loop() {
        Program->Release();
        Set_Current_Script_Manager(nullptr);
        Manager->Release();
    }
    void Run() {
        for (int slice = 0; slice < SLICES; ++slice)
            benchmark::DoNotOptimize(Run_Script_Code(*Program->Data, SLICE_CALLS));
    }
    // The first variable: an int or the x of a vector.
    template <class T>
    T First_Variable() const {
        T value;
        std::memcpy(&value, Program->Data->Data_Segment->Data, sizeof value);
        return value;
    }

private:
    Script_Manager* Manager;
    Script* Program;
};

class Lua_Loops {
public:
    Lua_Loops() : State(luaL_newstate()) {
        luaL_openlibs(State);
        if (luaL_dostring(State, LUA_LOOPS) != LUA_OK)
            peer_bench::Fail("script_run", lua_tostring(State, -1));
    }
    ~Lua_Loops() { lua_close(State); }
    // Runs the loop's function for its iterations from start; answers what it returns.
    double Run(const Loop& loop, double start) {
        lua_getglobal(State, loop.lua_function);
        lua_pushinteger(State, Iterations(loop));
        if (loop.instructions == 4) lua_pushnumber(State, start);
        else lua_pushinteger(State, static_cast<lua_Integer>(start));
        if (lua_pcall(State, 2, 1, 0) != LUA_OK)
            peer_bench::Fail("script_run", lua_tostring(State, -1));
        const double result = lua_tonumber(State, -1);
        lua_pop(State, 1);
        return result;
    }

private:
    lua_State* State;
};

void Iterations_Per_Second(benchmark::State& state, const Loop& loop) {
    state.SetItemsProcessed(int64_t(state.iterations()) * Iterations(loop));
}

void Run_Ours(benchmark::State& state, const Loop& loop) {
    Our_Loop ours(loop);
    for (auto _ : state) ours.Run();
    Iterations_Per_Second(state, loop);
}

void Run_Lua(benchmark::State& state, const Loop& loop) {
    Lua_Loops lua;
    double carried = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(carried = lua.Run(loop, loop.instructions == 3 ? carried : 0));
    Iterations_Per_Second(state, loop);
}

// Both sides, run once from the start, end with the same counter and position.
void Check_Results() {
    Lua_Loops lua;
    for (const Loop& loop : LOOPS) {
        if (loop.instructions == 7) continue;  // the call loop leaves no variable
        Our_Loop ours(loop);
        ours.Run();
        const double our_value =
            loop.instructions == 3 ? ours.First_Variable<int32_t>() : ours.First_Variable<float>();
        const double lua_value = lua.Run(loop, 0);
        const double expected = loop.instructions == 3 ? double(Iterations(loop)) : 0.0;
        if (our_value != expected || lua_value != expected)
            peer_bench::Fail("script_run", std::string("the ") + loop.name + " loop ends with " +
                                               std::to_string(our_value) + " here, " +
                                               std::to_string(lua_value) + " in Lua");
    }
}

}  // namespace

int main(int argc, char** argv) {
    Check_Results();
    peer_bench::Session session(argc, argv);
    for (const Loop& loop : LOOPS) {
        peer_bench::Side(std::string("script_run/ours/") + loop.name,
                         [&loop](benchmark::State& s) { Run_Ours(s, loop); });
        peer_bench::Side(std::string("script_run/lua/") + loop.name,
                         [&loop](benchmark::State& s) { Run_Lua(s, loop); });
    }
    session.Run();
    // Together: all iterations over the time all three loops take.
    std::vector<peer_bench::Comparison> lines;
    double iterations = 0, our_seconds = 0, lua_seconds = 0;
    for (const Loop& loop : LOOPS) {
        const double ours =
            session.Median(std::string("script_run/ours/") + loop.name, "items_per_second");
        const double lua =
            session.Median(std::string("script_run/lua/") + loop.name, "items_per_second");
        lines.push_back({std::string("script_run ") + loop.name, ours / 1e6, lua / 1e6, 1});
        iterations += double(Iterations(loop));
        our_seconds += ours > 0 ? double(Iterations(loop)) / ours : 1e9;
        lua_seconds += lua > 0 ? double(Iterations(loop)) / lua : 1e9;
    }
    lines.push_back(
        {"script_run", iterations / our_seconds / 1e6, iterations / lua_seconds / 1e6, 1});
    peer_bench::Report(lines);
    return 0;
}
