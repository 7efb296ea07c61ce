#include "objects/animation_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/animation_script_cache.h"
#include "objects/unit.h"
#include "unit_fixture.h"
#include "util/pacing_clock.h"

namespace {

// The sample script's states, events and animations (samples/worlds/outpost/objects/mech.ani).
enum { STAND, WALK, RUN, CROUCH, FIRE };
enum { GO, RUN_ON, STOP, DUCK, RISE, SHOOT, SLOW, STRETCH, HURRY };
enum { IDLE, WALK_CYCLE, RUN_CYCLE, CROUCH_DOWN, FIRE_ARM, GET_UP };

const std::string Sample_Dir = std::string(LS_SOURCE_DIR) + "/samples/worlds/outpost/objects/";

// A unit whose tree has the frames the sample's animation sets animate, and a second "Legs"
// below the arm that only a later track could take:
//   unit - Hips - Legs
//        - Torso - R_Arm - Legs
class Animation_Controller_Test : public objects_test::Unit_Test {
protected:
    void SetUp() override {
        Unit_Test::SetUp();
        Main_Clock.Start();  // a frame of 0.01 s
        Set_Animation_Script_Directory(Sample_Dir.c_str());
        unit = Make("");
        hips = Add_Frame(unit, "Hips");
        legs = Add_Frame(hips, "Legs");
        torso = Add_Frame(unit, "Torso");
        arm = Add_Frame(torso, "R_Arm");
        arm_legs = Add_Frame(arm, "Legs");
        controller = new Animation_Controller("mech.ani");
        unit->Animations = controller;
    }
    void TearDown() override {
        unit->Release();
        Set_Animation_Script_Directory(nullptr);
        Unit_Test::TearDown();
    }

    static Hierarchy_Object* Add_Frame(Hierarchy_Object* parent, const char* name) {
        auto* frame = new Hierarchy_Object(parent, name);
        Hierarchy_Object** link = &parent->First_Child;
        while (*link) link = &(*link)->Next_Sibling;
        *link = frame;
        return frame;
    }
    // Posts the event for the unit and steps the machine.
    int32_t Run(int32_t event, bool remember = false) {
        controller->Post_Event(event, unit, remember);
        return controller->Step();
    }
    static const char* Track_Of(const Hierarchy_Object* frame) {
        return frame->Player && frame->Player->Track ? frame->Player->Track->Name : nullptr;
    }
    // Where the player stands in its cycle, 0..1.
    static void Put_At(Animation_Player* player, float fraction) {
        player->Time = fraction / player->Inverse_Range;
    }

