#include "objects/animation_controller.h"

#include <cmath>
#include <cstring>

#include "objects/animation_script_cache.h"
#include "objects/unit.h"

namespace {

// The filters' coefficients: output = 0.1 x input + 0.9 x the previous output.
void Set_Smoothing(Second_Order_Filter& filter) {
    filter.a1 = -0.9;
    filter.a2 = 0;
    filter.gain = 0.1;
    filter.y1 = filter.y2 = 0;
}

bool Same_Name(const Hierarchy_Object* frame, const Animation_Track* track) {
    return frame->Name && track->Name && std::strcmp(frame->Name, track->Name) == 0;
}

const Animation_Key No_Key{};

}  // namespace

Animation_Controller::Animation_Controller(const char* script_file)
    : State_Machine_Instance(Animation_Script_Cache::Get(script_file), 0),
      Script_File(script_file ? script_file : "") {
    Definition->Release();  // the cache's extra reference; the instance keeps its own
    Set_Smoothing(Rate_Filter);
    Set_Smoothing(Ground_Speed_Filter);
    Key_Positions.assign(Script().Records.size(), 0);
}

Animation_Controller::~Animation_Controller() {
    if (Animation_Scripts) Animation_Scripts->Release();
}

const Animation_Key& Animation_Controller::Current_Key(int32_t h) const {
    const std::vector<Transition_Record>& records = Script().Records;
    if (h < 0 || static_cast<size_t>(h) >= records.size()) return No_Key;
    const std::vector<Animation_Key>& keys = records[size_t(h)].Keys;
    uint32_t at = Key_Positions[size_t(h)];
    return at < keys.size() ? keys[at] : No_Key;
}

void Animation_Controller::Set_Current_Key(int32_t h, size_t key) {
    if (h >= 0 && static_cast<size_t>(h) < Key_Positions.size())
        Key_Positions[size_t(h)] = static_cast<uint32_t>(key);
}

// Hands each track of animation index to the first frame of root's subtree, depth first, that
// bears its name and is not yet taken: give(frame, track) answers whether the frame took it.
// Either way the search for that track ends at the first frame of its name.
template <class Give>
void Animation_Controller::Give_Tracks(Hierarchy_Object* root, int32_t index, Give give) {
    if (!root) return;
    const Animation_Resource* set = Script().Animation(index);
    if (!set || !set->Tracks) return;
    Current_Animation = index;
    std::vector<Hierarchy_Object*> frames = root->Frame_List(root);
    std::vector<bool> taken(frames.size(), false);
    for (const Track_Node* node = set->Tracks; node; node = node->Next) {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (taken[i] || !Same_Name(frames[i], node->Track)) continue;
            taken[i] = give(frames[i], node->Track);
            break;
        }
    }
}

void Animation_Controller::Switch_Animation(Hierarchy_Object* unit, int32_t index, float rate,
                                            bool shortened) {
    Give_Tracks(unit, index, [&](Hierarchy_Object* frame, Animation_Track* track) {
        frame->Set_Animation(track);
        Animation_Player* player = frame->Player;
        if (!player->Stopped) player->Speed = rate;
        player->Set_Frame_Range(shortened);
        return true;
    });
}

void Animation_Controller::Blend_To_Animation(Hierarchy_Object* root, int32_t index, bool shortened,
                                              float rate, bool stop, bool force) {
    Give_Tracks(root, index, [&](Hierarchy_Object* frame, Animation_Track* track) {
        // A stopped part keeps playing what it plays, and stays free for later tracks.
        if (frame->Player && frame->Player->Stopped && !stop && !force) return false;
        frame->Change_Animation(track);
        Animation_Player* player = frame->Player;
        player->Stopped = stop;
        player->Speed = stop ? std::fabs(rate) : rate;
        player->Set_Frame_Range(shortened);
        return true;
    });
}

int32_t Animation_Controller::Step() {
    int32_t last_event = 0;
    Hierarchy_Object* last_data = nullptr;
    bool consumed = false;
    int32_t event;
    Hierarchy_Object* data;
    while (Pop_Event(event, data)) {
        last_event = event;
        last_data = data;
        const State_Transition* transition = Definition->Find_Transition(event, State);
        if (!transition) {
            if (State < BUSY_STATE_BASE && !Remembered.Empty() && Remembered.Head() == event)
                Remembered.Remove_Head();
            continue;
        }
        if (transition->Action == STATE_ACTION_STOP) return -1;
        State_Action action = Definition->Action(transition->Action);
        if (action && !action(*this, data, event, transition->Argument)) break;
        if (!Remembered.Empty() && Remembered.Head() == event) {
            Remembered.Remove_Head();
            consumed = true;
        }
        State = transition->Next_State;
    }
    if (auto* unit = dynamic_cast<Unit*>(last_data)) unit->On_Animation_Event(last_event);
    // In a named state the oldest remembered event is offered again; it leaves the queue when
    // a later step handles or discards it.
    if (State < BUSY_STATE_BASE && !Remembered.Empty())
        Append_To_Ring(Remembered.Head(), last_data);
    if (consumed) {
        Held_Event = 0;
        Empty_Ring();
    }
    return 1;
}
