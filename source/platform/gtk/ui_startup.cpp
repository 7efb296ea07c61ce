/*
 * Installs one backend, trying a headless session first, then GTK, then a headless fallback, and
 * remembers whether GTK was the one chosen.
 */
#include "platform/gtk/ui_startup.h"

#include "platform/gtk/gtk_ui.h"
#include "platform/headless/headless_ui.h"

namespace {
bool Interactive = false;
}

bool Start_Ui(const char* session_variable, const char* transcript_variable, bool batch_mode) {
    bool installed = false;
    // A true result with `installed` still false means that neither a script nor batch mode asked
    // for headless, so the choice goes on.
    if (!Install_Headless_Session_From_Environment(session_variable, transcript_variable,
                                                   batch_mode, installed))
        return false;
    if (installed) return true;
    if (auto gtk = Create_Gtk_Ui()) {
        Install_Ui_Backend(std::move(gtk));
        Interactive = true;
        return true;
    }
    // No display: the boxes and dialogs are at least reported where the user can read them.
    auto headless = std::make_unique<Headless_Ui>();
    headless->Set_Echo_To_Stderr(true);
    Install_Ui_Backend(std::move(headless));
    return true;
}

bool Ui_Is_Interactive() { return Interactive; }
