/*
 * Runs events through a sorted transition table shared by many instances. Posting puts an event in
 * a ring and, on request, also in a queue of remembered ones. Step drains the ring, looks each
 * event up under the current state, runs its action and then changes state. Transitions must be
 * added before Step needs them, as an unmatched event is lost.
 */
#include "objects/state_machine.h"

#include <algorithm>

// ---- Definition

State_Machine::State_Machine(int32_t capacity, int32_t action_count)
    : Actions(static_cast<size_t>(std::max(action_count, 0)), nullptr) {
    Transitions.reserve(static_cast<size_t>(std::max(capacity, 1)));
    // Its key works out to -1, so it stays in front of every entry whose event is 0..0x7FFF.
    Transitions.push_back(State_Transition{});  // the filler: every field -1
}

namespace {

// The first entry whose key is not below key: the binary search of the lookup and the place
// of an insertion, which so goes in front of the entries of the same key.
std::vector<State_Transition>::const_iterator Lower_Bound(
    const std::vector<State_Transition>& table, int32_t key) {
    return std::lower_bound(
        table.begin(), table.end(), key,
        [](const State_Transition& entry, int32_t wanted) { return entry.Key() < wanted; });
}

}  // namespace

const State_Transition* State_Machine::Find_Transition(int32_t event, int32_t state) const {
    int32_t key = State_Transition::State_Transition_Key(event, state);
    auto found = Lower_Bound(Transitions, key);
    if (found == Transitions.end() || found->Key() != key) return nullptr;
    return &*found;
}

void State_Machine::Add_Transition(int32_t state, int32_t next_state, int32_t event, int32_t action,
                                   int32_t argument) {
    State_Transition entry;
    // Narrowing loses nothing a lookup uses, as the key keeps only the low 16 bits of each: event
    // 2 in state 257 gives 2 * 65536 + 257 = 131329.
    entry.State = static_cast<int16_t>(state);
    entry.Event = static_cast<int16_t>(event);
    entry.Next_State = next_state;
    entry.Action = action;
    entry.Argument = argument;
    // A lookup takes the first of equal keys, so a newly added duplicate hides the older one.
    auto at = Lower_Bound(Transitions, entry.Key());
    Transitions.insert(at, entry);
}

bool State_Machine::Register_Action(State_Action callback, int32_t id) {
    if (id < 0 || id >= Action_Count() || Actions[size_t(id)]) return false;
    Actions[size_t(id)] = callback;
    return true;
}

// ---- Remembered events

bool Pending_Queue::Append(int32_t event) {
    if (Full()) return false;
    Buffer[size_t(Write)] = event;
    Write = (Write + 1) % CAPACITY;
    ++Count;
    return true;
}

void Pending_Queue::Remove_Head() {
    if (Empty()) return;
    --Count;
    Read = (Read + 1) % CAPACITY;
}

// ---- Instance

State_Machine_Instance::State_Machine_Instance(State_Machine* definition, int32_t initial_state)
    : State(initial_state), Definition(definition) {
    if (Definition) Definition->Add_Ref();
}

State_Machine_Instance::~State_Machine_Instance() {
    if (Definition) Definition->Release();
}

bool State_Machine_Instance::Append_To_Ring(int32_t event, Hierarchy_Object* data) {
    int32_t next = (Ring_Write + 1) % RING_SIZE;
    // With Ring_Read 0 and Ring_Write 15 the next slot is 0, so a sixteenth event is refused;
    // storing it would make a full ring look empty.
    if (next == Ring_Read) return false;
    Ring[size_t(Ring_Write)] = Event_Slot{event, data};
    Ring_Write = next;
    return true;
}

bool State_Machine_Instance::Post_Event(int32_t event, Hierarchy_Object* data, bool remember) {
    if (remember && !Remembered.Append(event)) return false;
    return Append_To_Ring(event, data);
}

bool State_Machine_Instance::Push_Front(int32_t event, Hierarchy_Object* data) {
    // Adding RING_SIZE keeps the remainder from going negative: from 0 the slot is 15.
    int32_t slot = (Ring_Read + RING_SIZE - 1) % RING_SIZE;
    if (slot == Ring_Write) return false;
    Ring_Read = slot;
    Ring[size_t(slot)] = Event_Slot{event, data};
    return true;
}

bool State_Machine_Instance::Pop_Event(int32_t& event, Hierarchy_Object*& data) {
    if (Ring_Read == Ring_Write) return false;
    event = Ring[size_t(Ring_Read)].Event;
    data = Ring[size_t(Ring_Read)].Data;
    Ring_Read = (Ring_Read + 1) % RING_SIZE;
    return true;
}

int32_t State_Machine_Instance::Step() {
    int32_t result = 0;
    int32_t event;
    Hierarchy_Object* data;
    while (Pop_Event(event, data)) {
        const State_Transition* transition =
            Definition ? Definition->Find_Transition(event, State) : nullptr;
        if (!transition) continue;  // no transition here: the event is consumed
        if (transition->Action == STATE_ACTION_STOP) return -1;
        State_Action action = Definition->Action(transition->Action);
        // The entry is read again after the action, so an action must not add transitions to this
        // definition, which can move the table. On false the event stays consumed and State is not
        // advanced.
        if (action && !action(*this, data, event, transition->Argument)) break;
        if (!Remembered.Empty() && Remembered.Head() == event) {
            Remembered.Remove_Head();
            result = event;
        }
        State = transition->Next_State;
        if (State >= BUSY_STATE_BASE) continue;
        // Back in a named state: the oldest remembered event gets its turn.
        if (!Remembered.Empty()) {
            Append_To_Ring(Remembered.Head(), data);
            Remembered.Remove_Head();
        }
    }
    // The loop otherwise ends with the ring already empty, so this matters only after an action
    // returned false: the events behind it are dropped if a remembered event was matched earlier
    // in this step.
    if (result != 0) Empty_Ring();
    return result;
}
