#include "objects/animation_controller.h"

Animation_Controller::Animation_Controller(const char* script_file)
    : Script_File(script_file ? script_file : "") {}

// The animation script's state machine is not loaded yet, so a switch changes no part.
void Animation_Controller::Switch_Animation(Unit*, int, int, int) {}
