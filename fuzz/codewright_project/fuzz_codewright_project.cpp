// Feeds arbitrary text to the IDE project's reader and writes the project back out.
#include <cstdint>
#include <memory>
#include <string>

#include "Codewright/ide/script_project.h"
#include "platform/headless/headless_ui.h"
#include "util/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh recorder per input, so the transcript of message boxes (a duplicate module shows
    // one) does not grow and libFuzzer need not look for a leak after every input.
    Install_Ui_Backend(std::make_unique<Headless_Ui>());
    Text_File file;
    file.Open_Text(std::string(reinterpret_cast<const char*>(data), size));
    auto* project = new Script_Project("fuzz.prj", nullptr, nullptr);
    project->Read_Project_File(file);
    std::string text = project->Project_File_Text();
    std::string refused = project->Unwritable_Value();
    project->Modified = 0;  // nothing to ask about
    project->Release();
    return int(text.size() + refused.size()) & 0;
}
