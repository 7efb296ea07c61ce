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

namespace export_test {

std::vector<uint8_t> Stream_Fixture(const std::string& text,
                                    const std::filesystem::path& include_dir);
// The stream of a file in the fixtures folder.
std::vector<uint8_t> Fixture_Stream(const std::string& name);
// The text of a file in the fixtures folder.
std::string Fixture_Text(const std::string& name);
std::filesystem::path Fixture_Path(const std::string& name);

// The bytes as hexadecimal words, four per line with their offsets: mismatches stand out.
std::string Hex_Words(const std::vector<uint8_t>& bytes);

}  // namespace export_test
