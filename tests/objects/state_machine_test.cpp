/*
 * Exercises a state machine definition, which keeps a sorted transition table and numbered action
 * slots, together with an instance that holds the current state, a ring of posted events and a
 * queue of remembered ones. Tests fill the table with Add_Transition, queue events with Post_Event
 * or Push_Front, and let Step take events from the ring, look them up by event and state, call the
 * action and move the state. The actions append to the shared Calls and can refuse once through
 * Refuse_Next, so the fixture resets both before its tests.
 */
#include "objects/state_machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the test actions saw, in call order.
struct Action_Call {
    int32_t Action;
    int32_t Event;
    int32_t Argument;
    bool operator==(const Action_Call&) const = default;
};
std::vector<Action_Call> Calls;
bool Refuse_Next = false;

// Each Id gives a separate function with its own address, so a test can tell from Calls which
// action ran and can compare slots by pointer. The call is recorded before the refusal, so a
// refused call shows in Calls too.
template <int32_t Id>
bool Recording_Action(State_Machine_Instance&, Hierarchy_Object*, int32_t event, int32_t argument) {
    Calls.push_back({Id, event, argument});
    if (Refuse_Next) {
        Refuse_Next = false;
        return false;
    }
    return true;
}

class Test_Machine : public State_Machine {
public:
    // Registration happens here because a virtual call made from the base constructor would not
    // reach this class's override. The 4 is the number of action slots: indices 0 to 3 exist, and
    // 2 and 3 stay free for the tests.
    Test_Machine(int32_t capacity = 8) : State_Machine(capacity, 4) { Register_Actions(); }
    void Register_Actions() override {
        Register_Action(Recording_Action<0>, 0);
        Register_Action(Recording_Action<1>, 1);
    }
};

class State_Machine_Test : public testing::Test {
protected:
    void SetUp() override {
        Calls.clear();
        Refuse_Next = false;
    }
    void TearDown() override {
        // The instance has its own reference to the machine, so this gives back the instance's
        // reference and the next line the test's.
        instance->Release();
        machine->Release();
    }
    // Must stay declared before instance, whose initializer uses it; members are initialized in
    // declaration order.
    Test_Machine* machine = new Test_Machine;
    State_Machine_Instance* instance = new State_Machine_Instance(machine, 0);
};

TEST_F(State_Machine_Test, TableStaysSortedAndTheNewerEqualEntryComesFirst) {
    machine->Add_Transition(3, 30, 2, 0, 100);
    machine->Add_Transition(1, 10, 2, 0, 101);
    machine->Add_Transition(0, 5, 7, 0, 102);
    // The arguments are state, next state, event, action and argument. The key is event x 65536 +
    // state, so the order after the filler is 131073 (argument 103), 131073 (101), 131075 and
    // 458752.
    machine->Add_Transition(1, 11, 2, 1, 103);  // same state and event as the second
    ASSERT_EQ(machine->Transition_Count(), 5);
    const auto& table = machine->Table();
    EXPECT_EQ(table[0], State_Transition{});  // the filler
    for (size_t i = 1; i + 1 < table.size(); ++i) EXPECT_LE(table[i].Key(), table[i + 1].Key());
    const State_Transition* found = machine->Find_Transition(2, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Argument, 103);
    EXPECT_EQ(found, &table[1]);
    EXPECT_EQ(table[2].Argument, 101);
    EXPECT_EQ(machine->Find_Transition(2, 3)->Next_State, 30);
    EXPECT_EQ(machine->Find_Transition(7, 0)->Next_State, 5);
    // Absent: between entries, and above every key.
    EXPECT_EQ(machine->Find_Transition(2, 2), nullptr);
    EXPECT_EQ(machine->Find_Transition(8, 0), nullptr);
    EXPECT_EQ(machine->Find_Transition(66, 300), nullptr);
}

TEST_F(State_Machine_Test, KeysAreSignedEventsAboveTheHalfSortFirst) {
    EXPECT_EQ(State_Transition::State_Transition_Key(1, 2), 65538);
    // The state is cut to its low 16 bits, 0x10101 to 0x0101, so it cannot spill into the event
    // half of the key.
    EXPECT_EQ(State_Transition::State_Transition_Key(66, 0x10101), 66 * 65536 + 0x0101);
    // Event 0x8000 sets the sign bit of the 32-bit key, which makes it negative and sorts it
    // before events up to 0x7FFF.
    EXPECT_LT(State_Transition::State_Transition_Key(0x8000, 0), 0);
    EXPECT_EQ(State_Transition::State_Transition_Key(0xFFFF, 0xFFFF), -1);
    // The filler answers event 0xFFFF in state 0xFFFF, and its stop action ends the step.
    EXPECT_EQ(machine->Find_Transition(0xFFFF, 0xFFFF), &machine->Table()[0]);
    instance->State = 0xFFFF;
    instance->Post_Event(0xFFFF, nullptr, false);
    EXPECT_EQ(instance->Step(), -1);
}

