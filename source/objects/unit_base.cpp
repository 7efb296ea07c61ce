/*
 * Numbers each unit as it is constructed and holds the basic state that later calls read, such as
 * its team, owner and name copy. Some virtual operations are bare defaults, while the status
 * record is filled from that state and takes a shorter path once the unit is gone.
 */
#include "objects/unit_base.h"

#include <cstdlib>

namespace {
int32_t instance_counter = 1;
}

int32_t Next_Unit_Instance_Number() { return instance_counter; }

Unit_Base::Unit_Base() : Hierarchy_Object(static_cast<const char*>(nullptr)) {
    Instance_Number = instance_counter++;
}

Unit_Base::~Unit_Base() { delete Compiled_Loadout; }

void Unit_Base::Reset_Base(const char* name) {
    Set_Name(name);
    Hierarchy_Object::Reset();
    Owner = nullptr;
    Name_Copy = name ? name : "";
}

void Unit_Base::Follow_Pose(const Matrix_4x3*, double, double) {}
void Unit_Base::Set_Team(int32_t token) { Team = token; }
void Unit_Base::Add_Contact(Ref_Object*) {}
void Unit_Base::Set_Owner(Unit_Base* owner) { Owner = owner; }
int32_t Unit_Base::Get_Armor() { return 1; }

void Unit_Base::Fill_Status_Record(Unit_Status_Record* record, uint32_t a, uint32_t b, int, int,
                                   int) {
    if (!record) return;
    // Only the low 16 bits fit the record, so instance 65537 is written as 1.
    auto own = static_cast<uint16_t>(Instance_Number);
    auto owner = Owner ? static_cast<uint16_t>(Owner->Instance_Number) : own;
    record->Instance = own;
    record->First = a;
    record->Second = b;
    record->Owner_Instance = owner;
    record->Status = Status;
    // A unit neither active nor held has its flags overwritten; the path below changes two flag
    // bits and leaves the tag as the caller had it.
    if (!Is_Active() && !Held) {
        record->Tag = UNIT_STATUS_TAG_GONE;
        record->Flags = Status_Flag ? UNIT_STATUS_FLAGGED : 0;
        return;
    }
    record->Flags |= UNIT_STATUS_PRESENT;
    if (Status_Flag) record->Flags |= UNIT_STATUS_FLAGGED;
    else record->Flags &= static_cast<uint16_t>(~UNIT_STATUS_FLAGGED);
}

Unit_Status_Record* Unit_Base::Set_Status_Tag(Unit_Status_Record* record) {
    if (record) record->Tag = UNIT_STATUS_TAG_SET;
    return record;
}
