// The exporter's expected token streams: files of the fixtures folder written in the stream
// notation of support/stream_fixture.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/stream_fixture.h"

namespace export_test {

using test_support::Hex_Words;
using test_support::Stream_Fixture;

inline std::filesystem::path Fixture_Path(const std::string& name) {
    return std::filesystem::path(LS_TEST_DIR) / "export" / "fixtures" / name;
}
// The text of a file in the fixtures folder.
inline std::string Fixture_Text(const std::string& name) {
    return test_support::File_Text(Fixture_Path(name));
}
// The stream of a file in the fixtures folder.
inline std::vector<uint8_t> Fixture_Stream(const std::string& name) {
    return test_support::Stream_Fixture_File(Fixture_Path(name));
}

}  // namespace export_test
