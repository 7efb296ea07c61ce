// The numbers the editor's dialogs read from their edit controls.
#pragma once

#include "platform/ui/ui_types.h"

// The leading number of the control's text (at most size - 1 characters read) as the C
// library's atof reads it in the "C" locale: 0 when the text does not start with one.
double Dialog_Item_Number(HWND dialog, int id, int size);
