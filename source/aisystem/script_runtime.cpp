// Run-time set-up of a linked program and its execution in bounded slices: state entry by
// number and signalling from an array of flags. The scheduling of states is the caller's.
#include "aisystem/script.h"
#include "aisystem/script_runner.h"

void Script::Init_Runtime() {
    Script_Data& d = *Data;
    // A second set-up would give the instance a fresh stack under a pending run and add the
    // segment base to the variable addresses again.
    if (d.Runtime_Ready) return;
    Prepare_Script_Stack(d);
    if (d.Sdata_Size && d.Memory && !d.Sdata_Segment)
        d.Sdata_Segment = d.Memory->New_Block(d.Sdata_Size);
    if (d.Sdata_Segment)
        for (Variable_Record& v : d.Instance_Variables)
            v.Offset = d.Sdata_Segment->Address_Of(v.Offset);
    d.Runtime_Ready = true;
}

int Script::Run_State(int32_t number) {
    if (!linked || number < 0 || uint32_t(number) >= MAX_DO2_STATES) return 0;
    const State_Record* state = Data->Get_State(number);
    // A pending run is finished before any other state is entered.
    if (!Data->Instruction_Pointer && state)
        Data->Instruction_Pointer = Get_Code_Base() + state->Entry;
    return Run();
}

int Script::Run() {
    if (!linked) return 0;
    Run_Script_Code(*Data, RUN_SLICE_CALLS);
    return 1;
}

int32_t Script::Signal_States(const int32_t (&signalled)[MAX_DO2_STATES]) {
    Script_Data& d = *Data;
    for (State_Record* s = d.First_State; s;
         s = s->Next < d.States.size() ? &d.States[s->Next] : nullptr)
        if (s->Number < MAX_DO2_STATES && signalled[s->Number] == 1) Signal_State_Record(s);
    return d.Run_Status;
}

uint32_t Script::Get_Code_Base() const { return Data ? Data->Code_Base() : 0; }

void Script::Clear_Instance_Data() {
    if (Data && Data->Sdata_Segment) Data->Sdata_Segment->Clear();
}
