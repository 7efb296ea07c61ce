// A screenshot of the whole X screen taken with xwd, read into 8-bit RGB: how the GTK tests
// see what a person at the display would see.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    // The pixel at (x, y) as red, green, blue; false outside the screen.
    bool At(int x, int y, int out[3]) const;
};

// Runs "xwd -root" into the file at path and reads it; false (with the reason printed) when
// xwd cannot run or writes a form this reader does not know.
bool Take_Screenshot(const std::string& path, Screenshot& shot);

}  // namespace test_support
