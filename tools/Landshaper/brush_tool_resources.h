// The dialog templates of the object and path brushes, with the ids of their controls:
// "Objects per Meters Squared" (143), "Path List" (145), "Path" (144) and the two "Path
// Animation" dialogs (152, 153). Both backends build the dialogs from them.
#pragma once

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

// Registers the five templates (again harmlessly).
void Register_Brush_Tool_Resources();
