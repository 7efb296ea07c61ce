#include "objects/animation_script.h"

#include <algorithm>
#include <cstring>

Animation_Resource::~Animation_Resource() { Release_List(Tracks); }

namespace {

// The shapes of machine transitions that one file transition becomes (T is the next free busy
// state, e its event, a and b the builder's actions):
//   Direct:  source -e-> target [a]
//   Play:    source -e-> T [a]; T -tick-> T [b]; T -done-> target [0]
//   Speed:   source -e-> T [a]; T -tick-> T [3]; T -done-> target [11]      (value x 0.278)
//   Speed_2: source -e-> T [a]; T -tick-> T [3]; T -done-> T+1 [11];
//            T+1 -tick-> T+1 [5]; T+1 -done-> target [0]                     (value x 0.278)
//   Rate:    source -e-> T [a]; T -tick-> T [1]; T -done-> target [12]
//   Rate_2:  source -e-> T [a]; T -tick-> T [1]; T -done-> T+1 [12];
//            T+1 -tick-> T+1 [4]; T+1 -done-> target [0]
//   Overlay: source -e-> T [a]; T -done-> source [0]
enum class Shape : uint8_t { None, Direct, Play, Speed, Speed_2, Rate, Rate_2, Overlay };

struct Builder {
    Shape Kind;
    int8_t A;
    int8_t B;
};

constexpr Builder NONE{Shape::None, 0, 0};
constexpr Builder Direct(int8_t a) { return {Shape::Direct, a, 0}; }
constexpr Builder Play(int8_t a, int8_t b) { return {Shape::Play, a, b}; }
constexpr Builder Speed(int8_t a) { return {Shape::Speed, a, 0}; }
constexpr Builder Speed_2(int8_t a) { return {Shape::Speed_2, a, 0}; }
constexpr Builder Rate(int8_t a) { return {Shape::Rate, a, 0}; }
constexpr Builder Rate_2(int8_t a) { return {Shape::Rate_2, a, 0}; }
constexpr Builder Overlay(int8_t a) { return {Shape::Overlay, a, 0}; }

// By the flags (N != 0) * 2 + (Q != 0), then the source kind (rows), then the target kind.
constexpr Builder BUILDERS[4][4][4] = {
    // N = 0, Q = 0
    {{NONE, Direct(16), Direct(15), Overlay(19)},
     {Speed_2(7), Speed(7), Direct(15), Overlay(20)},
     {Play(18, 4), NONE, Direct(15), Overlay(20)},
     {NONE, NONE, NONE, NONE}},
    // N = 0, Q != 0
    {{Play(13, 4), Direct(15), Direct(15), Overlay(19)},
     {Rate_2(8), Rate(8), Direct(15), Overlay(20)},
     {Play(18, 4), NONE, Direct(15), Overlay(20)},
     {NONE, NONE, NONE, NONE}},
    // N != 0, Q = 0
    {{Play(17, 5), Play(17, 5), Direct(15), Overlay(19)},
     {Speed_2(10), Speed(10), Direct(15), Overlay(20)},
     {Play(18, 4), NONE, NONE, Overlay(20)},
     {NONE, NONE, NONE, NONE}},
    // N != 0, Q != 0
    {{Play(14, 4), Play(14, 4), Direct(15), Overlay(19)},
     {Rate_2(9), Rate(9), Direct(15), Overlay(20)},
     {Play(18, 4), NONE, NONE, Overlay(20)},
     {NONE, NONE, NONE, NONE}},
};

bool Is_Named_State(int32_t state) { return state >= 0 && state < ANIMATION_SCRIPT_MAX_STATES; }

}  // namespace

Animation_Script::Animation_Script(const char* file_name)
    : State_Machine(TRANSITION_CAPACITY, ACTION_SLOTS) {
    Animation_Script_Definition definition;
    if (!Read_Animation_Script_File(file_name, definition)) return;
    Build(definition);
    Register_Actions();
    Load_Animation_Set(definition.Animation_File.c_str());
}

Animation_Script::Animation_Script(const Animation_Script_Definition& definition)
    : State_Machine(TRANSITION_CAPACITY, ACTION_SLOTS) {
    Build(definition);
    Register_Actions();
    Load_Animation_Set(definition.Animation_File.c_str());
}

Animation_Script::~Animation_Script() {
    for (Animation_Resource* animation : Animations) animation->Release();
}

