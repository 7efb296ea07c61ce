// The editor's input state: the pointer, the button and key bits that the brushes read every
// frame, and the switches that file choosers and modeless tool dialogs set. The main window's
// procedure writes most of it; the brushes, choosers and dialogs read and clear it.
#pragma once

#include <cstdint>

// Bits of Mouse_Held and Mouse_Pressed.
constexpr uint32_t MOUSE_LEFT_BIT = 0x1;    // left button, or Enter
constexpr uint32_t MOUSE_RIGHT_BIT = 0x2;   // right button
constexpr uint32_t MOUSE_GROW_BIT = 0x4;    // numeric-pad plus
constexpr uint32_t MOUSE_SHRINK_BIT = 0x8;  // numeric-pad minus

// The pointer in the window's client area from the last mouse move, and the one before it;
// -1 at start.
extern int32_t Mouse_X, Mouse_Y;
extern int32_t Previous_Mouse_X, Previous_Mouse_Y;
// 320 - Mouse_X and 240 - Mouse_Y after a mouse move (the distance from the centre of the
// 640 by 480 client area); 0 after any other message and while a modeless dialog is open.
extern int32_t Mouse_Offset_X, Mouse_Offset_Y;
// The bits while the button or key is down, and the bits set at each press until a brush has
// acted on them.
extern uint32_t Mouse_Held;
extern uint32_t Mouse_Pressed;
// Set by every file chooser: the mouse move that follows its closing only clears it, so that
// the click that closed the dialog does not reach the brush.
extern uint8_t Ignore_Next_Mouse_Move;
// Set while one of the modeless tool dialogs is open: the menu opens no other and the mouse
// does not steer the brush.
extern uint8_t Modeless_Dialog_Open;
