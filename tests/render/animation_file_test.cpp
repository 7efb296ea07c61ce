/*
 * Tests reading animation sets from text and binary images, writing a track as text, and choosing
 * the form from the file name. The readers append one track list per set to a vector and return
 * the number of sets, so the checks compare the two and then walk the lists. Two_Sets and
 * Binary_Fixture supply the in-memory input, which several tests cut or alter. Written text goes
 * back through the text reader, and the last test compares files on disk with counts from an
 * independent scan.
 */
#include "render/animation_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "util/crc32.h"
#include "util/fileio.h"
#include "util/stream_cursor.h"
#include "util/token_stream.h"

namespace {

namespace fs = std::filesystem;

std::vector<Animation_Track*> Tracks(Track_Node* list) {
    std::vector<Animation_Track*> tracks;
    for (; list; list = list->Next) tracks.push_back(list->Track);
    return tracks;
}

// Holds the lists a reader hands over and releases them at scope exit, also when a failed ASSERT
// returns early.
struct Lists {
    std::vector<Track_Node*> Sets;
    ~Lists() {
        for (Track_Node* list : Sets) Release_List(list);
    }
};

// The first 16 characters are the format header. The rest must yield two sets in spite of a
// template that names AnimationSet. A key block holds a type, a key count, then per key a frame,
// the number of values and the values: in rot, 10;4;0,0,1,0 is frame 10 with four values. Types 0,
// 1 and 2 are rotation, scale and position; 4 is a matrix.
const char* const Two_Sets =
    "xof 0302txt 0032\n"
    "template AnimationSet { <3D82AB50-62DA-11cf-AB39-0020AF71E433> [Animation] }\n"
    "Header { 1; 0; 1; }\n"
    "Frame Body { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }\n"
    "AnimationSet walk {\n"
    " Animation anim-legs {\n"
    "  { Legs }\n"
    "  AnimationOptions { 1; 0; }\n"
    "  AnimationKey rot { 0; 2; 0;4;1,0,0,0;;, 10;4;0,0,1,0;;; }\n"
    "  AnimationKey scale { 1; 2; 0;3;2,3,4;;, 10;3;9,9,9;;; }\n"
    "  AnimationKey pos { 2; 3; 0;3;0,0,0;;, 5;3;1,2,3;;, 10;3;4,5,6;;; }\n"
    "  AnimationKey { 4; 1; 0;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;; }\n"
    " }\n"
    " Animation {\n"
    "  {Arms}\n"
    "  AnimationKey { 2; 2; 0; 3; 0, 0, 0;;, 8; 3; 8, 0, 0;;; }\n"
    " }\n"
    "}\n"
    "AnimationSet idle { Animation a { {Head} AnimationKey { 0; 1; 3;4;1,0,0,0;;; } } }\n";

TEST(Animation_File, TextSetsReadIntoOneTrackListEach) {
    Lists lists;
    std::string text = Two_Sets;
    ASSERT_EQ(Read_Animation_Text(text.data(), text.size(), lists.Sets), 2);
    ASSERT_EQ(lists.Sets.size(), 2u);
    std::vector<Animation_Track*> walk = Tracks(lists.Sets[0]);
    ASSERT_EQ(walk.size(), 2u);
    EXPECT_STREQ(walk[0]->Name, "Legs");
    EXPECT_EQ(walk[0]->Rotation_Count, 2);
    EXPECT_EQ(walk[0]->Position_Count, 3);
    EXPECT_EQ(walk[0]->Has_Scale, 1);
    EXPECT_FLOAT_EQ(walk[0]->Scale[0], 2.0f);  // the first scale key only
    EXPECT_FLOAT_EQ(walk[0]->Scale[2], 4.0f);
    // Counted from first to last frame inclusive: 10 - 0 + 1 = 11, and for Arms 8 - 0 + 1 = 9.
    EXPECT_EQ(walk[0]->Track_Frames, 11);
    EXPECT_DOUBLE_EQ(walk[0]->Rotation_Keys[1].Rotation.y, 1.0);  // w, x, y, z in the file
    EXPECT_DOUBLE_EQ(walk[0]->Position_Keys[1].Position.z, 3.0);
    // Position keys only: the frame count comes from them.
    EXPECT_STREQ(walk[1]->Name, "Arms");
    EXPECT_EQ(walk[1]->Rotation_Count, 0);
    EXPECT_EQ(walk[1]->Position_Count, 2);
    EXPECT_EQ(walk[1]->Track_Frames, 9);
    std::vector<Animation_Track*> idle = Tracks(lists.Sets[1]);
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_STREQ(idle[0]->Name, "Head");
    EXPECT_EQ(idle[0]->Rotation_Keys[0].Frame, 0);  // relative to the first key
}

TEST(Animation_File, TextHeaderChecksIgnoreCaseAndRefuseOtherFormats) {
    struct Case {
        const char* Header;
        int Sets;
    } cases[] = {
        {"XOF 0302TXT 0032", 2}, {"xof 0302bin 0032", 0}, {"xof 0303txt 0032", 0}, {"xof", 0}};
    for (const Case& c : cases) {
        std::string text = std::string(c.Header) + std::string(Two_Sets).substr(16);
        Lists lists;
        EXPECT_EQ(Read_Animation_Text(text.data(), text.size(), lists.Sets), c.Sets) << c.Header;
        EXPECT_EQ(lists.Sets.size(), static_cast<size_t>(c.Sets));
    }
}

TEST(Animation_File, DamagedTextEndsQuietly) {
    std::string full = Two_Sets;
    // Wherever the text ends, the reader must return and report as many sets as it stored; how
    // many survive a cut is not fixed beyond the upper limit.
    for (size_t cut = 0; cut < full.size(); cut += 7) {  // 14 bytes: a header cut short
        std::string text = full.substr(0, cut);
        Lists lists;
        int sets = Read_Animation_Text(text.data(), text.size(), lists.Sets);
        EXPECT_EQ(static_cast<size_t>(sets), lists.Sets.size());
        EXPECT_LE(sets, 2);
    }
    // A count far beyond the keys that follow reads the keys there are.
    std::string text =
        "xof 0302txt 0032\nAnimationSet { Animation { {A} AnimationKey { 0; 999999999; "
        "0;4;1,0,0,0;;; } } }";
    Lists lists;
    ASSERT_EQ(Read_Animation_Text(text.data(), text.size(), lists.Sets), 1);
    EXPECT_EQ(lists.Sets[0]->Track->Rotation_Count, 1);
}

// The binary image of a set with one animation of two rotation, one scale and two position
// blocks, and a second animation of the same set.
std::vector<uint8_t> Binary_Fixture() {
    Token_Stream out;
    // The block starts with a CRC32 and then a length, as the cut test below relies on. Neither is
    // known until the payload is complete, so End_Checked_Block must come last and get this mark.
    size_t mark = out.Begin_Checked_Block();
    out.Write_Int(1);  // sets
    out.Write_Int(ANIMATION_MARK_ANIMATION);
    out.Write_String("Legs");
    // This word stands between the name and the first key type. It is 0 here and
    // ANIMATION_MARK_KEY_BLOCK in the matrix test, and both have to be read.
    out.Write_Int(0);
    out.Write_Int(ANIMATION_KEY_ROTATION);
    out.Write_Int(2);
    // Each key is a frame followed by four values. As the first frame is 4 and not 0, the track
    // length shows that counting starts at the first key: 14 - 4 + 1 = 11.
    for (int frame : {4, 14}) {
        out.Write_Int(frame);
        for (float v : {1.0f, 0.0f, 0.0f, 0.0f}) out.Write_Float(v);
    }
    out.Write_Int(ANIMATION_MARK_KEY_BLOCK);
    out.Write_Int(ANIMATION_KEY_SCALE);
    out.Write_Int(2);
    // Two keys of a time and three factors. The 0.0f in the time slots has the same bits as
    // integer 0; the second key, 7, 7, 7, must not replace the first.
    for (float v : {0.0f, 2.0f, 3.0f, 4.0f, 0.0f, 7.0f, 7.0f, 7.0f}) out.Write_Float(v);
    out.Write_Int(ANIMATION_MARK_KEY_BLOCK);
    out.Write_Int(ANIMATION_KEY_POSITION);
    out.Write_Int(2);
    out.Write_Int(4), out.Write_Float(1), out.Write_Float(2), out.Write_Float(3);
    out.Write_Int(14), out.Write_Float(4), out.Write_Float(5), out.Write_Float(6);
    out.Write_Int(TOKEN_CLOSE_BLOCK);         // closes the animation
    out.Write_Int(ANIMATION_MARK_ANIMATION);  // another follows
    out.Write_String("Arms");
    out.Write_Int(0);
    out.Write_Int(ANIMATION_KEY_POSITION);
    out.Write_Int(1);
    out.Write_Int(0), out.Write_Float(9), out.Write_Float(9), out.Write_Float(9);
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    out.Write_Int(TOKEN_CLOSE_BLOCK);  // ends the set
    out.End_Checked_Block(mark);
    return out.Bytes();
}

TEST(Animation_File, BinaryFormReadsFromABuiltFixture) {
    std::vector<uint8_t> bytes = Binary_Fixture();
    Lists lists;
    ASSERT_EQ(Read_Animation_Binary(bytes.data(), bytes.size(), lists.Sets), 1);
    std::vector<Animation_Track*> tracks = Tracks(lists.Sets[0]);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_STREQ(tracks[0]->Name, "Legs");
    EXPECT_EQ(tracks[0]->Rotation_Count, 2);
    EXPECT_EQ(tracks[0]->Position_Count, 2);
    EXPECT_EQ(tracks[0]->Track_Frames, 11);
    EXPECT_EQ(tracks[0]->Has_Scale, 1);
    EXPECT_FLOAT_EQ(tracks[0]->Scale[1], 3.0f);
    EXPECT_DOUBLE_EQ(tracks[0]->Position_Keys[1].Position.z, 6.0);
    EXPECT_STREQ(tracks[1]->Name, "Arms");
    EXPECT_EQ(tracks[1]->Position_Count, 1);
}

TEST(Animation_File, BinaryMatrixKeysArePassedOverAsInTheText) {
    // A matrix group (type 4: a time and 16 values per key) between two position groups.
    Token_Stream out;
    size_t mark = out.Begin_Checked_Block();
    out.Write_Int(1);
    out.Write_Int(ANIMATION_MARK_ANIMATION);
    out.Write_String("Hull");
    out.Write_Int(ANIMATION_MARK_KEY_BLOCK);
    out.Write_Int(ANIMATION_KEY_POSITION);
    out.Write_Int(1);
    out.Write_Int(0), out.Write_Float(1), out.Write_Float(2), out.Write_Float(3);
    out.Write_Int(ANIMATION_MARK_KEY_BLOCK);
    out.Write_Int(ANIMATION_KEY_MATRIX);
    out.Write_Int(2);
    // Seventeen words per key, a frame and a 4 by 4 identity: v % 5 == 0 picks the diagonal at 0,
    // 5, 10 and 15. The reader has to step over exactly 2 * 17 words, or the position group behind
    // them would be misread.
    for (int key = 0; key < 2; ++key) {
        out.Write_Int(key * 10);
        for (int v = 0; v < 16; ++v) out.Write_Float(v % 5 == 0 ? 1.0f : 0.0f);
    }
    out.Write_Int(ANIMATION_MARK_KEY_BLOCK);
    out.Write_Int(ANIMATION_KEY_POSITION);
    out.Write_Int(1);
    out.Write_Int(20), out.Write_Float(4), out.Write_Float(5), out.Write_Float(6);
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    out.End_Checked_Block(mark);
    Lists lists;
    ASSERT_EQ(Read_Animation_Binary(out.Bytes().data(), out.Size(), lists.Sets), 1);
    std::vector<Animation_Track*> tracks = Tracks(lists.Sets[0]);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0]->Position_Count, 2);
    EXPECT_EQ(tracks[0]->Rotation_Count, 0);
    // Cut inside the matrix keys, the file is refused whole.
    std::vector<uint8_t> cut(out.Bytes().begin(), out.Bytes().begin() + 80);
    // Length and checksum are made to fit the shortened image, so the refusal comes from the
    // missing keys and not from a checksum mismatch. The length goes in first because the checksum
    // covers it.
    Store_Uint(cut.data() + 4, static_cast<uint32_t>(cut.size() - 4));
    Store_Uint(cut.data(), Compute_CRC32(cut.data() + 4, cut.size() - 4));
    Lists none;
    EXPECT_EQ(Read_Animation_Binary(cut.data(), cut.size(), none.Sets), 0);
}

