/*
 * Builds the GTK window of a dialog from its list of controls and keeps the two in step.
 * Gtk_Build_Dialog makes a widget for each control, lays them out in rows and then has
 * Gtk_Update_Control write the state of each control into its widget. User actions travel the
 * other way: a signal handler finds its control again and passes the action to one of the User_
 * functions. Gtk_Updating is shared by both directions: it is true while state is written into
 * widgets, and the handlers of signals that such writing raises return at once, so a program's
 * change is not taken for a user's.
 */
#include <gdk/gdkkeysyms.h>

#include "platform/gtk/gtk_internal.h"
#include "platform/ui/dialog_input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// What a signal handler needs to find its control again.
struct Control_Ref {
    HWND dialog;
    int id;
};

// The control is looked up afresh at each signal instead of being kept as a pointer. Null means
// that the dialog or the control was not found, and the handlers then do nothing.
Ui_Control* Control_Of(gpointer data) {
    auto* ref = static_cast<Control_Ref*>(data);
    Ui_Dialog* dialog = As_Dialog(ref->dialog);
    return dialog ? dialog->Find(ref->id) : nullptr;
}

// GLib calls this when the handler is disconnected, which also happens when the widget is
// destroyed.
void Free_Ref(gpointer data, GClosure*) { delete static_cast<Control_Ref*>(data); }

// Every connection gets a Control_Ref of its own, so each can be freed without regard to other
// signals of the same control.
void Connect(GtkWidget* widget, const char* signal, GCallback handler, Ui_Control& control) {
    g_signal_connect_data(widget, signal, handler, new Control_Ref{control.Dialog, control.Id},
                          Free_Ref, static_cast<GConnectFlags>(0));
}

void On_Clicked(GtkButton*, gpointer data) {
    if (Gtk_Updating) return;
    if (Ui_Control* control = Control_Of(data)) User_Click(control->Dialog, control->Id);
}

void On_Toggled(GtkToggleButton* button, gpointer data) {
    if (Gtk_Updating) return;
    Ui_Control* control = Control_Of(data);
    if (!control) return;
    // A radio button reports both its check and the uncheck of its partner: only the check counts.
    if (control->Control == Control_Kind::Radio_Button && !gtk_toggle_button_get_active(button))
        return;
    User_Click(control->Dialog, control->Id);
}

// Passes on the whole text at each change, not just the characters typed.
void On_Entry_Changed(GtkEditable* editable, gpointer data) {
    if (Gtk_Updating) return;
    if (Ui_Control* control = Control_Of(data))
        User_Set_Text(control->Dialog, control->Id, gtk_entry_get_text(GTK_ENTRY(editable)));
}

void On_Combo_Changed(GtkComboBox* combo, gpointer data) {
    if (Gtk_Updating) return;
    Ui_Control* control = Control_Of(data);
    int index = gtk_combo_box_get_active(combo);
    // The index is -1 while no line is active. A line that is already current is not reported
    // again.
    if (control && index >= 0 && index != control->Current)
        User_Select(control->Dialog, control->Id, index);
}

// The list has no nested rows, so the first index of a path is the line number. GTK hands over
// both the list and its paths, and both are freed here.
std::vector<int> Selected_Rows(GtkTreeSelection* selection) {
    std::vector<int> rows;
    GList* paths = gtk_tree_selection_get_selected_rows(selection, nullptr);
    for (GList* p = paths; p; p = p->next)
        rows.push_back(gtk_tree_path_get_indices(static_cast<GtkTreePath*>(p->data))[0]);
    g_list_free_full(paths, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
    return rows;
}

void On_Selection_Changed(GtkTreeSelection* selection, gpointer data) {
    if (Gtk_Updating) return;
    Ui_Control* control = Control_Of(data);
    if (!control) return;
    std::vector<int> rows = Selected_Rows(selection);
    // A multiple-selection list reports its complete set of lines, even an empty one. A
    // single-selection list reports only a move to another line: an empty selection and the
    // current line are both ignored.
    if (control->Is_Multiple()) {
        User_Select_Lines(control->Dialog, control->Id, rows);
    } else if (!rows.empty() && rows.front() != control->Current) {
        User_Select(control->Dialog, control->Id, rows.front());
    }
}

// Needs no Gtk_Updating test, since filling the list and setting its cursor or selection do not
// activate a row.
void On_Row_Activated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer data) {
    if (Ui_Control* control = Control_Of(data))
        User_Double_Click(control->Dialog, control->Id, gtk_tree_path_get_indices(path)[0]);
}

