// The base of every live world object between the frame tree and the unit: its process-wide
// instance number, its team and owner, and the status record it fills for the game.
#pragma once

#include <cstdint>
#include <string>

#include "render/hierarchy_object.h"

// Team tokens of the world file's keyword table.
constexpr int32_t TEAM_NONE = 99;
constexpr int32_t TEAM_FIRST = 100;  // Team_1; Team_8 is 107

// The status of a unit as the game reads it. Nothing in these programs reads one.
struct Unit_Status_Record {
    uint16_t Unused = 0;
    uint16_t Tag = 0;
    uint16_t Instance = 0;        // low 16 bits of the unit's instance number
    uint16_t Owner_Instance = 0;  // the owner's, or the unit's own without an owner
    uint32_t First = 0, Second = 0;
    uint8_t Status = 0;
    uint16_t Flags = 0;
};
constexpr uint16_t UNIT_STATUS_TAG_GONE = 0x5444;
constexpr uint16_t UNIT_STATUS_TAG_SET = 0x4745;
constexpr uint16_t UNIT_STATUS_PRESENT = 0x40;
constexpr uint16_t UNIT_STATUS_FLAGGED = 0x100;

// The hard points a unit rebuilds its weapons from (Unit::Rebuild_Weapons): the game's compiled
// loadout. Nothing in these programs makes one.
struct Compiled_Loadout_Entry {
    int32_t Weapon_Class = 0;       // a weapon-class keyword token
    int32_t Definition_Number = 0;  // 1-based, into the unit's compiled weapon definitions
    int32_t Ammunition = 0;
    int32_t Capacity = 0;
    int32_t Hard_Point = 0;  // a hard-point keyword token
};
constexpr int COMPILED_LOADOUT_ENTRIES = 10;
struct Compiled_Loadout_Record {
    int32_t Entry_Count = 0;  // at most COMPILED_LOADOUT_ENTRIES are read
    int32_t Initial_Weapon = 0;
    Compiled_Loadout_Entry Entries[COMPILED_LOADOUT_ENTRIES];
};

class Unit_Base : public Hierarchy_Object {
public:
    // Takes the next instance number; team 0, sounds kept on deactivation.
    Unit_Base();
    ~Unit_Base() override;

    // New operations, in slot order.
    virtual void Follow_Pose(const Matrix_4x3* pose, double a, double b);
    virtual void Set_Team(int32_t token);
    virtual void Add_Contact(Ref_Object* object);
    virtual void Set_Owner(Unit_Base* owner);
    virtual int32_t Get_Armor();
    // Nothing for a null record; the three trailing values are ignored.
    virtual void Fill_Status_Record(Unit_Status_Record* record, uint32_t a, uint32_t b, int, int,
                                    int);
    // The "set" tag; answers the record.
    virtual Unit_Status_Record* Set_Status_Tag(Unit_Status_Record* record);

    // The name (and its second copy) and the frame and scene resets.
    void Reset_Base(const char* name);

    int32_t Instance_Number;
    std::string Name_Copy;
    uint8_t No_Damage = 0;
    uint8_t Keep_Sounds = 1;
    int32_t Team = 0;
    // Owned (made by new); nothing in these programs sets it.
    Compiled_Loadout_Record* Compiled_Loadout = nullptr;
    uint8_t Status = 0;
    Unit_Base* Owner = nullptr;  // not counted
    uint8_t User_Controlled = 0;
    uint8_t Rebuild_Allowed = 0;
    uint8_t Status_Flag = 0;
    uint8_t Held = 0;
};

// The instance number the next Unit_Base gets (numbers start at 1 and are never reused).
int32_t Next_Unit_Instance_Number();
