// A loaded compiled script program (Script) and its run-time state (Script_Data).
//
// Loading reads and checks the whole object file first (object_file.h) and registers nothing
// unless every check passes. It then copies the code into a block of the manager's
// Script_Memory, interns every name in the Master_String_Table, registers defined functions and
// global variables with the manager, and binds states to their 64 slots. A second Script of a
// program already in the manager shares its code, globals and tables and gets its own
// per-instance variables and states. The in-memory record fields are described in
// object_file.h; script addresses in script_memory.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aisystem/object_file.h"
#include "aisystem/script_memory.h"
#include "aisystem/typed_value.h"
#include "util/ref.h"

class Script_Manager;

enum Script_Run_Status : int32_t { SCRIPT_RUNNING = 0, SCRIPT_ABORT = 1, SCRIPT_BREAK = 2 };

constexpr uint32_t SCRIPT_STACK_SIZE = 1024;
constexpr uint32_t SWITCH_STACK_SIZE = 16;

class Script_Data : public Ref_Object {
public:
    Script_Data();
    // A sharing copy for a second instance of a loaded program: shares code, globals, string
    // map and tables; copies per-instance variables and states (flags kept, plus DEFINED and
    // ENABLED); starts with no stack, no per-instance segment and INT registers.
    explicit Script_Data(const Script_Data& source);
    ~Script_Data() override;

    // The state of that number, or null (also for numbers outside 0..63).
    State_Record* Get_State(int32_t number) const;
    // Code start as a script address (0 when nothing is loaded).
    uint32_t Code_Base() const { return Code ? Code->Base : 0; }

    uint8_t Flag_Byte = 0;
    int32_t Run_Status = SCRIPT_RUNNING;
    Script_Memory* Memory = nullptr;        // one reference; owns the blocks and tables below
    Memory_Block* Code = nullptr;           // the program's code; shared
    Memory_Block* Data_Segment = nullptr;   // global variables, or null; shared
    Memory_Block* Sdata_Segment = nullptr;  // this instance's variables; made at set-up
    uint32_t String_Count = 0;
    Program_Tables* Tables = nullptr;  // string map, types, globals, imports, functions
    std::vector<uint8_t> Stack;        // made at run-time set-up
    uint32_t Stack_Top = 0;
    uint32_t Stack_Size = 0;
    std::vector<Variable_Record> Instance_Variables;  // this instance's own table
    uint32_t Sdata_Size = 0;
    uint32_t Frame = 0;
    uint32_t Staged_Bytes = 0;
    std::vector<uint32_t> Staged_Sizes;  // size of each staged argument, in staging order
    uint32_t Instruction_Pointer = 0;    // script address of the next instruction, or 0
    Typed_Value Switch_Stack[SWITCH_STACK_SIZE];
    int32_t Current_Switch = -1;  // index into Switch_Stack, or -1
    uint32_t Switch_Depth = 0;
    std::vector<State_Record> States;  // file order, chained through Next
    State_Record* First_State = nullptr;
    State_Record* State_Slots[MAX_DO2_STATES] = {};
    Typed_Value Registers[16];
    bool Runtime_Ready = false;      // Script::Init_Runtime has run
    Ref_Object* Debugger = nullptr;  // the IDE's debugger of this program (one reference)
    uint32_t Last_Line = 0;          // script address of the last LINENO position run

    // State save and restore (script_state_buffer.cpp); as Script's below.
    size_t Save_Data_Segment(std::vector<uint8_t>& buffer) const;
    size_t Restore_Data_Segment(const uint8_t* bytes, size_t size);
    size_t Save_Sdata_Segment(std::vector<uint8_t>& buffer) const;
    size_t Restore_Sdata_Segment(const uint8_t* bytes, size_t size);
    size_t Save_States(std::vector<uint8_t>& buffer) const;
    size_t Restore_States(const uint8_t* bytes, size_t size);
};

// Handler calls a slice of Script::Run makes at most.
constexpr uint32_t RUN_SLICE_CALLS = 1000;

// The Script_Data the operand decoders, handlers and built-ins work on; set by the linker and
// the execution loop.
extern Script_Data* Current_Script_Data;

class Script : public Named_Object {
public:
    explicit Script(const char* object_file_name);
    ~Script() override;

    // Loads into the current script manager: 1 when loaded (or shared), 0 when the file is
    // missing or refused (Load_Error says why, the reason is logged to standard error, nothing
    // is registered and the Script keeps its empty Script_Data).
    int Load() override;
    int Load_Into(Script_Manager* manager);
    // Loads the program from object file bytes held in memory, as Load_Into does after reading
    // the file (no sharing lookup).
    int Load_Image(Script_Manager* manager, const uint8_t* bytes, size_t size);

    // Signals the state of that number; numbers outside 0..63 and absent states are ignored.
    void Signal_State(int32_t number);
    void Signal_State_Record(State_Record* state);

    bool Is_Loaded() const { return Data && Data->Code; }

    // Run-time set-up (script_runtime.cpp): gives the instance its zero-filled stack and its
    // per-instance segment, and turns its per-instance variable offsets into addresses. Once
    // per instance, after linking; later calls change nothing.
    void Init_Runtime();
    // Enters state n (0..63) when no run is pending and the program has it, then runs a slice;
    // the result of Run, or 0 when the program is not linked or n is out of range.
    int Run_State(int32_t number);
    // Runs at most RUN_SLICE_CALLS handler calls from the pending instruction: 1, or 0 when the
    // program is not linked. The instruction pointer keeps where the slice stopped.
    int Run();
    // Signals, in chain order, every state whose entry in signalled (indexed by state number)
    // is 1; answers the run status.
    int32_t Signal_States(const int32_t (&signalled)[MAX_DO2_STATES]);
    // Script address of the first code byte (0 when nothing is loaded).
    uint32_t Get_Code_Base() const;
    // Zero-fills the instance's per-instance segment (nothing when it has none).
    void Clear_Instance_Data();

    // State save and restore (script_state_buffer.cpp). Saves append to the buffer and answer
    // the bytes written; restores answer the bytes consumed, or 0 when the bytes are short or
    // inconsistent, in which case nothing was changed.
    size_t Save_Data(std::vector<uint8_t>& buffer) const;
    size_t Restore_Data(const uint8_t* bytes, size_t size);
    // The state flags record, then the per-instance segment record.
    size_t Save_State(std::vector<uint8_t>& buffer) const;
    size_t Restore_State(const uint8_t* bytes, size_t size);

    Script_Data* Data = nullptr;  // one reference
    int32_t linked = 0;
    int32_t Version = 0;
    std::string Load_Error;
};
