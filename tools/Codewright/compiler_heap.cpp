#include "Codewright/compiler_heap.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every block carries a header linking it into the heap's list, so that a single block can be
// freed and the whole heap destroyed in one walk.
struct alignas(std::max_align_t) Block_Header {
  Block_Header* previous;
  Block_Header* next;
  std::size_t bytes;
};

constexpr std::size_t RESERVE_SIZE = 64 * 1024;

struct Heap_State {
  bool exists = false;
  Block_Header* blocks = nullptr;
  std::size_t used = 0;
  std::size_t ceiling = COMPILER_HEAP_MAXIMUM_SIZE;
  unsigned generation = 0;
};

Heap_State heap;

void release_all_blocks() {
  Block_Header* block = heap.blocks;
  while (block) {
    Block_Header* next = block->next;
    std::free(block);
    block = next;
  }
  heap.blocks = nullptr;
  heap.used = 0;
}

}  // namespace

bool compiler_heap_create() {
  if (!heap.exists) {
    heap.exists = true;
    heap.blocks = nullptr;
    heap.used = 0;
    heap.ceiling = COMPILER_HEAP_MAXIMUM_SIZE;
    heap.generation++;
  }
  return heap.exists;
}

int compiler_heap_destroy() {
  if (!heap.exists) return 0;
  release_all_blocks();
  heap.exists = false;
  return 1;
}

bool compiler_heap_exists() { return heap.exists; }

void* compiler_alloc(std::size_t bytes) {
  compiler_heap_create();
  std::size_t total = sizeof(Block_Header) + bytes;
  if (bytes > heap.ceiling || total > heap.ceiling - heap.used) throw Compiler_Heap_Exhausted{};
  auto* block = static_cast<Block_Header*>(std::calloc(1, total));
  if (!block) throw Compiler_Heap_Exhausted{};
  block->bytes = total;
  block->next = heap.blocks;
  if (heap.blocks) heap.blocks->previous = block;
  heap.blocks = block;
  heap.used += total;
  return block + 1;
}

void compiler_free(void* memory) {
  if (!memory || !heap.exists) return;
  Block_Header* block = static_cast<Block_Header*>(memory) - 1;
  if (block->previous)
    block->previous->next = block->next;
  else
    heap.blocks = block->next;
  if (block->next) block->next->previous = block->previous;
  heap.used -= block->bytes;
  std::free(block);
}

char* compiler_strdup(const char* text) {
  if (!text || !heap.exists) return nullptr;
  std::size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(compiler_alloc(length + 1));
  std::memcpy(copy, text, length);
  return copy;
}

unsigned compiler_heap_generation() { return heap.generation; }

std::size_t compiler_heap_used() { return heap.used; }

void compiler_heap_open_reserve() {
  heap.ceiling = COMPILER_HEAP_MAXIMUM_SIZE + RESERVE_SIZE;
}
