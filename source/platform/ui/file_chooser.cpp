/*
 * Runs the backend's file chooser and then moves the working directory to the chosen file's
 * folder. The Chooser_ functions keep no state: one splits the starting name, one completes a
 * typed name, one checks a path against the disk and one tests a name against a filter.
 * Choose_File calls none of them, so a backend has to apply these rules before it answers.
 */
#include "platform/ui/file_chooser.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ui/current_directory.h"
#include "platform/ui/ui_backend.h"

namespace fs = std::filesystem;

std::optional<std::string> Choose_File(const File_Chooser_Request& request) {
    std::optional<std::string> path = Current_Ui_Backend().Choose_File(request);
    if (path && !(request.flags & OFN_NOCHANGEDIR)) {
        fs::path folder = fs::path(*path).parent_path();
        // A bare file name has an empty parent path, and the working directory then stays as it
        // is.
        if (!folder.empty()) Set_Current_Directory(folder.string());
    }
    return path;
}

std::pair<std::string, std::string> Chooser_Start(const std::string& initial) {
    std::string text = initial;
    std::replace(text.begin(), text.end(), '\\', '/');
    size_t slash = text.find_last_of('/');
    // The folder keeps its last slash: "OBJECTS\TEST.x" gives "OBJECTS/" and "TEST.x". Without a
    // slash the folder is empty.
    std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name.find_first_of("*?") != std::string::npos) name.clear();
    return {folder, name};
}

std::string Chooser_Apply_Default_Extension(const std::string& path, const std::string& extension) {
    if (extension.empty() || extension.find_first_of("*?") != std::string::npos) return path;
    // Only the last path component is searched for a dot, so "v1.2/map" with "prj" still becomes
    // "v1.2/map.prj".
    std::string name = fs::path(path).filename().string();
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + "." + extension;
}

std::string Chooser_Refusal(const std::string& path, UINT flags) {
    std::error_code error;
    fs::path chosen(path);
    // The error_code overloads do not throw; a query that fails counts as false and the checks
    // below go on.
    if (fs::is_directory(chosen, error)) return path + "\nis a folder, not a file.";
    if (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) {
        fs::path folder = chosen.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, error))
            return path + "\nPath does not exist.\nPlease verify the correct path was given.";
    }
    if ((flags & OFN_FILEMUSTEXIST) && !fs::exists(chosen, error))
        return path + "\nFile not found.\nPlease verify the correct file name was given.";
    return {};
}

bool Chooser_Pattern_Matches(const std::string& pattern, const std::string& file_name) {
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t end = pattern.find(';', start);
        // The last pattern has no ';' after it. Ending it at size() puts the next start at size()
        // + 1, which stops the loop.
        if (end == std::string::npos) end = pattern.size();
        std::string one = pattern.substr(start, end - start);
        // "*.*" matches every name, as on Windows; fnmatch would demand a dot and hide "README".
        if (one == "*.*" ||
            (!one.empty() && fnmatch(one.c_str(), file_name.c_str(), FNM_CASEFOLD) == 0))
            return true;
        start = end + 1;
    }
    return false;
}
