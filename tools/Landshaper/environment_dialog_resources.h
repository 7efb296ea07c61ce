// The dialog templates of the world's environment, with the ids of their controls: "Light
// Parameters" (119), the lights of "Light_Object" units (155), "Water Parameters" (130), "Sky
// Parameters" (129), "View Port Settings" (151), "Mission Description" (164) and the mission
// script and library (147); and the "Filter" menu (150) of the object lists. Both backends build
// the dialogs from them. Each value has a text and, beside it, a scroll bar used as a spin.
#pragma once

// Dialog 119 "Light Parameters": fog, sun and clipping.
constexpr int IDD_LIGHT_PARAMETERS = 119;
constexpr int IDC_FOG_START_TEXT = 1186;
constexpr int IDC_FOG_END_TEXT = 1187;
constexpr int IDC_FOG_INTENSITY_TEXT = 1188;
constexpr int IDC_FOG_RED_TEXT = 1189;
constexpr int IDC_FOG_GREEN_TEXT = 1190;
constexpr int IDC_FOG_BLUE_TEXT = 1191;
constexpr int IDC_FOG_ALPHA_TEXT = 1192;
constexpr int IDC_SUN_RED_TEXT = 1194;
constexpr int IDC_SUN_GREEN_TEXT = 1195;
constexpr int IDC_SUN_BLUE_TEXT = 1196;
constexpr int IDC_CLIPPING_TEXT = 1197;
constexpr int IDC_AMBIENT_TEXT = 1228;
constexpr int IDC_DIFFUSE_TEXT = 1229;
constexpr int IDC_SUN_HORIZONTAL_TEXT = 1230;
constexpr int IDC_SUN_VERTICAL_TEXT = 1231;
constexpr int IDC_FOG_START_SPIN = 1193;
constexpr int IDC_FOG_END_SPIN = 1005;
constexpr int IDC_FOG_INTENSITY_SPIN = 1006;
constexpr int IDC_FOG_RED_SPIN = 1007;
constexpr int IDC_FOG_GREEN_SPIN = 1008;
constexpr int IDC_FOG_BLUE_SPIN = 1009;
constexpr int IDC_FOG_ALPHA_SPIN = 1010;
constexpr int IDC_SUN_RED_SPIN = 1011;
constexpr int IDC_SUN_GREEN_SPIN = 1012;
constexpr int IDC_SUN_BLUE_SPIN = 1013;
constexpr int IDC_CLIPPING_SPIN = 1014;
constexpr int IDC_AMBIENT_SPIN = 1232;
constexpr int IDC_DIFFUSE_SPIN = 1233;
constexpr int IDC_SUN_HORIZONTAL_SPIN = 1234;
constexpr int IDC_SUN_VERTICAL_SPIN = 1235;

// Dialog 155 (caption "Dialog"): the lights of the "Light_Object" units.
constexpr int IDD_LIGHTS = 155;
constexpr int IDC_LIGHTS_LIST = 1269;
constexpr int IDC_LIGHT_RED_TEXT = 1314;
constexpr int IDC_LIGHT_GREEN_TEXT = 1189;
constexpr int IDC_LIGHT_BLUE_TEXT = 1190;
constexpr int IDC_LIGHT_RADIUS_TEXT = 1191;
constexpr int IDC_LIGHT_INTENSITY_TEXT = 1198;
constexpr int IDC_LIGHT_START_TEXT = 1196;
constexpr int IDC_LIGHT_ON_TEXT = 1194;
constexpr int IDC_LIGHT_OFF_TEXT = 1193;
constexpr int IDC_LIGHT_UMBRA_TEXT = 1192;
constexpr int IDC_LIGHT_PENUMBRA_TEXT = 1197;
constexpr int IDC_LIGHT_SPIN_TEXT = 1195;
constexpr int IDC_LIGHT_RED_SPIN = 1315;
constexpr int IDC_LIGHT_GREEN_SPIN = 1306;
constexpr int IDC_LIGHT_BLUE_SPIN = 1307;
constexpr int IDC_LIGHT_RADIUS_SPIN = 1319;
constexpr int IDC_LIGHT_INTENSITY_SPIN = 1323;
constexpr int IDC_LIGHT_START_SPIN = 1320;
constexpr int IDC_LIGHT_ON_SPIN = 1311;
constexpr int IDC_LIGHT_OFF_SPIN = 1312;
constexpr int IDC_LIGHT_SPIN_SPIN = 1313;
constexpr int IDC_LIGHT_UMBRA_SPIN = 1321;
constexpr int IDC_LIGHT_PENUMBRA_SPIN = 1322;
constexpr int IDC_LIGHT_SPOTLIGHT = 1316;
constexpr int IDC_LIGHT_ANIMATED = 1317;
constexpr int IDC_LIGHT_ROTATION = 1318;

// Dialog 130 "Water Parameters".
constexpr int IDD_WATER = 130;
constexpr int IDC_WATER_LEVEL_TEXT = 1191;
constexpr int IDC_WATER_ALPHA_TEXT = 1192;
constexpr int IDC_WATER_TIDAL_TEXT = 1193;
constexpr int IDC_WATER_ANIMATION_TEXT = 1194;
constexpr int IDC_WATER_LEVEL_SPIN = 1009;
constexpr int IDC_WATER_ALPHA_SPIN = 1010;
constexpr int IDC_WATER_TIDAL_SPIN = 1011;
constexpr int IDC_WATER_ANIMATION_SPIN = 1012;
constexpr int IDC_WATER_TEXTURE = 1271;
constexpr int IDC_WATER_BROWSE = 1272;

// Dialog 129 "Sky Parameters".
constexpr int IDD_SKY = 129;
constexpr int IDC_SKY_TEXTURE = 1007;
constexpr int IDC_SKY_GEOMETRY = 1008;
constexpr int IDC_SKY_TEXTURE_BROWSE = 1194;
constexpr int IDC_SKY_GEOMETRY_BROWSE = 1195;

// Dialog 151 "View Port Settings".
constexpr int IDD_VIEW_PORT = 151;
constexpr int IDC_VIEW_DRAW_OBJECTS = 1276;
constexpr int IDC_VIEW_ELEVATION_RATINGS = 1277;
constexpr int IDC_VIEW_WIREFRAME = 1278;

// Dialog 164 "Mission Description": name, description file and the six game types, bits 0-5
// of the mission type in the order of the ids below.
constexpr int IDD_MISSION_DESCRIPTION = 164;
constexpr int IDC_MISSION_NAME = 1328;
constexpr int IDC_MISSION_FILE = 1329;
constexpr int IDC_MISSION_BROWSE = 1330;
constexpr int MISSION_TYPE_COUNT = 6;
extern const int Mission_Type_Boxes[MISSION_TYPE_COUNT];

// Dialog 147: the mission script or library, chosen from the script list (IDC_SCRIPT_LIST).
constexpr int IDD_MISSION_SCRIPT = 147;
constexpr int IDC_MISSION_SCRIPT_RESET = 1008;

// Registers the templates and the Filter menu (again harmlessly).
void Register_Environment_Dialog_Resources();
