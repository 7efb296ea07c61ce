// The Codewright window as a person sees it, under the GTK backend on a virtual X server: the
// client area is white; the project files dialog opens with no module selected, so "Delete
// Selected" deletes nothing; the compilation-errors dialog shows a 100-character message whole
// or scrolls sideways and can be made larger; a message box stands centred on its owner. The
// program drives the real window loop from GTK timers. Exit 0 on success, 1 on failure.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Codewright/ide/codewright_resources.h"
#include "Codewright/ide/codewright_shell.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/gtk/ui_startup.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_state.h"
#include "support/program_checks.h"
#include "support/xwd_screenshot.h"

namespace fs = std::filesystem;

namespace {

using test_support::Check;

// Scans the window list for an unfinished dialog made from the given template and returns null
// when there is none. A dialog that has ended but is still in the list counts as closed, which
// Error_Dialog_Closed depends on.
Ui_Dialog* Open_Dialog(int template_id) {
    for (const auto& window : Ui_State_Of_Process().Windows)
        if (auto* dialog = As_Dialog(window.get()))
            if (dialog->Template_Id == template_id && !dialog->Ended) return dialog;
    return nullptr;
}

// Accepts null, so a step can pass a window that does not exist yet; false then means "try again
// on the next tick".
bool Mapped(Ui_Window* window) {
    Gtk_Window_Widgets* widgets = window ? Widgets_Of(*window) : nullptr;
    return widgets && gtk_widget_get_mapped(widgets->window);
}

// The dialog must not be null; a missing control gives a null widget.
GtkWidget* Control_Widget(Ui_Dialog* dialog, int id) {
    Gtk_Window_Widgets* widgets = Widgets_Of(*dialog);
    Ui_Control* control = dialog->Find(id);
    return widgets && control ? widgets->controls[control].widget : nullptr;
}

// Where a window is on the screen: its top-left corner and size.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    // Integer halves round down: x 20 with width 641 gives 340. The two pixels allowed in
    // Measure_Box cover that.
    int Centre_X() const { return x + width / 2; }
    int Centre_Y() const { return y + height / 2; }
};

// Origins are in root window coordinates, so placements of different windows can be compared. A
// widget with no GdkWindow yet gives all zeros.
Placement Placement_Of(GtkWidget* window) {
    Placement place;
    if (GdkWindow* gdk = gtk_widget_get_window(window)) {
        gdk_window_get_origin(gdk, &place.x, &place.y);
        place.width = gdk_window_get_width(gdk);
        place.height = gdk_window_get_height(gdk);
    }
    return place;
}

// The steps, each run from a GTK timer while the program's own loops run. A step answers true
// when it is done; the timer then moves on to the next one.
int Step = 0;
// Drive sets it back to 0 for each new step, so a step can also use it as a settling time: Waited
// < 10 holds a step back for about half a second.
int Waited = 0;  // timer ticks spent on the current step
constexpr int TICK_MS = 50;
// 200 ticks of 50 ms are about 10 seconds.
constexpr int MAX_WAIT = 200;  // ticks before a step that waits for a window gives up

// Used as an undefined variable, so that the error quotes it. A message of the form long.c(3) :
// Error:: Variable "..." not defined has 43 characters around the name, 115 in all, which is past
// the 100 the list step demands.
const std::string Long_Name(72, 'q');

bool Main_Area_Is_White() {
    HWND main = Main_Window_Handle;
    if (!Mapped(main) || Waited < 10) return false;
    Gtk_Window_Widgets* widgets = Widgets_Of(*main);
    int x = 0, y = 0;
    // The drawing area's own origin leaves out the window's frame and menu; the pixels below are
    // offsets from it.
    gdk_window_get_origin(gtk_widget_get_window(widgets->area), &x, &y);
    test_support::Screenshot shot;
    // The process id keeps runs side by side from sharing a file. It can be removed at once
    // because the pixels are read from shot afterwards.
    std::string path = "/tmp/codewright_gtk_window_" + std::to_string(getpid()) + ".xwd";
    bool taken = test_support::Take_Screenshot(path, shot);
    std::remove(path.c_str());
    Check(taken, "xwd took a screenshot");
    for (auto [dx, dy] : {std::pair{320, 240}, std::pair{10, 10}, std::pair{630, 470}}) {
        // -1 in the failure text tells a pixel that was never read from a black one.
        int rgb[3] = {-1, -1, -1};
        bool inside = taken && shot.At(x + dx, y + dy, rgb);
        Check(inside && rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255,
              "client pixel (" + std::to_string(dx) + "," + std::to_string(dy) +
                  ") is white: " + std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," +
                  std::to_string(rgb[2]));
    }
    return true;
}

