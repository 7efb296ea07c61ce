// The Landshaper window as a person sees it, under the GTK backend on a virtual X server: the
// program starts on a copy of the samples, its window opens with the terrain menu bar, frames
// are presented into it and a screenshot of the screen (xwd) matches the presented frame at
// sample pixels, and "E&xit" ends the program with status 0. A backend that forwards to GTK
// keeps each presented frame for the comparison; the steps run from GTK timers while the
// program's own frame loop runs. Exit 0 on success, 1 on failure.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Landshaper/landshaper_resources.h"
#include "Landshaper/startup.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/gtk/gtk_ui.h"
#include "platform/headless/png_565.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/packed_frame.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/window.h"
#include "support/program_checks.h"
#include "support/xwd_screenshot.h"

namespace fs = std::filesystem;

namespace {

using test_support::Check;

Packed_Frame Last_Presented;
int Presented = 0;

// The GTK backend with each presented frame kept.
class Keeping_Backend : public Ui_Backend {
public:
    explicit Keeping_Backend(std::unique_ptr<Ui_Backend> gtk) : Gtk(std::move(gtk)) {}
    int Message_Box(HWND owner, const char* text, const char* caption, UINT type) override {
        std::printf("box: %s: %s\n", caption ? caption : "Error", text ? text : "");
        Check(false, "no message box during the run");
        return Gtk->Message_Box(owner, text, caption, type);
    }
    void Message_Beep(UINT type) override { Gtk->Message_Beep(type); }
    void Present_Frame(const std::uint16_t* pixels, int width, int height,
                       int pitch_bytes) override {
        Last_Presented.Copy_From(pixels, width, height, pitch_bytes);
        ++Presented;
        Gtk->Present_Frame(pixels, width, height, pitch_bytes);
    }
    std::optional<std::string> Choose_File(const File_Chooser_Request& request) override {
        return Gtk->Choose_File(request);
    }
    void Window_Created(Ui_Window& window) override { Gtk->Window_Created(window); }
    void Window_Changed(Ui_Window& window, Window_Change change) override {
        Gtk->Window_Changed(window, change);
    }
    void Window_Destroyed(Ui_Window& window) override { Gtk->Window_Destroyed(window); }
    void Control_Changed(Ui_Control& control) override { Gtk->Control_Changed(control); }
    void Pump(bool wait) override { Gtk->Pump(wait); }
    void Modal_Step(Ui_Dialog& dialog) override { Gtk->Modal_Step(dialog); }

private:
    std::unique_ptr<Ui_Backend> Gtk;
};

constexpr int TICK_MS = 50;
constexpr int MAX_TICKS = 400;
int Ticks = 0;
bool Compared = false;
bool Exit_Sent = false;

// The labels of the menu bar's items, joined by "|".
std::string Menu_Bar_Labels(GtkWidget* bar) {
    std::string labels;
    GList* children = gtk_container_get_children(GTK_CONTAINER(bar));
    for (GList* item = children; item; item = item->next) {
        if (!labels.empty()) labels += "|";
        labels += gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
    }
    g_list_free(children);
    return labels;
}

void Compare_Screen_With_Frame(HWND main) {
    Gtk_Window_Widgets* widgets = Widgets_Of(*main);
    Check(widgets->menu_bar && gtk_widget_get_mapped(widgets->menu_bar), "the menu bar is shown");
    if (widgets->menu_bar)
        Check(Menu_Bar_Labels(widgets->menu_bar) ==
                  "_File|_Textures|Te_rrain Features|_Brushes|_Scripting|T_eams|_Windows|Lights",
              "the menu bar holds the terrain menu: " + Menu_Bar_Labels(widgets->menu_bar));
    Check(gtk_widget_get_allocated_width(widgets->area) == 640 &&
              gtk_widget_get_allocated_height(widgets->area) == 480,
          "the client area is 640 by 480");
    int origin_x = 0, origin_y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widgets->area), &origin_x, &origin_y);
    test_support::Screenshot shot;
    std::string path = "/tmp/landshaper_gtk_window_" + std::to_string(getpid()) + ".xwd";
    bool taken = test_support::Take_Screenshot(path, shot);
    std::remove(path.c_str());
    Check(taken, "xwd took a screenshot");
    Check(Last_Presented.width == 640 && Last_Presented.height == 480,
          "a 640 by 480 frame was presented");
    if (!taken || Last_Presented.pixels.empty()) return;
    // The corners, the centre (the brush cursor) and points between.
    const std::pair<int, int> samples[] = {{5, 5},     {634, 5},   {5, 474},   {634, 474},
                                           {320, 240}, {320, 225}, {160, 120}, {480, 360}};
    for (auto [x, y] : samples) {
        std::uint8_t want[3];
        Widen_565(Last_Presented.pixels[static_cast<size_t>(y) * 640 + x], want);
        int got[3] = {-1, -1, -1};
        bool close = shot.At(origin_x + x, origin_y + y, got);
        for (int i = 0; i < 3; ++i) close = close && std::abs(got[i] - want[i]) <= 8;
        char line[160];
        std::snprintf(line, sizeof line, "pixel (%d,%d) on screen %d,%d,%d, presented %d,%d,%d", x,
                      y, got[0], got[1], got[2], want[0], want[1], want[2]);
        Check(close, line);
    }
}

gboolean Drive(gpointer) {
    ++Ticks;
    HWND main = Main_Window();
    if (Exit_Sent) return G_SOURCE_REMOVE;
    if (Ticks > MAX_TICKS) {
        Check(false, "the window did not show a frame in time");
        Post_Quit_Message(0);
        return G_SOURCE_REMOVE;
    }
    Gtk_Window_Widgets* widgets = main ? Widgets_Of(*main) : nullptr;
    bool shown = widgets && gtk_widget_get_mapped(widgets->window);
    // Some frames on screen first, so that the window has drawn the latest one.
    if (!shown || Presented < 10 || Ticks < 20) return G_SOURCE_CONTINUE;
    if (!Compared) {
        Compared = true;
        Compare_Screen_With_Frame(main);
        return G_SOURCE_CONTINUE;
    }
    Exit_Sent = true;
    Post_Message(main, WM_COMMAND, MAKEWPARAM(ID_EXIT, 0), 0);
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: landshaper_gtk_window SAMPLES_FOLDER\n");
        return 1;
    }
    std::unique_ptr<Ui_Backend> gtk = Create_Gtk_Ui();
    if (!gtk) {
        std::printf("FAIL: the GTK backend did not start on DISPLAY=%s\n",
                    std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    Install_Ui_Backend(std::make_unique<Keeping_Backend>(std::move(gtk)));
    fs::path folder = fs::temp_directory_path() / ("landshaper_window_" + std::to_string(getpid()));
    fs::copy(argv[1], folder, fs::copy_options::recursive);
    Set_Current_Directory(folder.string());
    g_timeout_add(TICK_MS, Drive, nullptr);
    Landshaper_Run_Report report;
    int code = Landshaper_Run(&report);
    Check(report.Started, "the start-up completed");
    Check(code == 0, "Exit ended the program with status 0");
    Check(Compared && Exit_Sent, "every step ran");
    Check(report.Pooled_Objects_Left == 0, "the object pools were empty at shutdown");
    fs::remove_all(folder);
    return test_support::Checks_Verdict("Landshaper window test");
}
