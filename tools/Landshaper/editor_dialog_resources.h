// The dialog templates of the editor's object, team, fountain, surface and height-filter
// dialogs and the "Filter" menu (150) of the object lists. Both backends build the dialogs from
// them; the ids of the controls are in each dialog's own header.
#pragma once

// Registers the templates and the menu (again harmlessly).
void Register_Editor_Dialog_Resources();
