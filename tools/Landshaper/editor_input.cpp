/*
 * Gives the shared input state its one definition and its start values: nothing held or pressed,
 * both switches off.
 */
#include "Landshaper/editor_input.h"

int32_t Mouse_X = -1, Mouse_Y = -1;
int32_t Previous_Mouse_X = -1, Previous_Mouse_Y = -1;
int32_t Mouse_Offset_X = 0, Mouse_Offset_Y = 0;
uint32_t Mouse_Held = 0;
uint32_t Mouse_Pressed = 0;
uint8_t Ignore_Next_Mouse_Move = 0;
uint8_t Modeless_Dialog_Open = 0;
