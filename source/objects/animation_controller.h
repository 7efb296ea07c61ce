// A unit's animation controller: it switches and blends the animations of the unit's parts
// through the unit's animation script. What the unit holds of it here is the script it was made
// for and the switch the unit asks for; the state machine behind the switch belongs to the
// animation script.
#pragma once

#include <string>

#include "util/ref.h"

class Unit;

class Animation_Controller : public Ref_Object {
public:
    // script_file: the animation script's file name (copied).
    explicit Animation_Controller(const char* script_file);

    // Switches the unit's parts to the animation of that index.
    void Switch_Animation(Unit* unit, int index, int mode, int value);

    std::string Script_File;
};
