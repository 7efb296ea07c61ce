// Reads arbitrary text as a world file's "FountainSystem" section (after its keyword): every
// fountain and loadable type stays within its limits; what the system writes reads back with
// every fountain and type it had, and a second save and load changes nothing but the floats'
// last digits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aisystem/script.h"
#include "objects/fountain.h"
#include "objects/fountain_system.h"

namespace {

// Keeps the list's order, which lets Same pair fountains by position. The pointers are borrowed
// and die with the system.
std::vector<const Fountain*> Listed(const FountainSystem* system) {
    std::vector<const Fountain*> out;
    for (const List_Node* node = system->Fountains.Head; node; node = node->Next)
        out.push_back(static_cast<const Fountain*>(node->Item));
    return out;
}

// Runs on the system read from the input and on each one read back, so a save that breaks a limit
// traps too.
void Check_Limits(const FountainSystem* system) {
    if (system->Loadable_Count < 0 || system->Loadable_Count > FOUNTAIN_MAX_LOADABLES)
        __builtin_trap();
    for (int32_t i = 0; i < system->Loadable_Count; ++i) {
        const Loadable_Type* loadable = system->Get_Loadable(i);
        // A missing entry, a null file name and an empty one all trap.
        if (!loadable || !loadable->Definition_File || !*loadable->Definition_File)
            __builtin_trap();
    }
    for (const Fountain* f : Listed(system)) {
        if (f->Get_Batch_Size() < 1 || f->Get_Batch_Size() > FOUNTAIN_MAX_BATCH_SIZE ||
            f->Get_Max_Living() < 1 || f->Get_Max_Living() > FOUNTAIN_MAX_LIVING ||
            f->Get_Spawn_Mode() >= FOUNTAIN_SPAWN_MODES ||
            f->Get_Load_Index_Count() > FOUNTAIN_MAX_LOAD_INDICES)
            __builtin_trap();
        // Load indices must be distinct. Taking j below i meets each pair once: three indices
        // compare as (1,0), (2,0), (2,1).
        for (int i = 0; i < f->Get_Load_Index_Count(); ++i)
            for (int j = 0; j < i; ++j)
                if (f->Get_Load_Index(i) == f->Get_Load_Index(j)) __builtin_trap();
    }
}

std::string Written(const FountainSystem* system) {
    char* buffer = nullptr;
    size_t size = 0;
    // The stream allocates the buffer itself; pointer and size are dependable only after the
    // fclose, and the buffer is then ours to free.
    FILE* out = open_memstream(&buffer, &size);
    system->Write(out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Returns a new system that has passed the limits; the caller releases it.
FountainSystem* Read_Back(const std::string& section) {
    auto* system = new FountainSystem();
    Text_File file;
    // Read expects the text after the keyword, as the fuzz input supplies it, so the written
    // keyword is cut off. An empty section skips the cut, since substr throws when the start lies
    // past the end.
    file.Open_Text(section.empty() ? section : section.substr(std::strlen("FountainSystem")));
    system->Read(&file);
    Check_Limits(system);
    return system;
}

// Null and empty count as equal.
bool Same_Text(const char* a, const char* b) {
    return std::string(a ? a : "") == std::string(b ? b : "");
}

// Everything but the floats, which a save keeps to two decimals.
bool Same(const FountainSystem* a, const FountainSystem* b) {
    // Equal loadable counts are settled first, so one bound serves both systems in the loop below.
    if (a->Active != b->Active || a->Pop_Limit != b->Pop_Limit || a->Max_Living != b->Max_Living ||
        a->Loadable_Count != b->Loadable_Count)
        return false;
    for (int32_t i = 0; i < a->Loadable_Count; ++i) {
        const Loadable_Type *x = a->Get_Loadable(i), *y = b->Get_Loadable(i);
        if (!Same_Text(x->Definition_File, y->Definition_File) ||
            x->Script_File != y->Script_File || x->Object_Type != y->Object_Type)
            return false;
    }
    std::vector<const Fountain*> fa = Listed(a), fb = Listed(b);
    // Must come before the loop, which indexes both lists by the first one's size.
    if (fa.size() != fb.size()) return false;
    for (size_t i = 0; i < fa.size(); ++i) {
        const Fountain *x = fa[i], *y = fb[i];
        // The order matters: Load_Index_Count is compared before std::equal, which reads as many
        // indices from y as x has. Programs are compared by name, not by pointer, and a fountain
        // without one matches an empty name.
        if (x->Team != y->Team || !Same_Text(x->Get_Name(), y->Get_Name()) ||
            x->Active != y->Active || x->Flags != y->Flags || x->Max_Output != y->Max_Output ||
            x->Batch_Size != y->Batch_Size || x->Max_Living != y->Max_Living ||
            x->Spawn_Mode != y->Spawn_Mode || x->Load_Index_Count != y->Load_Index_Count ||
            !std::equal(x->Load_Indices, x->Load_Indices + x->Load_Index_Count, y->Load_Indices) ||
            !Same_Text(x->Program ? x->Program->Name : nullptr,
                       y->Program ? y->Program->Name : nullptr))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* system = new FountainSystem();
    Text_File file(reinterpret_cast<const char*>(data), size);
    system->Read(&file);
    Check_Limits(system);

    // The first save is held only to the counts of loadables and fountains. The field by field
    // comparison waits for the second, when both sides have come from written text.
    FountainSystem* saved = Read_Back(Written(system));
    if (saved->Loadable_Count != system->Loadable_Count ||
        Listed(saved).size() != Listed(system).size())
        __builtin_trap();
    FountainSystem* saved_again = Read_Back(Written(saved));
    if (!Same(saved, saved_again)) __builtin_trap();

    // All three systems stay alive until the comparisons are over, because Listed and Same look
    // into them without copying.
    saved_again->Release();
    saved->Release();
    system->Release();
    return 0;
}
