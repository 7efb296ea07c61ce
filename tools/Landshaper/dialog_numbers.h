// The numbers and texts the editor's dialogs read from their edit controls. Each reads at most
// size - 1 characters of the control's text, as a fixed buffer of size characters would hold.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

// The leading number of the control's text as the C library's atof reads it in the "C"
// locale: 0 when the text does not start with one.
double Dialog_Item_Number(HWND dialog, int id, int size);
// The leading decimal integer as atoi reads it, clamped to the int range: 0 without one.
int32_t Dialog_Item_Int(HWND dialog, int id, int size);
// The control's text.
std::string Dialog_Item_Text(HWND dialog, int id, int size);