TEST(Animation_File, BinaryFormRefusesChangedAndLyingBytes) {
    std::vector<uint8_t> good = Binary_Fixture();
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<uint8_t> bytes = good;
        // 0x20 flips one bit, and a CRC32 detects any single-bit change. When the flip hits the
        // stored checksum itself, the comparison fails as well, so every position must lead to a
        // refusal.
        bytes[at] ^= 0x20;
        Lists lists;
        EXPECT_EQ(Read_Animation_Binary(bytes.data(), bytes.size(), lists.Sets), 0) << at;
        EXPECT_TRUE(lists.Sets.empty());
    }
    // A valid checksum over a count that the bytes do not hold.
    Token_Stream out;
    size_t mark = out.Begin_Checked_Block();
    out.Write_Int(1);
    out.Write_Int(ANIMATION_MARK_ANIMATION);
    out.Write_String("A");
    out.Write_Int(0);
    out.Write_Int(ANIMATION_KEY_ROTATION);
    // A million rotation keys of 20 bytes each would take 20,000,000 bytes, yet one word follows.
    // The checksum matches, so the count itself has to be checked against the bytes left.
    out.Write_Int(1000000);
    out.Write_Int(0);
    out.End_Checked_Block(mark);
    Lists lists;
    EXPECT_EQ(Read_Animation_Binary(out.Bytes().data(), out.Size(), lists.Sets), 0);
}