void On_Spin_Up(GtkButton*, gpointer data) {
    if (Ui_Control* control = Control_Of(data)) User_Spin(control->Dialog, control->Id, true);
}

void On_Spin_Down(GtkButton*, gpointer data) {
    if (Ui_Control* control = Control_Of(data)) User_Spin(control->Dialog, control->Id, false);
}

// Connected to the window, this runs before the focused widget sees the key. TRUE keeps the key
// from going further, so Enter in an edit goes to User_Enter and not to the entry; FALSE lets GTK
// handle it as usual.
gboolean On_Dialog_Key(GtkWidget* window, GdkEventKey* event, gpointer data) {
    HWND dialog = static_cast<HWND>(data);
    if (!As_Dialog(dialog)) return FALSE;
    if (event->keyval == GDK_KEY_Escape) {
        User_Escape(dialog);
        return TRUE;
    }
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
        if (focus && GTK_IS_BUTTON(focus)) return FALSE;  // Enter presses the focused button
        User_Enter(dialog);
        return TRUE;
    }
    return FALSE;
}

// TRUE stops GTK from destroying the window by itself; whether the dialog closes is left to
// User_Close.
gboolean On_Dialog_Delete(GtkWidget*, GdkEvent*, gpointer data) {
    HWND dialog = static_cast<HWND>(data);
    if (As_Dialog(dialog)) User_Close(dialog);
    return TRUE;
}

// The lines a list box shows whole before it scrolls sideways (a compiler message, say).
constexpr int LIST_WIDTH_CHARACTERS = 100;

// The width in pixels of that many average characters of the widget's font.
int Characters_Wide(GtkWidget* widget, int characters) {
    PangoContext* context = gtk_widget_get_pango_context(widget);
    PangoFontMetrics* metrics = pango_context_get_metrics(
        context, pango_context_get_font_description(context), pango_context_get_language(context));
    // Pango measures in units of 1/PANGO_SCALE pixel, with PANGO_SCALE being 1024. Multiplying
    // first keeps the fraction: an average width of 7680 units (7.5 pixels) times 100 characters
    // gives 750 pixels, where dividing first would give 700.
    int width = pango_font_metrics_get_approximate_char_width(metrics) * characters / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    return width;
}

