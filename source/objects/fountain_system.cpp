// The fountain system's fountains, loadable unit types and settings.
#include "objects/fountain_system.h"

#include <algorithm>

FountainSystem::FountainSystem() = default;

FountainSystem::~FountainSystem() { Clear(); }

// Drops the list's reference to each fountain before the nodes go, since the nodes are the only
// way to reach them. A fountain that someone else also references lives on.
void FountainSystem::Clear() {
    for (List_Node* node = Fountains.Head; node; node = node->Next)
        static_cast<Fountain*>(node->Item)->Release();
    Fountains.Clear();
    for (auto& loadable : Loadables) loadable.reset();
    Loadable_Count = 0;
}

void FountainSystem::Set_Max_Living(int32_t count) {
    Max_Living = std::clamp<int32_t>(count, 1, FOUNTAIN_MAX_LIVING);
}

// Compares pointers, not contents. Add_Fountain and Remove_Fountain both ask it first, which keeps
// the rule of one list entry and one reference for each fountain.
bool FountainSystem::Holds(const Fountain* fountain) const {
    for (const List_Node* node = Fountains.Head; node; node = node->Next)
        if (node->Item == fountain) return true;
    return false;
}

void FountainSystem::Add_Fountain(Fountain* fountain) {
    if (!fountain || Holds(fountain)) return;
    fountain->Add_Ref();
    Fountains.Append(fountain);
}

void FountainSystem::Remove_Fountain(Fountain* fountain) {
    if (!fountain || !Holds(fountain)) return;
    // Unlinked before the release, which may destroy the fountain.
    Fountains.Remove(fountain);
    fountain->Release();
}

Fountain* FountainSystem::Nearest_Fountain(const Vector_3D& point, double limit) {
    Fountain* nearest = nullptr;
    double best = 1.0e30;
    for (List_Node* node = Fountains.Head; node; node = node->Next) {
        auto* fountain = static_cast<Fountain*>(node->Item);
        const double distance = Max_Axis_Distance_XZ(point, fountain->Get_Position());
        // Both tests are strict, so the earlier fountain wins a tie. With a limit of 10 and
        // distances 12, 7 and 7, the second fountain is returned.
        if (distance < best && distance < limit) {
            best = distance;
            nearest = fountain;
        }
    }
    return nearest;
}

bool FountainSystem::Add_Loadable(bool keeps_text, const char* definition_file,
                                  const char* script_file, Keyword_Token object_type) {
    if (Loadable_Count >= FOUNTAIN_MAX_LOADABLES) return false;
    // A type without a definition file spawns nothing. An empty name would make the section's
    // reader take the next keyword for it; an empty script name is taken as none for that reason.
    if (!definition_file || !*definition_file) return false;
    auto loadable = std::make_unique<Loadable_Type>();
    loadable->Keeps_Text = keeps_text;
    // A kept text must outlive the type, as only its pointer is stored.
    if (keeps_text) {
        loadable->Definition_File = definition_file;
    } else {
        loadable->Definition_Copy = definition_file;
        // Points into the type's own string. This holds because the type stays put on the heap and
        // only the unique_ptr moves into the array.
        loadable->Definition_File = loadable->Definition_Copy.c_str();
    }
    if (script_file && *script_file) loadable->Script_File = script_file;
    loadable->Object_Type = object_type;
    Loadables[Loadable_Count++] = std::move(loadable);
    return true;
}

const Loadable_Type* FountainSystem::Get_Loadable(int32_t index) const {
    // A negative index wraps to a large position, -1 to 65535, and so fails the range test.
    const uint16_t position = uint16_t(index);
    return position < Loadable_Count ? Loadables[position].get() : nullptr;
}