TEST(Animation_File, TheNameChoosesTheForm) {
    test_support::Temp_Dir dir;
    std::vector<uint8_t> binary = Binary_Fixture();
    std::string binary_text(binary.begin(), binary.end());
    dir.write("walk.XB", binary_text);
    dir.write("walk.axb", binary_text);
    dir.write("walk.x", Two_Sets);
    dir.write("binary_named.x", binary_text);
    std::string directory = dir.path().string() + "/";
    Set_Path_Name(directory.c_str());
    struct Case {
        const char* Name;
        int Sets;
    } cases[] = {
        {"walk.XB", 1}, {"walk.axb", 1}, {"walk.x", 2}, {"binary_named.x", 0}, {"missing.xb", 0}};
    for (const Case& c : cases) {
        Lists lists;
        // The extension decides, whatever its case, and the content does not: binary bytes under
        // .x go to the text reader and give 0, as does a missing file.
        EXPECT_EQ(Read_Animations(c.Name, lists.Sets), c.Sets) << c.Name;
    }
    Set_Path_Name("");
}

std::string Written_X(const Animation_Track& track) {
    test_support::Temp_Dir dir;
    std::string path = (dir.path() / "track.adt").string();
    FILE* file = std::fopen(path.c_str(), "w");
    EXPECT_TRUE(track.Write_X(file));
    // Closing comes before reading so that buffered output has reached the file.
    std::fclose(file);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Animation_File, WriteXFormatWithTheExtraClosingKey) {
    // Frames 5 and 25 come out as 0 and 20, and one more key repeats the last values ten frames
    // on, at 30, which makes the written count 3 for two keys. The closing key ends in three
    // semicolons, the others in two and a comma.
    Animation_Rotation_Key rotations[] = {{5, 1, 0, 0, 0}, {25, 0.5f, 0.5f, 0.5f, 0.5f}};
    Animation_Position_Key positions[] = {{5, 0, 0, 0}, {25, 1.5f, 0, -2}};
    Animation_Track track("mech_walk.x", 2, rotations, 2, positions, false, 0, 0, 0);
    EXPECT_EQ(Written_X(track),
              "AnimationSet {\n"
              " Animation anim-walk {\n"
              "  {mech_walk.x}\n"
              "  AnimationKey {\n  0;\n  3;\n"
              "  0; 4; 1.000000, 0.000000, 0.000000, 0.000000;;,\n"
              "  20; 4; 0.500000, 0.500000, 0.500000, 0.500000;;,\n"
              "  30; 4; 0.500000, 0.500000, 0.500000, 0.500000;;;\n"
              "  }\n"
              "  AnimationKey {\n  2;\n  3;\n"
              "  0; 3; 0.000000, 0.000000, 0.000000;;,\n"
              "  20; 3; 1.500000, 0.000000, -2.000000;;,\n"
              "  30; 3; 1.500000, 0.000000, -2.000000;;;\n"
              "  }\n"
              " }\n"
              "}\n");
    // The animation is named after the second part of the track name, split at underscore, hyphen
    // and dot with empty parts passed over: _lead.x has the parts lead and x, so x is used. A name
    // of one part is taken whole.
    struct Case {
        const char* Name;
        const char* Animation;
    } names[] = {
        {"walk", "anim-walk"}, {"mech-run-fast", "anim-run"}, {"_lead.x", "anim-x"}, {"", "anim-"}};
    for (const Case& c : names) {
        Animation_Track named(c.Name, 2, rotations, 0, nullptr, false, 0, 0, 0);
        std::string text = Written_X(named);
        EXPECT_NE(text.find(std::string(" Animation ") + c.Animation + " {\n"), std::string::npos)
            << c.Name;
        EXPECT_EQ(text.find("AnimationKey {\n  2;"),
                  std::string::npos);  // no position keys, no block
    }
}

