/*
 * Keeps one script log file open at a time and passes trace texts to a replaceable sink. Log texts
 * are dropped while no log is open; trace texts go to standard error until another sink is set.
 */
#include "aisystem/script_log.h"

#include <string_view>

#include "platform/format.h"

std::FILE* Script_Log = nullptr;

namespace {

void Write_To_Stderr(const std::string& text) { std::fputs(text.c_str(), stderr); }

Debug_Output_Sink debug_sink = Write_To_Stderr;

}  // namespace

bool Is_Safe_Log_Name(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::string_view rest = name;
    while (!rest.empty()) {
        size_t end = rest.find_first_of("/\\");
        std::string_view part = rest.substr(0, end);
        // Compares whole components: a/../b is refused, a..b is accepted.
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return true;
}

void Begin_Script_Log(const std::string& name) {
    // Comes before the name check, so a refused name still closes the previous log.
    End_Script_Log();
    if (!Is_Safe_Log_Name(name)) return;
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    Script_Log = std::fopen(path.c_str(), "w");
}

void End_Script_Log() {
    if (Script_Log) std::fclose(Script_Log);
    Script_Log = nullptr;
}

void Log_Print(const std::string& text) {
    // The text is passed as an argument, so percent signs in it are written unchanged.
    if (Script_Log) Format_File(Script_Log, "%s", text.c_str());
}

void Set_Debug_Output(Debug_Output_Sink sink) { debug_sink = sink ? sink : Write_To_Stderr; }

void Debug_Output(const std::string& text) { debug_sink(text); }
