/*
 * Keeps live menus and tells the backend when a window's bar must be redrawn. The process state
 * owns each Ui_Menu, and an HMENU is a plain pointer to it, so the calls taking a handle look it
 * up in that list before using it. Changes to an item go through Change_Item, which finds the
 * item, swaps the masked bits and notifies the windows showing the menu.
 */
#include "platform/ui/menu.h"

#include <algorithm>

#include "platform/ui/resources.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/ui_state.h"

namespace {

// Searches depth first, and the first match wins when an id occurs twice. A pop-up is entered but
// never returned, so its own id cannot be found. The pointer is good only while the item vectors
// stay unchanged.
Menu_Item_Template* Find_In(std::vector<Menu_Item_Template>& items, UINT id) {
    for (auto& item : items) {
        if (item.flags & MF_POPUP) {
            if (auto* found = Find_In(item.items, id)) return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// Every window showing the menu redraws its bar.
void Menu_Changed(HMENU menu) {
    for (const auto& window : Ui_State_Of_Process().Windows)
        if (window->Menu == menu) Current_Ui_Backend().Window_Changed(*window, Window_Change::Menu);
}

// Changes only the bits in mask and answers their old value. Checking a grayed item (flags 0x0001,
// mask and value 0x0008) leaves 0x0009 and answers 0.
int Change_Item(HMENU menu, UINT id, UINT mask, UINT value) {
    if (!Is_Menu(menu)) return -1;
    Menu_Item_Template* item = menu->Find(id);
    if (!item) return -1;
    UINT previous = item->flags & mask;
    item->flags = (item->flags & ~mask) | (value & mask);
    // Setting the state an item already has causes no redraw, so callers may refresh check marks
    // freely.
    if (previous != (value & mask)) Menu_Changed(menu);
    return static_cast<int>(previous);
}

}  // namespace

Menu_Item_Template* Ui_Menu::Find(UINT id) { return Find_In(Items, id); }

HMENU Load_Menu(int template_id) {
    const Menu_Template* table = Find_Menu_Template(template_id);
    if (!table) return nullptr;
    auto menu = std::make_unique<Ui_Menu>();
    menu->Template_Id = template_id;
    // A deep copy: check and gray changes stay in this menu and do not reach the table or other
    // menus loaded from it.
    menu->Items = table->items;
    // Taken before the move, which leaves the unique_ptr null.
    HMENU handle = menu.get();
    Ui_State_Of_Process().Menus.push_back(std::move(menu));
    return handle;
}

bool Is_Menu(HMENU menu) {
    if (!menu) return false;
    const auto& menus = Ui_State_Of_Process().Menus;
    // Compares addresses without following the handle, so a destroyed menu's handle can be tested
    // too.
    return std::any_of(menus.begin(), menus.end(), [&](const auto& m) { return m.get() == menu; });
}

bool Destroy_Menu(HMENU menu) {
    if (!Is_Menu(menu)) return false;
    Ui_State& state = Ui_State_Of_Process();
    // Windows let go of the menu before it is freed, otherwise their Menu would dangle. The
    // backend is notified with Menu already null.
    for (const auto& window : state.Windows)
        if (window->Menu == menu) {
            window->Menu = nullptr;
            Current_Ui_Backend().Window_Changed(*window, Window_Change::Menu);
        }
    std::erase_if(state.Menus, [&](const auto& m) { return m.get() == menu; });
    return true;
}

bool Set_Menu(HWND window, HMENU menu) {
    if (!Is_Window(window) || window->Kind == Window_Kind::Control) return false;
    if (menu && !Is_Menu(menu)) return false;
    window->Menu = menu;
    Current_Ui_Backend().Window_Changed(*window, Window_Change::Menu);
    return true;
}

HMENU Get_Menu(HWND window) { return Is_Window(window) ? window->Menu : nullptr; }

int Check_Menu_Item(HMENU menu, UINT id, UINT check) {
    // The id is looked up as a command id, so a position would change the wrong item or none.
    if (check & MF_BYPOSITION) return -1;
    return Change_Item(menu, id, MF_CHECKED, check);
}

int Enable_Menu_Item(HMENU menu, UINT id, UINT enable) {
    if (enable & MF_BYPOSITION) return -1;
    // Both bits are in the mask, so MF_ENABLED (0) clears graying and disabling together.
    return Change_Item(menu, id, MF_GRAYED | MF_DISABLED, enable);
}

int Get_Menu_State(HMENU menu, UINT id) {
    if (!Is_Menu(menu)) return -1;
    Menu_Item_Template* item = menu->Find(id);
    // Answers all flags unmasked, so test single bits; -1 has every bit set and must be ruled out
    // first.
    return item ? static_cast<int>(item->flags) : -1;
}

bool Draw_Menu_Bar(HWND window) { return Is_Window(window); }

std::string Menu_Text_Without_Mnemonic(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // A pair gives one '&' and is skipped whole, a single mark is dropped, even at the
            // end: "&&&x" gives "&x".
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}