// Returns the outermost widget, the one to be packed, and records in widgets the one that holds
// the state. They differ for a list box, where the scroller is packed but the tree view is what
// gets updated. A kind without a case gives null.
GtkWidget* Make_Widget(Ui_Control& control, Gtk_Control_Widgets& widgets) {
    switch (control.Control) {
    case Control_Kind::Push_Button: {
        GtkWidget* button = gtk_button_new_with_mnemonic(Gtk_Mnemonic(control.Title).c_str());
        Connect(button, "clicked", G_CALLBACK(On_Clicked), control);
        widgets.widget = button;
        return button;
    }
    case Control_Kind::Check_Box: {
        GtkWidget* box = gtk_check_button_new_with_mnemonic(Gtk_Mnemonic(control.Title).c_str());
        Connect(box, "toggled", G_CALLBACK(On_Toggled), control);
        widgets.widget = box;
        return box;
    }
    case Control_Kind::Radio_Button: {
        // Each radio button has a hidden partner in its GTK group that stands for "unchecked",
        // since a Windows radio button may be unchecked with none of its group checked.
        GtkWidget* off = gtk_radio_button_new(nullptr);
        // The partner is never put into a container that would own it, so its floating reference
        // is turned into a real one here.
        g_object_ref_sink(off);
        // The group consists of this button and its partner alone. GTK therefore does not uncheck
        // the dialog's other radio buttons; they change when Gtk_Update_Control writes their Check
        // state.
        GtkWidget* radio = gtk_radio_button_new_with_mnemonic_from_widget(
            GTK_RADIO_BUTTON(off), Gtk_Mnemonic(control.Title).c_str());
        Connect(radio, "toggled", G_CALLBACK(On_Toggled), control);
        widgets.widget = radio;
        widgets.radio_off = off;
        return radio;
    }
    case Control_Kind::Edit: {
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_width_chars(GTK_ENTRY(entry), 24);
        // Read-only stops the user's typing only; Gtk_Update_Control can still set the text, and
        // the user can select and copy it.
        if (control.Style & CTL_READ_ONLY) gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
        Connect(entry, "changed", G_CALLBACK(On_Entry_Changed), control);
        widgets.widget = entry;
        return entry;
    }
    case Control_Kind::Static_Text: {
        GtkWidget* label = gtk_label_new(control.Title.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
        widgets.widget = label;
        return label;
    }
    case Control_Kind::Group_Box: {
        GtkWidget* label = gtk_label_new(nullptr);
        // The title is escaped because an ampersand or angle bracket in it would otherwise be read
        // as markup, and the label would not show it properly.
        gchar* markup = g_markup_printf_escaped("<b>%s</b>", control.Title.c_str());
        gtk_label_set_markup(GTK_LABEL(label), markup);
        g_free(markup);
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        widgets.widget = label;
        return label;
    }
    case Control_Kind::List_Box: {
        widgets.store = gtk_list_store_new(1, G_TYPE_STRING);
        GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(widgets.store));
        g_object_unref(widgets.store);  // the view keeps it
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
        gtk_tree_view_append_column(GTK_TREE_VIEW(view),
                                    gtk_tree_view_column_new_with_attributes(
                                        "", gtk_cell_renderer_text_new(), "text", 0, nullptr));
        GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
        gtk_tree_selection_set_mode(
            selection, control.Is_Multiple() ? GTK_SELECTION_MULTIPLE : GTK_SELECTION_SINGLE);
        Connect(GTK_WIDGET(view), "row-activated", G_CALLBACK(On_Row_Activated), control);
        // The selection is not a widget, so Connect cannot take it; the reference is made and
        // freed in the same way.
        g_signal_connect_data(selection, "changed", G_CALLBACK(On_Selection_Changed),
                              new Control_Ref{control.Dialog, control.Id}, Free_Ref,
                              static_cast<GConnectFlags>(0));
        GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC,
                                       GTK_POLICY_ALWAYS);
        gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scroller), 96);
        gtk_scrolled_window_set_min_content_width(GTK_SCROLLED_WINDOW(scroller), 220);
        // As wide as the longest line up to LIST_WIDTH_CHARACTERS; longer lines scroll sideways.
        gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scroller), TRUE);
        gtk_scrolled_window_set_max_content_width(GTK_SCROLLED_WINDOW(scroller),
                                                  Characters_Wide(view, LIST_WIDTH_CHARACTERS));
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(scroller), view);
        widgets.widget = view;
        return scroller;
    }
    case Control_Kind::Combo_Box: {
        GtkWidget* combo = gtk_combo_box_text_new();
        Connect(combo, "changed", G_CALLBACK(On_Combo_Changed), control);
        widgets.widget = combo;
        return combo;
    }
    case Control_Kind::Scroll_Bar: {
        // The two arrows side by side, so that a dialog of many values keeps one line each.
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        GtkWidget* up = gtk_button_new_from_icon_name("pan-up-symbolic", GTK_ICON_SIZE_MENU);
        GtkWidget* down = gtk_button_new_from_icon_name("pan-down-symbolic", GTK_ICON_SIZE_MENU);
        Connect(up, "clicked", G_CALLBACK(On_Spin_Up), control);
        Connect(down, "clicked", G_CALLBACK(On_Spin_Down), control);
        gtk_box_pack_start(GTK_BOX(box), up, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), down, FALSE, FALSE, 0);
        gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
        widgets.widget = box;
        return box;
    }
    }
    return nullptr;
}

// These buttons leave the flow of rows and go to the common button row at the bottom of the
// dialog.
bool Is_Closing_Button(const Ui_Control& control) {
    return control.Control == Control_Kind::Push_Button &&
           (control.Id == IDOK || control.Id == IDCANCEL);
}

// Whether a control goes on the row begun by the previous ones: after a lone label, a spin
// beside what it changes, a button ("Browse...") beside its edit.
bool Joins_Row(const Ui_Control& control, const std::vector<const Ui_Control*>& row) {
    if (row.empty()) return false;
    const Ui_Control& last = *row.back();
    if (control.Control == Control_Kind::Group_Box || last.Control == Control_Kind::Group_Box)
        return false;
    // The size test limits this to a label that begins the row: it takes whatever follows it,
    // except a group box. A label "File:", an edit and a "Browse..." button thus share one row,
    // the edit joining by this rule and the button by the one for buttons; a check box after them
    // starts a new row.
    if (row.size() == 1 && last.Control == Control_Kind::Static_Text && last.Id == IDC_STATIC)
        return true;
    if (control.Control == Control_Kind::Scroll_Bar) return true;
    // A static text with an id of its own can show a value, so a button may stand beside it as
    // beside an edit.
    if (control.Control == Control_Kind::Push_Button)
        return last.Control == Control_Kind::Edit || last.Control == Control_Kind::Combo_Box ||
               (last.Control == Control_Kind::Static_Text && last.Id != IDC_STATIC);
    return false;
}

}  // namespace

