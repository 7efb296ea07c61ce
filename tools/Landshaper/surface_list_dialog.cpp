/*
 * Edits the rows of the brush's surface table, reached through Dialog_Brush. WM_PAINT fills the
 * list and shows the current row; EN_UPDATE then writes name, friction, damage and colour straight
 * into the entry, while Store_Surface_Extras reads the other controls when a line is chosen or OK
 * is pressed. The brush's Surface_Type serves as both list line and table index, so the two must
 * stay in the same order. Cancel leaves those other controls unread, but typed edits have already
 * reached the table.
 */
#include "Landshaper/surface_list_dialog.h"

#include <algorithm>
#include <cstring>

#include "Landshaper/dialog_numbers.h"
#include "Landshaper/dialog_routines.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/surface_quality_brush.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "terrain/surface_table.h"

namespace {

Surface_Quality_Brush* Dialog_Brush = nullptr;
// Set while the controls are being filled from an entry: the edits' notifications then only
// echo what the entry holds, and reading the shown texts back (the friction rounded to four
// decimals) would change it.
bool Showing = false;

// Enough characters for any number the fields show.
constexpr int NUMBER_TEXT_SIZE = 64;

// Clears the flag on every way out of the scope, exceptions included. Scopes must not be nested,
// as the inner one would clear the flag for the outer.
struct Showing_Scope {
    Showing_Scope() { Showing = true; }
    ~Showing_Scope() { Showing = false; }
};

// The brush's current entry, or null when its surface type names no filled row.
Surface_Entry* Current_Entry() {
    if (!Dialog_Brush || !Dialog_Brush->Surfaces) return nullptr;
    Surface_Table& table = *Dialog_Brush->Surfaces;
    const int index = Dialog_Brush->Surface_Type;
    return index >= 0 && index < table.Count ? &table.Entries()[index] : nullptr;
}

void Set_Int(HWND dialog, int id, int value) {
    Set_Dlg_Item_Text(dialog, id, Format_String("%d", value).c_str());
}

// Clamped before it is narrowed: 300 becomes 255, where a bare cast would give 44, and -5 becomes
// 0.
uint8_t Colour_Byte(HWND dialog, int id) {
    return uint8_t(std::clamp(Dialog_Item_Int(dialog, id, NUMBER_TEXT_SIZE), 0, 255));
}

// The list mirrors the table, the current entry selected and shown.
void Paint(HWND dialog) {
    if (!Dialog_Brush || !Dialog_Brush->Surfaces) return;
    Fill_Surface_List(dialog, *Dialog_Brush->Surfaces);
    if (Surface_Entry* entry = Current_Entry()) {
        // Refilling the list has dropped its selection, so it is set again from the brush.
        List_Set_Cur_Sel(dialog, IDC_SURFACE_LIST, Dialog_Brush->Surface_Type);
        Show_Surface(dialog, *entry);
    }
}

// The edits that apply while the designer types.
void Typed(HWND dialog, int id) {
    Surface_Entry* entry = Current_Entry();
    // Without the Showing test, displaying a friction of 0.123456 would put "0.1235" in the field
    // and then store 0.1235 in the entry.
    if (!entry || Showing) return;
    switch (id) {
    case IDC_SURFACE_NAME:
        Rename_Surface(dialog, *Dialog_Brush->Surfaces, Dialog_Brush->Surface_Type);
        break;
    case IDC_SURFACE_FRICTION:
        entry->Friction = float(Dialog_Item_Number(dialog, id, NUMBER_TEXT_SIZE));
        break;
    case IDC_SURFACE_DAMAGE: entry->Damage = Dialog_Item_Int(dialog, id, NUMBER_TEXT_SIZE); break;
    case IDC_SURFACE_RED: entry->Colour[0] = Colour_Byte(dialog, id); break;
    case IDC_SURFACE_GREEN: entry->Colour[1] = Colour_Byte(dialog, id); break;
    case IDC_SURFACE_BLUE: entry->Colour[2] = Colour_Byte(dialog, id); break;
    default: break;
    }
}

// Uses the brush and its table without a test because Surface_List_Dialog has checked both before
// it calls this; the same holds for Add_Line.
void Choose_Line(HWND dialog) {
    const int line = List_Get_Cur_Sel(dialog, IDC_SURFACE_LIST);
    Surface_Table& table = *Dialog_Brush->Surfaces;
    if (line < 0 || line >= table.Count) return;
    // The entry being left must be stored before Surface_Type changes and Show_Surface overwrites
    // the controls, or its wave file, dust colour, cost and flags would be lost.
    if (Surface_Entry* left = Current_Entry()) Store_Surface_Extras(dialog, *left);
    Dialog_Brush->Surface_Type = line;
    Show_Surface(dialog, table.Entries()[line]);
}

void Add_Line(HWND dialog) {
    Surface_Table& table = *Dialog_Brush->Surfaces;
    int index = 0;
    if (!Add_Surface(dialog, table, index)) {
        Show_Message(EDITOR_TITLE,
                     "The surface table holds %d surfaces already; no surface is added.",
                     table.Count);
        return;
    }
    // Add_Surface has already selected and shown the new row, so only the brush is left to follow.
    // When the table is full the brush keeps its type.
    Dialog_Brush->Surface_Type = index;
}

}  // namespace

