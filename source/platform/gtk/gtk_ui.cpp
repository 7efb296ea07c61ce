/*
 * Shows the program's model windows as GTK 3 widgets and feeds the user's actions back to the
 * model. Building a window stores its widget record in Backend_Data and connects signal handlers
 * that carry the model window as their data; the handlers check that window and pass input on
 * through the Input_ and User_ functions. Frames travel the other way: Present_Frame stores the
 * pixels in the shared Frame and queues a redraw, and On_Draw paints them when GTK next handles
 * events. Pump and Modal_Step are what make GTK handle events, so without them neither input nor
 * drawing moves on.
 */
#include "platform/gtk/gtk_ui.h"

#include <cstdlib>
#include <cstring>

#include "platform/gtk/gtk_internal.h"
#include "platform/ui/dialog_input.h"
#include "platform/ui/input_events.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/packed_frame.h"
#include "platform/ui/ui_state.h"

bool Gtk_Updating = false;

// The cast is unchecked, so Backend_Data must hold nothing but this record. The result is null
// again once Window_Destroyed has cleared it, and callers have to test for that.
Gtk_Window_Widgets* Widgets_Of(const Ui_Window& window) {
    return static_cast<Gtk_Window_Widgets*>(window.Backend_Data);
}

GtkWindow* Gtk_Window_Of(HWND window) {
    if (!Is_Window(window)) return nullptr;
    // A control has no GTK window of its own, so the window of its dialog stands in for it.
    if (auto* control = As_Control(window)) window = control->Dialog;
    Gtk_Window_Widgets* widgets = Widgets_Of(*window);
    return widgets ? GTK_WINDOW(widgets->window) : nullptr;
}

// Works in one pass over the characters: "Cut && &Paste\tCtrl+V" becomes "Cut & _Paste".
// Underscores are doubled because GTK would otherwise take them for mnemonic marks.
std::string Gtk_Mnemonic(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            out += "__";
        } else if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                // Steps over the second ampersand of the pair, which the next round would
                // otherwise read as the start of a mnemonic.
                ++i;
            } else {
                out += '_';
            }
        } else if (text[i] == '\t') {
            break;  // accelerator texts after a tab are not shown
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// The frame shown in the main window.
Packed_Frame Frame;
// The state last reported to the main window. On_Active_Changed compares against it, so that
// moving the focus between two windows of the program need not look like a change.
bool App_Active = false;

// Signal data is a raw pointer to a model window, so a handler takes it through here and gets null
// instead of a window that Is_Window no longer accepts.
HWND Window_Of_Widget(gpointer data) {
    HWND window = static_cast<HWND>(data);
    return Is_Window(window) ? window : nullptr;
}

// What a menu item needs when it is activated. The signal connection owns it: GTK calls
// Free_Menu_Command when the connection goes, which includes the destruction of the item with its
// menu bar.
struct Menu_Command {
    HWND window;
    UINT id;
};

void On_Menu_Item(GtkMenuItem*, gpointer data) {
    auto* command = static_cast<Menu_Command*>(data);
    if (Is_Window(command->window)) User_Menu_Command(command->window, command->id);
}

void Free_Menu_Command(gpointer data, GClosure*) { delete static_cast<Menu_Command*>(data); }

// Calls itself for submenus, with `bar` true just for the outermost level. The returned shell has
// no parent yet, so the caller must pack it or attach it to an item.
GtkWidget* Build_Menu_Items(HWND window, const std::vector<Menu_Item_Template>& items, bool bar) {
    GtkWidget* shell = bar ? gtk_menu_bar_new() : gtk_menu_new();
    for (const auto& item : items) {
        GtkWidget* widget = nullptr;
        if (item.flags & MF_SEPARATOR) {
            widget = gtk_separator_menu_item_new();
        } else {
            // A check mark is part of the label, so that the item looks like the menu table says
            // whatever GTK would toggle by itself.
            std::string label =
                ((item.flags & MF_CHECKED) ? "\u2713 " : "") + Gtk_Mnemonic(item.text);
            widget = gtk_menu_item_new_with_mnemonic(label.c_str());
            // An item with a submenu gets no command, and its id is not used. Graying below
            // applies to it as well, which closes the whole submenu to the user.
            if (item.flags & MF_POPUP) {
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget),
                                          Build_Menu_Items(window, item.items, false));
            } else {
                g_signal_connect_data(widget, "activate", G_CALLBACK(On_Menu_Item),
                                      new Menu_Command{window, item.id}, Free_Menu_Command,
                                      static_cast<GConnectFlags>(0));
            }
            if (item.flags & (MF_GRAYED | MF_DISABLED)) gtk_widget_set_sensitive(widget, FALSE);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
    }
    return shell;
}

