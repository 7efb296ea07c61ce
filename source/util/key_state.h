// The keyboard snapshot: the 256 key bytes by virtual-key code (bit 7 set while the key is
// down), taken once per frame so that every part of a frame sees the same keys.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

extern uint8_t Key_State[256];

// Copies the current keyboard state into Key_State.
void Snapshot_Keyboard();

inline bool Key_Down_In_Snapshot(uint8_t virtual_key) {
    return Key_State[virtual_key] & KEY_DOWN_BIT;
}
