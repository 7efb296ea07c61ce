// The GTK 3 backend, for a person at a desktop: one native window per program window with its
// menu bar built from the menu tables, dialogs built from the templates, native message dialogs
// and file choosers, and the 16-bit back buffer shown through a cairo RGB16_565 image. Keys and
// mouse become the virtual-key codes and mouse words the window procedures expect. Every event
// step is non-blocking, so a frame loop never sleeps.
#pragma once

#include <memory>

#include "platform/ui/ui_backend.h"

// A GTK backend on the display of the environment, or null when there is no display or GTK
// cannot open it. GTK is initialised without touching the C locale, so numbers keep their
// "C" form.
std::unique_ptr<Ui_Backend> Create_Gtk_Ui();