bool Open_Files_Dialog() {
    Current_Project->Add_Source("zeta.c");
    Current_Project->Add_Source("alpha.c");
    // Posted, so this step returns before the dialog opens. Drive is then free to fire again
    // inside the dialog's own loop and run the next step.
    Post_Message(Main_Window_Handle, WM_COMMAND, ID_PROJECT_FILES, 0);
    return true;
}

bool Files_Dialog_Starts_Unselected() {
    Ui_Dialog* dialog = Open_Dialog(IDD_PROJECT_FILES);
    // Some time on screen, so that the dialog has its focus and whatever GTK does with it.
    if (!Mapped(dialog) || Waited < 10) return false;
    GtkWidget* view = Control_Widget(dialog, IDC_LIST);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    Check(gtk_tree_selection_count_selected_rows(selection) == 0, "no list row is selected");
    // The selection is checked twice, in the GTK widget and through the list box call the program
    // uses, since the two could disagree.
    Check(List_Get_Cur_Sel(dialog, IDC_LIST) == LB_ERR, "the list box has no current line");
    gtk_button_clicked(GTK_BUTTON(Control_Widget(dialog, IDC_DELETE_SELECTED)));
    return true;
}

bool Nothing_Was_Deleted() {
    Ui_Dialog* dialog = Open_Dialog(IDD_PROJECT_FILES);
    // Four ticks give a deletion time to take effect before the modules are counted.
    if (!dialog || Waited < 4) return false;
    Check(Current_Project->Modules.size() == 2,
          "Delete Selected without a selection deletes nothing");
    gtk_button_clicked(GTK_BUTTON(Control_Widget(dialog, IDOK)));
    return true;
}

bool Build_With_A_Long_Message() {
    // No files of these names are written by the test; left in the project they could add errors
    // of their own to the list whose first row the next step reads.
    Current_Project->Remove_Module("zeta.c");
    Current_Project->Remove_Module("alpha.c");
    // The temporary stream closes at the end of the statement, so the source is complete on disk
    // before the build is posted.
    std::ofstream("long.c") << "state : 0\n{\n  " << Long_Name << " = 1;\n}\n";
    Current_Project->Add_Source("long.c");
    Post_Message(Main_Window_Handle, WM_COMMAND, ID_BUILD_PROJECT, 0);
    return true;
}

bool Error_List_Shows_Or_Scrolls_And_Resizes() {
    Ui_Dialog* dialog = Open_Dialog(IDD_ERROR_LIST);
    if (!Mapped(dialog) || Waited < 10) return false;
    std::string line = List_Get_Text(dialog, IDC_LIST, 0);
    Check(line.size() >= 100, "the message is " + std::to_string(line.size()) + " characters");
    GtkWidget* view = Control_Widget(dialog, IDC_LIST);
    GtkWidget* scroller = gtk_widget_get_parent(view);
    int natural = 0;
    gtk_widget_get_preferred_width(view, nullptr, &natural);
    GtkAdjustment* sideways = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scroller));
    int shown = gtk_widget_get_allocated_width(scroller);
    bool whole = shown >= natural;
    // An upper bound beyond the page size means that part of the content lies outside the view and
    // can be scrolled to.
    bool scrolls = gtk_adjustment_get_upper(sideways) > gtk_adjustment_get_page_size(sideways);
    // Its first hundred characters take about that share of the line's width.
    int hundred = int(0.9 * natural * 100 / int(line.size()));
    Check(whole || (scrolls && shown >= hundred),
          "100 characters of the line are shown (" + std::to_string(shown) + " pixels of " +
              std::to_string(natural) + ", 100 characters about " + std::to_string(hundred) +
              ") and the rest scrolls sideways");
    GtkWindow* window = GTK_WINDOW(Widgets_Of(*dialog)->window);
    Check(gtk_window_get_resizable(window), "the error dialog can be resized");
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    gtk_window_resize(window, width + 150, height + 120);
    // Static because the callback is a plain function pointer, so its lambda can capture nothing.
    static int before = 0;
    // gtk_window_resize only asks for the new size; the allocation read here is still the old one.
    before = gtk_widget_get_allocated_height(scroller);
    // Leaves the loop 400 ms to carry out the resize, then compares and presses OK. The dialog
    // must stay open until then; the next step only waits for it to close.
    g_timeout_add(
        400,
        [](gpointer data) -> gboolean {
            auto* dialog = static_cast<Ui_Dialog*>(data);
            GtkWidget* scroller = gtk_widget_get_parent(Control_Widget(dialog, IDC_LIST));
            Check(gtk_widget_get_allocated_height(scroller) > before,
                  "the list grows with its dialog");
            gtk_button_clicked(GTK_BUTTON(Control_Widget(dialog, IDOK)));
            return G_SOURCE_REMOVE;
        },
        dialog);
    return true;
}

