/*
 * Each chooser passes its own texts and flags to one helper, which builds the request and returns
 * the platform's answer. An empty result means there is nothing to act on, so callers test it
 * before using the path.
 */
#include "Codewright/ide/file_choosers.h"

#include "platform/ui/file_chooser.h"

namespace {

std::optional<std::string> Choose(HWND owner, bool save, const char* initial,
                                  const char* description, const char* pattern, unsigned flags,
                                  const char* title, const char* extension) {
    File_Chooser_Request request;
    request.owner = owner;
    request.save = save;
    request.title = title;
    request.initial = initial;
    request.filters = {{description, pattern}};
    // Filters are counted from 1, so this selects the only one.
    request.filter_index = 1;
    request.default_extension = extension;
    request.flags = flags;
    return Choose_File(request);
}

}  // namespace

std::optional<std::string> Choose_C_File(HWND owner) {
    return Choose(owner, false, "*.c", "C file (*.c)", "*.c", OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                  "Choose C file to load", "C");
}

// Only the folder must exist, so a name not yet on disk is accepted. The shell uses this chooser
// for Save As too.
std::optional<std::string> Choose_New_Project(HWND owner) {
    return Choose(owner, false, "*.prj", "DO2 Project File (*.prj)", "*.prj", OFN_PATHMUSTEXIST,
                  "New Project", "prj");
}

std::optional<std::string> Choose_Load_Project(HWND owner) {
    return Choose(owner, false, "*.prj", "DO2 Project File (*.prj)", "*.prj",
                  OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, "Load Project", "prj");
}

// The only chooser here that asks for a save dialog; the object file need not exist yet.
std::optional<std::string> Choose_Object_Target(HWND owner) {
    return Choose(owner, true, "Test.o", "object file (*.o)", "*.o", OFN_PATHMUSTEXIST,
                  "Choose Object Target", "o");
}

std::optional<std::string> Choose_O_File(HWND owner) {
    return Choose(owner, false, "Test.o", "O file (*.o)", "*.o",
                  OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, "Choose O file to load", "O");
}

std::optional<std::string> Choose_Directory(HWND owner) {
    auto path = Choose(owner, false, "*.*", "Directory (*.*)", "*.*", OFN_PATHMUSTEXIST,
                       "Choose Directory", "*");
    // "/src/a.c" has its last separator at index 4, so erasing from 5 leaves "/src/". Without a
    // separator, npos + 1 wraps to 0 and the path becomes empty.
    if (path) path->erase(path->find_last_of("\\/") + 1);
    return path;
}
