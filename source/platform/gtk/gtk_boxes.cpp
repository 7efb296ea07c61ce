/*
 * Shows modal message boxes and the file chooser with GTK and turns what the user did into the
 * answers callers of the Windows-style functions expect. Both entry points take the same course:
 * build a GTK dialog from the request, run it in a loop until the outcome is acceptable, destroy
 * it and return. What is acceptable is asked of the Message_Box_ and Chooser_ functions; the code
 * here maps flags to widgets and responses to answers. gtk_dialog_run runs a nested main loop, so
 * other events are still handled while a box is up.
 */
#include <filesystem>

#include "platform/gtk/gtk_internal.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace fs = std::filesystem;

namespace {

struct Box_Button {
    int answer;
    const char* label;
};

// The answers serve directly as GTK response ids. GTK's own ids, such as the one for a closed
// window, are negative and so stay distinct from them.
std::vector<Box_Button> Buttons_Of(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "_OK"}, {IDCANCEL, "_Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "_Abort"}, {IDRETRY, "_Retry"}, {IDIGNORE, "_Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "_Yes"}, {IDNO, "_No"}, {IDCANCEL, "_Cancel"}};
    case MB_YESNO: return {{IDYES, "_Yes"}, {IDNO, "_No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "_Retry"}, {IDCANCEL, "_Cancel"}};
    default: return {{IDOK, "_OK"}};
    }
}

GtkMessageType Message_Type_Of(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    case MB_ICONEXCLAMATION: return GTK_MESSAGE_WARNING;
    case MB_ICONASTERISK: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
    }
}

// The reason goes through "%s" because it may hold a percent sign, from a file name for instance,
// which GTK would otherwise read as a conversion.
void Show_Refusal(GtkWindow* owner, const std::string& reason) {
    GtkWidget* box = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                            GTK_BUTTONS_OK, "%s", reason.c_str());
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

// GTK hides a file when this answers FALSE, so an entry without a display name is not listed.
gboolean Filter_Matches(const GtkFileFilterInfo* info, gpointer data) {
    const auto* pattern = static_cast<const std::string*>(data);
    return info->display_name && Chooser_Pattern_Matches(*pattern, info->display_name);
}

void Free_Pattern(gpointer data) { delete static_cast<std::string*>(data); }

}  // namespace

int Gtk_Message_Box(HWND owner, const char* text, const char* caption, UINT type) {
    // A box stands centred on its owner; one without an owner on the program's main window
    // while that is shown, else on the screen.
    GtkWindow* parent = Gtk_Window_Of(owner);
    if (!parent) {
        HWND main = Main_Window();
        if (main && main->Visible) parent = Gtk_Window_Of(main);
    }
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, Message_Type_Of(type),
                                            GTK_BUTTONS_NONE, "%s", text ? text : "");
    gtk_window_set_position(GTK_WINDOW(box),
                            parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_title(GTK_WINDOW(box), Message_Box_Caption(caption));
    if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    // The buttons are added before the default response is set, since GTK looks for the default
    // among the buttons already there.
    for (const auto& button : Buttons_Of(type))
        gtk_dialog_add_button(GTK_DIALOG(box), button.label, button.answer);
    gtk_dialog_set_default_response(GTK_DIALOG(box), Message_Box_Default_Answer(type));
    // A box with only OK has no Cancel button but may still be closed.
    bool closable = Message_Box_Allows(type, IDCANCEL) || (type & MB_TYPEMASK) == MB_OK;
    gtk_window_set_deletable(GTK_WINDOW(box), closable);
    int answer = 0;
    // For a Yes/No box, closing gives GTK_RESPONSE_DELETE_EVENT (-4), which is no allowed answer;
    // closable is false, so the same box runs again. gtk_dialog_run does not destroy a box on
    // closing, which is what makes this possible.
    while (true) {
        int response = gtk_dialog_run(GTK_DIALOG(box));
        if (Message_Box_Allows(type, response)) {
            answer = response;
            break;
        }
        // Closed without a button: boxes that can be cancelled take that answer; Yes/No
        // questions are asked again.
        if (closable) {
            answer = Message_Box_Cancel_Answer(type);
            break;
        }
    }
    gtk_widget_destroy(box);
    return answer;
}

std::optional<std::string> Gtk_Choose_File(const File_Chooser_Request& request) {
    // An open chooser that accepts new names works as GTK's save chooser does (GTK's open
    // chooser takes existing files only).
    bool new_names = request.save || !(request.flags & OFN_FILEMUSTEXIST);
    GtkFileChooserAction action =
        new_names ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        request.title.c_str(), Gtk_Window_Of(request.owner), action, "_Cancel", GTK_RESPONSE_CANCEL,
        request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(
        files, request.save && (request.flags & OFN_OVERWRITEPROMPT));

    auto [folder, name] = Chooser_Start(request.initial);
    std::error_code error;
    // An empty folder means the current one. If the path cannot be made absolute or is no
    // directory, the chooser starts in the program's current directory instead.
    fs::path start = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), error);
    if (!fs::is_directory(start, error)) start = fs::path(Get_Current_Directory());
    gtk_file_chooser_set_current_folder(files, start.lexically_normal().c_str());
    if (!name.empty()) {
        // GTK takes a free name only in its save mode; in open mode the file must exist to be
        // selected.
        if (new_names) gtk_file_chooser_set_current_name(files, name.c_str());
        else if (fs::exists(start / name, error))
            gtk_file_chooser_select_filename(files, (start / name).c_str());
    }

    // filter_index counts from 1: with 2, the second filter is preselected, and with 0 none is
    // selected here.
    int index = 1;
    for (const auto& entry : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, entry.description.c_str());
        // Each filter owns its own copy of the pattern, which Free_Pattern deletes along with the
        // filter.
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, Filter_Matches,
                                   new std::string(entry.pattern), Free_Pattern);
        gtk_file_chooser_add_filter(files, filter);
        if (index++ == request.filter_index) gtk_file_chooser_set_filter(files, filter);
    }

    std::optional<std::string> answer;
    while (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        gchar* chosen = gtk_file_chooser_get_filename(files);
        // A choice without a local path gives null, and the chooser is shown again.
        if (!chosen) continue;
        // The extension is added before the check, so that Chooser_Refusal judges the name that
        // will be returned.
        std::string path = Chooser_Apply_Default_Extension(chosen, request.default_extension);
        g_free(chosen);
        std::string refusal = Chooser_Refusal(path, request.flags);
        if (refusal.empty()) {
            answer = path;
            break;
        }
        // The refusal stands over the chooser, which then runs again; leaving it any other way
        // than by accepting ends the loop with no answer.
        Show_Refusal(GTK_WINDOW(chooser), refusal);
    }
    gtk_widget_destroy(chooser);
    return answer;
}
