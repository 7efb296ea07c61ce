// A unit's animation controller: the state-machine instance of the unit's shared animation
// script. Its events are the unit's control events; its actions (animation_actions.cpp) switch
// and blend the animations of the unit's frame tree, pace them through two smoothing filters
// and end busy states when a key's trigger position comes round. Which key each transition
// record uses is the controller's own, so units sharing a script animate independently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/animation_script.h"
#include "objects/state_machine.h"
#include "util/second_order_filter.h"

class Animation_Controller : public State_Machine_Instance {
public:
    // The script of that file from the script cache (Animation_Script_Cache), in state 0.
    explicit Animation_Controller(const char* script_file);
    // Releases the script cache once (the last controller takes the cache with it).
    ~Animation_Controller() override;

    // The state the current move leads to (32767 after a rate move ran out).
    int32_t Get_State() override { return Target_State; }
    int32_t Get_Target_State() const { return Target_State; }
    // Runs the posted events: 1, or -1 when a transition with the stop action was met.
    int32_t Step() override;

    // Gives the frames of the unit's tree the tracks of animation index at once: the first
    // frame (depth first) named as a track gets a new player with the rate (unless stopped).
    void Switch_Animation(Hierarchy_Object* unit, int32_t index, float rate, bool shortened);
    // As Switch_Animation over root's subtree, but blending from the current pose; a frame
    // whose player is stopped is left alone unless stop or force. The new players get the stop
    // byte and the rate (its magnitude when stopping).
    void Blend_To_Animation(Hierarchy_Object* root, int32_t index, bool shortened, float rate,
                            bool stop, bool force);

    const Animation_Script& Script() const { return *static_cast<Animation_Script*>(Definition); }
    // The key that the actions of record h use; each record starts at its first key.
    const Animation_Key& Current_Key(int32_t h) const;
    void Set_Current_Key(int32_t h, size_t key);

    std::string Script_File;  // the name the controller was made for
    int32_t Held_Event = 0;
    int32_t Last_Event = 0;
    int32_t Current_Animation = 0;
    int32_t Target_State = 0;
    int32_t Key_Animation = 0;
    uint8_t Overlay_Active = 0;
    int32_t Overlay_Event = 0;
    float Ground_Speed_Target = 0;
    float Rate_Target = 0;
    Hierarchy_Object* Overlay_Frame = nullptr;  // a frame of the unit (not counted)
    // Each step gives 0.1 x input + 0.9 x the previous output.
    Second_Order_Filter Rate_Filter;
    Second_Order_Filter Ground_Speed_Filter;

private:
    template <class Give>
    void Give_Tracks(Hierarchy_Object* root, int32_t index, Give give);

    std::vector<uint32_t> Key_Positions;  // per record, the position in its Keys
};
