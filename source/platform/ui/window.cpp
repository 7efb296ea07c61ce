#include "platform/ui/window.h"

std::string Describe_Owner(HWND owner) {
    if (!owner) return "none";
    return "\"" + owner->Title + "\"";
}
