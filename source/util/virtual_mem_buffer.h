// A read-write area between two no-access guard areas of one virtual-memory reservation, for
// large working buffers: an overrun in either direction faults at once instead of corrupting
// memory. Faults are not intercepted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/ref.h"

class Virtual_Mem_Buffer : public Ref_Object {
public:
    // Both sizes are rounded up to whole pages. Raises a Message_Error with
    // "Virtual_Mem_Buffer: Unable to allocate Virtual Memory" when the reservation fails and
    // "Virtual_Mem_Buffer: Unable to commit Virtual Memory" when the data pages cannot be
    // opened.
    Virtual_Mem_Buffer(size_t data_size, size_t guard_size);
    ~Virtual_Mem_Buffer() override;

    uint8_t* Data() const { return Data_Area; }
    size_t Data_Size() const { return Data_Bytes; }
    uint8_t* Reservation() const { return Reservation_Base; }
    size_t Reservation_Size() const { return Reservation_Bytes; }

private:
    uint8_t* Data_Area = nullptr;
    uint8_t* Reservation_Base = nullptr;
    size_t Data_Bytes = 0;
    size_t Reservation_Bytes = 0;
};
