// Any bytes through the .x model reader: a tree or null, never a read outside the input, and
// nothing left allocated once the tree is freed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/headless/headless_ui.h"
#include "render/x_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh recorder per input, so the transcript of message boxes does not grow.
    Install_Ui_Backend(std::make_unique<Headless_Ui>());
    Model_Node* tree = Read_X_Text(reinterpret_cast<const char*>(data), size, "fuzz.x");
    Free_Model_Tree(tree);
    return 0;
}
