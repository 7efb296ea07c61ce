/*
 * Translates virtual-key codes to names and back, with one table serving both directions. Letters
 * and digits are dealt with before the table, and a code from 1 to 0xFF that has no name is
 * written in hexadecimal, which the name lookup reads back to the same code.
 */
#include "platform/ui/virtual_keys.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Key_Name {
    int code;
    const char* name;
};

// Letters and digits have no entries here because both functions handle them before searching.
constexpr Key_Name Key_Names[] = {
    {VK_LBUTTON, "LBUTTON"},
    {VK_RBUTTON, "RBUTTON"},
    {VK_CANCEL, "CANCEL"},
    {VK_MBUTTON, "MBUTTON"},
    {VK_BACK, "BACK"},
    {VK_TAB, "TAB"},
    {VK_CLEAR, "CLEAR"},
    {VK_RETURN, "RETURN"},
    {VK_SHIFT, "SHIFT"},
    {VK_CONTROL, "CONTROL"},
    {VK_MENU, "MENU"},
    {VK_PAUSE, "PAUSE"},
    {VK_CAPITAL, "CAPITAL"},
    {VK_ESCAPE, "ESCAPE"},
    {VK_SPACE, "SPACE"},
    {VK_PRIOR, "PRIOR"},
    {VK_NEXT, "NEXT"},
    {VK_END, "END"},
    {VK_HOME, "HOME"},
    {VK_LEFT, "LEFT"},
    {VK_UP, "UP"},
    {VK_RIGHT, "RIGHT"},
    {VK_DOWN, "DOWN"},
    {VK_SNAPSHOT, "SNAPSHOT"},
    {VK_INSERT, "INSERT"},
    {VK_DELETE, "DELETE"},
    {VK_NUMPAD0, "NUMPAD0"},
    {VK_NUMPAD1, "NUMPAD1"},
    {VK_NUMPAD2, "NUMPAD2"},
    {VK_NUMPAD3, "NUMPAD3"},
    {VK_NUMPAD4, "NUMPAD4"},
    {VK_NUMPAD5, "NUMPAD5"},
    {VK_NUMPAD6, "NUMPAD6"},
    {VK_NUMPAD7, "NUMPAD7"},
    {VK_NUMPAD8, "NUMPAD8"},
    {VK_NUMPAD9, "NUMPAD9"},
    {VK_MULTIPLY, "MULTIPLY"},
    {VK_ADD, "ADD"},
    {VK_SEPARATOR, "SEPARATOR"},
    {VK_SUBTRACT, "SUBTRACT"},
    {VK_DECIMAL, "DECIMAL"},
    {VK_DIVIDE, "DIVIDE"},
    {VK_F1, "F1"},
    {VK_F2, "F2"},
    {VK_F3, "F3"},
    {VK_F4, "F4"},
    {VK_F5, "F5"},
    {VK_F6, "F6"},
    {VK_F7, "F7"},
    {VK_F8, "F8"},
    {VK_F9, "F9"},
    {VK_F10, "F10"},
    {VK_F11, "F11"},
    {VK_F12, "F12"},
    {VK_NUMLOCK, "NUMLOCK"},
    {VK_SCROLL, "SCROLL"},
    {VK_LSHIFT, "LSHIFT"},
    {VK_RSHIFT, "RSHIFT"},
    {VK_LCONTROL, "LCONTROL"},
    {VK_RCONTROL, "RCONTROL"},
    {VK_LMENU, "LMENU"},
    {VK_RMENU, "RMENU"},
    {VK_OEM_1, "OEM_1"},
    {VK_OEM_PLUS, "OEM_PLUS"},
    {VK_OEM_COMMA, "OEM_COMMA"},
    {VK_OEM_MINUS, "OEM_MINUS"},
    {VK_OEM_PERIOD, "OEM_PERIOD"},
    {VK_OEM_2, "OEM_2"},
    {VK_OEM_3, "OEM_3"},
    {VK_OEM_4, "OEM_4"},
    {VK_OEM_5, "OEM_5"},
    {VK_OEM_6, "OEM_6"},
    {VK_OEM_7, "OEM_7"},
};

bool Same_Ignoring_Case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    // At least one string has ended here, so they match only if both have: "F1" against "F12"
    // compares the terminator with '2' and fails.
    return *a == *b;
}

}  // namespace

int Virtual_Key_From_Name(const char* name) {
    if (!name || !*name) return -1;
    // The prefix is dropped only in all capitals or all small letters; "Vk_F8" keeps it and is not
    // found.
    if (std::strncmp(name, "VK_", 3) == 0 || std::strncmp(name, "vk_", 3) == 0) name += 3;
    // The codes of A-Z and 0-9 are their upper-case ASCII values, so "a" gives 0x41.
    if (name[1] == '\0' && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    for (const auto& key : Key_Names)
        if (Same_Ignoring_Case(key.name, name)) return key.code;
    if (name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        char* end = nullptr;
        long code = std::strtol(name + 2, &end, 16);
        // The digits must run to the end of the string and give 1 to 0xFF: "0x41" gives 65, while
        // "0x", "0x4G" and "0x100" give -1.
        if (end != name + 2 && *end == '\0' && code > 0 && code <= 0xFF)
            return static_cast<int>(code);
    }
    return -1;
}

const char* Virtual_Key_Name(int code) {
    // One buffer per thread: a letter, digit or hexadecimal result lasts until the next such call
    // on that thread, while names from the table stay valid.
    static thread_local char buffer[8];
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        buffer[0] = static_cast<char>(code);
        buffer[1] = '\0';
        return buffer;
    }
    for (const auto& key : Key_Names)
        if (key.code == code) return key.name;
    // The mask limits the text to "0xFFFF", seven bytes with its terminator, which fits the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(code) & 0xFFFF);
    return buffer;
}