    Unit* unit = nullptr;
    Hierarchy_Object *hips, *legs, *torso, *arm, *arm_legs;
    Animation_Controller* controller = nullptr;
};

TEST_F(Animation_Controller_Test, ControllersShareOneScriptAndTheLastTakesTheCache) {
    ASSERT_NE(Animation_Scripts, nullptr);
    EXPECT_STREQ(Animation_Scripts->Directory(), Sample_Dir.c_str());
    auto* second = new Animation_Controller("mech.ani");
    auto* other = new Animation_Controller("other.ani");  // missing: an empty script
    EXPECT_EQ(second->Get_Definition(), controller->Get_Definition());
    EXPECT_EQ(Animation_Scripts->Entry_Count(), 2);
    EXPECT_EQ(Animation_Scripts->Get_Ref(), 3u);
    EXPECT_EQ(other->Script().Records.size(), 0u);
    State_Machine* script = controller->Get_Definition();
    script->Add_Ref();
    EXPECT_EQ(script->Get_Ref(), 4u);  // the cache, two controllers and this test
    second->Release();
    other->Release();
    ASSERT_NE(Animation_Scripts, nullptr);
    unit->Animations = nullptr;
    controller->Release();
    EXPECT_EQ(Animation_Scripts, nullptr);
    EXPECT_EQ(script->Release(), 0u);
    // A name the cache cannot hold gives a script of its own.
    auto* long_name = new Animation_Controller(std::string(128, 'a').c_str());
    EXPECT_EQ(Animation_Scripts->Entry_Count(), 0);
    EXPECT_EQ(long_name->Get_Definition()->Get_Ref(), 1u);
    long_name->Release();
    EXPECT_EQ(Animation_Scripts, nullptr);
}

TEST_F(Animation_Controller_Test, StartAnimationSwitchesAtRateZeroAndTheFirstSameNamedFrameWins) {
    unit->Start_Animation(WALK_CYCLE, 0);
    EXPECT_EQ(controller->Current_Animation, WALK_CYCLE);
    EXPECT_STREQ(Track_Of(hips), "Hips");
    EXPECT_STREQ(Track_Of(legs), "Legs");
    EXPECT_EQ(arm_legs->Player, nullptr);  // the first "Legs" in depth-first order took it
    EXPECT_EQ(torso->Player, nullptr);
    EXPECT_EQ(hips->Player->Speed, 0.0f);
    EXPECT_EQ(hips->Player->Frames, 41);
    // Shortened: ten frames fewer.
    unit->Start_Animation(RUN_CYCLE, 1);
    EXPECT_EQ(hips->Player->Frames, 11);
    // An index without a set changes nothing.
    Animation_Player* before = hips->Player;
    unit->Start_Animation(6, 0);
    unit->Start_Animation(-1, 0);
    EXPECT_EQ(hips->Player, before);
    EXPECT_EQ(controller->Current_Animation, RUN_CYCLE);
}

TEST_F(Animation_Controller_Test, ABlendLeavesStoppedPartsAloneUnlessStopOrForce) {
    controller->Switch_Animation(unit, WALK_CYCLE, 1.5f, false);
    hips->Player->Stopped = 1;
    Animation_Player* stopped = hips->Player;
    controller->Blend_To_Animation(unit, RUN_CYCLE, false, 2.0f, false, false);
    EXPECT_EQ(hips->Player, stopped);
    EXPECT_NE(legs->Player, nullptr);
    EXPECT_EQ(legs->Player->Speed, 2.0f);
    EXPECT_TRUE(legs->Player->Transition_Active);  // blends from the pose it had
    controller->Blend_To_Animation(unit, RUN_CYCLE, false, -2.0f, false, true);  // force
    EXPECT_NE(hips->Player, stopped);
    EXPECT_EQ(hips->Player->Stopped, 0);
    EXPECT_EQ(hips->Player->Speed, -2.0f);
    controller->Blend_To_Animation(unit, WALK_CYCLE, false, -3.0f, true, false);  // stop
    EXPECT_EQ(hips->Player->Stopped, 1);
    EXPECT_EQ(hips->Player->Speed, 3.0f);
    // Only root's subtree: a blend of the arm touches nothing of the hips.
    stopped = hips->Player;
    controller->Blend_To_Animation(torso, WALK_CYCLE, false, 1, false, true);
    EXPECT_EQ(hips->Player, stopped);
    EXPECT_STREQ(Track_Of(arm_legs), "Legs");
}

// Walk -Stop-> Stand is a speed-2 move: start (7), ticks (3), blend (11), ticks (5), Stand.
TEST_F(Animation_Controller_Test, ASpeedMoveRunsThroughItsBusyStates) {
    controller->State = WALK;
    controller->Switch_Animation(unit, WALK_CYCLE, 1.0f, false);
    EXPECT_EQ(Run(STOP), 1);
    EXPECT_EQ(controller->State, 262);
    EXPECT_EQ(controller->Last_Event, STOP);
    const float value = 36 * 0.278f;
    EXPECT_EQ(controller->Ground_Speed_Target, value);
    // The walk cycle moves 0.2 units a frame on z: the filter starts at that ground speed.
    EXPECT_NEAR(controller->Ground_Speed_Filter.y1, 0.2, 1e-9);
    // A tick: the filter moves a tenth of the way; the parts play at speed / ground speed.
    Put_At(hips->Player, 0.1f);
    EXPECT_EQ(Run(STATE_EVENT_TICK), 1);
    double g = 0.1 * value + 0.9 * 0.2;
    EXPECT_NEAR(controller->Ground_Speed_Filter.y1, g, 1e-6);
    EXPECT_NEAR(hips->Player->Speed, g / 0.2, 1e-4);
    EXPECT_EQ(controller->State, 262);
    // The key "Walk_Cycle 0.0, 0.5" (the chain's first) triggers when the cycle comes round.
    Put_At(hips->Player, 0.999f);
    EXPECT_EQ(Run(STATE_EVENT_TICK), 1);  // its done is pushed and taken in the same step
    EXPECT_EQ(controller->State, 263);
    EXPECT_EQ(controller->Target_State, STAND);
    EXPECT_EQ(controller->Key_Animation, WALK_CYCLE);
    EXPECT_EQ(controller->Get_State(), STAND);  // the target state
    // Action 5 at the end of the cycle ends the second busy state.
    Put_At(hips->Player, 0.99f);
    EXPECT_EQ(Run(STATE_EVENT_TICK), 1);
    EXPECT_EQ(controller->State, STAND);
}

TEST_F(Animation_Controller_Test, ARateMoveThatRunsOutStopsTheParts) {
    // Stand -Stretch-> Stand is play(13, 4): a still start, then action 4 at the end.
    EXPECT_EQ(Run(STRETCH), 1);
    EXPECT_EQ(controller->State, 260);
    EXPECT_EQ(controller->Current_Animation, IDLE);
    EXPECT_EQ(controller->Rate_Target, 1.0f);
    EXPECT_EQ(torso->Player->Speed, 0.0f);
    Put_At(torso->Player, 0.5f);
    EXPECT_EQ(Run(STATE_EVENT_TICK), 1);
    EXPECT_EQ(controller->State, 260);
    EXPECT_NEAR(torso->Player->Speed, 0.1, 1e-6);  // the rate filter from 0 toward 1
    // Within its last ten frames: rate 0, event 66 pushed (and taken), Target_State 32767.
    Put_At(torso->Player, 0.6f);
    EXPECT_EQ(Run(STATE_EVENT_TICK), 1);
    EXPECT_EQ(controller->Target_State, 32767);
    EXPECT_EQ(torso->Player->Speed, 0.0f);
    EXPECT_EQ(controller->Key_Animation, IDLE);
    EXPECT_EQ(controller->State, STAND);
}

TEST_F(Animation_Controller_Test, TheTriggerWindowWrapsPastTheEndOfTheCycle) {
    // Walk -Go-> Run is rate(8): its ticks run action 1 over the key of Run_Cycle, here moved
    // to 0.02. The cycle stands at 0.97 and this tick plays 1.6 frames (0.08 of the cycle), so
    // the window is [0.97, 1.05), that is past 1 and on to 0.05.
    controller->State = WALK;
    controller->Switch_Animation(unit, RUN_CYCLE, 1, false);
    EXPECT_EQ(Run(GO), 1);
    ASSERT_EQ(controller->State, 265);
    auto& record = const_cast<Transition_Record&>(controller->Script().Records[7]);
    record.Keys[0].Trigger = 0.02f;
    Animation_Player* p = hips->Player;  // 21 frames: 0.05 of the cycle a frame
    ASSERT_FLOAT_EQ(p->Inverse_Range, 0.05f);
    controller->Rate_Target = 1591.0f;  // 0.1 x 1591 + 0.9 x 1 = 160 frames a second
    Put_At(p, 0.97f);
    EXPECT_EQ(Run(STATE_EVENT_TICK), 1);
    EXPECT_EQ(controller->State, RUN);  // the done was pushed and taken
    record.Keys[0].Trigger = 0.0f;
    // Without the wrap nothing triggers: the same tick from the middle of the cycle.
    controller->State = 265;
    controller->Switch_Animation(unit, RUN_CYCLE, 1, false);
    controller->Rate_Filter.y1 = 1;
    Put_At(hips->Player, 0.5f);
    EXPECT_EQ(Run(STATE_EVENT_TICK), 1);
    EXPECT_EQ(controller->State, 265);
}

TEST_F(Animation_Controller_Test, EachControllerKeepsItsOwnKey) {
    auto* second_unit = Make("");
    Add_Frame(second_unit, "Hips");
    auto* second = new Animation_Controller("mech.ani");
    second_unit->Animations = second;
    // Walk -Stop-> Stand: its record's keys are Walk_Cycle 0.0 (first) and Idle 0.5.
    controller->State = second->State = WALK;
    controller->Switch_Animation(unit, WALK_CYCLE, 1, false);
    second->Switch_Animation(second_unit, WALK_CYCLE, 1, false);
    Run(STOP);
    second->Post_Event(STOP, second_unit, false);
    second->Step();
    Put_At(hips->Player, 0.499f);
    Put_At(second_unit->First_Child->Player, 0.1f);
    Run(STATE_EVENT_TICK);  // passes 0.5: the Idle key ends this unit's busy state
    second->Post_Event(STATE_EVENT_TICK, second_unit, false);
    second->Step();
    EXPECT_EQ(controller->Current_Key(5).Animation, IDLE);
    EXPECT_EQ(second->Current_Key(5).Animation, WALK_CYCLE);
    EXPECT_EQ(controller->State, 263);
    EXPECT_EQ(second->State, 262);
    second_unit->Release();
}

TEST_F(Animation_Controller_Test, AnOverlayPlaysOnTheTaggedFrameAndEndsItsBusyStateAtOnce) {
    controller->Switch_Animation(unit, IDLE, 1, false);
    EXPECT_EQ(Run(SHOOT), 1);
    EXPECT_EQ(controller->State, STAND);  // the busy state ended in the same step
    EXPECT_TRUE(controller->Overlay_Active);
    EXPECT_EQ(controller->Overlay_Frame, arm);  // the frame whose name ends with "arm"
    EXPECT_EQ(controller->Overlay_Event, SHOOT);
    EXPECT_STREQ(Track_Of(arm), "R_Arm");
    EXPECT_EQ(arm->Player->Speed, 1.5f);
    EXPECT_EQ(controller->Current_Animation, IDLE);  // the body's animation stays
    // A second shot in mid-play changes nothing but still ends the busy state.
    Animation_Player* playing = arm->Player;
    Put_At(playing, 0.3f);
    EXPECT_EQ(Run(SHOOT), 1);
    EXPECT_EQ(controller->State, STAND);
    EXPECT_EQ(arm->Player, playing);
    EXPECT_TRUE(controller->Overlay_Active);
    // At its end the body blends back to its own animation, and the next shot starts anew.
    Put_At(playing, 0.95f);
    EXPECT_EQ(Run(SHOOT), 1);
    EXPECT_TRUE(controller->Overlay_Active);
    EXPECT_NE(arm->Player, playing);
    EXPECT_EQ(arm->Player->Time, 0.0f);
}

TEST_F(Animation_Controller_Test, AnOverlayWithoutItsFrameDoesNotStart) {
    arm->Set_Name("Shoulder");
    EXPECT_EQ(Run(SHOOT), 1);
    EXPECT_EQ(controller->State, STAND);
    EXPECT_FALSE(controller->Overlay_Active);
}

TEST_F(Animation_Controller_Test, RememberedEventsWaitForANamedStateAndLeaveWhenHandled) {
    // Stand -Duck-> Crouch is direct; remembered Duck during the stretch waits.
    EXPECT_EQ(Run(STRETCH), 1);
    ASSERT_EQ(controller->State, 260);
    EXPECT_EQ(Run(DUCK, true), 1);
    EXPECT_EQ(controller->State, 260);
    EXPECT_EQ(controller->Pending().Count, 1);
    // The done returns to Stand; the step then offers the remembered Duck again.
    controller->Push_Front(STATE_EVENT_DONE, unit);
    EXPECT_EQ(controller->Step(), 1);
    EXPECT_EQ(controller->State, STAND);
    EXPECT_EQ(controller->Posted_Count(), 1);
    EXPECT_EQ(controller->Pending().Count, 1);
    controller->Held_Event = 9;
    EXPECT_EQ(controller->Step(), 1);
    EXPECT_EQ(controller->State, CROUCH);
    EXPECT_EQ(controller->Pending().Count, 0);
    EXPECT_EQ(controller->Held_Event, 0);  // consumed: the hold ends
    // A remembered event with no move in a named state is discarded from the queue.
    EXPECT_EQ(Run(SHOOT, true), 1);
    EXPECT_EQ(controller->Pending().Count, 0);
}

TEST_F(Animation_Controller_Test, AScriptThatFailedToLoadChangesNothing) {
    auto* empty = new Animation_Controller("missing.ani");
    empty->Post_Event(GO, unit, false);
    EXPECT_EQ(empty->Step(), 1);
    EXPECT_EQ(empty->State, 0);
    empty->Switch_Animation(unit, 0, 1, false);
    EXPECT_EQ(hips->Player, nullptr);
    empty->Release();
}

}  // namespace
