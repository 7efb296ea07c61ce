// Short forms of the controls the editor's dialog templates list, so that a template reads as
// its controls in tab order.
#pragma once

#include "platform/ui/dialog_template.h"
#include "platform/ui/message_box.h"

inline Control_Template Label(const char* text) {
    return {Control_Kind::Static_Text, IDC_STATIC, text};
}
// A static text that the dialog fills (a number beside its spin).
inline Control_Template Value_Text(int id) { return {Control_Kind::Static_Text, id, ""}; }
inline Control_Template Button(int id, const char* text, UINT style = 0) {
    return {Control_Kind::Push_Button, id, text, style};
}
inline Control_Template Check(int id, const char* text) {
    return {Control_Kind::Check_Box, id, text};
}
// A radio button; CTL_GROUP starts a new group.
inline Control_Template Radio(int id, const char* text, UINT style = 0) {
    return {Control_Kind::Radio_Button, id, text, style};
}
inline Control_Template Edit(int id, UINT style = 0) { return {Control_Kind::Edit, id, "", style}; }
inline Control_Template Combo(int id) { return {Control_Kind::Combo_Box, id, ""}; }
inline Control_Template List(int id, UINT style = 0) {
    return {Control_Kind::List_Box, id, "", style};
}
inline Control_Template Group(const char* text) {
    return {Control_Kind::Group_Box, IDC_STATIC, text};
}
// A vertical scroll bar used as a spin button.
inline Control_Template Spin(int id) { return {Control_Kind::Scroll_Bar, id, ""}; }

inline const Control_Template OK_BUTTON = Button(IDOK, "OK", CTL_DEFAULT_BUTTON);
inline const Control_Template CANCEL_BUTTON = Button(IDCANCEL, "Cancel");
inline const Control_Template DONE_BUTTON = Button(IDOK, "Done", CTL_DEFAULT_BUTTON);
