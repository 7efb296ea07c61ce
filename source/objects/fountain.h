// A unit fountain: a placed, oriented spawn point of a world that names a team, the loadable
// unit types that may come out of it (by position in its system's list) and the limits of its
// output. The editor places, edits, saves and draws fountains; nothing in these programs
// spawns from them, the fields are carried for the game.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "util/keyword_table.h"
#include "util/matrix_4x3.h"
#include "util/ref.h"
#include "util/text_file.h"

class D3D_View;
class Script;

constexpr int FOUNTAIN_MAX_LOAD_INDICES = 16;
constexpr uint16_t FOUNTAIN_MAX_BATCH_SIZE = 8;
constexpr uint16_t FOUNTAIN_MAX_LIVING = 16;
constexpr uint16_t FOUNTAIN_SPAWN_MODES = 3;  // 0 smart, 1 march, 2 random

// The flags word as four bytes, lowest first: homogeneous, invisible spawn, 0, 0.
constexpr uint32_t FOUNTAIN_FLAG_HOMOGENEOUS = 0x1;
constexpr uint32_t FOUNTAIN_FLAG_INVISIBLE_SPAWN = 0x100;
constexpr uint32_t FOUNTAIN_DEFAULT_FLAGS =
    FOUNTAIN_FLAG_HOMOGENEOUS | FOUNTAIN_FLAG_INVISIBLE_SPAWN;

// A fountain's count of living units before its dialog or its "MaxLiving:" sets one: the
// system-wide default.
constexpr uint16_t FOUNTAIN_DEFAULT_MAX_LIVING = 4;

class Fountain : public Ref_Object {
public:
    // At the placement with the team token: active, flags 257, batch size 1, no name, script
    // or load indices, magic range 400 to 500, kill distance 580.
    Fountain(const Matrix_4x3& orientation, Keyword_Token team);
    // Frees the name and releases the script.
    ~Fountain() override;

    void Set_Team(Keyword_Token token) { Team = uint16_t(token); }
    // A heap copy of text; null leaves no name.
    void Set_Name(const char* text);
    void Set_Active(bool active) { Active = active; }
    void Set_Max_Output(int32_t count) { Max_Output = uint16_t(count); }
    // Ignored unless the low 16 bits are 1 to 8.
    void Set_Batch_Size(int32_t count);
    // The low 16 bits, 0 taken as 1 and above 16 as 16.
    void Set_Max_Living(int32_t count);
    // Ignored unless the low 16 bits are below 3.
    void Set_Spawn_Mode(int32_t mode);
    // Releases the script held and keeps the caller's reference of script (or none).
    void Set_Script(Script* script);
    void Set_Flags(const uint32_t* flags) { Flags = *flags; }

    Keyword_Token Get_Team() const { return Team; }
    const char* Get_Name() const { return Name ? Name->c_str() : nullptr; }
    bool Is_Active() const { return Active; }
    uint16_t Get_Max_Output() const { return Max_Output; }
    uint16_t Get_Batch_Size() const { return Batch_Size; }
    uint16_t Get_Max_Living() const { return Max_Living; }
    uint16_t Get_Spawn_Mode() const { return Spawn_Mode; }
    Script* Get_Script() const { return Program; }
    // Writes the flags word to out and answers out.
    uint32_t* Get_Flags(uint32_t* out) const;
    void Get_Rotation(double* a, double* b, double* c) const;

    int Get_Load_Index_Count() const { return Load_Index_Count; }
    uint16_t Get_Load_Index(int i) const { return Load_Indices[i]; }
    // False when 16 indices are held (even if index is one of them); true when the index
    // (as 16 bits) is held already; else appends it and answers true.
    bool Add_Load_Index(int32_t index);
    // The first equal index is replaced by the last one and the count drops; false when absent.
    bool Remove_Load_Index(int32_t index);

    // Stores the angles (radians) and rebuilds the orientation from them at the same position.
    void Set_Rotation(double a, double b, double c);
    // The position is the orientation's translation row.
    Vector_3D Get_Position() const;

    // Takes the other's team, name (a copy), active flag, counts, spawn mode, script (a
    // reference of its own), flags and load indices; not its placement, rotation, magic range
    // or kill distance. Nothing for null.
    void Copy_From(const Fountain* other);

    // The world file's "Fountain" block after its keyword, up to its "}" or the end of the
    // file; the orientation is then rebuilt from the angles and the position read.
    void Read(Text_File* file);
    // The "Fountain" block, keyword included.
    void Write(FILE* file) const;

    // Three axis arrows at the position and the label "Fountain".
    void Draw_Marker(D3D_View* view) const;

    uint16_t Team;
    std::optional<std::string> Name;
    bool Active = true;
    uint32_t Flags = FOUNTAIN_DEFAULT_FLAGS;
    uint16_t Max_Output = 0;
    uint16_t Batch_Size = 1;
    uint16_t Max_Living = FOUNTAIN_DEFAULT_MAX_LIVING;
    uint16_t Spawn_Mode = 0;
    uint16_t Load_Index_Count = 0;
    uint16_t Load_Indices[FOUNTAIN_MAX_LOAD_INDICES] = {};
    Script* Program = nullptr;  // one reference, or none
    Matrix_4x3 Orientation;     // rotation rows and the position
    double Rotation[3] = {0, 0, 0};
    float Min_Magic = 400.0f;
    float Max_Magic = 500.0f;
    float Kill_Distance = 580.0f;
};