bool Error_Dialog_Closed() { return !Open_Dialog(IDD_ERROR_LIST); }

// Answers the open message box after checking where it stands.
gboolean Measure_Box(gpointer what) {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* box = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            box = GTK_WIDGET(w->data);
    // The caller owns the list but not the windows in it, so only the list is freed.
    g_list_free(windows);
    // The box is not on screen yet: the timer stays and looks again.
    if (!box) return G_SOURCE_CONTINUE;
    // The main window is the reference for the box without an owner too.
    Placement owner = Placement_Of(Widgets_Of(*Main_Window_Handle)->window);
    Placement shown = Placement_Of(box);
    Check(std::abs(shown.Centre_X() - owner.Centre_X()) <= 2 &&
              std::abs(shown.Centre_Y() - owner.Centre_Y()) <= 2,
          std::string(static_cast<const char*>(what)) + ": the box's centre (" +
              std::to_string(shown.Centre_X()) + "," + std::to_string(shown.Centre_Y()) +
              ") is its owner's (" + std::to_string(owner.Centre_X()) + "," +
              std::to_string(owner.Centre_Y()) + ")");
    // Ends the box, so the waiting Message_Box call returns and the step goes on.
    gtk_dialog_response(GTK_DIALOG(box), IDOK);
    return G_SOURCE_REMOVE;
}

bool Box_Centred_On_Its_Owner() {
    // Away from the screen's centre, so that a box centred on the screen would be caught.
    gtk_window_move(GTK_WINDOW(Widgets_Of(*Main_Window_Handle)->window), 20, 30);
    // The move is requested again on each tick until six have passed, about 300 ms for the window
    // to arrive.
    if (Waited < 6) return false;
    // Must be set before Message_Box, which does not return until the box is answered. Drive
    // cannot do the measuring: GLib does not dispatch a timer again while its callback is still
    // running.
    g_timeout_add(200, Measure_Box, const_cast<char*>("owned by the main window"));
    Message_Box(Main_Window_Handle, "You must first load or create a Project", "Codewright Error",
                MB_OK);
    // The first timer removed itself after its box, so the second box needs a new one.
    g_timeout_add(200, Measure_Box, const_cast<char*>("without an owner"));
    Message_Box(nullptr, "Build Successful!", "Codewright Message", MB_OK);
    return true;
}

bool Quit() {
    // Releasing a modified project asks whether to save it, and no step would answer that box.
    Current_Project->Modified = 0;
    Post_Message(Main_Window_Handle, WM_COMMAND, ID_FILE_EXIT, 0);
    return true;
}

struct Named_Step {
    const char* name;
    bool (*run)();
};

// The order matters: each step starts from the windows and modules the one before it left behind.
const Named_Step Steps[] = {
    {"main window white", Main_Area_Is_White},
    {"open the files dialog", Open_Files_Dialog},
    {"files dialog unselected", Files_Dialog_Starts_Unselected},
    {"nothing deleted", Nothing_Was_Deleted},
    {"build", Build_With_A_Long_Message},
    {"error list", Error_List_Shows_Or_Scrolls_And_Resizes},
    {"error dialog closed", Error_Dialog_Closed},
    {"box centred", Box_Centred_On_Its_Owner},
    {"quit", Quit},
};

gboolean Drive(gpointer) {
    if (Step >= int(std::size(Steps))) return G_SOURCE_REMOVE;
    const Named_Step& step = Steps[Step];
    // The timer starts before the program has its window and project; these early ticks do not
    // count towards a step's limit.
    if (!Main_Window_Handle || !Current_Project) return G_SOURCE_CONTINUE;
    if (step.run()) {
        ++Step;
        Waited = 0;
    } else if (++Waited > MAX_WAIT) {
        // A step that gives up counts as a failure, but the later ones still run, so "quit" gets
        // its turn to close the window.
        Check(false, std::string("step \"") + step.name + "\" timed out");
        ++Step;
        Waited = 0;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
    if (!Start_Ui(nullptr, nullptr, false) || !Ui_Is_Interactive()) {
        std::printf("FAIL: the GTK backend did not start on DISPLAY=%s\n",
                    std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    fs::path folder = fs::temp_directory_path() / ("codewright_window_" + std::to_string(getpid()));
    fs::create_directories(folder);
    Set_Current_Directory(folder.string());
    // Set before Codewright_Run, which returns only once the window has closed.
    g_timeout_add(TICK_MS, Drive, nullptr);
    int code = Codewright_Run(nullptr);
    Check(code == 0, "the window closed with exit status 0");
    // Quit only posts its command, so Drive has counted it before the window closes; a lower
    // number means the program ended early.
    Check(Step == int(std::size(Steps)), "every step ran");
    fs::remove_all(folder);
    return test_support::Checks_Verdict("Codewright window test");
}
