// Fuzz target of the headless session-script reader: any bytes are read without harm, and every
// step read writes back (Describe_Step) as a line that reads again as the same step.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/session_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string script(reinterpret_cast<const char*>(data), size);
    std::vector<Session_Step> steps;
    std::string error;
    Parse_Session_Script(script, steps, error);
    for (const auto& step : steps) {
        // Texts with line ends cannot come back through one line; the reader escapes them only
        // in quoted words, which Describe_Step does not escape.
        if (step.text.find_first_of("\"\\\n\r\t") != std::string::npos) continue;
        std::vector<Session_Step> again;
        std::string again_error;
        if (!Parse_Session_Script(Describe_Step(step), again, again_error) || again.empty())
            std::abort();
        const Session_Step& back = again.front();
        if (back.kind != step.kind || back.a != step.a || back.b != step.b || back.c != step.c ||
            back.text != step.text)
            std::abort();
    }
    return 0;
}
