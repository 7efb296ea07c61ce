// Loading a compiled program into a manager, sharing copies and state signalling.
#include "aisystem/script.h"

#include <cstdio>
#include <cstring>

#include "aisystem/script_manager.h"
#include "platform/data_files.h"

Script_Data* Current_Script_Data = nullptr;

namespace {

// Changes the text in place and touches ASCII letters only; a null text is left alone.
void Upper_Case(char* text) {
    for (; text && *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}

// Number of the file's texts that the manager has not interned yet.
uint32_t New_Text_Count(const Master_String_Table& table, const std::vector<std::string>& texts) {
    // Holds views of texts already counted, so a name the file repeats counts once: for A, B, A
    // with B already interned the answer is 1. The views stay valid because texts is not changed
    // meanwhile.
    std::vector<std::string_view> fresh;
    for (auto& t : texts) {
        if (table.Find(t) >= 0) continue;
        bool again = false;
        for (auto& f : fresh) again = again || f == t;
        if (!again) fresh.push_back(t);
    }
    return uint32_t(fresh.size());
}

// Rebuilds the chain, First_State and the slots from the vector's order. First_State and the slots
// point into data.States, so the vector must already have its final content: adding a state
// afterwards could move the records and leave those pointers dangling.
void Chain_States(Script_Data& data) {
    State_Record* previous = nullptr;
    for (size_t i = 0; i < data.States.size(); ++i) {
        State_Record& s = data.States[i];
        s.Flags |= STATE_DEFINED | STATE_ENABLED;
        s.Next = NO_NEXT_STATE;
        // Next holds an index into States, not a pointer: three states get 1, 2 and NO_NEXT_STATE.
        if (previous) previous->Next = uint32_t(i);
        else data.First_State = &s;
        data.State_Slots[s.Number] = &s;
        previous = &s;
    }
}

}  // namespace

Script_Data::Script_Data() = default;

Script_Data::Script_Data(const Script_Data& source)
    : Memory(source.Memory),
      Code(source.Code),
      Data_Segment(source.Data_Segment),
      String_Count(source.String_Count),
      Tables(source.Tables),
      Instance_Variables(source.Instance_Variables),
      Sdata_Size(source.Sdata_Size),
      Instruction_Pointer(source.Instruction_Pointer) {
    // The code, globals and tables taken over above belong to the Script_Memory, so the copy needs
    // its own reference to keep them alive; the destructor gives it back.
    if (Memory) Memory->Add_Ref();
    // A source already set up holds addresses in its table: the copy starts from offsets.
    if (source.Sdata_Segment)
        for (Variable_Record& v : Instance_Variables) v.Offset -= source.Sdata_Segment->Base;
    // Walking the slots puts the copy's states in number order, whatever order the source had. New
    // records are needed because flags such as STATE_SIGNALLED belong to one instance.
    for (uint32_t n = 0; n < MAX_DO2_STATES; ++n)
        if (const State_Record* s = source.State_Slots[n]) {
            State_Record copy = *s;
            copy.Next = 0;
            States.push_back(copy);
        }
    Chain_States(*this);
}

Script_Data::~Script_Data() {
    // Code, Data_Segment and Tables are not freed here, since other instances may share them; they
    // go with the Script_Memory.
    if (Debugger) Debugger->Release();
    if (Memory) Memory->Release();
}

State_Record* Script_Data::Get_State(int32_t number) const {
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
    return number >= 0 && uint32_t(number) < MAX_DO2_STATES ? State_Slots[number] : nullptr;
}

Script::Script(const char* object_file_name) : Named_Object(object_file_name) {
    Data = new Script_Data();
}

Script::~Script() {
    if (Data) Data->Release();
}

int Script::Load() { return Load_Into(Current_Script_Manager()); }

int Script::Load_Into(Script_Manager* manager) {
    Load_Error.clear();
    if (!manager || !Name) {
        Load_Error = manager ? "script has no name" : "no script manager";
        return 0;
    }
    // The name itself is changed, so the lookup, the path and the log text below all use the
    // upper-case form.
    Upper_Case(Name);
    if (Data->Code) {  // loaded before: start again from an empty state
        Data->Release();
        Data = new Script_Data();
    }
    Script* loaded = manager->Find_Script(Name);
    // The lookup may answer this very script, which has nothing to share with itself; it goes on
    // to read the file.
    if (loaded && loaded != this) {
        Data->Release();
        Data = new Script_Data(*loaded->Data);
        // Link_Script returns at once for a linked script, so this instance does not thread the
        // shared code a second time.
        linked = 1;
        return 1;
    }

    std::string path = manager->Make_Script_Path(Name);
    std::vector<uint8_t> bytes;
    if (path.empty() || !Read_User_File(path, bytes))
        Load_Error = path.empty() ? "script path is too long" : "cannot open " + path;
    else if (Load_Image(manager, bytes.data(), bytes.size())) return 1;
    // Callers go on without the program; the log says why it is missing.
    std::fprintf(stderr, "Script %s not loaded: %s\n", Name, Load_Error.c_str());
    return 0;
}

int Script::Load_Image(Script_Manager* manager, const uint8_t* bytes, size_t size) {
    Load_Error.clear();
    // Data must still be empty: the steps below fill it once and take one memory reference, which
    // a second pass would take again.
    if (!manager || !manager->Memory || Data->Code) {
        Load_Error = "no script manager, or the script is loaded already";
        return 0;
    }
    Object_File file;
    if (!Read_Object_File_Bytes(bytes, size, file, Load_Error)) return 0;
    Script_Memory& memory = *manager->Memory;
    // Only new texts take room in the table. Testing the total beforehand means the Add calls
    // below cannot run out halfway, with part of the program registered.
    if (memory.Strings.Num_In_Master_String_Table + New_Text_Count(memory.Strings, file.Strings) >
        MAX_MASTER_STRINGS) {
        Load_Error = "master string table is full";
        return 0;
    }
    Memory_Block* code = manager->New_Block(uint32_t(file.Code.size()));
    Memory_Block* globals = file.Data_Size ? manager->New_Block(uint32_t(file.Data_Size)) : nullptr;
    // A program without global data has no globals block, so a null there is an error only when
    // Data_Size is not zero.
    if (!code || (file.Data_Size && !globals)) {
        Load_Error = "script address space is full";
        return 0;
    }
    // Everything is checked: from here on the program is registered.
    if (!file.Code.empty()) std::memcpy(code->Data, file.Code.data(), file.Code.size());
    Version = file.Version;
    Script_Data& d = *Data;
    d.Memory = manager->Memory;
    // Matches the Release in the destructor of Script_Data.
    d.Memory->Add_Ref();
    d.Code = code;
    d.Data_Segment = globals;
    d.String_Count = uint32_t(file.Strings.size());
    d.Sdata_Size = uint32_t(file.Instance_Data_Size);

    Program_Tables& t = *memory.New_Program_Tables();
    d.Tables = &t;
    // Maps the file's string numbers to master string numbers. If the file's string 2 is interned
    // as 40, entry 2 is 40 and master(2) answers 40. It has to be complete before the record names
    // below are translated.
    t.String_Index_Map.reserve(file.Strings.size());
    for (auto& text : file.Strings)
        t.String_Index_Map.push_back(uint16_t(memory.Strings.Add(text.c_str())));
    auto master = [&t](uint32_t name) { return uint32_t(t.String_Index_Map[name]); };

    t.Types = std::move(file.Types);
    for (auto& r : t.Types) r.Name = master(r.Name);
    t.Imports = std::move(file.Imports);
    for (auto& r : t.Imports) r.Name = master(r.Name);
    // The manager is handed pointers to records inside this vector, so it must not grow or be
    // reassigned once the loop has started.
    t.Functions = std::move(file.Functions);
    for (auto& r : t.Functions) {
        r.Name = master(r.Name);
        if (r.Defined) {
            // The file gives an offset into the code; callers need a script address. Name and
            // address are both final before the record is registered. Functions that are not
            // defined here are left for the linker.
            r.Address = code->Address_Of(r.Address);
            manager->Register_Function(&r);
        }
    }
    d.States = std::move(file.States);
    // Runs after the move, because the chain keeps pointers into d.States.
    Chain_States(d);
    t.Globals = std::move(file.Globals);
    for (auto& r : t.Globals) {
        r.Offset = globals ? globals->Address_Of(r.Offset) : 0;  // only void globals lack one
        r.Name = master(r.Name);
        manager->Register_Variable(&r);
    }
    // Unlike the globals, these keep plain offsets: the instance has no segment yet, and
    // Init_Runtime turns them into addresses.
    d.Instance_Variables = std::move(file.Instance_Variables);
    for (auto& r : d.Instance_Variables) r.Name = master(r.Name);
    return 1;
}

void Script::Signal_State(int32_t number) {
    if (State_Record* s = Data ? Data->Get_State(number) : nullptr) Signal_State_Record(s);
}

void Script::Signal_State_Record(State_Record* state) {
    if (!state) return;
    // Abort is tested first, so a state with both automatic flags aborts. Both automatic kinds are
    // signalled even when disabled, and become enabled by it; an ordinary disabled state is left
    // unchanged.
    if (state->Flags & STATE_AUTO_ABORT) {
        Data->Run_Status = SCRIPT_ABORT;
    } else if (state->Flags & STATE_AUTO_BREAK) {
        // A break must not replace an abort that is already set.
        if (Data->Run_Status == SCRIPT_RUNNING) Data->Run_Status = SCRIPT_BREAK;
    } else if (!(state->Flags & STATE_ENABLED)) {
        return;
    }
    state->Flags |= STATE_SIGNALLED | STATE_ENABLED;
}
