// The compiler's one private heap. Every record of a compile is allocated here zero-filled and
// lives until the heap is destroyed as a whole at the start of the next build, so whatever the
// IDE keeps from a build stays valid until then. The heap grows up to a fixed ceiling; an
// allocation past it throws Compiler_Heap_Exhausted, which the driver turns into the
// "Out Of Memory" compiler message: no allocation ever returns null.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

constexpr std::size_t COMPILER_HEAP_INITIAL_SIZE = 100000;
// The 32-bit compiler's ceiling of 8,000,000 bytes, scaled by the width of a pointer: records
// are built of 32-bit words and pointers, so with 8-byte pointers they take up to twice the
// room, and every build the 32-bit compiler could hold (about 28,000 lines of script) fits.
constexpr std::size_t COMPILER_HEAP_32_BIT_CEILING = 8000000;
constexpr std::size_t COMPILER_HEAP_MAXIMUM_SIZE =
    COMPILER_HEAP_32_BIT_CEILING * (sizeof(void*) / 4);

struct Compiler_Heap_Exhausted {};

bool compiler_heap_create();
// Destroys the heap; its memory is kept for the next heap of the process.
int compiler_heap_destroy();
// Returns the memory that destroyed heaps kept to the system.
void compiler_heap_trim();
bool compiler_heap_exists();
// Takes a block back; memory of any but the newest block returns with the whole heap.
void compiler_free(void* block);
char* compiler_strdup(const char* text);
// Bytes of the blocks the heap has handed out and not taken back.
std::size_t compiler_heap_used();
// Lets the driver record its closing message after the ceiling was reached: a small reserve
// beyond the ceiling is opened until the next heap is created.
void compiler_heap_open_reserve();

// The room left in the chunk that blocks are cut from. Small blocks are cut here inline, which
// is most of the compiler's allocations; anything else takes compiler_heap_refill.
struct Compiler_Heap_Cursor {
    unsigned char* next = nullptr;
    unsigned char* limit = nullptr;
    unsigned char* newest = nullptr;  // the newest block while compiler_free can take it back
    unsigned generation = 0;          // heaps created so far
};
extern Compiler_Heap_Cursor compiler_heap_cursor;

// Counts the heaps created so far: records of an older heap are gone.
inline unsigned compiler_heap_generation() { return compiler_heap_cursor.generation; }

constexpr std::size_t COMPILER_BLOCK_ALIGNMENT = 8;
void* compiler_heap_refill(std::size_t bytes);

// A block whose bytes the caller writes before anything reads them: the same block
// compiler_alloc hands out, without the zero fill.
inline void* compiler_alloc_unfilled(std::size_t bytes) {
    Compiler_Heap_Cursor& cursor = compiler_heap_cursor;
    // The room is a multiple of the alignment; zero bytes (wrapping) take the slow path.
    if (bytes - 1 < std::size_t(cursor.limit - cursor.next)) {
        unsigned char* block = cursor.next;
        cursor.next =
            block + ((bytes + COMPILER_BLOCK_ALIGNMENT - 1) & ~(COMPILER_BLOCK_ALIGNMENT - 1));
        cursor.newest = block;
        return block;
    }
    return compiler_heap_refill(bytes);
}

// A zero-filled block. In line, so that a small block of known size is zeroed by a few stores.
inline void* compiler_alloc(std::size_t bytes) {
    void* block = compiler_alloc_unfilled(bytes);
    std::memset(block, 0, bytes);
    return block;
}

// A zero-filled record of a plain type on the compiler heap (padding included, as every
// block of the heap).
template <class T>
T* compiler_new() {
    static_assert(alignof(T) <= COMPILER_BLOCK_ALIGNMENT,
                  "compiler heap blocks are 8-byte aligned");
    return new (compiler_alloc(sizeof(T))) T{};
}
