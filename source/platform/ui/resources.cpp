/*
 * Keeps the menu and dialog templates in two maps keyed by id; registering copies a template in,
 * and finding hands back a pointer to the stored copy.
 */
#include "platform/ui/resources.h"

#include <map>

namespace {

// Built on first call, so registration from another file's static initialiser does not depend on
// initialisation order.
std::map<int, Menu_Template>& Menus() {
    static std::map<int, Menu_Template> menus;
    return menus;
}

std::map<int, Dialog_Template>& Dialogs() {
    static std::map<int, Dialog_Template> dialogs;
    return dialogs;
}

}  // namespace

void Register_Menu_Template(const Menu_Template& menu) { Menus()[menu.id] = menu; }

void Register_Dialog_Template(const Dialog_Template& dialog) { Dialogs()[dialog.id] = dialog; }

void Register_Ui_Resources(std::span<const Menu_Template> menus,
                           std::span<const Dialog_Template> dialogs) {
    for (const auto& menu : menus) Register_Menu_Template(menu);
    for (const auto& dialog : dialogs) Register_Dialog_Template(dialog);
}

// The pointer survives the adding of other ids, since map nodes do not move; registering the same
// id again overwrites what it points to.
const Menu_Template* Find_Menu_Template(int id) {
    auto it = Menus().find(id);
    return it == Menus().end() ? nullptr : &it->second;
}

const Dialog_Template* Find_Dialog_Template(int id) {
    auto it = Dialogs().find(id);
    return it == Dialogs().end() ? nullptr : &it->second;
}