void Gtk_Build_Dialog(Ui_Dialog& dialog) {
    auto* widgets = new Gtk_Window_Widgets;
    // The widgets are attached to the dialog first, because the updates at the end of this
    // function reach them through the dialog.
    dialog.Backend_Data = widgets;
    widgets->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(widgets->window);
    gtk_window_set_title(window, dialog.Title.c_str());
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    // A dialog with a list can be made larger to see more of it; the others keep their size.
    bool has_list = false;
    for (const auto& control : dialog.Controls)
        has_list = has_list || control->Control == Control_Kind::List_Box;
    gtk_window_set_resizable(window, has_list);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
    // The key and close handlers get the dialog's handle and check it with As_Dialog before they
    // use it.
    HWND handle = &dialog;
    g_signal_connect(widgets->window, "key-press-event", G_CALLBACK(On_Dialog_Key), handle);
    g_signal_connect(widgets->window, "delete-event", G_CALLBACK(On_Dialog_Delete), handle);

    widgets->layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(widgets->window), widgets->layout);
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(content), 10);
    // Packed from the end, the content stays below anything later packed at the start of the
    // layout.
    gtk_box_pack_end(GTK_BOX(widgets->layout), content, TRUE, TRUE, 0);
    GtkWidget* actions = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(actions), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(actions), 6);

    GtkWidget* row_box = nullptr;
    std::vector<const Ui_Control*> row;
    for (const auto& control : dialog.Controls) {
        Gtk_Control_Widgets& entry = widgets->controls[control.get()];
        GtkWidget* widget = Make_Widget(*control, entry);
        // The entry in the map stays, with a null widget, and Gtk_Update_Control passes over it.
        if (!widget) continue;
        // A closing button leaves row as it is, so the next control can still join the row begun
        // before it: with an edit, OK and "Browse..." in that order, the last still lands beside
        // the edit.
        if (Is_Closing_Button(*control)) {
            gtk_container_add(GTK_CONTAINER(actions), widget);
            continue;
        }
        bool is_list = control->Control == Control_Kind::List_Box;
        if (!Joins_Row(*control, row)) {
            row_box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
            // Only the row of a list box takes up extra height when the window is enlarged; other
            // rows keep theirs.
            gtk_box_pack_start(GTK_BOX(content), row_box, is_list, is_list, 0);
            row.clear();
        }
        // Across the row, lists, edits and combo boxes share the spare width, while labels and
        // buttons keep their natural size.
        bool grows = is_list || control->Control == Control_Kind::Edit ||
                     control->Control == Control_Kind::Combo_Box;
        gtk_box_pack_start(GTK_BOX(row_box), widget, grows, grows, 0);
        row.push_back(control.get());
    }
    // Packed from the end, the button row stands at the bottom, below all the rows.
    gtk_box_pack_end(GTK_BOX(content), actions, FALSE, FALSE, 4);
    for (const auto& control : dialog.Controls)
        if (control->Control == Control_Kind::Push_Button &&
            (control->Style & CTL_DEFAULT_BUTTON)) {
            GtkWidget* button = widgets->controls[control.get()].widget;
            // GTK accepts a widget as the window's default only when it can be one, so this comes
            // first.
            gtk_widget_set_can_default(button, TRUE);
            gtk_window_set_default(window, button);
        }
    Gtk_Rebuild_Menu_Bar(dialog);
    // Make_Widget gives the widgets little more than their titles; checks, edit texts, list lines
    // and selections are filled in here, once all the widgets exist.
    for (const auto& control : dialog.Controls) Gtk_Update_Control(*control);
}

