// The pilot state of a unit: where it is sent, what it attacks or defends, how alert and how
// skilled it is, its vision, its path follower and the objects that follow it; and the unit
// team's experience, which raises the skill of its members as the team earns points. The
// unit's own operations and the script built-ins write it; the game's decision making, which
// would read most of it, is not part of these programs.
#pragma once

#include <cstdint>

#include "util/linked_list.h"
#include "util/matrix_4x3.h"
#include "util/ref.h"
#include "util/vector_3d.h"

class Path_Follower;
class Team_Experience;
class Unit_Base;

// State flags.
constexpr int32_t AI_STATE_DEAD = 0x1;
constexpr int AI_SKILL_SHIFT = 3;  // bits 3-5: the skill level
constexpr int32_t AI_SKILL_MASK = 7 << AI_SKILL_SHIFT;
// Order flags.
constexpr int32_t AI_ORDER_ATTACKING = 0x2;
// Contact flags: a contact the user-controlled unit accepts was added.
constexpr int32_t AI_CONTACT_ACCEPTED = 0x20;

// The team event of a hit by an enemy's projectile.
constexpr int TEAM_EVENT_ENEMY_HIT = 3;

// Order modes.
constexpr uint16_t AI_ORDER_NONE = 0;
constexpr uint16_t AI_ORDER_ATTACK = 1;
constexpr uint16_t AI_ORDER_DEFEND = 2;

// One level of a unit team's level table.
struct Team_Level_Record {
    float Vision_Range = 0;
    float Bonus_Cap = 0;
    float Next_Level_Points = 0;  // the experience total above which the next level starts
};
constexpr int TEAM_LEVEL_COUNT = 6;

// An object that follows a unit: moved with the unit's pose and refreshed when it is restored.
class AI_Follower : public Ref_Object {
public:
    virtual void Follow_Pose(const Matrix_4x3& pose, double time_step) = 0;
    virtual void Refresh() = 0;
};

// What the unit sees: a volume scaled by the skill's vision range.
class AI_Vision : public Ref_Object {
public:
    Matrix_4x3 Scale_Matrix;
    float Range = 0;
};

// The goal the unit currently steers to.
struct AI_Goal {
    Vector_3D Position;
    uint16_t Goal_Number = 0;
};

// The aiming slots of the steering; nothing in these programs reads them.
struct AI_Aim_Slot {
    float Angle_Limit = 0;
    double Best_Distance = 1e30;
};

class AI_Controller : public Ref_Object {
public:
    AI_Controller();
    // Releases every follower, the three held objects, the vision and the path follower.
    ~AI_Controller() override;

    // The goal point and both home copies.
    void Set_Home(const Vector_3D& point);
    // Nothing unless skill is enabled: the skill bits, the level record, the vision's range
    // (the record's, 50 when it lies outside 50..400) and its scale.
    void Set_Skill(int level, const Team_Level_Record* record);
    // Hands the event to the unit team's experience, when there is a unit and a team.
    void Report_Event(int event_type, Unit_Base* unit);
    // Follow_Pose on every active follower.
    void Move_Followers(const Matrix_4x3& pose, double time_step);
    void Refresh_Followers();
    // Followers are appended with the caller's reference, which the controller then holds.
    void Add_Follower(AI_Follower* follower);
    // The vision and the path follower are taken over with the caller's reference; the one
    // held before is released.
    void Set_Vision(AI_Vision* vision);
    void Set_Path_Follower(Path_Follower* follower);

    int Skill_Level() const { return (State_Flags & AI_SKILL_MASK) >> AI_SKILL_SHIFT; }

    Linked_List Followers;            // of AI_Follower*, one reference each
    Team_Experience* Team = nullptr;  // not counted
    const Team_Level_Record* Level = nullptr;
    uint8_t Skill_Enabled = 0;
    Vector_3D Goal_Point;
    int32_t Skill_Step = 0;
    uint16_t Order_Mode = AI_ORDER_NONE;
    int32_t Order_Flags = 0;
    float Attack_Value = 0;
    float Defend_Distance = 0;
    Ref_Object* Target = nullptr;  // not counted
    uint8_t Attack_Run = 0;
    uint8_t Precise_Fire = 0;
    uint16_t Alert_Level = 0;  // 2 light hit, 3 medium, 4 severe
    int32_t State_Flags = 1 << AI_SKILL_SHIFT;
    Path_Follower* Follower = nullptr;  // one reference, or null
    uint8_t Alert_Bytes[2] = {0, 0};
    uint8_t Notes_Hits = 0;
    float Alert_Word = -1.0f;
    float Damage_Total = 0, Hit_Total = 0, Hit_Ratio = 0;
    Vector_3D Home_Copies[2];
    int32_t Contact_Flags = 0;
    AI_Goal* Current_Goal = nullptr;  // not owned; null when the unit steers to nothing
    Ref_Object* Held_Objects[3] = {nullptr, nullptr, nullptr};  // one reference each
    AI_Vision* Vision = nullptr;                                // one reference, or null
    Unit_Base* Owner = nullptr;                                 // not counted
    // Written by the speed and free-range built-ins.
    float Throttle = 0;  // -1..1
    float Free_Range = 0;
    uint8_t Free_Range_Flag = 0;

    // Steering constants.
    float Reaction_Range = 250.0f;
    AI_Aim_Slot Aim_Slots[3];
    float Random_Phase = 0;  // 0..2
    float Reach_Factor = 0.8f;
    Matrix_4x3 Frame;
};

// The experience of a unit team. Nothing in these programs creates one.
class Team_Experience {
public:
    // Nothing unless enabled: the event's points go to the total and half of them to the bonus
    // (up to the level's cap); past the level's threshold the next level starts.
    void Add_Event(int event_type, Unit_Base* unit);
    // The level limited to the team's range: the total restarts, the bonus is the level's cap,
    // and a new level (while enabled) sets the skill of every member the user does not drive.
    void Set_Level(int level);
    // The record of the level (the last one above it); null without a table.
    const Team_Level_Record* Level_Record(int level) const;

    uint8_t Enabled = 0;
    const Team_Level_Record* Level_Table = nullptr;  // TEAM_LEVEL_COUNT records
    uint16_t Minimum_Level = 0, Maximum_Level = TEAM_LEVEL_COUNT - 1;
    float Experience = 0;
    float Bonus = 0;
    int32_t Current_Level = 0;
    const Team_Level_Record* Current_Record = nullptr;
    Linked_List Members;  // of Unit*, not counted
};

// The points an event is worth.
int Team_Event_Points(int event_type);
