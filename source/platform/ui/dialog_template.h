// Dialog templates: the data from which both backends build a dialog (its caption, optional menu
// and the controls in tab order). Placement is the backend's own: a template lists no positions.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

enum class Control_Kind {
    Push_Button,
    Check_Box,     // checks and unchecks itself when clicked
    Radio_Button,  // checks itself and unchecks the others of its group when clicked
    Edit,
    Static_Text,
    Group_Box,
    List_Box,
    Combo_Box,   // a drop-down list: the user picks one line and cannot type
    Scroll_Bar,  // vertical; the dialogs use it as a spin: line up and line down
};

// Control styles.
constexpr UINT CTL_DEFAULT_BUTTON = 0x0001;  // push button chosen by Enter
constexpr UINT CTL_READ_ONLY = 0x0002;       // edit the user cannot change
constexpr UINT CTL_SORTED = 0x0004;          // list or combo box keeping its lines sorted
constexpr UINT CTL_MULTIPLE = 0x0008;        // list box with any number of selected lines
constexpr UINT CTL_GROUP = 0x0010;           // starts a new group of radio buttons
constexpr UINT CTL_MULTILINE = 0x0020;       // edit or static text of several lines

// The id of a control no code addresses (labels, group boxes).
constexpr int IDC_STATIC = -1;

struct Control_Template {
    Control_Kind kind = Control_Kind::Static_Text;
    int id = IDC_STATIC;
    std::string text;  // caption, label or initial text
    UINT style = 0;
};

struct Dialog_Template {
    int id = 0;
    std::string caption;
    std::vector<Control_Template> controls;
    int menu_id = 0;  // a menu table shown on the dialog, or 0
};
