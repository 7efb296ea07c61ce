// The fast forms of Compute_CRC32: the message is folded in four lanes with carry-less
// multiplies (16-byte lanes with PCLMULQDQ, 32-byte and 64-byte lanes with VPCLMULQDQ), the
// lanes are folded into one, and the last 128 bits and the tail go through the sliced tables. Bits
// are kept in message order (the first bit of the message is the highest coefficient), so each
// 16-byte load is byte-reversed.
#include "util/crc32.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace {

// x^n mod P, bit i the coefficient of x^i.
constexpr uint64_t X_Power_Mod(unsigned n) {
    uint64_t value = 1;
    for (unsigned i = 0; i < n; ++i) {
        value <<= 1;
        if (value & (uint64_t(1) << 32)) value ^= 0x104C11DB7u;
    }
    return value;
}

// Folding a 128-bit value v forward by d bits: v.high * (x^(d+64) mod P) + v.low * (x^d mod P).
struct Fold_Constants {
    uint64_t By_512_High = X_Power_Mod(512 + 64), By_512_Low = X_Power_Mod(512);
    uint64_t By_1024_High = X_Power_Mod(1024 + 64), By_1024_Low = X_Power_Mod(1024);
    uint64_t By_2048_High = X_Power_Mod(2048 + 64), By_2048_Low = X_Power_Mod(2048);
    uint64_t By_128_High = X_Power_Mod(128 + 64), By_128_Low = X_Power_Mod(128);
};

constexpr Fold_Constants Constants;

// Every form folds in four lanes, enough for the multiplies of one lane to overlap with those
// of the others: four 16-byte lanes take 64 bytes a round, four 32-byte lanes 128 bytes, four
// 64-byte lanes 256 bytes.
constexpr int LANES = 4;
constexpr size_t NARROW_STRIDE = 16 * LANES;
constexpr size_t WIDE_STRIDE = 32 * LANES;
constexpr size_t WIDEST_STRIDE = 64 * LANES;

#define LS_FOLDING_TARGET __attribute__((target("pclmul,sse4.1")))

LS_FOLDING_TARGET inline __m128i Reversed() {
    return _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

LS_FOLDING_TARGET inline __m128i Load(const uint8_t* at, __m128i reverse) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
}

LS_FOLDING_TARGET inline __m128i Fold(__m128i value, __m128i constants, __m128i next) {
    __m128i high = _mm_clmulepi64_si128(value, constants, 0x11);
    __m128i low = _mm_clmulepi64_si128(value, constants, 0x00);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// x is congruent to the message up to p; the tables turn it into the register value and
// run it over the tail.
LS_FOLDING_TARGET uint32_t Finish(__m128i x, const uint8_t* p, size_t length, __m128i reverse) {
    const __m128i by_128 =
        _mm_set_epi64x(int64_t(Constants.By_128_High), int64_t(Constants.By_128_Low));
    for (; length >= 16; p += 16, length -= 16) x = Fold(x, by_128, Load(p, reverse));
    alignas(16) uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(x, reverse));
    uint32_t crc = CRC32_Update_Sliced(0, rest, 16);
    return ~CRC32_Update_Sliced(crc, p, length);
}

// length >= NARROW_STRIDE.
LS_FOLDING_TARGET uint32_t Fold_Narrow(const uint8_t* p, size_t length) {
    const __m128i reverse = Reversed();
    const __m128i by_512 =
        _mm_set_epi64x(int64_t(Constants.By_512_High), int64_t(Constants.By_512_Low));
    const __m128i by_128 =
        _mm_set_epi64x(int64_t(Constants.By_128_High), int64_t(Constants.By_128_Low));

    __m128i lane[LANES];
    for (int i = 0; i < LANES; ++i) lane[i] = Load(p + 16 * i, reverse);
    // The initial register value is the same as the first 32 message bits complemented.
    lane[0] = _mm_xor_si128(lane[0], _mm_set_epi32(-1, 0, 0, 0));
    p += NARROW_STRIDE;
    length -= NARROW_STRIDE;
    for (; length >= NARROW_STRIDE; p += NARROW_STRIDE, length -= NARROW_STRIDE) {
#pragma GCC unroll 4
        for (int i = 0; i < LANES; ++i) lane[i] = Fold(lane[i], by_512, Load(p + 16 * i, reverse));
    }
    __m128i x = lane[0];
    for (int i = 1; i < LANES; ++i) x = Fold(x, by_128, lane[i]);
    return Finish(x, p, length, reverse);
}

