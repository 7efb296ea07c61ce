// The Fountain brush places the world's unit fountains: a left click on free ground makes a
// fountain at the brush (the first one gets its settings in the Fountain Object dialog, later
// ones copy them), a left click near a fountain opens its dialog, a right click near one removes
// it. The Fountain Object dialog (157, modeless) edits one fountain's spawn settings, rotation
// and script; Add Unit To Fountain (161, modal) picks the loadable unit types it spawns.
#pragma once

#include "Landshaper/brush.h"

class Fountain;

constexpr int IDD_FOUNTAIN_OBJECT = 157;
constexpr int IDC_FOUNTAIN_MAX_OUTPUT = 1007;
constexpr int IDC_FOUNTAIN_BATCH_SIZE = 1324;
constexpr int IDC_FOUNTAIN_MAX_LIVING = 1326;
constexpr int IDC_FOUNTAIN_MIN_MAGIC = 1012;
constexpr int IDC_FOUNTAIN_MAX_MAGIC = 1013;
constexpr int IDC_FOUNTAIN_KILL_DISTANCE = 1014;
constexpr int IDC_FOUNTAIN_HOMOGENEOUS = 1222;
constexpr int IDC_FOUNTAIN_INVISIBLE_SPAWN = 1276;
constexpr int IDC_FOUNTAIN_SMART = 1006;
constexpr int IDC_FOUNTAIN_MARCH = 1220;
constexpr int IDC_FOUNTAIN_RANDOM = 1221;
constexpr int IDC_FOUNTAIN_TEAM = 1273;
constexpr int IDC_FOUNTAIN_NAME = 1325;
constexpr int IDC_FOUNTAIN_SCRIPTED = 1262;
constexpr int IDC_FOUNTAIN_ROT_X = 1009;
constexpr int IDC_FOUNTAIN_ROT_Y = 1010;
constexpr int IDC_FOUNTAIN_ROT_Z = 1011;
constexpr int IDC_FOUNTAIN_RESET_ROTATION = 1199;
constexpr int IDC_FOUNTAIN_SNAP_TO_GRAPH = 1217;
constexpr int IDC_FOUNTAIN_UNITS = 1008;

constexpr int IDD_ADD_UNIT_TO_FOUNTAIN = 161;
constexpr int IDC_FOUNTAIN_DEFINED_UNITS = 1327;
constexpr int IDC_FOUNTAIN_SELECTED_UNITS = 1328;
constexpr int IDC_FOUNTAIN_ADD_SELECTED = 1278;
constexpr int IDC_FOUNTAIN_DELETE_SELECTED = 1008;

// A click opens the dialog of a fountain nearer than this (the larger of the x and z
// distances); a right click removes one nearer than the second.
constexpr double FOUNTAIN_PICK_DISTANCE = 4.0;
constexpr double FOUNTAIN_REMOVE_DISTANCE = 2.0;
constexpr uint32_t FOUNTAIN_BRUSH_COLOUR = 0xDC8080FF;

// The fountain the Fountain Object dialog edits (one reference while the dialog is open), or
// null.
extern Fountain* Fountain_Dialog_Fountain;

class Fountain_Brush : public Brush {
public:
    Fountain_Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth,
                   float value);
    // Releases the last fountain.
    ~Fountain_Brush() override;

    // The frame step: place, open or remove on a fresh press, else follow the mouse.
    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;
    // A solid box 4 wide and 1 high at the matrix's translation; no footprint, no model.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;
    // Neither has anything to do: the fountains are placed by the frame step.
    void Open_Dialog(HWND parent) override;
    void Apply(int mode) override;

    // Opens the modeless Fountain Object dialog on the fountain (an open one closes first).
    void Open_Fountain_Dialog(Fountain* fountain);

    uint8_t Left_Latch = 1;
    uint8_t Right_Latch = 1;
    Fountain* Last_Fountain = nullptr;  // the first fountain this brush made; one reference
};

// Closes the Fountain Object dialog if it is open (its edits not stored).
void Close_Fountain_Dialog();

INT_PTR Fountain_Object_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR Add_Unit_To_Fountain_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
