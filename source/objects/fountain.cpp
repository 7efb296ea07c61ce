// A fountain's settings, load indices and orientation.
#include "objects/fountain.h"

#include <algorithm>

#include "aisystem/script.h"

Fountain::Fountain(const Matrix_4x3& orientation, Keyword_Token team)
    : Team(uint16_t(team)), Orientation(orientation) {}

Fountain::~Fountain() { Release_Reference(Program); }

void Fountain::Set_Name(const char* text) {
    if (text) Name = text;
    else Name.reset();
}

void Fountain::Set_Batch_Size(int32_t count) {
    // The count is cut to 16 bits before the test, so 65537 counts as 1. A size out of range
    // leaves the old one in place.
    const uint16_t size = uint16_t(count);
    if (size >= 1 && size <= FOUNTAIN_MAX_BATCH_SIZE) Batch_Size = size;
}

void Fountain::Set_Max_Living(int32_t count) {
    // Unlike the batch size, a value out of range is clamped, not ignored: 0 becomes 1, and -1,
    // read as 65535, becomes the maximum.
    Max_Living = std::clamp<uint16_t>(uint16_t(count), 1, FOUNTAIN_MAX_LIVING);
}

void Fountain::Set_Spawn_Mode(int32_t mode) {
    const uint16_t value = uint16_t(mode);
    if (value < FOUNTAIN_SPAWN_MODES) Spawn_Mode = value;
}

// Takes over the caller's reference. The old script is released first, so passing the script
// already held needs an extra reference.
void Fountain::Set_Script(Script* script) {
    Release_Reference(Program);
    Program = script;
}

uint32_t* Fountain::Get_Flags(uint32_t* out) const {
    *out = Flags;
    return out;
}

void Fountain::Get_Rotation(double* a, double* b, double* c) const {
    *a = Rotation[0];
    *b = Rotation[1];
    *c = Rotation[2];
}

bool Fountain::Add_Load_Index(int32_t index) {
    // Tested before the search, so a full table refuses even an index it already lists.
    if (Load_Index_Count >= FOUNTAIN_MAX_LOAD_INDICES) return false;
    const uint16_t value = uint16_t(index);
    const uint16_t* begin = Load_Indices;
    const uint16_t* end = begin + Load_Index_Count;
    if (std::find(begin, end, value) != end) return true;
    Load_Indices[Load_Index_Count++] = value;
    return true;
}

// The last entry fills the gap, so order is not kept: removing 5 from 5, 7, 9 leaves 9, 7.
bool Fountain::Remove_Load_Index(int32_t index) {
    const uint16_t value = uint16_t(index);
    uint16_t* end = Load_Indices + Load_Index_Count;
    uint16_t* found = std::find(Load_Indices, end, value);
    if (found == end) return false;
    *found = Load_Indices[--Load_Index_Count];
    Load_Indices[Load_Index_Count] = 0;
    return true;
}

void Fountain::Set_Rotation(double a, double b, double c) {
    Rotation[0] = a, Rotation[1] = b, Rotation[2] = c;
    Matrix_4x3 rotation, placement;
    rotation.Set_Euler(a, b, c, Vector_3D());
    // The position is read before Orientation is overwritten, so turning the fountain leaves it in
    // place. The axes are fixed, so new angles replace the old ones and do not add up.
    placement.Set_Frame(Get_Position(), Vector_3D(0, 0, 1), Vector_3D(0, 1, 0));
    Matrix_Multiply(Orientation, rotation, placement);
}

Vector_3D Fountain::Get_Position() const {
    return Vector_3D(Orientation.m[3][0], Orientation.m[3][1], Orientation.m[3][2]);
}

void Fountain::Copy_From(const Fountain* other) {
    // Copying a fountain onto itself would lose its load indices, which are cleared before they
    // are read.
    if (!other || other == this) return;
    Team = other->Team;
    Name = other->Name;
    Active = other->Active;
    Max_Output = other->Max_Output;
    Max_Living = other->Max_Living;
    Batch_Size = other->Batch_Size;
    Spawn_Mode = other->Spawn_Mode;
    // Set_Script takes over this reference. Adding it first keeps the script alive when both
    // fountains already share it.
    if (other->Program) other->Program->Add_Ref();
    Set_Script(other->Program);
    Flags = other->Flags;
    Load_Index_Count = 0;
    std::fill(std::begin(Load_Indices), std::end(Load_Indices), uint16_t(0));
    for (int i = 0; i < other->Load_Index_Count; ++i) Add_Load_Index(other->Load_Indices[i]);
}
