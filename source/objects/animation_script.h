// An animation script as a state machine: the definition that every unit of one script shares.
// Each transition of the file becomes a record (target, value, keys, tag) and, through a table
// of 64 builders chosen by the kinds of its two states and its two flags, one or more machine
// transitions, some through busy states numbered from 257. The script also holds the animation
// sets of its .x file, by the positions of the script's animation list.
#pragma once

#include <cstdint>
#include <vector>

#include "util/animation_script_file.h"
#include "objects/state_machine.h"
#include "render/animation_file.h"
#include "util/ref.h"

// One animation set of a script's .x file: one track per animated frame.
class Animation_Resource : public Named_Object {
public:
    explicit Animation_Resource(Track_Node* tracks) : Tracks(tracks) {}
    ~Animation_Resource() override;
    Track_Node* Tracks;  // owned chain
};

struct Animation_Key {
    int32_t Animation = -1;
    float Trigger = 0;  // cycle position (0..1) at which the tick actions end the busy state
    float Start = 0;    // cycle position at which a switched-to animation starts
    bool operator==(const Animation_Key&) const = default;
};

// What the actions of one file transition read. Which key an action uses is each
// controller's own (Animation_Controller keeps it), so units of one script animate apart.
struct Transition_Record {
    int32_t Target = -1;    // the target state
    uint8_t Shortened = 0;  // 1 unless the target's kind is 0 or 3
    float Value = 0;        // a target speed or rate; the speed builders scale it by 0.278
    std::vector<Animation_Key> Keys;  // the last key line first
    char Tag[5] = {};                 // the first four characters of the target's tag
    bool operator==(const Transition_Record&) const = default;
};

// The kinds of state: kind 3 has no outgoing transitions and takes its keys at position 0.
constexpr int32_t ANIMATION_STATE_KIND_STILL = 3;

class Animation_Script : public State_Machine {
public:
    static constexpr int32_t TRANSITION_CAPACITY = 16384;
    static constexpr int32_t ACTION_SLOTS = 64;
    static constexpr int32_t FIRST_BUSY_STATE = 257;
    // The factor of the speed builders, in single precision.
    static constexpr float SPEED_FACTOR = 0.278f;

    // Reads the file (relative to the current data directory) in the form its name says and
    // builds the machine; then registers the actions and loads the animation set. A file that
    // cannot be opened, or a refused compiled file, gives an empty script: no transitions,
    // records, actions or animations.
    explicit Animation_Script(const char* file_name);
    // Builds from a script already read.
    explicit Animation_Script(const Animation_Script_Definition& definition);
    ~Animation_Script() override;

    // The actions of the animation controller, under their ids.
    void Register_Actions() override;
    // Reads the animation sets of file_name from the current data directory, at most 128.
    void Load_Animation_Set(const char* file_name);

    int32_t Animation_Count() const { return static_cast<int32_t>(Animations.size()); }
    // The set at index, or null when there is none.
    const Animation_Resource* Animation(int32_t index) const;

    int32_t Initial_State = 0;
    int32_t Initial_Animation = 0;
    int32_t Next_Busy_State = FIRST_BUSY_STATE;
    std::vector<Transition_Record> Records;       // one per file transition, in file order
    std::vector<Animation_Resource*> Animations;  // one reference each

private:
    void Build(const Animation_Script_Definition& definition);
    // Adds the machine transitions of record h; answers the busy-state numbers it used.
    int32_t Build_Transition(int32_t source, int32_t source_kind,
                             const Animation_Script_Transition& transition, int32_t h);
};