void Set_Surface_Dialog_Brush(Surface_Quality_Brush* brush) { Dialog_Brush = brush; }

Surface_Quality_Brush* Surface_Dialog_Brush() { return Dialog_Brush; }

int Fill_Surface_List(HWND dialog, const Surface_Table& table) {
    List_Reset_Content(dialog, IDC_SURFACE_LIST);
    // Line i has to be row i, since Choose_Line takes the line number as the table index.
    for (int i = 0; i < table.Count; ++i)
        List_Add_String(dialog, IDC_SURFACE_LIST, table.Rows[i].Name);
    return table.Count;
}

void Rename_Surface(HWND dialog, Surface_Table& table, int index) {
    if (index < 0 || index >= table.Count) return;
    Surface_Entry& entry = table.Entries()[index];
    const std::string name = Dialog_Item_Text(dialog, IDC_SURFACE_NAME, SURFACE_NAME_SIZE);
    // Zeroing the whole field removes the tail of a longer old name and supplies the terminator:
    // "Mud" over "Gravel" copies 3 bytes and leaves zeros behind them.
    std::memset(entry.Name, 0, sizeof entry.Name);
    std::memcpy(entry.Name, name.data(), name.size());
    // A list box cannot change the text of a line, so the line is deleted and inserted at the same
    // index. That loses the selection, which is then restored.
    List_Delete_String(dialog, IDC_SURFACE_LIST, index);
    List_Insert_String(dialog, IDC_SURFACE_LIST, index, entry.Name);
    List_Set_Cur_Sel(dialog, IDC_SURFACE_LIST, index);
}

void Show_Surface(HWND dialog, const Surface_Entry& entry) {
    // Must precede the first text set below, because setting an edit's text sends EN_UPDATE, which
    // would otherwise reach Typed in the middle of the fill.
    Showing_Scope showing;
    Set_Dlg_Item_Text(dialog, IDC_SURFACE_NAME, entry.Name);
    Set_Dlg_Item_Text(dialog, IDC_SURFACE_FRICTION,
                      Format_String("%4.4f", double(entry.Friction)).c_str());
    Set_Int(dialog, IDC_SURFACE_DAMAGE, entry.Damage);
    // Nine significant digits read back as the same float.
    Set_Dlg_Item_Text(dialog, IDC_SURFACE_AI_COST,
                      Format_String("%.9g", double(entry.Movement_Cost)).c_str());
    Set_Int(dialog, IDC_SURFACE_RED, entry.Colour[0]);
    Set_Int(dialog, IDC_SURFACE_GREEN, entry.Colour[1]);
    Set_Int(dialog, IDC_SURFACE_BLUE, entry.Colour[2]);
    Set_Int(dialog, IDC_SURFACE_DUST_RED, entry.Dust_Colour[0]);
    Set_Int(dialog, IDC_SURFACE_DUST_GREEN, entry.Dust_Colour[1]);
    Set_Int(dialog, IDC_SURFACE_DUST_BLUE, entry.Dust_Colour[2]);
    Set_Dlg_Item_Text(dialog, IDC_SURFACE_WAVE_FILE,
                      entry.Wave_File ? entry.Wave_File->c_str() : "");
    // An entry without a wave file is the one that uses the default, so the box needs no flag of
    // its own.
    Set_Checked(dialog, IDC_SURFACE_USES_DEFAULT, !entry.Wave_File);
    Set_Checked(dialog, IDC_SURFACE_RESTRICT_CAMERA, entry.Flags & SURFACE_RESTRICT_CAMERA);
    Set_Checked(dialog, IDC_SURFACE_RESTRICT_USER, entry.Flags & SURFACE_RESTRICT_USER);
    // The mask isolates the walkability bits and the shift brings them down to the scale of the
    // constants; a value that is neither always nor never shows as normal.
    const int32_t walkability =
        (entry.Flags & SURFACE_WALKABILITY_MASK) >> SURFACE_WALKABILITY_SHIFT;
    const int radio = walkability == SURFACE_ALWAYS_WALKABLE  ? IDC_SURFACE_ALWAYS_WALKABLE
                      : walkability == SURFACE_NEVER_WALKABLE ? IDC_SURFACE_NEVER_WALKABLE
                                                              : IDC_SURFACE_NORMAL;
    // All three buttons are set, so the one checked for the previous entry is cleared.
    for (int id : {IDC_SURFACE_NORMAL, IDC_SURFACE_ALWAYS_WALKABLE, IDC_SURFACE_NEVER_WALKABLE})
        Set_Checked(dialog, id, id == radio);
}

