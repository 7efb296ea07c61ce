// What the exporter's fuzz targets share: each input starts with a fresh headless backend for
// the message boxes it shows, and the files it names are looked for where there are none.
#pragma once

#include <memory>

#include "Landshaper/export/export_directories.h"
#include "platform/headless/headless_ui.h"

inline void Start_Export_Input() {
    Set_Export_Directories("/nonexistent/", "/nonexistent/");
    Install_Ui_Backend(std::make_unique<Headless_Ui>());
}