TEST(Animation_File, WriteXHoldsTheLastKeyAtMostAtTheTopFrame) {
    // Ten frames past INT32_MAX, or past INT32_MAX - 3, does not fit in 32 bits, so the closing
    // key is held at 2147483647 in both blocks.
    Animation_Rotation_Key rotations[] = {{0, 1, 0, 0, 0}, {INT32_MAX, 1, 0, 0, 0}};
    Animation_Position_Key positions[] = {{0, 0, 0, 0}, {INT32_MAX - 3, 1, 0, 0}};
    Animation_Track track("legs", 2, rotations, 2, positions, false, 0, 0, 0);
    std::string text = Written_X(track);
    EXPECT_NE(text.find("  2147483647; 4; 1.000000, 0.000000, 0.000000, 0.000000;;;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  2147483647; 3; 1.000000, 0.000000, 0.000000;;;\n"), std::string::npos)
        << text;
}

TEST(Animation_File, APathAnimationWrittenReadsBackKeyByKey) {
    std::vector<Animation_Rotation_Key> rotations;
    std::vector<Animation_Position_Key> positions;
    for (int i = 0; i < 6; ++i) {
        float a = 0.1f * i;
        rotations.push_back({i * 10, std::cos(a), 0.0f, std::sin(a), 0.0f});
        positions.push_back({i * 10, 1.25f * i, 0.5f, -3.0f * i});
    }
    Animation_Track track("path_anim", 6, rotations.data(), 6, positions.data(), false, 0, 0, 0);
    std::string text = "xof 0302txt 0032\n" + Written_X(track);
    Lists lists;
    ASSERT_EQ(Read_Animation_Text(text.data(), text.size(), lists.Sets), 1);
    Animation_Track* read = lists.Sets[0]->Track;
    EXPECT_STREQ(read->Name, "path_anim");
    // Each block comes back with its closing key, ten frames after the last.
    ASSERT_EQ(read->Rotation_Count, 7);
    ASSERT_EQ(read->Position_Count, 7);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(read->Rotation_Keys[i].Frame, track.Rotation_Keys[i].Frame);
        // The text carries six decimals, so rounding moves a value by about half a millionth at
        // most, within the tolerance.
        EXPECT_NEAR(read->Rotation_Keys[i].Rotation.w, track.Rotation_Keys[i].Rotation.w, 1e-6);
        EXPECT_NEAR(read->Rotation_Keys[i].Rotation.y, track.Rotation_Keys[i].Rotation.y, 1e-6);
        EXPECT_EQ(read->Position_Keys[i].Frame, track.Position_Keys[i].Frame);
        EXPECT_NEAR(read->Position_Keys[i].Position.x, track.Position_Keys[i].Position.x, 1e-6);
        EXPECT_NEAR(read->Position_Keys[i].Position.z, track.Position_Keys[i].Position.z, 1e-6);
    }
    EXPECT_EQ(read->Rotation_Keys[6].Frame, 60);
    EXPECT_NEAR(read->Position_Keys[6].Position.x, track.Position_Keys[5].Position.x, 1e-6);
}

