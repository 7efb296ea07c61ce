#include "Codewright/compiler_heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The heap is a list of zero-filled chunks from which blocks are cut end to end: records are
// small and almost never freed one by one, so a block carries no bookkeeping of its own. The
// ceiling counts the chunks, which is the memory the heap really holds.
struct Chunk {
  Chunk* next;
  std::size_t size;  // bytes of data after the header
  std::size_t used;
};

constexpr std::size_t CHUNK_DATA_SIZE = 64 * 1024;
constexpr std::size_t BLOCK_ALIGNMENT = alignof(std::max_align_t) < 8 ? alignof(std::max_align_t) : 8;
constexpr std::size_t RESERVE_SIZE = 64 * 1024;

static_assert(sizeof(Chunk) % BLOCK_ALIGNMENT == 0);

struct Heap_State {
  bool exists = false;
  Chunk* current = nullptr;  // the chunk blocks are cut from; the others follow it
  std::size_t held = 0;      // chunk bytes, headers included
  std::size_t handed_out = 0;
  std::size_t ceiling = COMPILER_HEAP_MAXIMUM_SIZE;
  unsigned generation = 0;
  unsigned char* last_block = nullptr;  // the newest block, which a free can take back
  std::size_t last_size = 0;
};

Heap_State heap;

unsigned char* data_of(Chunk* chunk) { return reinterpret_cast<unsigned char*>(chunk + 1); }

void release_all_chunks() {
  Chunk* chunk = heap.current;
  while (chunk) {
    Chunk* next = chunk->next;
    std::free(chunk);
    chunk = next;
  }
  heap.current = nullptr;
  heap.held = 0;
  heap.handed_out = 0;
  heap.last_block = nullptr;
  heap.last_size = 0;
}

// A new chunk with room for at least `size` bytes, or null when the ceiling does not allow one.
Chunk* new_chunk(std::size_t size) {
  std::size_t room = heap.ceiling > heap.held ? heap.ceiling - heap.held : 0;
  std::size_t data = std::max(size, CHUNK_DATA_SIZE);
  if (sizeof(Chunk) + data > room) data = size;  // the last bytes below the ceiling
  if (sizeof(Chunk) + data > room) return nullptr;
  auto* chunk = static_cast<Chunk*>(std::calloc(1, sizeof(Chunk) + data));
  if (!chunk) return nullptr;
  chunk->size = data;
  heap.held += sizeof(Chunk) + data;
  return chunk;
}

}  // namespace

bool compiler_heap_create() {
  if (!heap.exists) {
    heap = Heap_State{true, nullptr, 0, 0, COMPILER_HEAP_MAXIMUM_SIZE, heap.generation + 1};
  }
  return heap.exists;
}

int compiler_heap_destroy() {
  if (!heap.exists) return 0;
  release_all_chunks();
  heap.exists = false;
  return 1;
}

bool compiler_heap_exists() { return heap.exists; }

void* compiler_alloc(std::size_t bytes) {
  compiler_heap_create();
  if (bytes > heap.ceiling) throw Compiler_Heap_Exhausted{};
  std::size_t size = (std::max<std::size_t>(bytes, 1) + BLOCK_ALIGNMENT - 1) & ~(BLOCK_ALIGNMENT - 1);
  Chunk* chunk = heap.current;
  if (!chunk || chunk->size - chunk->used < size) {
    Chunk* fresh = new_chunk(size);
    if (!fresh) throw Compiler_Heap_Exhausted{};
    if (chunk && size > CHUNK_DATA_SIZE) {
      // A large block gets a chunk of its own behind the current one, which keeps its room.
      fresh->next = chunk->next;
      chunk->next = fresh;
    } else {
      fresh->next = chunk;
      heap.current = fresh;
    }
    chunk = fresh;
  }
  unsigned char* block = data_of(chunk) + chunk->used;
  chunk->used += size;
  heap.handed_out += size;
  heap.last_block = chunk == heap.current ? block : nullptr;
  heap.last_size = size;
  return block;
}

void compiler_free(void* memory) {
  if (!memory || !heap.exists) return;
  // The newest block goes back to its chunk; any other stays until the heap is destroyed.
  if (memory == heap.last_block) {
    std::memset(memory, 0, heap.last_size);
    heap.current->used -= heap.last_size;
    heap.handed_out -= heap.last_size;
    heap.last_block = nullptr;
  }
}

char* compiler_strdup(const char* text) {
  if (!text || !heap.exists) return nullptr;
  std::size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(compiler_alloc(length + 1));
  std::memcpy(copy, text, length);
  return copy;
}

unsigned compiler_heap_generation() { return heap.generation; }

std::size_t compiler_heap_used() { return heap.handed_out; }

void compiler_heap_open_reserve() {
  heap.ceiling = COMPILER_HEAP_MAXIMUM_SIZE + RESERVE_SIZE;
}
