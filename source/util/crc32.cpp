/*
 * Computes CRC-32 with lookup tables built at compile time and picks the form that Compute_CRC32
 * runs. The Update functions only advance a register, so a message may be fed in pieces by passing
 * each result to the next call. The Compute functions wrap them with the initial value and the
 * final complement.
 */
#include "util/crc32.h"

#include <array>

namespace {

constexpr uint32_t CRC32_POLYNOMIAL = 0x04C11DB7;

constexpr std::array<uint32_t, 256> Make_Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        // The index starts in the top byte because the register shifts left: for i = 1, seven
        // shifts reach 0x80000000 and the eighth leaves 0x04C11DB7.
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ CRC32_POLYNOMIAL : crc << 1;
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CRC32_Table = Make_Table();

// Sliced[k][b]: the register after byte b followed by k zero bytes, so that eight bytes are
// taken in one step, each through its own table.
constexpr std::array<std::array<uint32_t, 256>, 8> Make_Sliced_Tables() {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    tables[0] = CRC32_Table;
    for (size_t k = 1; k < 8; ++k)
        for (size_t b = 0; b < 256; ++b) {
            const uint32_t before = tables[k - 1][b];
            // Runs the previous table's register over one more zero byte, so table k must be
            // filled after table k - 1.
            tables[k][b] = (before << 8) ^ CRC32_Table[before >> 24];
        }
    return tables;
}

constexpr auto Sliced = Make_Sliced_Tables();

uint32_t Load_Big_Endian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

uint32_t CRC32_Update_Table(uint32_t crc, const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) crc = (crc << 8) ^ CRC32_Table[(crc >> 24) ^ data[i]];
    return crc;
}

uint32_t CRC32_Update_Sliced(uint32_t crc, const uint8_t* data, size_t length) {
    for (; length >= 8; data += 8, length -= 8) {
        // The register covers just the first four bytes. The first of the eight has seven bytes
        // after it, hence Sliced[7]; the last has none, hence Sliced[0].
        const uint32_t high = crc ^ Load_Big_Endian(data), low = Load_Big_Endian(data + 4);
        crc = Sliced[7][high >> 24] ^ Sliced[6][(high >> 16) & 0xFF] ^
              Sliced[5][(high >> 8) & 0xFF] ^ Sliced[4][high & 0xFF] ^ Sliced[3][low >> 24] ^
              Sliced[2][(low >> 16) & 0xFF] ^ Sliced[1][(low >> 8) & 0xFF] ^ Sliced[0][low & 0xFF];
    }
    return CRC32_Update_Table(crc, data, length);
}

uint32_t Compute_CRC32_Sliced(const void* data, size_t length) {
    return ~CRC32_Update_Sliced(0xFFFFFFFFu, static_cast<const uint8_t*>(data), length);
}

uint32_t Compute_CRC32_Table(const void* data, size_t length) {
    return ~CRC32_Update_Table(0xFFFFFFFFu, static_cast<const uint8_t*>(data), length);
}

uint32_t Compute_CRC32(const void* data, size_t length) {
    using Form = uint32_t (*)(const void*, size_t);
    // Chosen on the first call and kept. The widest is asked for first, since a processor with it
    // also passes the narrower tests.
    static const Form form = CRC32_Has_Widest_Folding() ? Compute_CRC32_Widest_Folding
                             : CRC32_Has_Wide_Folding() ? Compute_CRC32_Wide_Folding
                             : CRC32_Has_Folding()      ? Compute_CRC32_Folding
                                                        : Compute_CRC32_Sliced;
    return form(data, length);
}