TEST_F(State_Machine_Test, TheTableGrowsPastItsFirstCapacity) {
    // With the filler this makes 101 entries in a table created for 8; the lookups then show that
    // growing kept the old ones.
    for (int32_t state = 0; state < 100; ++state) machine->Add_Transition(state, 0, 1, 0, state);
    EXPECT_EQ(machine->Transition_Count(), 101);
    for (int32_t state = 0; state < 100; ++state)
        EXPECT_EQ(machine->Find_Transition(1, state)->Argument, state);
}

TEST_F(State_Machine_Test, RegisterActionRefusesBadOrTakenSlots) {
    EXPECT_FALSE(machine->Register_Action(Recording_Action<2>, -1));
    EXPECT_FALSE(machine->Register_Action(Recording_Action<2>, 4));
    EXPECT_FALSE(machine->Register_Action(Recording_Action<2>, 0));
    EXPECT_TRUE(machine->Register_Action(Recording_Action<2>, 3));
    EXPECT_EQ(machine->Action(3), Recording_Action<2>);
    EXPECT_EQ(machine->Action(2), nullptr);
}

TEST_F(State_Machine_Test, TheRingHoldsFifteenEvents) {
    for (int32_t i = 0; i < 15; ++i) EXPECT_TRUE(instance->Post_Event(i, nullptr, false));
    EXPECT_FALSE(instance->Post_Event(15, nullptr, false));
    // A full ring refuses an event at the front as well, and the pops below show that neither
    // refused event displaced a queued one.
    EXPECT_FALSE(instance->Push_Front(99, nullptr));
    EXPECT_EQ(instance->Posted_Count(), 15);
    int32_t event;
    Hierarchy_Object* data;
    for (int32_t i = 0; i < 15; ++i) {
        ASSERT_TRUE(instance->Pop_Event(event, data));
        EXPECT_EQ(event, i);
    }
    EXPECT_FALSE(instance->Pop_Event(event, data));
}

TEST_F(State_Machine_Test, PushFrontGoesBeforeEverythingPosted) {
    instance->Post_Event(1, nullptr, false);
    instance->Post_Event(2, nullptr, false);
    instance->Push_Front(3, nullptr);
    instance->Push_Front(4, nullptr);
    int32_t event;
    Hierarchy_Object* data;
    std::vector<int32_t> order;
    while (instance->Pop_Event(event, data)) order.push_back(event);
    EXPECT_EQ(order, (std::vector<int32_t>{4, 3, 1, 2}));
}

TEST_F(State_Machine_Test, AFullPendingQueueRefusesARememberedEvent) {
    for (int32_t i = 0; i < Pending_Queue::CAPACITY - 1; ++i) {
        instance->Post_Event(i, nullptr, true);
        int32_t event;
        Hierarchy_Object* data;
        instance->Pop_Event(event, data);  // keep the ring from filling
    }
    EXPECT_EQ(instance->Pending().Count, Pending_Queue::CAPACITY - 1);
    // A remembered event needs room in both queues. When the pending queue is full the event is
    // not put in the ring either, which is why Posted_Count stays 0.
    EXPECT_FALSE(instance->Post_Event(500, nullptr, true));
    EXPECT_EQ(instance->Posted_Count(), 0);
    EXPECT_EQ(instance->Pending().Count, Pending_Queue::CAPACITY - 1);
    EXPECT_EQ(instance->Pending().Head(), 0);  // nothing was overwritten
    EXPECT_TRUE(instance->Post_Event(501, nullptr, false));
}

