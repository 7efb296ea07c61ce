// GTK smoke test, run on a virtual X server: the tiny program opens its window under the GTK
// backend, shows its modal and modeless dialogs and a message box, takes a key press, presents
// frames, and a screenshot of the screen (xwd) is compared with the presented buffer at a few
// pixels. The numeric locale must stay "C" with GTK initialised. Exit 0 on success, 1 on failure.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gtk/gtk_internal.h"
#include "platform/gtk/ui_startup.h"
#include "platform/headless/png_565.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_state.h"
#include "support/program_checks.h"
#include "support/xwd_screenshot.h"
#include "tiny_ui_program.h"

namespace {

using test_support::Check;

// Runs the program's frame loop (one message per frame) and GTK for a while.
void Run_For(HWND window, int milliseconds, bool present = true) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (present) {
            tiny_program::Run_Frame_Loop(window, 1);
        } else {
            while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        }
        usleep(5000);
    }
}

Ui_Dialog* Open_Dialog(int template_id) {
    for (const auto& window : Ui_State_Of_Process().Windows)
        if (auto* dialog = As_Dialog(window.get()))
            if (dialog->Template_Id == template_id && !dialog->Ended) return dialog;
    return nullptr;
}

GtkWidget* Control_Widget(Ui_Dialog* dialog, int id) {
    Gtk_Window_Widgets* widgets = Widgets_Of(*dialog);
    Ui_Control* control = dialog->Find(id);
    return widgets && control ? widgets->controls[control].widget : nullptr;
}

bool Mapped(Ui_Window* window) {
    Gtk_Window_Widgets* widgets = window ? Widgets_Of(*window) : nullptr;
    return widgets && gtk_widget_get_mapped(widgets->window);
}

// While the modal settings dialog runs its own loop, this timer checks that it is on screen,
// types a name into its edit and presses OK through the widgets.
gboolean Answer_Settings(gpointer) {
    Ui_Dialog* dialog = Open_Dialog(tiny_program::Dialog_Settings);
    if (!dialog || !Mapped(dialog)) return G_SOURCE_CONTINUE;
    Check(true, "the modal dialog is on screen");
    gtk_entry_set_text(GTK_ENTRY(Control_Widget(dialog, tiny_program::Id_Name)), "typed");
    gtk_button_clicked(GTK_BUTTON(Control_Widget(dialog, IDOK)));
    return G_SOURCE_REMOVE;
}

// Answers the message box "Save changes?" with No.
gboolean Answer_Box(gpointer) {
    GList* windows = gtk_window_list_toplevels();
    bool answered = false;
    for (GList* w = windows; w && !answered; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) {
            gtk_dialog_response(GTK_DIALOG(w->data), IDNO);
            answered = true;
        }
    g_list_free(windows);
    return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// A key event as the X server would deliver it to the window (a virtual server without a window
// manager gives no window the keyboard focus, so the event is put into GDK's queue directly).
void Put_Key(GtkWidget* toplevel, guint keyval, GdkEventType type) {
    GdkWindow* gdk_window = gtk_widget_get_window(toplevel);
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gdk_window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(
            gdk_keymap_get_for_display(gdk_window_get_display(gdk_window)), keyval, &keys,
            &count) &&
        count > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk_window));
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gdk_event_put(event);
    gdk_event_free(event);
}

// Whether the program recorded an event beginning with this text.
bool Has_Event(const std::string& event) {
    for (const auto& e : tiny_program::Program_Record().events)
        if (e.rfind(event, 0) == 0) return true;
    return false;
}

}  // namespace

