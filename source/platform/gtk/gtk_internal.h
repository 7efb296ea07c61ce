// What the files of the GTK backend share: the widget records kept beside each model window,
// the key translation and the builders of menus and dialogs.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/menu.h"

// The widgets of one control.
struct Gtk_Control_Widgets {
    GtkWidget* widget = nullptr;    // the control (for lists: the tree view)
    GtkListStore* store = nullptr;  // list boxes
    GtkWidget* radio_off =
        nullptr;  // radio buttons: the hidden partner that stands for "unchecked"
};

// The widgets of one window or dialog, kept in Ui_Window::Backend_Data.
struct Gtk_Window_Widgets {
    GtkWidget* window = nullptr;
    GtkWidget* layout = nullptr;  // the vertical box holding the menu bar and the content
    GtkWidget* menu_bar = nullptr;
    GtkWidget* area = nullptr;  // top-level windows: the drawing area of the client area
    std::map<const Ui_Control*, Gtk_Control_Widgets> controls;
};

Gtk_Window_Widgets* Widgets_Of(const Ui_Window& window);
GtkWindow* Gtk_Window_Of(HWND window);  // null for none or a window without widgets

// True while the backend itself changes widgets, so that their signals are not taken for the
// user's doing.
extern bool Gtk_Updating;

// The virtual-key code of a key event (its unshifted key), or 0 when there is none.
int Gtk_Virtual_Key(const GdkEventKey* event);

// "E&xit" as a GTK mnemonic label ("E_xit"; "&&" gives "&", an underscore is doubled).
std::string Gtk_Mnemonic(const std::string& text);

// Replaces the window's menu bar with one built from its current menu (none removes it).
void Gtk_Rebuild_Menu_Bar(Ui_Window& window);

// Dialog widgets.
void Gtk_Build_Dialog(Ui_Dialog& dialog);
void Gtk_Update_Control(Ui_Control& control);

int Gtk_Message_Box(HWND owner, const char* text, const char* caption, UINT type);
std::optional<std::string> Gtk_Choose_File(const File_Chooser_Request& request);