// Writes the whole state of one control into its widget. It may be called for a control that has
// no dialog, window or widget, and then does nothing.
void Gtk_Update_Control(Ui_Control& control) {
    Gtk_Window_Widgets* window = control.Dialog ? Widgets_Of(*control.Dialog) : nullptr;
    if (!window) return;
    auto found = window->controls.find(&control);
    if (found == window->controls.end() || !found->second.widget) return;
    Gtk_Control_Widgets& widgets = found->second;
    GtkWidget* widget = widgets.widget;
    // Set only after the early returns, so none of them can leave it on.
    Gtk_Updating = true;
    switch (control.Control) {
    case Control_Kind::Push_Button:
        gtk_button_set_label(GTK_BUTTON(widget), Gtk_Mnemonic(control.Title).c_str());
        break;
    case Control_Kind::Check_Box:
        gtk_button_set_label(GTK_BUTTON(widget), Gtk_Mnemonic(control.Title).c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), control.Check == BST_CHECKED);
        break;
    case Control_Kind::Radio_Button:
        gtk_button_set_label(GTK_BUTTON(widget), Gtk_Mnemonic(control.Title).c_str());
        // GTK does not let the active button of a group simply be switched off, so unchecking is
        // done by activating the hidden partner. On_Toggled sees the radio button change, but
        // ignores it while Gtk_Updating is true.
        gtk_toggle_button_set_active(
            GTK_TOGGLE_BUTTON(control.Check == BST_CHECKED ? widget : widgets.radio_off), TRUE);
        break;
    case Control_Kind::Edit:
        // An equal text is left alone, so the cursor and selection stay put when the text came
        // from the user's own typing.
        if (control.Title != gtk_entry_get_text(GTK_ENTRY(widget)))
            gtk_entry_set_text(GTK_ENTRY(widget), control.Title.c_str());
        break;
    case Control_Kind::Static_Text:
        gtk_label_set_text(GTK_LABEL(widget), control.Title.c_str());
        break;
    // The title of a group box is set once, when its label is made.
    case Control_Kind::Group_Box: break;
    case Control_Kind::List_Box: {
        // The rows are rebuilt from nothing at each update, which also drops GTK's selection; it
        // is restored below from the control's own state.
        gtk_list_store_clear(widgets.store);
        for (const auto& line : control.Lines) {
            GtkTreeIter iter;
            gtk_list_store_append(widgets.store, &iter);
            gtk_list_store_set(widgets.store, &iter, 0, line.text.c_str(), -1);
        }
        GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(widget));
        // A tree view taking the focus without a cursor row selects its first row; a list box
        // starts with none selected. A cursor resting on the first row keeps it unselected.
        if (!control.Lines.empty()) {
            // With five lines and Current at -1, or at 5 after lines were removed, the mark
            // becomes 0, so the cursor rests on a row that exists.
            int mark = control.Is_Multiple() ? control.Caret : control.Current;
            if (mark < 0 || mark >= static_cast<int>(control.Lines.size())) mark = 0;
            GtkTreePath* cursor = gtk_tree_path_new_from_indices(mark, -1);
            gtk_tree_view_set_cursor(GTK_TREE_VIEW(widget), cursor, nullptr, FALSE);
            gtk_tree_path_free(cursor);
        }
        // Setting the cursor also selects its row, so the selection is cleared after that and
        // before the real one is made. With Current at -1 the cursor sits on row 0, this clears it
        // and the loop selects nothing; with Current at 2, row 2 is cleared and then selected
        // again.
        gtk_tree_selection_unselect_all(selection);
        for (int i = 0; i < static_cast<int>(control.Lines.size()); ++i) {
            bool selected =
                control.Is_Multiple() ? control.Lines[i].selected : i == control.Current;
            if (!selected) continue;
            GtkTreePath* path = gtk_tree_path_new_from_indices(i, -1);
            gtk_tree_selection_select_path(selection, path);
            gtk_tree_path_free(path);
        }
        break;
    }
    case Control_Kind::Combo_Box:
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget));
        for (const auto& line : control.Lines)
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), line.text.c_str());
        // The lines must be in place before one can be active. A Current of -1 leaves the combo
        // box without a choice.
        gtk_combo_box_set_active(GTK_COMBO_BOX(widget), control.Current);
        break;
    // The two arrows show no value of their own, so there is nothing to write.
    case Control_Kind::Scroll_Bar: break;
    }
    // Each case ends in a break and so gets here. A return from inside the switch would leave the
    // flag on, and the handlers that test it would ignore the user from then on.
    Gtk_Updating = false;
}