// ---- The shared corpus

std::string Read_Whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Per set, per animation: rotation and position key counts, scanned from the text.
struct Scanned_Animation {
    int Rotations = 0, Positions = 0;
};

// Counts keys without the reader under test by walking the keywords in order: a match belongs to
// the latest set and animation before it. Announced counts are added up, so several blocks of one
// type in an animation are summed.
std::vector<std::vector<Scanned_Animation>> Scan_Sets(const std::string& text) {
    std::vector<std::vector<Scanned_Animation>> sets;
    // Takes a keyword, an optional name up to the brace, and a type and count if two numbers come
    // first: AnimationKey rot { 0; 2; gives type 0 and count 2. The word boundaries keep
    // AnimationOptions from matching as Animation.
    std::regex word(R"(\b(AnimationSet|Animation|AnimationKey)\b[^{;]*\{\s*(?:(\d+);\s*(\d+);)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word);
         it != std::sregex_iterator(); ++it) {
        std::string kind = (*it)[1];
        if (kind == "AnimationSet") {
            sets.emplace_back();
        } else if (kind == "Animation" && !sets.empty()) {
            sets.back().emplace_back();
        } else if (kind == "AnimationKey" && !sets.empty() && !sets.back().empty() &&
                   (*it)[2].matched) {
            int type = std::stoi((*it)[2]), count = std::stoi((*it)[3]);
            if (type == 0) sets.back().back().Rotations += count;
            if (type == 2) sets.back().back().Positions += count;
        }
    }
    return sets;
}