int main() {
    if (!Start_Ui(nullptr, nullptr, false) || !Ui_Is_Interactive()) {
        std::printf("FAIL: the GTK backend did not start on DISPLAY=%s\n",
                    std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }

    // The numeric locale is still "C" with GTK up: 0.5 formats and parses as such.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    Check(std::strcmp(text, "0.5") == 0 && std::strtod("0.5", nullptr) == 0.5 &&
              std::strcmp(std::setlocale(LC_NUMERIC, nullptr), "C") == 0,
          std::string("numbers keep the C locale (") + text + ")");

    HWND window = tiny_program::Create_Main_Window();
    Show_Window(window, SW_SHOW);
    Gtk_Window_Widgets* widgets = Widgets_Of(*window);
    for (int i = 0; i < 400 && !Mapped(window); ++i) Run_For(window, 10);
    Check(Mapped(window), "the main window is on screen");
    Run_For(window, 500);

    // A key pressed on the main window reaches the window procedure as its virtual-key code.
    GdkWindow* area = gtk_widget_get_window(widgets->area);
    Put_Key(widgets->window, GDK_KEY_F8, GDK_KEY_PRESS);
    Put_Key(widgets->window, GDK_KEY_F8, GDK_KEY_RELEASE);
    Run_For(window, 500);
    Check(Has_Event("key down F8 lparam 1 ") && Has_Event("key up F8 lparam 3221225473 "),
          "F8 arrives as WM_KEYDOWN and WM_KEYUP with VK_F8");

    // The modal dialog with every control kind, answered through its widgets.
    g_timeout_add(100, Answer_Settings, nullptr);
    Post_Message(window, WM_COMMAND, tiny_program::Command_Settings, 0);
    Run_For(window, 300);
    Check(tiny_program::Program_Record().settings_result == IDOK, "the modal dialog ended with OK");
    Check(tiny_program::Program_Record().settings.rfind("name=typed ", 0) == 0,
          "the typed name reached the dialog: " + tiny_program::Program_Record().settings);

    // The modeless tool dialog shares the frame loop.
    Post_Message(window, WM_COMMAND, tiny_program::Command_Tool, 0);
    Run_For(window, 300);
    Ui_Dialog* tool = Open_Dialog(tiny_program::Dialog_Tool);
    Check(tool && Mapped(tool), "the modeless dialog is on screen");
    if (tool) {
        gtk_entry_set_text(GTK_ENTRY(Control_Widget(tool, tiny_program::Id_Tool_Text)), "xyz");
        gtk_button_clicked(GTK_BUTTON(Control_Widget(tool, tiny_program::Id_Tool_Apply)));
        Run_For(window, 300);
        Check(Has_Event("tool apply xyz"), "the modeless dialog's button reached its procedure");
        gtk_button_clicked(GTK_BUTTON(Control_Widget(tool, IDOK)));
        Run_For(window, 300);
        Check(!Open_Dialog(tiny_program::Dialog_Tool), "the modeless dialog closed");
    }

    // A native message box, answered No.
    g_timeout_add(100, Answer_Box, nullptr);
    Post_Message(window, WM_COMMAND, tiny_program::Command_Ask, 0);
    Run_For(window, 300);
    Check(Has_Event("asked IDNO"), "the message box answered IDNO");

    // The last presented frame, on screen: frame 0 of a run of one frame has the moving bar at
    // x 0..7, so the samples keep clear of it.
    gtk_window_present(GTK_WINDOW(widgets->window));
    Run_For(window, 300);
    Run_For(window, 400, false);
    int origin_x = 0, origin_y = 0;
    gdk_window_get_origin(area, &origin_x, &origin_y);
    test_support::Screenshot shot;
    std::string path = "/tmp/platform_gtk_smoke_" + std::to_string(getpid()) + ".xwd";
    bool shot_taken = test_support::Take_Screenshot(path, shot);
    std::remove(path.c_str());
    Check(shot_taken, "xwd took a screenshot of the screen");
    if (shot_taken) {
        struct Sample {
            int x, y;
            std::uint16_t pixel;
        };
        const Sample samples[] = {{100, 100, 0xF800}, {500, 100, 0x07E0}, {100, 400, 0x001F},
                                  {500, 400, 0xFFFF}, {4, 300, 0x8410},   {639, 479, 0xFFFF}};
        for (const auto& sample : samples) {
            int got[3] = {-1, -1, -1};
            std::uint8_t want[3];
            Widen_565(sample.pixel, want);
            bool inside = shot.At(origin_x + sample.x, origin_y + sample.y, got);
            bool close = inside;
            for (int i = 0; i < 3; ++i) close = close && std::abs(got[i] - want[i]) <= 8;
            char line[160];
            std::snprintf(line, sizeof line,
                          "pixel (%d,%d) on screen is %d,%d,%d, presented %d,%d,%d", sample.x,
                          sample.y, got[0], got[1], got[2], want[0], want[1], want[2]);
            Check(close, line);
        }
    }

    Post_Message(window, WM_COMMAND, tiny_program::Command_Exit, 0);
    int code = tiny_program::Run_Frame_Loop(window, 100);
    Check(code == 3, "Exit ends the frame loop with its code");
    Reset_Ui_State();
    return test_support::Checks_Verdict("GTK smoke test");
}
