/*
 * Keeps one state byte per virtual key, holding a down bit and a toggle bit.
 */
#include "platform/keyboard.h"

#include <cstring>

namespace {
uint8_t Keys[256];
}  // namespace

void Set_Key_Down(uint8_t virtual_key) {
    uint8_t& key = Keys[virtual_key];
    // Only the change from up to down flips the toggle, so auto-repeat leaves it alone.
    if (!(key & KEY_DOWN_BIT)) key ^= KEY_TOGGLE_BIT;
    key |= KEY_DOWN_BIT;
}

void Set_Key_Up(uint8_t virtual_key) { Keys[virtual_key] &= static_cast<uint8_t>(~KEY_DOWN_BIT); }

void Clear_Keyboard() { std::memset(Keys, 0, sizeof Keys); }

void Get_Keyboard_State(uint8_t state[256]) { std::memcpy(state, Keys, sizeof Keys); }

bool Is_Key_Down(uint8_t virtual_key) { return Keys[virtual_key] & KEY_DOWN_BIT; }
