/*
 * Turns GTK key events into the virtual-key codes the window procedures expect. Gtk_Virtual_Key
 * decides which GDK keyval of an event counts, and Code_Of maps that keyval to a code, by
 * arithmetic for letters, digits and F1 to F12 and through the Keys table for the rest. Nothing
 * here keeps state between events, and 0 means that a key has no code.
 */
#include <gdk/gdkkeysyms.h>

#include "platform/gtk/gtk_internal.h"
#include "platform/keyboard.h"

namespace {

struct Key_Map {
    guint keyval;
    int code;
};

// Several keyvals may share one code, since virtual-key codes do not tell left from right here:
// Shift_L and Shift_R both give VK_SHIFT. ISO_Left_Tab is what GDK reports for Shift+Tab, so it
// needs its own row to count as Tab.
constexpr Key_Map Keys[] = {
    {GDK_KEY_BackSpace, VK_BACK},
    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_Clear, VK_CLEAR},
    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},
    {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},
    {GDK_KEY_Meta_L, VK_MENU},
    {GDK_KEY_ISO_Level3_Shift, VK_MENU},
    {GDK_KEY_Pause, VK_PAUSE},
    {GDK_KEY_Caps_Lock, VK_CAPITAL},
    {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_End, VK_END},
    {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_Print, VK_SNAPSHOT},
    {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_Delete, VK_DELETE},
    // The numeric pad with Num Lock on, and its navigation keys with Num Lock off.
    {GDK_KEY_KP_0, VK_NUMPAD0},
    {GDK_KEY_KP_1, VK_NUMPAD1},
    {GDK_KEY_KP_2, VK_NUMPAD2},
    {GDK_KEY_KP_3, VK_NUMPAD3},
    {GDK_KEY_KP_4, VK_NUMPAD4},
    {GDK_KEY_KP_5, VK_NUMPAD5},
    {GDK_KEY_KP_6, VK_NUMPAD6},
    {GDK_KEY_KP_7, VK_NUMPAD7},
    {GDK_KEY_KP_8, VK_NUMPAD8},
    {GDK_KEY_KP_9, VK_NUMPAD9},
    {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_KP_End, VK_END},
    {GDK_KEY_KP_Down, VK_DOWN},
    {GDK_KEY_KP_Page_Down, VK_NEXT},
    {GDK_KEY_KP_Left, VK_LEFT},
    {GDK_KEY_KP_Begin, VK_CLEAR},
    {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_KP_Home, VK_HOME},
    {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Delete, VK_DELETE},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY},
    {GDK_KEY_KP_Add, VK_ADD},
    {GDK_KEY_KP_Separator, VK_SEPARATOR},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT},
    {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Divide, VK_DIVIDE},
    {GDK_KEY_Num_Lock, VK_NUMLOCK},
    {GDK_KEY_Scroll_Lock, VK_SCROLL},
    {GDK_KEY_semicolon, VK_OEM_1},
    {GDK_KEY_equal, VK_OEM_PLUS},
    {GDK_KEY_comma, VK_OEM_COMMA},
    {GDK_KEY_minus, VK_OEM_MINUS},
    {GDK_KEY_period, VK_OEM_PERIOD},
    {GDK_KEY_slash, VK_OEM_2},
    {GDK_KEY_grave, VK_OEM_3},
    {GDK_KEY_bracketleft, VK_OEM_4},
    {GDK_KEY_backslash, VK_OEM_5},
    {GDK_KEY_bracketright, VK_OEM_6},
    {GDK_KEY_apostrophe, VK_OEM_7},
};

// Both letter cases give the same code: 'c' is two past 'a', so it becomes 'A' + 2, which is 'C',
// and so does a capital C. A keyval outside the ranges and the table gives 0.
int Code_Of(guint keyval) {
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return 'A' + static_cast<int>(keyval - GDK_KEY_a);
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return 'A' + static_cast<int>(keyval - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return '0' + static_cast<int>(keyval - GDK_KEY_0);
    // Works because both numberings run without gaps: F5 is four past F1 and becomes VK_F1 + 4.
    // F13 and above have no row in the table either and end as 0.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return VK_F1 + static_cast<int>(keyval - GDK_KEY_F1);
    for (const auto& key : Keys)
        if (key.keyval == keyval) return key.code;
    return 0;
}

}  // namespace

int Gtk_Virtual_Key(const GdkEventKey* event) {
    // The numeric pad keeps the key GTK gives (Num Lock decides it); other keys are taken without
    // Shift, so that Shift+1 is still the key '1' as a virtual-key code is.
    if (int code = Code_Of(event->keyval); code >= VK_NUMPAD0 && code <= VK_DIVIDE) return code;
    guint unshifted = 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
    // Asks the keymap what the same physical key gives with no modifiers, keeping the event's
    // layout group. With Num Lock on, pad key 1 would turn into KP_End here, which is why the pad
    // is settled before this step.
    if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                            static_cast<GdkModifierType>(0), event->group,
                                            &unshifted, nullptr, nullptr, nullptr)) {
        // An unshifted key without a code falls through to the event's own keyval. On a French
        // layout the key 1 gives an ampersand unshifted, which has no row, but Shift+1 still
        // arrives as '1' and is mapped by the last line.
        if (int code = Code_Of(unshifted)) return code;
    }
    return Code_Of(event->keyval);
}
