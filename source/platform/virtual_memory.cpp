/*
 * Reserves, opens, closes and releases pages through mmap, mprotect and munmap, with two one-shot
 * flags that let a test force a failure.
 */
#include "platform/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {
bool Fail_Reserve = false;
bool Fail_Open = false;
}  // namespace

size_t Virtual_Memory_Page_Size() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

void* Virtual_Memory_Reserve(size_t size) {
    if (Fail_Reserve) {
        // Cleared as it fires, so just one call fails.
        Fail_Reserve = false;
        return nullptr;
    }
    // PROT_NONE with MAP_NORESERVE claims addresses without setting aside swap space for them.
    void* block =
        mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

bool Virtual_Memory_Open(void* address, size_t size) {
    if (Fail_Open) {
        Fail_Open = false;
        return false;
    }
    return mprotect(address, size, PROT_READ | PROT_WRITE) == 0;
}

bool Virtual_Memory_Close(void* address, size_t size) {
    // Closing only withdraws access; the contents are still there when the pages are opened again.
    return mprotect(address, size, PROT_NONE) == 0;
}

void Virtual_Memory_Release(void* address, size_t size) {
    if (address) munmap(address, size);
}

void Virtual_Memory_Fail_Next_Reserve() { Fail_Reserve = true; }

void Virtual_Memory_Fail_Next_Open() { Fail_Open = true; }
