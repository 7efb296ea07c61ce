// Expected token streams written by hand as text, so that a fixture reads like the layout it
// checks. Items are separated by white space; "#" starts a comment that runs to the line end.
//
//   123  -1  0x1F     an int32
//   f:2.5  d:2.5      a float32, a float64
//   "text"            the text and its NUL
//   z:65              65 zero bytes
//   [ ... ]           a checked block: CRC, length (from the length word to the end), contents
//   { ... }           the int32 byte count of the contents, then the contents
//   <name>            the stream of the fixture file name beside this one
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The bytes that text describes; "<name>" includes are read from include_dir.
std::vector<uint8_t> Stream_Fixture(const std::string& text,
                                    const std::filesystem::path& include_dir);
// The stream of a fixture file written in the notation (includes beside it).
std::vector<uint8_t> Stream_Fixture_File(const std::filesystem::path& path);
// The bytes of a file; throws when it cannot be read.
std::string File_Text(const std::filesystem::path& path);

// The bytes as hexadecimal words, four per line with their offsets: mismatches stand out.
std::string Hex_Words(const std::vector<uint8_t>& bytes);

}  // namespace test_support
