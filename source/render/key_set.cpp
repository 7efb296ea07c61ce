/*
 * Frees the sets a list owns and looks them up with bounds checks.
 */
#include "render/key_set.h"

Key_Set_List::~Key_Set_List() {
    for (Key_Set* set : Sets) delete set;
}

Key_Set* Key_Set_List::Get(int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return Sets[static_cast<size_t>(index)];
}
