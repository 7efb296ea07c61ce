// The records that values on the parser's stack point at, so that a stack value is one word:
// expression operands, case clauses and lists, and function declarators. They live in pools
// the parser owns (outside the compiler heap, which keeps only what a build produces). An
// operand never outlives the function or state body it belongs to, so the operand pool starts
// afresh with every body and stays small and warm in the cache; the other records last the
// parse. Both pools keep a few chunks of their memory from one parse to the next.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "Codewright/compiler/compiler_records.h"

struct Parser_Pool {
    char* next = nullptr;  // free space of the current chunk
    char* end = nullptr;
    std::size_t chunk = 0;  // index of the current chunk
    std::vector<std::unique_ptr<char[]>> chunks;
};

extern Parser_Pool Operand_Pool;
extern Parser_Pool Record_Pool;

// Space for the next record when the current chunk is full.
void* parser_pool_grow(Parser_Pool& pool, std::size_t bytes);

inline void* parser_pool_alloc(Parser_Pool& pool, std::size_t bytes) {
    bytes = (bytes + 7) & ~std::size_t(7);
    if (std::size_t(pool.end - pool.next) < bytes) return parser_pool_grow(pool, bytes);
    void* record = pool.next;
    pool.next += bytes;
    return record;
}

// Room for one operand record; the caller constructs the operand in it.
inline void* operand_record() { return parser_pool_alloc(Operand_Pool, sizeof(Expr_Operand)); }

// A case clause, case list or declarator holding `value`, lasting the parse.
template <class T>
T* new_parser_record(const T& value) {
    return new (parser_pool_alloc(Record_Pool, sizeof(T))) T(value);
}

// Every operand record is free again: a new body starts.
void reset_operand_pool();
// Every record is free again: a new parse starts.
void reset_parser_pools();
