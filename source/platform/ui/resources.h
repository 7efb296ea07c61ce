// The program's user-interface resources: its menu and dialog tables, registered once at
// start-up and looked up by id by Load_Menu and the dialog calls.
#pragma once

#include <span>

#include "platform/ui/dialog_template.h"
#include "platform/ui/menu.h"

// Registering an id again replaces the table.
void Register_Menu_Template(const Menu_Template& menu);
void Register_Dialog_Template(const Dialog_Template& dialog);
void Register_Ui_Resources(std::span<const Menu_Template> menus,
                           std::span<const Dialog_Template> dialogs);

const Menu_Template* Find_Menu_Template(int id);
const Dialog_Template* Find_Dialog_Template(int id);
