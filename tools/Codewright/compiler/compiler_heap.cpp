#include "Codewright/compiler/compiler_heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

Compiler_Heap_Cursor compiler_heap_cursor;

namespace {

// The heap is a list of chunks from which blocks are cut end to end: records are small and
// almost never freed one by one, so a block carries no bookkeeping of its own. The ceiling
// counts the chunks, which is the memory the heap really holds. A block is zeroed when it is
// handed out (or written whole by its taker), so chunks need no zeroing of their own, and the
// chunks of a destroyed heap serve the next one instead of going back to the system between
// two compiles.
struct Chunk {
    Chunk* next;
    std::size_t size;  // bytes of data after the header
};

constexpr std::size_t CHUNK_DATA_SIZE = 64 * 1024;
constexpr std::size_t RESERVE_SIZE = 64 * 1024;

static_assert(sizeof(Chunk) % COMPILER_BLOCK_ALIGNMENT == 0);
static_assert(alignof(std::max_align_t) >= COMPILER_BLOCK_ALIGNMENT);
static_assert(CHUNK_DATA_SIZE % COMPILER_BLOCK_ALIGNMENT == 0);

struct Heap_State {
    bool exists = false;
    Chunk* current = nullptr;      // the chunk blocks are cut from; the others follow it
    std::size_t held = 0;          // chunk bytes, headers included
    std::size_t retired_used = 0;  // bytes handed out from the chunks behind the current one
    std::size_t ceiling = COMPILER_HEAP_MAXIMUM_SIZE;
    Chunk* spare = nullptr;  // chunks of CHUNK_DATA_SIZE kept from destroyed heaps
};

Heap_State heap;

unsigned char* data_of(Chunk* chunk) { return reinterpret_cast<unsigned char*>(chunk + 1); }

void release_all_chunks() {
    Chunk* chunk = heap.current;
    while (chunk) {
        Chunk* next = chunk->next;
        if (chunk->size == CHUNK_DATA_SIZE) {
            chunk->next = heap.spare;
            heap.spare = chunk;
        } else {
            std::free(chunk);
        }
        chunk = next;
    }
    heap.current = nullptr;
    heap.held = 0;
    heap.retired_used = 0;
    const unsigned generation = compiler_heap_cursor.generation;
    compiler_heap_cursor = Compiler_Heap_Cursor{};
    compiler_heap_cursor.generation = generation;
}

// A new chunk with room for at least `size` bytes, or null when the ceiling does not allow one.
Chunk* new_chunk(std::size_t size) {
    std::size_t room = heap.ceiling > heap.held ? heap.ceiling - heap.held : 0;
    std::size_t data = std::max(size, CHUNK_DATA_SIZE);
    if (sizeof(Chunk) + data > room) data = size;  // the last bytes below the ceiling
    if (sizeof(Chunk) + data > room) return nullptr;
    Chunk* chunk = nullptr;
    if (data == CHUNK_DATA_SIZE && heap.spare) {
        chunk = heap.spare;
        heap.spare = chunk->next;
    } else {
        chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk) + data));
        if (!chunk) return nullptr;
    }
    chunk->next = nullptr;
    chunk->size = data;
    heap.held += sizeof(Chunk) + data;
    return chunk;
}

std::size_t current_used() {
    return heap.current ? std::size_t(compiler_heap_cursor.next - data_of(heap.current)) : 0;
}

}  // namespace

bool compiler_heap_create() {
    if (!heap.exists) {
        heap.exists = true;
        heap.ceiling = COMPILER_HEAP_MAXIMUM_SIZE;
        ++compiler_heap_cursor.generation;
    }
    return heap.exists;
}

int compiler_heap_destroy() {
    if (!heap.exists) return 0;
    release_all_chunks();
    heap.exists = false;
    return 1;
}

void compiler_heap_trim() {
    while (Chunk* chunk = heap.spare) {
        heap.spare = chunk->next;
        std::free(chunk);
    }
}

bool compiler_heap_exists() { return heap.exists; }

// The current chunk has no room for the block: a new chunk, or a chunk of its own for a large
// block. `bytes` is the size asked for.
void* compiler_heap_refill(std::size_t bytes) {
    compiler_heap_create();
    if (bytes > heap.ceiling) throw Compiler_Heap_Exhausted{};
    const std::size_t size = (std::max<std::size_t>(bytes, 1) + COMPILER_BLOCK_ALIGNMENT - 1) &
                             ~(COMPILER_BLOCK_ALIGNMENT - 1);
    Compiler_Heap_Cursor& cursor = compiler_heap_cursor;
    if (heap.current && size <= std::size_t(cursor.limit - cursor.next)) {
        unsigned char* block = cursor.next;  // only a zero-byte block comes here with room left
        cursor.next += size;
        cursor.newest = block;
        return block;
    }
    Chunk* fresh = new_chunk(size);
    if (!fresh) throw Compiler_Heap_Exhausted{};
    if (heap.current && size > CHUNK_DATA_SIZE) {
        // A large block gets a chunk of its own behind the current one, which keeps its room.
        fresh->next = heap.current->next;
        heap.current->next = fresh;
        heap.retired_used += size;
        cursor.newest = nullptr;
        return data_of(fresh);
    }
    heap.retired_used += current_used();
    fresh->next = heap.current;
    heap.current = fresh;
    unsigned char* block = data_of(fresh);
    cursor.next = block + size;
    cursor.limit = block + fresh->size;
    cursor.newest = block;
    return block;
}

void compiler_free(void* memory) {
    if (!memory || !heap.exists) return;
    // The newest block goes back to its chunk; any other stays until the heap is destroyed.
    Compiler_Heap_Cursor& cursor = compiler_heap_cursor;
    if (memory == cursor.newest) {
        cursor.next = cursor.newest;
        cursor.newest = nullptr;
    }
}

char* compiler_strdup(const char* text) {
    if (!text || !heap.exists) return nullptr;
    std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(compiler_alloc_unfilled(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

std::size_t compiler_heap_used() { return heap.retired_used + current_used(); }

void compiler_heap_open_reserve() { heap.ceiling = COMPILER_HEAP_MAXIMUM_SIZE + RESERVE_SIZE; }
