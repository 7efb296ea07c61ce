// Menus built from tables: a menu bar of pop-ups with items, separators, check marks and grayed
// items. A program registers its menu tables once; Load_Menu makes a live menu from one, and
// Set_Menu swaps a window's whole bar.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ui_types.h"
#include "platform/ui/window.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// One entry of a menu table: a command item (text, id), a separator (MF_SEPARATOR) or a pop-up
// (MF_POPUP with its items). An '&' marks the mnemonic letter; "&&" is a literal ampersand.
struct Menu_Item_Template {
    std::string text;
    UINT id = 0;
    UINT flags = MF_STRING;
    std::vector<Menu_Item_Template> items = {};
};

struct Menu_Template {
    int id = 0;
    std::vector<Menu_Item_Template> items = {};  // the bar's pop-ups
};

// A live menu: the table's items with their current check and gray state.
class Ui_Menu {
public:
    int Template_Id = 0;
    std::vector<Menu_Item_Template> Items;

    // The command item with this id anywhere in the tree, or null.
    Menu_Item_Template* Find(UINT id);
};

// A live copy of the registered table, or null when there is none with this id.
HMENU Load_Menu(int template_id);
bool Destroy_Menu(HMENU menu);
bool Is_Menu(HMENU menu);

// Gives the window this menu bar (null removes it); the previous bar is kept, not destroyed.
bool Set_Menu(HWND window, HMENU menu);
HMENU Get_Menu(HWND window);

// Both answer the previous state (MF_CHECKED or MF_UNCHECKED; MF_GRAYED, MF_DISABLED or
// MF_ENABLED), or -1 when the menu has no such item. Only MF_BYCOMMAND is supported.
int Check_Menu_Item(HMENU menu, UINT id, UINT check);
int Enable_Menu_Item(HMENU menu, UINT id, UINT enable);
// The item's flags (MF_CHECKED, MF_GRAYED...), or -1 when it is missing.
int Get_Menu_State(HMENU menu, UINT id);
bool Draw_Menu_Bar(HWND window);

// The text without its mnemonic marks: "E&xit" gives "Exit", "A&&B" gives "A&B".
std::string Menu_Text_Without_Mnemonic(const std::string& text);
