/*
 * Holds the one keyboard snapshot, overwritten by each Snapshot_Keyboard call.
 */
#include "util/key_state.h"

uint8_t Key_State[256];

void Snapshot_Keyboard() { Get_Keyboard_State(Key_State); }
