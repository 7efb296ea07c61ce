// Virtual memory in pages: reserve a block that cannot be touched, open parts of it for reading
// and writing, and release it whole. Touching a page that is not open faults (SIGSEGV).
#pragma once

#include <cstddef>

size_t Virtual_Memory_Page_Size();

// Reserves size bytes (a multiple of the page size) with no access allowed; null on failure.
void* Virtual_Memory_Reserve(size_t size);

// Opens [address, address + size) for reading and writing, or closes it again; page-aligned.
// Answers false on failure.
bool Virtual_Memory_Open(void* address, size_t size);
bool Virtual_Memory_Close(void* address, size_t size);

// Gives back a whole reservation.
void Virtual_Memory_Release(void* address, size_t size);

// Tests: make the next reservation or the next opening fail, as an exhausted system would.
void Virtual_Memory_Fail_Next_Reserve();
void Virtual_Memory_Fail_Next_Open();
