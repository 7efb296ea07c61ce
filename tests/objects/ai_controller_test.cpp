/*
 * Checks how a controller takes a skill level, how a team turns events into experience and levels,
 * and how followers are driven. Events reach a team through Add_Event, directly or by way of a
 * controller's Report_Event; enough experience starts the next level, and Set_Level then hands the
 * level's record to the controllers of the team's members. Records are shared by pointer, so a
 * level table has to outlive the teams and controllers that use it. Both skill changes and
 * experience depend on their enabling flags.
 */
#include "objects/ai_controller.h"

#include <gtest/gtest.h>

#include "objects/path_follower.h"
#include "unit_fixture.h"

namespace {

using objects_test::Unit_Test;

// In each record the first number is the vision range, the second the bonus a team holds on
// entering the level, and the third the experience it must exceed to leave it.
Team_Level_Record Levels[TEAM_LEVEL_COUNT] = {
    {40, 5, 10}, {120, 10, 20}, {500, 20, 200}, {60, 30, 300}, {70, 40, 400}, {80, 50, 500},
};

TEST(AI_Controller, Starts_With_Its_Initial_Values) {
    auto* ai = new AI_Controller;
    EXPECT_EQ(ai->Skill_Level(), 1);
    EXPECT_EQ(ai->State_Flags & AI_STATE_DEAD, 0);
    EXPECT_EQ(ai->Alert_Word, -1.0f);
    EXPECT_EQ(ai->Reaction_Range, 250.0f);
    EXPECT_EQ(ai->Aim_Slots[0].Angle_Limit, 64.0f);
    EXPECT_EQ(ai->Aim_Slots[2].Best_Distance, 1e30);
    // The phase is random, so only its bounds can be checked.
    EXPECT_GE(ai->Random_Phase, 0.0f);
    EXPECT_LE(ai->Random_Phase, 2.0f);
    EXPECT_TRUE(ai->Followers.Is_Empty());
    EXPECT_EQ(ai->Follower, nullptr);
    ai->Release();
}

TEST(AI_Controller, Set_Skill_Keeps_The_Vision_Range_Within_Bounds) {
    struct Case {
        float record_range, range;
    } cases[] = {{40, 50}, {500, 50}, {120, 120}, {50, 50}, {400, 400}};
    for (const Case& c : cases) {
        auto* ai = new AI_Controller;
        ai->Skill_Enabled = 1;
        ai->Set_Vision(new AI_Vision);
        ai->Skill_Step = 7;
        Team_Level_Record record{c.record_range, 0, 0};
        ai->Set_Skill(11, &record);
        EXPECT_EQ(ai->Skill_Level(), 3);  // 11 & 7
        // The controller keeps the record's address and no copy, so the record must live as long
        // as the controller uses it; here the release comes first.
        EXPECT_EQ(ai->Level, &record);
        EXPECT_EQ(ai->Vision->Range, c.range) << c.record_range;
        // The matrix scales x and z by the full width of the range and leaves y alone: a range of
        // 120 gives 240, 1, 240.
        EXPECT_EQ(ai->Vision->Scale_Matrix.m[0][0], 2 * c.range);
        EXPECT_EQ(ai->Vision->Scale_Matrix.m[1][1], 1.0);
        EXPECT_EQ(ai->Vision->Scale_Matrix.m[2][2], 2 * c.range);
        EXPECT_EQ(ai->Skill_Step, 0);
        ai->Release();
    }
}

TEST(AI_Controller, Set_Skill_Does_Nothing_Unless_Enabled) {
    auto* ai = new AI_Controller;
    ai->Set_Vision(new AI_Vision);
    ai->Skill_Step = 7;
    ai->Set_Skill(4, &Levels[1]);
    EXPECT_EQ(ai->Skill_Level(), 1);
    EXPECT_EQ(ai->Level, nullptr);
    EXPECT_EQ(ai->Vision->Range, 0.0f);
    // The step counter is reset by a skill change that takes effect, so an unchanged 7 shows the
    // call stopped before that.
    EXPECT_EQ(ai->Skill_Step, 7);
    ai->Release();
}

TEST(Team_Experience, Events_Earn_Points_And_Bonus_Up_To_The_Cap) {
    const int points[] = {1, 10, 25, 5, 25, 100, 50, 0, 0};
    for (int event = 0; event < 9; ++event) EXPECT_EQ(Team_Event_Points(event), points[event]);
    // An event below the table earns nothing instead of reading outside it.
    EXPECT_EQ(Team_Event_Points(-1), 0);

    // Only the first record is filled. Its threshold of 1000 keeps 100 points from starting a new
    // level.
    Team_Level_Record generous[TEAM_LEVEL_COUNT] = {{100, 200, 1000}};
    Team_Experience team;
    team.Enabled = 1;
    team.Level_Table = generous;
    team.Add_Event(5, nullptr);
    EXPECT_EQ(team.Experience, 100.0f);
    EXPECT_EQ(team.Bonus, 50.0f);
    team.Level_Table = Levels;
    // The current record is a pointer into a table, so it has to be replaced together with the
    // table.
    team.Current_Record = &Levels[0];
    team.Add_Event(3, nullptr);  // 105 > 10: the next level starts
    EXPECT_EQ(team.Current_Level, 1);
    // The surplus is not carried over: 105 points against a threshold of 10 still leave 0.
    EXPECT_EQ(team.Experience, 0.0f);
    EXPECT_EQ(team.Bonus, 10.0f);
    EXPECT_EQ(team.Current_Record, &Levels[1]);
}

TEST(Team_Experience, Level_Records_Stop_At_The_Last) {
    Team_Experience team;
    team.Level_Table = Levels;
    // An index past the end gives the last record, while a team without a table gives null even
    // for index 0.
    EXPECT_EQ(team.Level_Record(9), &Levels[5]);
    EXPECT_EQ(team.Level_Record(2), &Levels[2]);
    Team_Experience empty;
    EXPECT_EQ(empty.Level_Record(0), nullptr);
}

TEST(Team_Experience, Disabled_Teams_Earn_Nothing) {
    Team_Experience team;
    team.Level_Table = Levels;
    team.Add_Event(5, nullptr);
    EXPECT_EQ(team.Experience, 0.0f);
}

TEST_F(Unit_Test, A_New_Level_Sets_The_Skill_Of_Members_The_User_Does_Not_Drive) {
    Unit* pilot = Make("");
    Unit* user = Make("");
    user->Set_User_Controlled(1);
    // Both controllers accept skill changes, so user control is the only thing that sets the two
    // members apart.
    for (Unit* unit : {pilot, user}) unit->AI->Skill_Enabled = 1;
    Team_Experience team;
    team.Enabled = 1;
    team.Level_Table = Levels;
    team.Experience = 33;
    team.Members.Append(pilot);
    team.Members.Append(user);

    team.Set_Level(0);  // the current level: only the total, the record and the bonus
    EXPECT_EQ(team.Experience, 0.0f);
    EXPECT_EQ(team.Current_Record, &Levels[0]);
    EXPECT_EQ(team.Bonus, 5.0f);
    EXPECT_EQ(pilot->AI->Level, nullptr);

    team.Maximum_Level = 4;
    // The requested level is held between the minimum and maximum: 7 becomes 4 here, and below 0
    // becomes 2.
    team.Set_Level(7);
    EXPECT_EQ(team.Current_Level, 4);
    EXPECT_EQ(pilot->AI->Skill_Level(), 4);
    EXPECT_EQ(pilot->AI->Level, &Levels[4]);
    EXPECT_EQ(user->AI->Skill_Level(), 1);
    team.Minimum_Level = 2;
    team.Set_Level(0);
    EXPECT_EQ(team.Current_Level, 2);

    // A controller reports to its team only with a unit.
    pilot->AI->Team = &team;
    team.Set_Level(2);
    pilot->AI->Report_Event(1, nullptr);
    EXPECT_EQ(team.Experience, 0.0f);
    // Event 1 is worth 10 points; the same event without a unit just before added none.
    pilot->AI->Report_Event(1, pilot);
    EXPECT_EQ(team.Experience, 10.0f);
    pilot->Release();
    user->Release();
}

class Counting_Follower : public AI_Follower {
public:
    void Follow_Pose(const Matrix_4x3& pose, double time_step) override {
        ++Follows;
        // Row 3 of the pose holds the translation, so this is its x.
        Last_X = pose.m[3][0];
        Last_Step = time_step;
    }
    void Refresh() override { ++Refreshes; }
    int Follows = 0, Refreshes = 0;
    double Last_X = 0, Last_Step = 0;
};

TEST(AI_Controller, Followers_Follow_While_Active_And_Are_Released_With_It) {
    auto* ai = new AI_Controller;
    auto* active = new Counting_Follower;
    auto* resting = new Counting_Follower;
    // Add_Follower takes over the creator's reference. The extra one keeps each follower alive
    // after the controller is released, so its counters and count can still be read.
    active->Add_Ref();
    resting->Add_Ref();
    ai->Add_Follower(active);
    ai->Add_Follower(resting);
    resting->Deactivate();
    Matrix_4x3 pose;
    pose.m[3][0] = 12;
    ai->Move_Followers(pose, 0.05);
    ai->Refresh_Followers();
    EXPECT_EQ(active->Follows, 1);
    EXPECT_EQ(active->Last_X, 12);
    EXPECT_EQ(active->Last_Step, 0.05);
    EXPECT_EQ(resting->Follows, 0);
    // Deactivating a follower stops it from following poses but not from being refreshed.
    EXPECT_EQ(resting->Refreshes, 1);
    ai->Release();
    EXPECT_EQ(active->Get_Ref(), 1u);
    EXPECT_EQ(resting->Release(), 0u);
    EXPECT_EQ(active->Release(), 0u);
}

TEST(AI_Controller, Set_Home_Copies_The_Point_Three_Times) {
    auto* ai = new AI_Controller;
    ai->Set_Home(Vector_3D(1, 2, 3));
    // All three points must be set by the one call; x and z are compared in each.
    for (const Vector_3D* p : {&ai->Goal_Point, &ai->Home_Copies[0], &ai->Home_Copies[1]}) {
        EXPECT_EQ(p->x, 1);
        EXPECT_EQ(p->z, 3);
    }
    ai->Release();
}

}  // namespace
