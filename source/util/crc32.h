// CRC-32 as the binary files use it: polynomial 0x04C11DB7 taken most significant bit first
// (no reflection), initial value 0xFFFFFFFF, final complement (the BZIP2 parameters).
// "123456789" gives 0xFC891918; no bytes give 0.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Compute_CRC32(const void* data, size_t length);

// The ways Compute_CRC32 is computed; they agree on every input.
// The byte-table form, the reference.
uint32_t Compute_CRC32_Table(const void* data, size_t length);
// The same with eight tables, eight bytes a step.
uint32_t Compute_CRC32_Sliced(const void* data, size_t length);
// The carry-less-multiply folding forms: 128-bit where CRC32_Has_Folding() says so, 256-bit
// where CRC32_Has_Wide_Folding() does, 512-bit where CRC32_Has_Widest_Folding() does.
// Compute_CRC32 takes the widest the processor has.
bool CRC32_Has_Folding();
bool CRC32_Has_Wide_Folding();
bool CRC32_Has_Widest_Folding();
uint32_t Compute_CRC32_Folding(const void* data, size_t length);
uint32_t Compute_CRC32_Wide_Folding(const void* data, size_t length);
uint32_t Compute_CRC32_Widest_Folding(const void* data, size_t length);

// Runs the CRC register over more bytes with the table (no initial value, no complement);
// the sliced form takes eight bytes a step.
uint32_t CRC32_Update_Table(uint32_t crc, const uint8_t* data, size_t length);
uint32_t CRC32_Update_Sliced(uint32_t crc, const uint8_t* data, size_t length);