TEST(Animation_File, CorpusFilesReadTheirAnimationSetsWithTheRightKeyCounts) {
    fs::path dir = test_support::corpus_dir() / "x";
    if (test_support::corpus_dir().empty() || !fs::is_directory(dir))
        GTEST_SKIP() << "the shared corpus of .x files is absent";
    int files_with_sets = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".x" && ext != ".X") continue;
        std::string original = Read_Whole(entry.path());
        size_t line_end = original.find('\n');
        // Replaces the first line by the text header, so the reader does not turn the file away
        // over the header it had. The reader gets this text with its templates still in; the scan
        // gets body, without them.
        std::string text =
            "xof 0302txt 0032" +
            (line_end == std::string::npos ? std::string("\n") : original.substr(line_end));
        // Templates declare names, not sets: leave them out of the scan.
        std::string body =
            std::regex_replace(text, std::regex(R"(\btemplate\s+\w+\s*\{[^}]*\})"), "");
        std::vector<std::vector<Scanned_Animation>> expected = Scan_Sets(body);
        Lists lists;
        int sets = Read_Animation_Text(text.data(), text.size(), lists.Sets);
        ASSERT_EQ(sets, static_cast<int>(expected.size())) << entry.path();
        if (sets) ++files_with_sets;
        for (int s = 0; s < sets; ++s) {
            std::vector<Animation_Track*> tracks = Tracks(lists.Sets[s]);
            ASSERT_EQ(tracks.size(), expected[s].size()) << entry.path() << " set " << s;
            for (size_t a = 0; a < tracks.size(); ++a) {
                const Scanned_Animation& e = expected[s][a];
                EXPECT_EQ(tracks[a]->Rotation_Count, e.Rotations)
                    << entry.path() << " " << tracks[a]->Name;
                // A single position key beside rotation keys is expected back as two: 5 rotations
                // and 1 position give 5 and 2, while 0 and 1 stay 0 and 1.
                int positions = e.Positions == 1 && e.Rotations > 0 ? 2 : e.Positions;
                EXPECT_EQ(tracks[a]->Position_Count, positions)
                    << entry.path() << " " << tracks[a]->Name;
                EXPECT_NE(tracks[a]->Name[0], 0);
            }
        }
    }
    // Without this count the test would pass even if reader and scan both found no sets.
    EXPECT_EQ(files_with_sets, 3);  // anim_test.x, BCN_Epileptic.X, Testwuson.X
}

}  // namespace