const Animation_Resource* Animation_Script::Animation(int32_t index) const {
    if (index < 0 || index >= Animation_Count()) return nullptr;
    return Animations[size_t(index)];
}

void Animation_Script::Build(const Animation_Script_Definition& definition) {
    Initial_State = definition.Initial_State;
    Initial_Animation = definition.Initial_Animation;
    Next_Busy_State = FIRST_BUSY_STATE;
    Records.reserve(static_cast<size_t>(definition.Transition_Count()));
    for (const Animation_Script_Source_Block& block : definition.Blocks)
        for (const Animation_Script_Transition& transition : block.Transitions) {
            auto h = static_cast<int32_t>(Records.size());
            Next_Busy_State += Build_Transition(block.Source, block.Source_Kind, transition, h);
        }
}

int32_t Animation_Script::Build_Transition(int32_t source, int32_t source_kind,
                                           const Animation_Script_Transition& transition,
                                           int32_t h) {
    const int32_t target_kind = transition.Target_Kind & 3;
    const bool still_target = target_kind == ANIMATION_STATE_KIND_STILL;
    Transition_Record& record = Records.emplace_back();
    record.Target = transition.Target;
    record.Shortened = target_kind != 0 && !still_target;
    record.Value = transition.Value;
    for (auto key = transition.Keys.rbegin(); key != transition.Keys.rend(); ++key)
        record.Keys.push_back(still_target
                                  ? Animation_Key{key->Animation, 0, 0}
                                  : Animation_Key{key->Animation, key->Trigger, key->Start});
    std::strncpy(record.Tag, transition.Target_Tag.c_str(), 4);

    // A transition naming a state or event the script does not have, or without keys for its
    // actions, takes its record and changes nothing in the machine.
    const int32_t event = transition.Event;
    if (!Is_Named_State(source) || !Is_Named_State(transition.Target) || event < 0 ||
        event >= ANIMATION_SCRIPT_MAX_CONTROLS || record.Keys.empty())
        return 0;
    const bool n = transition.N != 0 && !still_target;
    const bool q = transition.Q != 0 && !still_target;
    const Builder& builder = BUILDERS[n * 2 + q][source_kind & 3][target_kind];

    const int32_t target = transition.Target;
    const int32_t t = Next_Busy_State;
    auto add = [&](int32_t from, int32_t to, int32_t on, int32_t action) {
        Add_Transition(from, to, on, action, h);
    };
    switch (builder.Kind) {
    case Shape::None: return 0;
    case Shape::Direct: add(source, target, event, builder.A); return 1;
    case Shape::Play:
        add(source, t, event, builder.A);
        add(t, t, STATE_EVENT_TICK, builder.B);
        add(t, target, STATE_EVENT_DONE, 0);
        return 1;
    case Shape::Speed:
        record.Value *= SPEED_FACTOR;
        add(source, t, event, builder.A);
        add(t, t, STATE_EVENT_TICK, 3);
        add(t, target, STATE_EVENT_DONE, 11);
        return 1;
    case Shape::Speed_2:
        record.Value *= SPEED_FACTOR;
        add(source, t, event, builder.A);
        add(t, t, STATE_EVENT_TICK, 3);
        add(t, t + 1, STATE_EVENT_DONE, 11);
        add(t + 1, t + 1, STATE_EVENT_TICK, 5);
        add(t + 1, target, STATE_EVENT_DONE, 0);
        return 2;
    case Shape::Rate:
        add(source, t, event, builder.A);
        add(t, t, STATE_EVENT_TICK, 1);
        add(t, target, STATE_EVENT_DONE, 12);
        return 1;
    case Shape::Rate_2:
        add(source, t, event, builder.A);
        add(t, t, STATE_EVENT_TICK, 1);
        add(t, t + 1, STATE_EVENT_DONE, 12);
        add(t + 1, t + 1, STATE_EVENT_TICK, 4);
        add(t + 1, target, STATE_EVENT_DONE, 0);
        return 2;
    case Shape::Overlay:
        add(source, t, event, builder.A);
        add(t, source, STATE_EVENT_DONE, 0);
        return 1;
    }
    return 0;
}

void Animation_Script::Load_Animation_Set(const char* file_name) {
    std::vector<Track_Node*> sets;
    Read_Animations(file_name, sets);
    for (size_t i = 0; i < sets.size(); ++i) {
        if (i < size_t(ANIMATION_SCRIPT_MAX_ANIMATIONS))
            Animations.push_back(new Animation_Resource(sets[i]));
        else Release_List(sets[i]);
    }
}