// The client area shows its class's background wherever no frame was presented.
gboolean On_Draw(GtkWidget*, cairo_t* cairo, gpointer data) {
    HWND window = Window_Of_Widget(data);
    // Any brush other than WHITE_BRUSH paints black, and so does a window that is gone.
    double shade = window && window->Background_Brush == WHITE_BRUSH ? 1.0 : 0.0;
    cairo_set_source_rgb(cairo, shade, shade, shade);
    cairo_paint(cairo);
    if (Frame.pixels.empty()) return TRUE;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, Frame.width, Frame.height);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        // Copied row by row because cairo pads its rows to a multiple of four bytes while Frame's
        // rows are packed: at a width of 3 a row holds 6 bytes, but the next one starts 8 bytes
        // on.
        for (int y = 0; y < Frame.height; ++y)
            std::memcpy(data + static_cast<size_t>(y) * stride,
                        &Frame.pixels[static_cast<size_t>(y) * Frame.width],
                        static_cast<size_t>(Frame.width) * 2);
        // Cairo has to be told that the pixels were written behind its back, just as the flush
        // above has to come before direct access.
        cairo_surface_mark_dirty(surface);
        cairo_set_source_surface(cairo, surface, 0, 0);
        cairo_paint(cairo);
    }
    // Drops this function's reference. It is needed on the failure path too, since cairo returns a
    // surface object even when creation fails.
    cairo_surface_destroy(surface);
    return TRUE;
}

gboolean On_Key(GtkWidget*, GdkEventKey* event, gpointer data) {
    HWND window = Window_Of_Widget(data);
    int code = Gtk_Virtual_Key(event);
    // Keys without a code are left to GTK's own handling, as is any key for a window that is gone.
    if (!window || !code) return FALSE;
    bool down = event->type == GDK_KEY_PRESS;
    Input_Key(window, code, down);
    // Alt combinations still reach the menu bar's mnemonics; F10 does not open the menu.
    return (event->state & GDK_MOD1_MASK) ? FALSE : TRUE;
}

gboolean On_Motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    if (HWND window = Window_Of_Widget(data))
        Input_Mouse_Move(window, static_cast<int>(event->x), static_cast<int>(event->y));
    return TRUE;
}

gboolean On_Button(GtkWidget* area, GdkEventButton* event, gpointer data) {
    HWND window = Window_Of_Widget(data);
    // For a double click GDK sends an extra GDK_2BUTTON_PRESS beside the ordinary presses.
    // Dropping it keeps the count at one press for each release.
    if (!window || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE))
        return TRUE;
    if (event->type == GDK_BUTTON_PRESS) gtk_widget_grab_focus(area);
    Mouse_Button button = event->button == 3   ? Mouse_Button::Right
                          : event->button == 2 ? Mouse_Button::Middle
                                               : Mouse_Button::Left;
    // Buttons above 3 have been given Left by the line before, so this test must come ahead of the
    // call or they would act as left clicks.
    if (event->button > 3) return TRUE;
    Input_Mouse_Button(window, button, event->type == GDK_BUTTON_PRESS, static_cast<int>(event->x),
                       static_cast<int>(event->y));
    return TRUE;
}

gboolean On_Delete(GtkWidget*, GdkEvent*, gpointer data) {
    if (HWND window = Window_Of_Widget(data)) User_Close(window);
    return TRUE;  // the program decides whether the window goes
}

