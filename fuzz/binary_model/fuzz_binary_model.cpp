// Any bytes through the binary model reader, as they stand and with both CRCs made to fit (the
// checksums would turn away nearly every input); every tree read is checked, built and freed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../model_tree_fuzz.h"
#include "render/binary_model_reader.h"
#include "support/binary_model_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    Exercise_Model_Tree(Read_Binary_Model_Bytes(bytes.data(), bytes.size()));
    test_support::Seal_Frames_Section(bytes);
    test_support::Seal_File(bytes);
    Exercise_Model_Tree(Read_Binary_Model_Bytes(bytes.data(), bytes.size()));
    return 0;
}
