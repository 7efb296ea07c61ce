// Any bytes through the .x animation reader: track lists or nothing, never a read outside the
// input, and nothing left allocated once the lists are released.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/animation_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Track_Node*> lists;
    Read_Animation_Text(reinterpret_cast<const char*>(data), size, lists);
    for (Track_Node* list : lists) Release_List(list);
    return 0;
}