// WM_ACTIVATEAPP follows whether any window of the program has the focus.
void On_Active_Changed(GObject*, GParamSpec*, gpointer) {
    bool active = false;
    HWND main = Main_Window();
    // Looks through all windows rather than at the one that sent the signal, because losing the
    // focus to another window of the program does not make the program inactive.
    for (const auto& window : Ui_State_Of_Process().Windows)
        if (Gtk_Window_Widgets* widgets = Widgets_Of(*window))
            if (gtk_window_is_active(GTK_WINDOW(widgets->window))) active = true;
    // Without a main window App_Active keeps its old value, so the difference is still there to
    // report at a later signal.
    if (active != App_Active && main) {
        App_Active = active;
        Input_Activate_App(main, active);
    }
}

void Build_Top_Level(Ui_Window& window) {
    auto* widgets = new Gtk_Window_Widgets;
    window.Backend_Data = widgets;
    widgets->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(widgets->window), window.Title.c_str());
    // A fixed window takes the size its content asks for. The client area therefore keeps
    // Client_Width by Client_Height, and a menu bar makes the window taller instead of taking room
    // from the area.
    gtk_window_set_resizable(GTK_WINDOW(widgets->window), FALSE);
    widgets->layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(widgets->window), widgets->layout);
    widgets->area = gtk_drawing_area_new();
    gtk_widget_set_size_request(widgets->area, window.Client_Width, window.Client_Height);
    gtk_widget_set_can_focus(widgets->area, TRUE);
    gtk_widget_add_events(widgets->area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                             GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK |
                                             GDK_KEY_RELEASE_MASK);
    gtk_box_pack_end(GTK_BOX(widgets->layout), widgets->area, TRUE, TRUE, 0);
    HWND handle = &window;
    g_signal_connect(widgets->area, "draw", G_CALLBACK(On_Draw), handle);
    g_signal_connect(widgets->area, "motion-notify-event", G_CALLBACK(On_Motion), handle);
    g_signal_connect(widgets->area, "button-press-event", G_CALLBACK(On_Button), handle);
    g_signal_connect(widgets->area, "button-release-event", G_CALLBACK(On_Button), handle);
    // Keys are caught at the window, before GTK's default handler deals with mnemonics and focus
    // movement. That is what lets the return value of On_Key decide whether GTK sees them.
    g_signal_connect(widgets->window, "key-press-event", G_CALLBACK(On_Key), handle);
    g_signal_connect(widgets->window, "key-release-event", G_CALLBACK(On_Key), handle);
    g_signal_connect(widgets->window, "delete-event", G_CALLBACK(On_Delete), handle);
    g_signal_connect(widgets->window, "notify::is-active", G_CALLBACK(On_Active_Changed), nullptr);
    Gtk_Rebuild_Menu_Bar(window);
    // Shows the content but not the window itself, which appears when Window_Changed reports it
    // visible.
    gtk_widget_show_all(widgets->layout);
}

