// Any bytes through the binary animation reader. The checksum would turn away nearly every
// input, so the fuzzer's bytes become the content of a block whose checksum is made to fit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/animation_file.h"
#include "util/token_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Token_Stream file;
    size_t mark = file.Begin_Checked_Block();
    file.Write_Bytes(data, size);
    file.End_Checked_Block(mark);
    std::vector<Track_Node*> lists;
    Read_Animation_Binary(file.Bytes().data(), file.Size(), lists);
    Read_Animation_Binary(data, size, lists);  // and as they stand
    for (Track_Node* list : lists) Release_List(list);
    return 0;
}
