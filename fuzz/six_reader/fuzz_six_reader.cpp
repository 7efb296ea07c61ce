// Any bytes through the SIX model reader: a tree or null, never a read outside the input; every
// tree read is checked, built and freed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "../model_tree_fuzz.h"
#include "platform/headless/headless_ui.h"
#include "render/six_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh recorder per input, so the transcript of message boxes does not grow.
    Install_Ui_Backend(std::make_unique<Headless_Ui>());
    Exercise_Model_Tree(Read_Six_Text(reinterpret_cast<const char*>(data), size, "fuzz.six"));
    return 0;
}
