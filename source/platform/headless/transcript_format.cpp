/*
 * Turns message box types, chooser flags and dialog contents into transcript text. Nothing is kept
 * between calls: each function builds its result from its arguments and constant name tables.
 * Control and popup texts pass through Quoted, so a text with line breaks still takes one line.
 * Is_Popup tells whether the single line of Popup_Text suits a dialog; Describe_Dialog_Controls
 * gives the full listing.
 */
#include "platform/headless/transcript_format.h"

#include "platform/ui/file_chooser.h"
#include "platform/ui/message_box.h"

// Bytes outside the five cases pass through unchanged, so UTF-8 survives and other control
// characters stay as they are. An empty text gives a bare pair of quotes.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string Describe_Box_Type(UINT type) {
    // Indexed by the button field, so the order must follow the values from MB_OK (0) to
    // MB_RETRYCANCEL (5); a larger value reads as MB_OK.
    static const char* const Buttons[] = {"MB_OK",          "MB_OKCANCEL", "MB_ABORTRETRYIGNORE",
                                          "MB_YESNOCANCEL", "MB_YESNO",    "MB_RETRYCANCEL"};
    UINT buttons = type & MB_TYPEMASK;
    std::string out = buttons < 6 ? Buttons[buttons] : "MB_OK";
    // The icon is a number within its mask, not separate bits: MB_ICONEXCLAMATION (0x30) contains
    // the bits of MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20), so the whole field must be
    // compared.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: out += "|MB_ICONHAND"; break;
    case MB_ICONQUESTION: out += "|MB_ICONQUESTION"; break;
    case MB_ICONEXCLAMATION: out += "|MB_ICONEXCLAMATION"; break;
    case MB_ICONASTERISK: out += "|MB_ICONASTERISK"; break;
    default: break;
    }
    if ((type & MB_DEFMASK) == MB_DEFBUTTON2) out += "|MB_DEFBUTTON2";
    if ((type & MB_DEFMASK) == MB_DEFBUTTON3) out += "|MB_DEFBUTTON3";
    if (type & MB_SYSTEMMODAL) out += "|MB_SYSTEMMODAL";
    if (type & MB_TASKMODAL) out += "|MB_TASKMODAL";
    if (type & MB_SETFOREGROUND) out += "|MB_SETFOREGROUND";
    if (type & MB_TOPMOST) out += "|MB_TOPMOST";
    return out;
}

std::string Describe_Chooser_Flags(UINT flags) {
    struct Flag_Name {
        UINT flag;
        const char* name;
    };
    // Names come out in table order; a flag without an entry leaves no trace.
    static const Flag_Name Names[] = {
        {OFN_READONLY, "OFN_READONLY"},
        {OFN_OVERWRITEPROMPT, "OFN_OVERWRITEPROMPT"},
        {OFN_HIDEREADONLY, "OFN_HIDEREADONLY"},
        {OFN_NOCHANGEDIR, "OFN_NOCHANGEDIR"},
        {OFN_SHOWHELP, "OFN_SHOWHELP"},
        {OFN_NOVALIDATE, "OFN_NOVALIDATE"},
        {OFN_ALLOWMULTISELECT, "OFN_ALLOWMULTISELECT"},
        {OFN_EXTENSIONDIFFERENT, "OFN_EXTENSIONDIFFERENT"},
        {OFN_PATHMUSTEXIST, "OFN_PATHMUSTEXIST"},
        {OFN_FILEMUSTEXIST, "OFN_FILEMUSTEXIST"},
        {OFN_CREATEPROMPT, "OFN_CREATEPROMPT"},
        {OFN_NONETWORKBUTTON, "OFN_NONETWORKBUTTON"},
        {OFN_EXPLORER, "OFN_EXPLORER"},
    };
    std::string out;
    for (const auto& entry : Names)
        if (flags & entry.flag) out += (out.empty() ? "" : "|") + std::string(entry.name);
    return out.empty() ? "0" : out;
}

std::vector<std::string> Describe_Dialog_Controls(const Ui_Dialog& dialog) {
    std::vector<std::string> lines;
    for (const auto& c : dialog.Controls) {
        // IDC_STATIC is shared by controls nobody addresses, so it is not written. The leading
        // space belongs to the id and disappears with it.
        std::string id = c->Id == IDC_STATIC ? std::string() : " " + std::to_string(c->Id);
        switch (c->Control) {
        case Control_Kind::Push_Button:
            lines.push_back("button" + id + " " + Quoted(c->Title));
            break;
        case Control_Kind::Check_Box:
            lines.push_back("check" + id + (c->Check ? " [x] " : " [ ] ") + Quoted(c->Title));
            break;
        case Control_Kind::Radio_Button:
            lines.push_back("radio" + id + (c->Check ? " (o) " : " ( ) ") + Quoted(c->Title));
            break;
        case Control_Kind::Edit:
            lines.push_back("edit" + id + " " + Quoted(c->Title) +
                            ((c->Style & CTL_READ_ONLY) ? " read-only" : ""));
            break;
        case Control_Kind::Static_Text:
            lines.push_back("static" + id + " " + Quoted(c->Title));
            break;
        case Control_Kind::Group_Box: lines.push_back("group" + id + " " + Quoted(c->Title)); break;
        case Control_Kind::Scroll_Bar: lines.push_back("spin" + id); break;
        case Control_Kind::List_Box:
        case Control_Kind::Combo_Box: {
            bool combo = c->Control == Control_Kind::Combo_Box;
            lines.push_back(std::string(combo ? "combo" : "list") + id + " (" +
                            std::to_string(c->Lines.size()) + " lines)");
            for (size_t i = 0; i < c->Lines.size(); ++i) {
                // A multiple-selection list keeps a flag on each line, any other list one index in
                // Current; a negative Current marks no line.
                bool selected =
                    c->Is_Multiple() ? c->Lines[i].selected : static_cast<int>(i) == c->Current;
                lines.push_back(std::string(selected ? "  * " : "    ") + Quoted(c->Lines[i].text));
            }
            break;
        }
        }
    }
    return lines;
}

bool Is_Popup(const Ui_Dialog& dialog) {
    // Without the test for no controls, the loop below would accept an empty dialog.
    if (dialog.Modal || dialog.Controls.empty()) return false;
    for (const auto& c : dialog.Controls)
        if (c->Control != Control_Kind::Static_Text) return false;
    return true;
}

std::string Popup_Text(const Ui_Dialog& dialog) {
    std::string text;
    for (const auto& c : dialog.Controls) {
        // Skipping empty titles keeps separators between real texts only: "A", "", "B" give "A /
        // B".
        if (c->Title.empty()) continue;
        if (!text.empty()) text += " / ";
        text += c->Title;
    }
    return Quoted(text);
}
