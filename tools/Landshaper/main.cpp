// Landshaper's entry point. The editor takes no arguments: it starts from "lndshapr.cfg" in the
// working directory and opens its window on the desktop (GTK), or plays a session script
// without a window when LANDSHAPER_SESSION names one. Exit status 0 after a normal quit, 1
// when the start-up failed or there is nowhere to show the window, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Landshaper/startup.h"
#include "platform/gtk/ui_startup.h"

namespace {

constexpr const char* USAGE =
    "usage: landshaper\n"
    "\n"
    "Starts the world and terrain editor in the working directory, which holds lndshapr.cfg.\n"
    "The window opens on the display named by DISPLAY (or WAYLAND_DISPLAY).\n"
    "\n"
    "  LANDSHAPER_SESSION=FILE     play the session script FILE without a window (menu\n"
    "                              commands, keys, mouse, frames, answers, captured frames)\n"
    "  LANDSHAPER_TRANSCRIPT=FILE  write the transcript of a scripted session to FILE\n"
    "                              (standard error otherwise)\n";

bool Session_Named() {
    const char* session = std::getenv("LANDSHAPER_SESSION");
    return session && *session;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "landshaper: takes no arguments (\"%s\" given)\n\n%s", argv[1], USAGE);
        return 2;
    }
    if (!Start_Ui("LANDSHAPER_SESSION", "LANDSHAPER_TRANSCRIPT", false)) return 1;
    if (!Session_Named() && !Ui_Is_Interactive()) {
        std::fputs(
            "landshaper: no display to open the window on; run it at a desktop, under "
            "xvfb-run, or as a scripted session (LANDSHAPER_SESSION=FILE, see --help)\n",
            stderr);
        return 1;
    }
    return Landshaper_Run();
}