#define LS_WIDE_FOLDING_TARGET __attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1")))

LS_WIDE_FOLDING_TARGET inline __m256i Load_Wide(const uint8_t* at, __m256i reverse) {
    return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), reverse);
}

LS_WIDE_FOLDING_TARGET inline __m256i Fold_Wide(__m256i value, __m256i constants, __m256i next) {
    __m256i high = _mm256_clmulepi64_epi128(value, constants, 0x11);
    __m256i low = _mm256_clmulepi64_epi128(value, constants, 0x00);
    return _mm256_xor_si256(_mm256_xor_si256(high, low), next);
}

// Each 256-bit lane holds two successive 16-byte blocks, the earlier one in its low half.
// length >= WIDE_STRIDE.
LS_WIDE_FOLDING_TARGET uint32_t Fold_Wide_Message(const uint8_t* p, size_t length) {
    const __m128i reverse = Reversed();
    const __m256i reverse_wide = _mm256_broadcastsi128_si256(reverse);
    const __m256i by_1024 =
        _mm256_set_epi64x(int64_t(Constants.By_1024_High), int64_t(Constants.By_1024_Low),
                          int64_t(Constants.By_1024_High), int64_t(Constants.By_1024_Low));
    const __m128i by_128 =
        _mm_set_epi64x(int64_t(Constants.By_128_High), int64_t(Constants.By_128_Low));

    __m256i lane[LANES];
    for (int i = 0; i < LANES; ++i) lane[i] = Load_Wide(p + 32 * i, reverse_wide);
    lane[0] = _mm256_xor_si256(lane[0], _mm256_set_epi32(0, 0, 0, 0, -1, 0, 0, 0));
    p += WIDE_STRIDE;
    length -= WIDE_STRIDE;
    for (; length >= WIDE_STRIDE; p += WIDE_STRIDE, length -= WIDE_STRIDE) {
#pragma GCC unroll 4
        for (int i = 0; i < LANES; ++i)
            lane[i] = Fold_Wide(lane[i], by_1024, Load_Wide(p + 32 * i, reverse_wide));
    }
    __m128i x = _mm256_castsi256_si128(lane[0]);
    x = Fold(x, by_128, _mm256_extracti128_si256(lane[0], 1));
    for (int i = 1; i < LANES; ++i) {
        x = Fold(x, by_128, _mm256_castsi256_si128(lane[i]));
        x = Fold(x, by_128, _mm256_extracti128_si256(lane[i], 1));
    }
    return Finish(x, p, length, reverse);
}

#define LS_WIDEST_FOLDING_TARGET \
    __attribute__((target("vpclmulqdq,avx512f,avx512bw,avx2,pclmul,sse4.1")))

LS_WIDEST_FOLDING_TARGET inline __m512i Load_Widest(const uint8_t* at, __m512i reverse) {
    return _mm512_shuffle_epi8(_mm512_loadu_si512(at), reverse);
}

LS_WIDEST_FOLDING_TARGET inline __m512i Fold_Widest(__m512i value, __m512i constants,
                                                    __m512i next) {
    const __m512i high = _mm512_clmulepi64_epi128(value, constants, 0x11);
    const __m512i low = _mm512_clmulepi64_epi128(value, constants, 0x00);
    return _mm512_ternarylogic_epi64(high, low, next, 0x96);  // high ^ low ^ next
}

