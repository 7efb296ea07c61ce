/*
 * Turns a text notation into bytes with a small recursive parser. Stream_Fixture runs Items over
 * the whole text; Items appends each item to Out, calls itself for a bracketed block and starts a
 * new parser for an include. Block headers are written as zeros first and filled in once the
 * contents are known. Malformed input ends in an exception, so no partial stream is returned.
 */
#include "support/stream_fixture.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "util/crc32.h"
#include "util/stream_cursor.h"

namespace test_support {

namespace {

// Text and Include_Dir are references, so both must outlive the parser. At only moves forward, and
// Fail reports it as the offset.
struct Fixture_Parser {
    const std::string& Text;
    const std::filesystem::path& Include_Dir;
    size_t At = 0;
    std::vector<uint8_t> Out;

    [[noreturn]] void Fail(const std::string& why) {
        throw std::runtime_error("stream fixture, offset " + std::to_string(At) + ": " + why);
    }

    void Skip_Blanks() {
        while (At < Text.size()) {
            if (Text[At] == '#') {
                while (At < Text.size() && Text[At] != '\n') ++At;
            } else if (std::isspace(static_cast<unsigned char>(Text[At]))) {
                ++At;
            } else {
                return;
            }
        }
    }

    // Stops before a closing bracket so that "5]" gives the number 5 and leaves the bracket for
    // Items to match.
    std::string Word() {
        size_t start = At;
        while (At < Text.size() && !std::isspace(static_cast<unsigned char>(Text[At])) &&
               Text[At] != ']' && Text[At] != '}')
            ++At;
        return Text.substr(start, At - start);
    }

    // The 64-bit parameter takes both signed and unsigned spellings: -1 and 0xFFFFFFFF store the
    // same word.
    void Int(int64_t value) {
        uint8_t word[4];
        Store_Uint(word, static_cast<uint32_t>(value));
        Out.insert(Out.end(), word, word + 4);
    }

    // Items until the closing character (0: the end of the text).
    void Items(char closing) {
        for (;;) {
            Skip_Blanks();
            if (At == Text.size()) {
                if (closing) Fail(std::string("missing ") + closing);
                return;
            }
            char c = Text[At];
            if (c == closing) {
                ++At;
                return;
            }
            if (c == '[' || c == '{') {
                ++At;
                // A position is kept, not a pointer, because the contents make Out grow and may
                // move its storage.
                size_t mark = Out.size();
                if (c == '[') Int(0);
                Int(0);
                Items(c == '[' ? ']' : '}');
                size_t counted = mark + (c == '[' ? 4 : 0);
                // The length of a "[" block counts its own length word, that of a "{" block does
                // not: "[ 1 2 ]" stores 12 and "{ 1 2 }" stores 8.
                uint32_t length = static_cast<uint32_t>(Out.size() - counted - (c == '{' ? 4 : 0));
                if (c == '[') {
                    // The length goes in before the CRC, which covers it. Inner blocks are already
                    // complete here, so an outer CRC covers their final bytes.
                    Store_Uint(Out.data() + counted, length);
                    Store_Uint(Out.data() + mark, Compute_CRC32(Out.data() + counted, length));
                } else {
                    Store_Uint(Out.data() + mark, length);
                }
            } else if (c == '"') {
                size_t end = Text.find('"', At + 1);
                if (end == std::string::npos) Fail("unterminated text");
                Out.insert(Out.end(), Text.begin() + At + 1, Text.begin() + end);
                Out.push_back(0);
                At = end + 1;
            } else if (c == '<') {
                size_t end = Text.find('>', At);
                if (end == std::string::npos) Fail("unterminated include");
                std::string name = Text.substr(At + 1, end - At - 1);
                At = end + 1;
                std::ifstream in(Include_Dir / name, std::ios::binary);
                if (!in) Fail("no fixture " + name);
                std::stringstream all;
                all << in.rdbuf();
                // The included text is parsed on its own, so its brackets must balance within it.
                // Its includes are looked up in the same folder, and a fixture must not include
                // itself, even through another.
                std::vector<uint8_t> inner = Stream_Fixture(all.str(), Include_Dir);
                Out.insert(Out.end(), inner.begin(), inner.end());
            } else {
                Value(Word());
            }
        }
    }

    void Value(const std::string& word) {
        if (word.size() > 2 && word[1] == ':') {
            std::string number = word.substr(2);
            if (word[0] == 'f') {
                float value = std::stof(number);
                // The bit pattern is copied, not the value converted: f:2.5 becomes the word
                // 0x40200000.
                uint32_t bits;
                std::memcpy(&bits, &value, 4);
                Int(bits);
            } else if (word[0] == 'd') {
                double value = std::stod(number);
                uint64_t bits;
                std::memcpy(&bits, &value, 8);
                // The low half goes first: d:2.5 is the word 0 and then 0x40040000.
                Int(static_cast<uint32_t>(bits));
                Int(static_cast<uint32_t>(bits >> 32));
            } else if (word[0] == 'z') {
                Out.insert(Out.end(), std::stoul(number), 0);
            } else {
                Fail("unknown item " + word);
            }
            return;
        }
        size_t used = 0;
        // Base 0 lets the prefix choose: 0x1F is 31, and a leading zero means octal, so 010 is 8.
        int64_t value = std::stoll(word, &used, 0);
        // stoll stops quietly at the first bad character; for "12ab" it uses 2 of 4, which is
        // caught here.
        if (used != word.size()) Fail("not a number: " + word);
        Int(value);
    }
};

}  // namespace

std::vector<uint8_t> Stream_Fixture(const std::string& text,
                                    const std::filesystem::path& include_dir) {
    Fixture_Parser parser{text, include_dir, 0, {}};
    parser.Items(0);
    return parser.Out;
}

std::string File_Text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no fixture " + path.string());
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<uint8_t> Stream_Fixture_File(const std::filesystem::path& path) {
    return Stream_Fixture(File_Text(path), path.parent_path());
}

std::string Hex_Words(const std::vector<uint8_t>& bytes) {
    std::string out;
    char piece[32];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Each row starts with its decimal byte offset, so 20 bytes give a row at 0 with four
        // words and a row at 16 with one.
        if (i % 16 == 0) {
            std::snprintf(piece, sizeof piece, "%s%5zu:", i ? "\n" : "", i);
            out += piece;
        }
        if (i % 4 == 0) out += ' ';
        std::snprintf(piece, sizeof piece, "%02x", bytes[i]);
        out += piece;
    }
    return out;
}

}  // namespace test_support
