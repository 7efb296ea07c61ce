// The compiler's one private heap. Every record of a compile is allocated here zero-filled and
// lives until the heap is destroyed as a whole at the start of the next build, so whatever the
// IDE keeps from a build stays valid until then. The heap grows up to a fixed ceiling; an
// allocation past it throws Compiler_Heap_Exhausted, which the driver turns into the
// "Out Of Memory" compiler message: no allocation ever returns null.
#pragma once

#include <cstddef>
#include <new>

constexpr std::size_t COMPILER_HEAP_INITIAL_SIZE = 100000;
constexpr std::size_t COMPILER_HEAP_MAXIMUM_SIZE = 8000000;

struct Compiler_Heap_Exhausted {};

bool compiler_heap_create();
int compiler_heap_destroy();
bool compiler_heap_exists();
void* compiler_alloc(std::size_t bytes);
// Takes a block back; memory of any but the newest block returns with the whole heap.
void compiler_free(void* block);
char* compiler_strdup(const char* text);
// Counts the heaps created so far: records of an older heap are gone.
unsigned compiler_heap_generation();
// Bytes of the blocks the heap has handed out and not taken back.
std::size_t compiler_heap_used();
// Lets the driver record its closing message after the ceiling was reached: a small reserve
// beyond the ceiling is opened until the next heap is created.
void compiler_heap_open_reserve();

// A zero-filled record of a plain type on the compiler heap.
template <class T>
T* compiler_new() {
  static_assert(alignof(T) <= 8, "compiler heap blocks are 8-byte aligned");
  return new (compiler_alloc(sizeof(T))) T{};
}
