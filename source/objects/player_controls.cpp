/*
 * Defines the single shared set of control axes, zero at start-up.
 */
#include "objects/player_controls.h"

Player_Control_Axes Player_Controls;
