#include "Landshaper/landshaper_resources.h"

#include "Landshaper/editor_messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/status_popup.h"

static_assert(IDD_STATUS_POPUP == STATUS_POPUP_DIALOG && IDC_STATUS_TEXT == STATUS_POPUP_TEXT,
              "the platform's popup shows the editor's template");

namespace {

Dialog_Template Status_Popup_Template() {
    return {
        IDD_STATUS_POPUP, STATUS_POPUP_CAPTION, {{Control_Kind::Static_Text, IDC_STATUS_TEXT, ""}}};
}

}  // namespace

void Register_Landshaper_Resources() { Register_Dialog_Template(Status_Popup_Template()); }

void Register_Status_Popup_Template() {
    const Dialog_Template* registered = Find_Dialog_Template(IDD_STATUS_POPUP);
    if (!registered || registered->caption != STATUS_POPUP_CAPTION)
        Register_Dialog_Template(Status_Popup_Template());
}
