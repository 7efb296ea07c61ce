#include "util/crc32.h"

#include <array>

namespace {

constexpr uint32_t CRC32_POLYNOMIAL = 0x04C11DB7;

constexpr std::array<uint32_t, 256> Make_Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ CRC32_POLYNOMIAL : crc << 1;
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CRC32_Table = Make_Table();

}  // namespace

uint32_t CRC32_Update_Table(uint32_t crc, const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) crc = (crc << 8) ^ CRC32_Table[(crc >> 24) ^ data[i]];
    return crc;
}

uint32_t Compute_CRC32_Table(const void* data, size_t length) {
    return ~CRC32_Update_Table(0xFFFFFFFFu, static_cast<const uint8_t*>(data), length);
}

uint32_t Compute_CRC32(const void* data, size_t length) {
    using Form = uint32_t (*)(const void*, size_t);
    static const Form form = CRC32_Has_Widest_Folding() ? Compute_CRC32_Widest_Folding
                             : CRC32_Has_Wide_Folding() ? Compute_CRC32_Wide_Folding
                             : CRC32_Has_Folding()      ? Compute_CRC32_Folding
                                                        : Compute_CRC32_Table;
    return form(data, length);
}
