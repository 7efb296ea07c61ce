// What a writer puts into a FILE, captured in memory: for the section and file writers that take
// an open stream.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace test_support {

// Runs write on a stream held in memory and answers every byte it wrote.
std::string Written_Text(const std::function<void(FILE*)>& write);

}  // namespace test_support
