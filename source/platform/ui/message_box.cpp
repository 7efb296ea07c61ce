/*
 * Works out from a message box's type which answers it can give. Buttons_Of turns the type into a
 * row of button ids, and the default, cancel and allowed answers are all read from that row, so a
 * new button type needs a change only there. A separate table translates answers to names and
 * back.
 */
#include "platform/ui/message_box.h"

#include <cstring>

namespace {

struct Answer_Name {
    int answer;
    const char* name;
};

constexpr Answer_Name Answer_Names[] = {
    {IDOK, "IDOK"},         {IDCANCEL, "IDCANCEL"}, {IDABORT, "IDABORT"}, {IDRETRY, "IDRETRY"},
    {IDIGNORE, "IDIGNORE"}, {IDYES, "IDYES"},       {IDNO, "IDNO"},
};

// The buttons of each button type, left to right.
struct Button_Row {
    // Slots past count are zero, so loops must stop at count or 0 would pass as an answer.
    int buttons[3];
    int count;
};

// The mask drops icon, default and modality bits; an unknown button type falls back to a lone OK.
Button_Row Buttons_Of(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}, 2};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO: return {{IDYES, IDNO}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}, 2};
    default: return {{IDOK}, 1};
    }
}

}  // namespace

const char* Message_Box_Caption(const char* caption) { return caption ? caption : "Error"; }

int Message_Box_Default_Answer(UINT type) {
    Button_Row row = Buttons_Of(type);
    // MB_YESNO with MB_DEFBUTTON2: 0x0100 >> 8 = 1, which picks IDNO. MB_DEFBUTTON3 gives 2, past
    // the row of two, and falls back to IDYES.
    int index = static_cast<int>((type & MB_DEFMASK) >> 8);
    if (index >= row.count) index = 0;
    return row.buttons[index];
}

int Message_Box_Cancel_Answer(UINT type) {
    Button_Row row = Buttons_Of(type);
    for (int i = 0; i < row.count; ++i)
        if (row.buttons[i] == IDCANCEL) return IDCANCEL;
    // A box without Cancel closes with its only button; Yes/No and Abort/Retry/Ignore cannot be
    // dismissed, so the default stands in.
    return row.count == 1 ? row.buttons[0] : Message_Box_Default_Answer(type);
}

bool Message_Box_Allows(UINT type, int answer) {
    Button_Row row = Buttons_Of(type);
    for (int i = 0; i < row.count; ++i)
        if (row.buttons[i] == answer) return true;
    return false;
}

const char* Message_Box_Answer_Name(int answer) {
    for (const auto& entry : Answer_Names)
        if (entry.answer == answer) return entry.name;
    return "?";
}

// The match is exact, including case, and name must not be null. 0 can mean unknown because no
// answer has that id.
int Message_Box_Answer_From_Name(const char* name) {
    for (const auto& entry : Answer_Names)
        if (std::strcmp(entry.name, name) == 0) return entry.answer;
    return 0;
}