// Each 512-bit lane holds four successive 16-byte blocks, the earliest in its low quarter.
// length >= WIDEST_STRIDE.
LS_WIDEST_FOLDING_TARGET uint32_t Fold_Widest_Message(const uint8_t* p, size_t length) {
    const __m128i reverse = Reversed();
    // Reversed() and the fold constants in each of the four 128-bit quarters.
    const auto reverse_high = int64_t(0x0001020304050607),
               reverse_low = int64_t(0x08090A0B0C0D0E0F);
    const __m512i reverse_widest =
        _mm512_set_epi64(reverse_high, reverse_low, reverse_high, reverse_low, reverse_high,
                         reverse_low, reverse_high, reverse_low);
    const auto high = int64_t(Constants.By_2048_High), low = int64_t(Constants.By_2048_Low);
    const __m512i by_2048 = _mm512_set_epi64(high, low, high, low, high, low, high, low);
    const __m128i by_128 =
        _mm_set_epi64x(int64_t(Constants.By_128_High), int64_t(Constants.By_128_Low));

    __m512i lane[LANES];
    for (int i = 0; i < LANES; ++i) lane[i] = Load_Widest(p + 64 * i, reverse_widest);
    lane[0] = _mm512_xor_si512(lane[0],
                               _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0));
    p += WIDEST_STRIDE;
    length -= WIDEST_STRIDE;
    for (; length >= WIDEST_STRIDE; p += WIDEST_STRIDE, length -= WIDEST_STRIDE) {
#pragma GCC unroll 4
        for (int i = 0; i < LANES; ++i)
            lane[i] = Fold_Widest(lane[i], by_2048, Load_Widest(p + 64 * i, reverse_widest));
    }
    // The sixteen blocks in message order, folded into one.
    alignas(64) __m128i blocks[4 * LANES];
    for (int i = 0; i < LANES; ++i) _mm512_store_si512(blocks + 4 * i, lane[i]);
    __m128i x = blocks[0];
    for (int i = 1; i < 4 * LANES; ++i) x = Fold(x, by_128, blocks[i]);
    return Finish(x, p, length, reverse);
}

}  // namespace

bool CRC32_Has_Folding() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

bool CRC32_Has_Wide_Folding() {
    __builtin_cpu_init();
    return CRC32_Has_Folding() && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("vpclmulqdq");
}

bool CRC32_Has_Widest_Folding() {
    __builtin_cpu_init();
    return CRC32_Has_Wide_Folding() && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw");
}

uint32_t Compute_CRC32_Folding(const void* data, size_t length) {
    if (length < NARROW_STRIDE) return Compute_CRC32_Sliced(data, length);
    return Fold_Narrow(static_cast<const uint8_t*>(data), length);
}

uint32_t Compute_CRC32_Wide_Folding(const void* data, size_t length) {
    if (length < WIDE_STRIDE) return Compute_CRC32_Folding(data, length);
    return Fold_Wide_Message(static_cast<const uint8_t*>(data), length);
}

uint32_t Compute_CRC32_Widest_Folding(const void* data, size_t length) {
    if (length < WIDEST_STRIDE) return Compute_CRC32_Wide_Folding(data, length);
    return Fold_Widest_Message(static_cast<const uint8_t*>(data), length);
}

#else

bool CRC32_Has_Folding() { return false; }
bool CRC32_Has_Wide_Folding() { return false; }
bool CRC32_Has_Widest_Folding() { return false; }

uint32_t Compute_CRC32_Folding(const void* data, size_t length) {
    return Compute_CRC32_Sliced(data, length);
}
uint32_t Compute_CRC32_Wide_Folding(const void* data, size_t length) {
    return Compute_CRC32_Sliced(data, length);
}
uint32_t Compute_CRC32_Widest_Folding(const void* data, size_t length) {
    return Compute_CRC32_Sliced(data, length);
}

#endif