void Run_Pending_Events() {
    // Bounded, so that a flood of events cannot hold up the frame loop for long.
    for (int i = 0; i < 200 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

class Gtk_Ui : public Ui_Backend {
public:
    int Message_Box(HWND owner, const char* text, const char* caption, UINT type) override {
        return Gtk_Message_Box(owner, text, caption, type);
    }

    void Message_Beep(UINT) override { gdk_display_beep(gdk_display_get_default()); }

    // Nothing is painted here. If several frames arrive before GTK handles the redraw, On_Draw
    // shows the last one, as Frame holds just one.
    void Present_Frame(const std::uint16_t* pixels, int width, int height,
                       int pitch_bytes) override {
        Frame.Copy_From(pixels, width, height, pitch_bytes);
        if (HWND main = Main_Window())
            if (Gtk_Window_Widgets* widgets = Widgets_Of(*main))
                gtk_widget_queue_draw(widgets->area);
    }

    std::optional<std::string> Choose_File(const File_Chooser_Request& request) override {
        return Gtk_Choose_File(request);
    }

    // The dialog test comes first; a window that is neither a dialog nor top-level gets no widgets
    // from this backend.
    void Window_Created(Ui_Window& window) override {
        if (auto* dialog = As_Dialog(&window)) Gtk_Build_Dialog(*dialog);
        else if (window.Kind == Window_Kind::Top_Level) Build_Top_Level(window);
    }

    void Window_Changed(Ui_Window& window, Window_Change change) override {
        Gtk_Window_Widgets* widgets = Widgets_Of(window);
        if (!widgets) return;
        switch (change) {
        case Window_Change::Title:
            gtk_window_set_title(GTK_WINDOW(widgets->window), window.Title.c_str());
            break;
        case Window_Change::Menu: Gtk_Rebuild_Menu_Bar(window); break;
        case Window_Change::Visibility:
            if (window.Visible) {
                // Owner and modality are set before the window is shown, so that the window
                // manager knows them when it places the dialog.
                if (auto* dialog = As_Dialog(&window)) {
                    GtkWindow* owner = Gtk_Window_Of(dialog->Parent);
                    if (owner) gtk_window_set_transient_for(GTK_WINDOW(widgets->window), owner);
                    gtk_window_set_modal(GTK_WINDOW(widgets->window), dialog->Modal);
                }
                gtk_widget_show_all(widgets->window);
                gtk_window_present(GTK_WINDOW(widgets->window));
                if (widgets->area) gtk_widget_grab_focus(widgets->area);
            } else {
                gtk_widget_hide(widgets->window);
            }
            break;
        }
    }

    void Window_Destroyed(Ui_Window& window) override {
        Gtk_Window_Widgets* widgets = Widgets_Of(window);
        if (!widgets) return;
        // Cleared before the widgets go, so that a signal raised during the destruction finds no
        // record through Widgets_Of.
        window.Backend_Data = nullptr;
        gtk_widget_destroy(widgets->window);
        // The radio partners carry a reference that destroying the window does not release. The
        // record is deleted last because this loop still reads it.
        for (auto& entry : widgets->controls)
            if (entry.second.radio_off) g_object_unref(entry.second.radio_off);
        delete widgets;
    }

    void Control_Changed(Ui_Control& control) override { Gtk_Update_Control(control); }

    // Without `wait` it returns after the pending events. With it, the call blocks in GTK until
    // some handler or other source has put a message in the queue; events that queue nothing keep
    // it waiting.
    void Pump(bool wait) override {
        Run_Pending_Events();
        while (wait && Message_Queue_Empty()) gtk_main_iteration_do(TRUE);
    }

    // Blocks for one round of GTK events and returns whether or not the dialog has ended, so the
    // caller has to repeat it.
    void Modal_Step(Ui_Dialog&) override { gtk_main_iteration_do(TRUE); }
};

}  // namespace

void Gtk_Rebuild_Menu_Bar(Ui_Window& window) {
    Gtk_Window_Widgets* widgets = Widgets_Of(window);
    if (!widgets || !widgets->layout) return;
    if (widgets->menu_bar) gtk_widget_destroy(widgets->menu_bar);
    // Reset before the early return below, or a window whose menu was removed would keep a pointer
    // to a destroyed widget and destroy it again at the next rebuild.
    widgets->menu_bar = nullptr;
    if (!window.Menu) return;
    widgets->menu_bar = Build_Menu_Items(&window, window.Menu->Items, true);
    gtk_box_pack_start(GTK_BOX(widgets->layout), widgets->menu_bar, FALSE, FALSE, 0);
    // A newly packed child goes to the end of the box's list, so the bar is moved to the front. It
    // must also be shown by itself, as the earlier show_all could not reach it.
    gtk_box_reorder_child(GTK_BOX(widgets->layout), widgets->menu_bar, 0);
    gtk_widget_show_all(widgets->menu_bar);
}

std::unique_ptr<Ui_Backend> Create_Gtk_Ui() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // One display variable with a value is enough; an empty one counts as unset.
    if (!(x11 && *x11) && !(wayland && *wayland)) return nullptr;
    // Remembers success alone: later calls skip the initialisation, while a failed attempt is
    // tried again at the next call.
    static bool initialised = false;
    if (!initialised) {
        // The C numeric locale must stay "C": every text file writes and reads "0.5".
        gtk_disable_setlocale();
        if (!gtk_init_check(nullptr, nullptr)) return nullptr;
        initialised = true;
    }
    return std::make_unique<Gtk_Ui>();
}
