/*
 * Reserves guard, data and guard as one block and opens only the middle part for access. The
 * destructor gives back the whole reservation at once.
 */
#include "util/virtual_mem_buffer.h"

#include <limits>

#include "platform/virtual_memory.h"
#include "util/message_error.h"

namespace {

// size rounded up to whole pages; false when that does not fit in a size_t.
bool Round_To_Pages(size_t size, size_t page, size_t& rounded) {
    // Tested before the addition, which would otherwise wrap to a small size. With pages of 4096,
    // 5000 becomes 8192 and 0 stays 0.
    if (size > std::numeric_limits<size_t>::max() - (page - 1)) return false;
    rounded = (size + page - 1) / page * page;
    return true;
}

}  // namespace

Virtual_Mem_Buffer::Virtual_Mem_Buffer(size_t data_size, size_t guard_size) {
    size_t page = Virtual_Memory_Page_Size();
    size_t data = 0, guard = 0;
    // The last test keeps guard + data + guard from overflowing.
    bool sizes_fit = Round_To_Pages(data_size, page, data) &&
                     Round_To_Pages(guard_size, page, guard) &&
                     guard <= (std::numeric_limits<size_t>::max() - data) / 2;
    void* block = sizes_fit ? Virtual_Memory_Reserve(guard + data + guard) : nullptr;
    if (!block) throw Message_Error("Virtual_Mem_Buffer: Unable to allocate Virtual Memory");
    Reservation_Base = static_cast<uint8_t*>(block);
    Reservation_Bytes = guard + data + guard;
    Data_Area = Reservation_Base + guard;
    Data_Bytes = data;
    if (data > 0 && !Virtual_Memory_Open(Data_Area, data)) {
        // The destructor does not run when a constructor throws, so the reservation is released
        // here.
        Virtual_Memory_Release(Reservation_Base, Reservation_Bytes);
        throw Message_Error("Virtual_Mem_Buffer: Unable to commit Virtual Memory");
    }
}

Virtual_Mem_Buffer::~Virtual_Mem_Buffer() {
    Virtual_Memory_Release(Reservation_Base, Reservation_Bytes);
}