TEST_F(State_Machine_Test, StepOnAnEmptyRingChangesNothing) {
    instance->State = 4;
    EXPECT_EQ(instance->Step(), 0);
    EXPECT_EQ(instance->Get_State(), 4);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(State_Machine_Test, EventsWithoutATransitionAreConsumed) {
    machine->Add_Transition(0, 2, 5, 0, 7);
    // Event 9 has no transition in state 0, so Step drops it without calling an action and goes on
    // to 5 in the same call.
    instance->Post_Event(9, nullptr, false);
    instance->Post_Event(5, nullptr, false);
    EXPECT_EQ(instance->Step(), 0);
    EXPECT_EQ(instance->State, 2);
    EXPECT_EQ(Calls, (std::vector<Action_Call>{{0, 5, 7}}));
    EXPECT_EQ(instance->Posted_Count(), 0);
}

TEST_F(State_Machine_Test, AnActionThatRefusesLeavesTheRestForTheNextStep) {
    machine->Add_Transition(0, 1, 5, 0, 0);
    machine->Add_Transition(1, 2, 6, 1, 0);
    instance->Post_Event(5, nullptr, false);
    instance->Post_Event(6, nullptr, false);
    Refuse_Next = true;
    EXPECT_EQ(instance->Step(), 0);
    EXPECT_EQ(instance->State, 0);  // a refusing action does not move the machine
    EXPECT_EQ(instance->Posted_Count(), 1);
    // The refused 5 was already taken from the ring, so it has to be posted again, and in front of
    // the waiting 6: 5 leads 0 to 1, and only there does 6 have a transition.
    instance->Push_Front(5, nullptr);
    EXPECT_EQ(instance->Step(), 0);
    EXPECT_EQ(instance->State, 2);
    EXPECT_EQ(Calls, (std::vector<Action_Call>{{0, 5, 0}, {0, 5, 0}, {1, 6, 0}}));
}

TEST_F(State_Machine_Test, TheStopActionEndsTheStepAndKeepsTheRest) {
    machine->Add_Transition(0, 1, 5, STATE_ACTION_STOP, 0);
    instance->Post_Event(5, nullptr, false);
    instance->Post_Event(6, nullptr, false);
    EXPECT_EQ(instance->Step(), -1);
    // The next state 1 of a stop transition is not entered. Event 5 is used up, while 6 stays in
    // the ring.
    EXPECT_EQ(instance->State, 0);
    EXPECT_EQ(instance->Posted_Count(), 1);
}

// A move through a busy state: 0 -3-> 257, 257 -65-> 257, 257 -66-> 1, and event 4 taken in 1.
TEST_F(State_Machine_Test, RememberedEventsWaitWhileBusyAndReturnInANamedState) {
    machine->Add_Transition(0, 257, 3, 0, 0);
    machine->Add_Transition(257, 257, STATE_EVENT_TICK, 1, 0);
    machine->Add_Transition(257, 1, STATE_EVENT_DONE, 0, 0);
    machine->Add_Transition(1, 2, 4, 1, 0);
    instance->Post_Event(3, nullptr, false);
    instance->Post_Event(4, nullptr, true);  // no transition in the busy state: dropped
    EXPECT_EQ(instance->Step(), 0);
    EXPECT_EQ(instance->State, 257);
    // Dropping 4 from the ring does not forget it: its copy stays in the pending queue through the
    // tick below as well.
    EXPECT_EQ(instance->Pending().Count, 1);
    instance->Post_Event(STATE_EVENT_TICK, nullptr, false);
    EXPECT_EQ(instance->Step(), 0);
    EXPECT_EQ(instance->State, 257);
    // Done: back in state 1, the remembered 4 is posted again and taken in the same step.
    instance->Post_Event(STATE_EVENT_DONE, nullptr, false);
    EXPECT_EQ(instance->Step(), 0);
    EXPECT_EQ(instance->State, 2);
    EXPECT_EQ(instance->Pending().Count, 0);
    EXPECT_EQ(Calls.back(), (Action_Call{1, 4, 0}));
}

TEST_F(State_Machine_Test, HandlingTheRememberedHeadEmptiesTheRing) {
    machine->Add_Transition(0, 1, 4, 0, 0);
    instance->Post_Event(4, nullptr, true);
    instance->Post_Event(9, nullptr, false);
    instance->Post_Event(9, nullptr, false);
    // Step returns the remembered event it handled, 4, and discards both 9s behind it instead of
    // looking them up.
    EXPECT_EQ(instance->Step(), 4);
    EXPECT_EQ(instance->State, 1);
    EXPECT_EQ(instance->Posted_Count(), 0);
    EXPECT_EQ(instance->Pending().Count, 0);
}

TEST_F(State_Machine_Test, TheHeadIsComparedOnlyWhileSomethingIsRemembered) {
    machine->Add_Transition(0, 1, 0, 0, 0);
    machine->Add_Transition(1, 0, 0, 0, 0);
    // The empty queue's buffer holds zeros; event 0 must not count as remembered.
    instance->Post_Event(0, nullptr, false);
    instance->Post_Event(0, nullptr, false);
    // A false match on the first 0 would empty the ring and leave state 1 with one call; two calls
    // lead 0 to 1 and back to 0.
    EXPECT_EQ(instance->Step(), 0);
    EXPECT_EQ(instance->State, 0);
    EXPECT_EQ(Calls.size(), 2u);
}

TEST(State_Machine_References, TheInstanceHoldsItsDefinition) {
    auto* machine = new Test_Machine;
    auto* instance = new State_Machine_Instance(machine, 3);
    EXPECT_EQ(machine->Get_Ref(), 2u);
    EXPECT_EQ(instance->Get_State(), 3);
    // Release returns the references left. The instance's reference keeps the machine alive after
    // the test gives up its own.
    EXPECT_EQ(machine->Release(), 1u);
    EXPECT_EQ(instance->Release(), 0u);  // the definition goes with it
}

}  // namespace
