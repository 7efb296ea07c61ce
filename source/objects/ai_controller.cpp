/*
 * Holds a unit's pilot state and its team's experience, which feed each other. Report_Event hands
 * an event to the team, Add_Event turns it into points, and enough points lead through Set_Level
 * to Set_Skill on the members' controllers, which also resizes their vision. A controller gives
 * back its references to followers, held objects, vision and path follower when destroyed.
 */
#include "objects/ai_controller.h"

#include <algorithm>

#include "objects/path_follower.h"
#include "objects/unit.h"
#include "platform/random.h"

namespace {
// A vision range outside this span falls back to its lower end.
constexpr float VISION_RANGE_MIN = 50.0f;
constexpr float VISION_RANGE_MAX = 400.0f;

}  // namespace

AI_Controller::AI_Controller() {
    const float limits[3] = {64.0f, 180.0f, 180.0f};
    for (int i = 0; i < 3; ++i) Aim_Slots[i].Angle_Limit = limits[i];
    Random_Phase = static_cast<float>(Rand() * 2.0 / RAND_MAX_15);
}

AI_Controller::~AI_Controller() {
    // The list stores untyped pointers, so each follower's reference has to be released here
    // before Clear drops the entries.
    for (void** item = Followers.First(); item; item = Followers.Next())
        static_cast<AI_Follower*>(*item)->Release();
    Followers.Clear();
    for (Ref_Object*& held : Held_Objects) Release_Reference(held);
    Release_Reference(Vision);
    Release_Reference(Follower);
}

void AI_Controller::Set_Home(const Vector_3D& point) {
    Goal_Point = point;
    Home_Copies[0] = point;
    Home_Copies[1] = point;
}

void AI_Controller::Set_Skill(int level, const Team_Level_Record* record) {
    if (!Skill_Enabled) return;
    // Three bits hold the level: level 5 stores 5 << 3 = 40, and the flags outside bits 3 to 5
    // survive.
    State_Flags = (State_Flags & ~AI_SKILL_MASK) | ((level & 7) << AI_SKILL_SHIFT);
    Level = record;
    if (Vision && record) {
        float range = record->Vision_Range;
        if (range > VISION_RANGE_MAX || range < VISION_RANGE_MIN) range = VISION_RANGE_MIN;
        Vision->Scale_Matrix.Set_Identity();
        // A range of 200 gives a factor of 400 on axes 0 and 2, while axis 1 stays at 1.
        Vision->Scale_Matrix.m[0][0] = 2.0 * range;
        Vision->Scale_Matrix.m[2][2] = 2.0 * range;
        Vision->Range = range;
    }
    Skill_Step = 0;
}

void AI_Controller::Report_Event(int event_type, Unit_Base* unit) {
    if (unit && Team) Team->Add_Event(event_type, unit);
}

void AI_Controller::Move_Followers(const Matrix_4x3& pose, double time_step) {
    for (void** item = Followers.First(); item; item = Followers.Next()) {
        auto* follower = static_cast<AI_Follower*>(*item);
        if (follower->Is_Active()) follower->Follow_Pose(pose, time_step);
    }
}

void AI_Controller::Refresh_Followers() {
    for (void** item = Followers.First(); item; item = Followers.Next())
        static_cast<AI_Follower*>(*item)->Refresh();
}

void AI_Controller::Add_Follower(AI_Follower* follower) {
    if (follower) Followers.Append(follower);
}

// A new vision keeps its own range and scale until Set_Skill next runs with a record.
void AI_Controller::Set_Vision(AI_Vision* vision) {
    Release_Reference(Vision);
    Vision = vision;
}

void AI_Controller::Set_Path_Follower(Path_Follower* follower) {
    Release_Reference(Follower);
    Follower = follower;
}

int Team_Event_Points(int event_type) {
    static const int points[] = {1, 10, 25, 5, 25, 100, 50};
    // Unknown event numbers are worth nothing: 3 gives 5 points, 7 gives 0.
    if (event_type < 0 || event_type >= static_cast<int>(std::size(points))) return 0;
    return points[event_type];
}

void Team_Experience::Add_Event(int event_type, Unit_Base*) {
    if (!Enabled) return;
    // Before any level was set the team stands at its current level's record.
    const Team_Level_Record* record = Current_Record ? Current_Record : Level_Record(Current_Level);
    float points = static_cast<float>(Team_Event_Points(event_type));
    Experience += points;
    Bonus += points * 0.5f;
    if (record) {
        Bonus = std::min(Bonus, record->Bonus_Cap);
        // Reaching the threshold exactly is not enough, and points above it are not carried over.
        // At the maximum level Set_Level limits the level back, so the total restarts without a
        // rise.
        if (Experience > record->Next_Level_Points) Set_Level(Current_Level + 1);
    }
}

void Team_Experience::Set_Level(int level) {
    level = std::min(level, static_cast<int>(Maximum_Level));
    level = std::max(level, static_cast<int>(Minimum_Level));
    Experience = 0;
    Current_Record = Level_Record(level);
    Bonus = Current_Record ? Current_Record->Bonus_Cap : 0;
    // The total and bonus are already reset at this point, so setting the current level again
    // restarts them but leaves the members' skill alone.
    if (!Enabled || level == Current_Level) return;
    Current_Level = level;
    for (void** item = Members.First(); item; item = Members.Next()) {
        auto* unit = static_cast<Unit*>(*item);
        if (!unit->User_Controlled && unit->AI) unit->AI->Set_Skill(level, Current_Record);
    }
}

const Team_Level_Record* Team_Experience::Level_Record(int level) const {
    if (!Level_Table) return nullptr;
    // Levels outside the table take the nearest record, so 9 gives record 5.
    return &Level_Table[std::clamp(level, 0, TEAM_LEVEL_COUNT - 1)];
}
