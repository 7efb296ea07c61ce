#include "Landshaper/dialog_numbers.h"

#include <string>
#include <vector>

#include "platform/number_parse.h"
#include "platform/ui/dialog.h"

double Dialog_Item_Number(HWND dialog, int id, int size) {
    std::vector<char> text(size_t(size > 0 ? size : 1), '\0');
    const UINT length = Get_Dlg_Item_Text(dialog, id, text.data(), int(text.size()));
    double value = 0;
    Parse_Double(text.data(), text.data() + length, &value);
    return value;
}
