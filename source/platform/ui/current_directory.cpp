/*
 * Reads and changes the process's working directory through the error_code overloads, so a
 * filesystem failure gives an empty string or false.
 */
#include "platform/ui/current_directory.h"

#include <filesystem>
#include <system_error>

std::string Get_Current_Directory() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

bool Set_Current_Directory(const std::string& path) {
    std::error_code error;
    std::filesystem::current_path(path, error);
    return !error;
}
