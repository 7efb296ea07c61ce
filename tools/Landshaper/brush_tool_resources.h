// The dialog templates of the brushes, with the ids of their controls: the parameter dialogs
// "Brush Attributes" (127), "Fixed Height Brush" (133), "Smooth Brush" (134) and "Texture Brush
// Parameters" (138); "Objects per Meters Squared" (143), "Path List" (145), "Path" (144) and
// the two "Path Animation" dialogs (152, 153). Both backends build the dialogs from them.
#pragma once

// The parameter dialogs: the value is shown in the static text IDC_BRUSH_VALUE; button IDOK is
// "Done" (the Texture brush's "OK").
constexpr int IDD_BRUSH_ATTRIBUTES = 127;
constexpr int IDD_FIXED_HEIGHT_BRUSH = 133;
constexpr int IDD_SMOOTH_BRUSH = 134;
constexpr int IDD_TEXTURE_BRUSH_PARAMETERS = 138;
constexpr int IDC_BRUSH_VALUE = 1007;
constexpr int IDC_ELEVATION_DELTA_SPIN = 1004;  // Brush Attributes
constexpr int IDC_BRUSH_VALUE_SPIN = 1193;      // Smooth and Fixed Height
constexpr int IDC_FILL_SINGLE_CELL = 1006;      // the Texture brush's painting modes 0, 1, 2
constexpr int IDC_FILL_OPEN_CELLS = 1220;
constexpr int IDC_FILL_ALL_TERRAIN = 1221;
constexpr int IDC_AUTO_FLIPPING = 1222;

// Dialog 143, the Randomized Object Placement brush's density.
constexpr int IDD_OBJECTS_PER_METER = 143;
constexpr int IDC_PLACEMENT_DENSITY = 1007;

// Dialog 145 "Path List".
constexpr int IDD_PATH_LIST = 145;
constexpr int IDC_PATH_NAME = 1007;
constexpr int IDC_PATH_LIST = 1255;
constexpr int IDC_PATH_NEW = 1258;
constexpr int IDC_PATH_DELETE = 1259;
constexpr int IDC_PATH_COPY = 1260;

// Dialog 144 "Path".
constexpr int IDD_PATH = 144;
constexpr int IDC_PATH_CURVE_TYPE = 1260;
constexpr int IDC_PATH_UNUSED_COMBO = 1267;  // neither filled nor read
constexpr int IDC_PATH_BUILD = 1008;
constexpr int IDC_PATH_RECOMPUTE = 1261;
constexpr int IDC_PATH_CLOSE = 1275;

// Dialog 152 "Path Animation": the path and the object to animate.
constexpr int IDD_PATH_ANIMATION = 152;
constexpr int IDC_ANIMATION_PATHS = 1284;
constexpr int IDC_ANIMATION_OBJECT = 1007;
constexpr int IDC_ANIMATION_BROWSE = 1008;
constexpr int IDC_ANIMATION_LIST = 1286;  // left empty

// Dialog 153 "Path Animation": time steps and key frames.
constexpr int IDD_PATH_ANIMATION_FRAMES = 153;
constexpr int IDC_FRAMES_UNUSED_EDIT = 1296;  // neither filled nor read
constexpr int IDC_FRAMES_OBJECT = 1298;
constexpr int IDC_FRAMES_PATH = 1297;
constexpr int IDC_FRAMES_TIME = 1289;
constexpr int IDC_FRAMES_INCREMENT = 1292;
constexpr int IDC_FRAMES_KEY = 1007;
constexpr int IDC_FRAMES_STEP_BACK = 1008;
constexpr int IDC_FRAMES_STEP_ON = 1009;
constexpr int IDC_FRAMES_KEY_BACK = 1301;
constexpr int IDC_FRAMES_KEY_ON = 1302;
constexpr int IDC_FRAMES_INSERT = 1300;
constexpr int IDC_FRAMES_SAVE = 1295;

// Registers the nine templates (again harmlessly).
void Register_Brush_Tool_Resources();
