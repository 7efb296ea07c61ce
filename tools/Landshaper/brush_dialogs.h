// The brushes' modal parameter dialogs. Each is run with the brush as its parameter, shows the
// brush's value as it stands and changes it at once: the spins of Brush Attributes (the
// Elevator's and Gaussian's delta), Smooth Brush (the smoothing factor) and Fixed Height Brush
// (the height set), and the painting mode and auto flipping of Texture Brush Parameters.
#pragma once

#include "platform/ui/ui_types.h"

// Dialog 127: the delta in 0.1 steps within 0.1 .. 10, shown "%2.2f".
INT_PTR Brush_Attributes_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Dialog 134: the factor in 0.1 steps within 0.1 .. 1, shown "%4.2f".
INT_PTR Smooth_Brush_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Dialog 133: the height in steps of 1, not below 0, shown "%4.2f".
INT_PTR Fixed_Height_Brush_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Dialog 138: a radio button sets the painting mode at once; "OK" stores the check box as auto
// flipping.
INT_PTR Texture_Brush_Parameters_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