void Store_Surface_Extras(HWND dialog, Surface_Entry& entry) {
    // Emptied first, so a ticked default box and an empty name both end as no wave file.
    entry.Wave_File.reset();
    if (!Is_Checked(dialog, IDC_SURFACE_USES_DEFAULT)) {
        std::string wave = Dialog_Item_Text(dialog, IDC_SURFACE_WAVE_FILE, SURFACE_WAVE_FILE_SIZE);
        if (!wave.empty()) entry.Wave_File = wave;
    }
    entry.Dust_Colour[0] = uint8_t(Dialog_Item_Int(dialog, IDC_SURFACE_DUST_RED, NUMBER_TEXT_SIZE));
    entry.Dust_Colour[1] =
        uint8_t(Dialog_Item_Int(dialog, IDC_SURFACE_DUST_GREEN, NUMBER_TEXT_SIZE));
    entry.Dust_Colour[2] =
        uint8_t(Dialog_Item_Int(dialog, IDC_SURFACE_DUST_BLUE, NUMBER_TEXT_SIZE));
    entry.Movement_Cost = float(Dialog_Item_Number(dialog, IDC_SURFACE_AI_COST, NUMBER_TEXT_SIZE));
    // Built up from zero, so an unticked box clears its bit; bits that no control here represents
    // are not carried over.
    int32_t flags = 0;
    if (Is_Checked(dialog, IDC_SURFACE_RESTRICT_CAMERA)) flags |= SURFACE_RESTRICT_CAMERA;
    if (Is_Checked(dialog, IDC_SURFACE_RESTRICT_USER)) flags |= SURFACE_RESTRICT_USER;
    const int32_t walkability =
        Is_Checked(dialog, IDC_SURFACE_ALWAYS_WALKABLE)  ? SURFACE_ALWAYS_WALKABLE
        : Is_Checked(dialog, IDC_SURFACE_NEVER_WALKABLE) ? SURFACE_NEVER_WALKABLE
                                                         : 0;
    // The shift binds tighter than the OR, so only the walkability moves up to its bits, the
    // reverse of the unpacking in Show_Surface.
    entry.Flags = flags | walkability << SURFACE_WALKABILITY_SHIFT;
}

bool Add_Surface(HWND dialog, Surface_Table& table, int& index) {
    if (!table.Add_Default_Entry()) return false;
    // The new row is the last one: a table grown from 4 to 5 rows gives index 4. On failure index
    // keeps the caller's value.
    index = table.Count - 1;
    const Surface_Entry& entry = table.Entries()[index];
    List_Add_String(dialog, IDC_SURFACE_LIST, entry.Name);
    List_Set_Cur_Sel(dialog, IDC_SURFACE_LIST, index);
    Show_Surface(dialog, entry);
    return true;
}

INT_PTR Surface_List_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return 1;
    // The first fill happens here as well, since WM_INITDIALOG puts nothing in the controls.
    case WM_PAINT: Paint(dialog); return 0;
    case WM_COMMAND: break;
    default: return 0;
    }
    const int id = LOWORD(wparam);
    const unsigned code = HIWORD(wparam);
    // With no table there is nothing to edit, but OK and Cancel must still end the dialog, which
    // is modal.
    if (!Dialog_Brush || !Dialog_Brush->Surfaces) {
        if (id == IDC_SURFACE_OK || id == IDCANCEL) End_Dialog(dialog, id);
        return 0;
    }
    switch (id) {
    case IDC_SURFACE_LIST:
        if (code == LBN_SELCHANGE) Choose_Line(dialog);
        return 1;
    case IDC_SURFACE_ADD:
        if (code == BN_CLICKED) Add_Line(dialog);
        return 1;
    case IDC_SURFACE_OK:
        if (Surface_Entry* entry = Current_Entry()) Store_Surface_Extras(dialog, *entry);
        End_Dialog(dialog, id);
        return 1;
    case IDCANCEL: End_Dialog(dialog, id); return 1;
    default:
        // The edit fields have no case of their own; their EN_UPDATE lands here with the id naming
        // the field, and Typed ignores ids it does not handle.
        if (code == EN_UPDATE) Typed(dialog, id);
        return 0;
    }
}
