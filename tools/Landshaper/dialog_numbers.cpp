/*
 * Reads an edit control's text, cuts it to the buffer size and parses the number at its start.
 */
#include "Landshaper/dialog_numbers.h"

#include "platform/number_parse.h"
#include "platform/ui/dialog.h"

std::string Dialog_Item_Text(HWND dialog, int id, int size) {
    std::string text = Get_Dlg_Item_String(dialog, id);
    // One place is kept for the terminator: size 8 allows 7 characters, and size 1 or less allows
    // none.
    const size_t most = size_t(size > 1 ? size - 1 : 0);
    if (text.size() > most) text.resize(most);
    return text;
}

double Dialog_Item_Number(HWND dialog, int id, int size) {
    const std::string text = Dialog_Item_Text(dialog, id, size);
    double value = 0;
    Parse_Double(text.data(), text.data() + text.size(), &value);
    return value;
}

int32_t Dialog_Item_Int(HWND dialog, int id, int size) {
    const std::string text = Dialog_Item_Text(dialog, id, size);
    int64_t value = 0;
    Parse_Integer(text.data(), text.data() + text.size(), 10, &value);
    return Clamp_To_Int32(value);
}
