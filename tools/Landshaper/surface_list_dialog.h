// The Surface List dialog (141), in which the designer picks the surface type that the Surface
// Quality brush paints and edits the entries of its surface table: the list mirrors the table,
// the name, friction, damage and normal colour change while they are typed, and the other
// fields (wave file, dust colour, AI cost, flags) are stored when the designer leaves the entry.
// The brush sets itself as the dialog brush for the time the dialog runs.
#pragma once

#include "platform/ui/ui_types.h"

class Surface_Quality_Brush;
struct Surface_Entry;
class Surface_Table;

constexpr int IDD_SURFACE_LIST = 141;
constexpr int IDC_SURFACE_LIST = 1228;
constexpr int IDC_SURFACE_NAME = 1007;
constexpr int IDC_SURFACE_FRICTION = 1237;
constexpr int IDC_SURFACE_DAMAGE = 1239;
constexpr int IDC_SURFACE_AI_COST = 1243;
constexpr int IDC_SURFACE_RED = 1248;
constexpr int IDC_SURFACE_GREEN = 1250;
constexpr int IDC_SURFACE_BLUE = 1251;
constexpr int IDC_SURFACE_DUST_RED = 1249;
constexpr int IDC_SURFACE_DUST_GREEN = 1255;
constexpr int IDC_SURFACE_DUST_BLUE = 1256;
constexpr int IDC_SURFACE_WAVE_FILE = 1324;
constexpr int IDC_SURFACE_RESTRICT_CAMERA = 1222;
constexpr int IDC_SURFACE_RESTRICT_USER = 1276;
constexpr int IDC_SURFACE_USES_DEFAULT = 1277;
constexpr int IDC_SURFACE_NORMAL = 1006;
constexpr int IDC_SURFACE_ALWAYS_WALKABLE = 1220;
constexpr int IDC_SURFACE_NEVER_WALKABLE = 1221;
constexpr int IDC_SURFACE_ADD = 1008;
constexpr int IDC_SURFACE_DELETE = 1236;  // does nothing
constexpr int IDC_SURFACE_OK = 1242;
constexpr int IDC_SURFACE_BROWSE = 1278;  // does nothing

// The wave file field is read as at most 254 characters.
constexpr int SURFACE_WAVE_FILE_SIZE = 255;

// The brush whose dialog is open, or null.
void Set_Surface_Dialog_Brush(Surface_Quality_Brush* brush);
Surface_Quality_Brush* Surface_Dialog_Brush();

// The dialog's procedure.
INT_PTR Surface_List_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The list box emptied and given one line per entry, its name, in table order; the count.
int Fill_Surface_List(HWND dialog, const Surface_Table& table);
// The name field's text (at most 31 characters) becomes the entry's name and its list line is
// replaced and selected.
void Rename_Surface(HWND dialog, Surface_Table& table, int index);
// Every field of the entry into the controls.
void Show_Surface(HWND dialog, const Surface_Entry& entry);
// The fields read when the designer leaves the entry: wave file, dust colour, AI cost, flags.
void Store_Surface_Extras(HWND dialog, Surface_Entry& entry);
// A new entry "SURFACE<n>" appended to the table and the list; false when the table is full.
bool Add_Surface(HWND dialog, Surface_Table& table, int& index);
