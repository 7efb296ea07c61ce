/*
 * Captures a writer's output through open_memstream, whose buffer and size are final only after
 * fclose and whose buffer needs free.
 */
#include "support/memory_file.h"

#include <cstdlib>

namespace test_support {

std::string Written_Text(const std::function<void(FILE*)>& write) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    write(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

}  // namespace test_support
