// The table-driven state machine on which every unit's animation runs. The definition
// (State_Machine) is shared: a transition table sorted by (event, state) and a table of action
// callbacks. The instance (State_Machine_Instance) belongs to one object: its current state, a
// ring of posted events and a queue of remembered events that wait while the machine is busy.
//
// States 0..255 are the named states of a script; busy states, made for multi-step moves, are
// numbered from 257. Events are a script's control numbers 0..63 and the two fixed events
// STATE_EVENT_TICK (a busy state keeps running) and STATE_EVENT_DONE (a busy state ends).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/hierarchy_object.h"
#include "util/ref.h"

constexpr int32_t STATE_EVENT_TICK = 65;
constexpr int32_t STATE_EVENT_DONE = 66;
// A state at or above this is busy; the script builders number theirs from 257.
constexpr int32_t BUSY_STATE_BASE = 256;
// An action number that ends Step at once with the result -1.
constexpr int32_t STATE_ACTION_STOP = -1;

class State_Machine_Instance;

// One entry of the table. Its key is Event * 65536 + (State & 0xFFFF) as a signed 32-bit
// word, so an event of 0x8000 or above sorts below all others.
struct State_Transition {
    int16_t State = -1;
    int16_t Event = -1;
    int32_t Next_State = -1;
    int32_t Action = STATE_ACTION_STOP;
    int32_t Argument = -1;  // handed to the action

    int32_t Key() const { return State_Transition_Key(Event, State); }
    static int32_t State_Transition_Key(int32_t event, int32_t state) {
        return static_cast<int32_t>(static_cast<uint32_t>(event) * 65536u +
                                    (static_cast<uint32_t>(state) & 0xFFFFu));
    }
    bool operator==(const State_Transition&) const = default;
};

// An action of a concrete definition: the instance that runs it, the object the event
// concerns, the event and the transition's argument. False stops the step.
using State_Action = bool (*)(State_Machine_Instance& instance, Hierarchy_Object* data,
                              int32_t event, int32_t argument);

class State_Machine : public Ref_Object {
public:
    // Room for capacity transitions to start with (the table grows past it) and action_count
    // empty action slots. Entry 0 is a filler whose fields all read -1.
    State_Machine(int32_t capacity, int32_t action_count);

    // The entry for the event in the state, or null. The filler makes event 0xFFFF in state
    // 0xFFFF find entry 0.
    const State_Transition* Find_Transition(int32_t event, int32_t state) const;
    // Inserts one entry in key order, in front of older entries with the same key.
    void Add_Transition(int32_t state, int32_t next_state, int32_t event, int32_t action,
                        int32_t argument);
    // False when id is out of range or the slot is taken; else stores the callback.
    bool Register_Action(State_Action callback, int32_t id);
    // Each concrete definition registers its callbacks here.
    virtual void Register_Actions() = 0;

    // The callback of an action number, or null for an empty or unknown slot.
    State_Action Action(int32_t id) const {
        return id >= 0 && id < static_cast<int32_t>(Actions.size()) ? Actions[size_t(id)] : nullptr;
    }
    int32_t Transition_Count() const { return static_cast<int32_t>(Transitions.size()); }
    const std::vector<State_Transition>& Table() const { return Transitions; }
    int32_t Action_Count() const { return static_cast<int32_t>(Actions.size()); }

private:
    std::vector<State_Transition> Transitions;  // sorted by key; entry 0 the filler
    std::vector<State_Action> Actions;
};

// The remembered events of one instance: a ring of 128 slots of which one stays free, so that
// a full queue is told apart from an empty one.
struct Pending_Queue {
    static constexpr int32_t CAPACITY = 128;
    int32_t Write = 0;
    int32_t Read = 0;
    int32_t Count = 0;
    std::array<int32_t, CAPACITY> Buffer{};

    bool Empty() const { return Read == Write || Count == 0; }
    bool Full() const { return (Write + 1) % CAPACITY == Read; }
    int32_t Head() const { return Buffer[size_t(Read)]; }
    // False (nothing stored) when full.
    bool Append(int32_t event);
    // Drops the head; nothing when empty.
    void Remove_Head();
};

class State_Machine_Instance : public Ref_Object {
public:
    static constexpr int32_t RING_SIZE = 16;  // holds at most 15 events

    // Holds one reference to definition for the instance's life.
    State_Machine_Instance(State_Machine* definition, int32_t initial_state);
    ~State_Machine_Instance() override;

    // Puts the event before all others; false (dropped) when the ring is full.
    virtual bool Push_Front(int32_t event, Hierarchy_Object* data);
    // Appends the event, remembering it first when asked. A full ring drops it (a remembered
    // event stays remembered); a full pending queue refuses a remembered event whole. False
    // when the event was not posted.
    virtual bool Post_Event(int32_t event, Hierarchy_Object* data, bool remember);
    virtual int32_t Get_State() { return State; }
    // Runs the posted events through the definition: -1 when a transition with the stop action
    // was met, else the last remembered event that was consumed, or 0.
    virtual int32_t Step();

    // Takes the oldest posted event; false when the ring is empty.
    bool Pop_Event(int32_t& event, Hierarchy_Object*& data);
    int32_t Posted_Count() const { return (Ring_Write - Ring_Read + RING_SIZE) % RING_SIZE; }
    State_Machine* Get_Definition() const { return Definition; }
    const Pending_Queue& Pending() const { return Remembered; }

    int32_t State;

protected:
    // Appends to the ring without remembering; false when full.
    bool Append_To_Ring(int32_t event, Hierarchy_Object* data);
    void Empty_Ring() { Ring_Write = Ring_Read; }

    struct Event_Slot {
        int32_t Event = 0;
        Hierarchy_Object* Data = nullptr;  // the object the event concerns (not counted)
    };

    State_Machine* Definition;  // one reference
    int32_t Ring_Read = 0;
    int32_t Ring_Write = 0;
    std::array<Event_Slot, RING_SIZE> Ring{};
    Pending_Queue Remembered;
};
