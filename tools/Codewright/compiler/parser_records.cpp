// Pools of the parser's records: chunks handed out front to back, kept when reset.
#include "Codewright/compiler/parser_records.h"

Parser_Pool Operand_Pool;
Parser_Pool Record_Pool;

namespace {

constexpr std::size_t CHUNK_BYTES = 16384;
// Chunks kept from one parse to the next; an unusually long body's extra chunks are released.
constexpr std::size_t KEPT_CHUNKS = 16;

void start_chunk(Parser_Pool& pool, std::size_t index) {
    if (index == pool.chunks.size()) pool.chunks.push_back(std::make_unique<char[]>(CHUNK_BYTES));
    pool.chunk = index;
    pool.next = pool.chunks[index].get();
    pool.end = pool.next + CHUNK_BYTES;
}

void reset_pool(Parser_Pool& pool) {
    if (!pool.chunks.empty()) start_chunk(pool, 0);
}

}  // namespace

void* parser_pool_grow(Parser_Pool& pool, std::size_t bytes) {
    start_chunk(pool, pool.next ? pool.chunk + 1 : 0);
    void* record = pool.next;
    pool.next += bytes;
    return record;
}

void reset_operand_pool() { reset_pool(Operand_Pool); }

void reset_parser_pools() {
    for (Parser_Pool* pool : {&Operand_Pool, &Record_Pool}) {
        if (pool->chunks.size() > KEPT_CHUNKS) pool->chunks.resize(KEPT_CHUNKS);
        reset_pool(*pool);
    }
}
