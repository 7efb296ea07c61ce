// Saving and restoring the changing data of loaded programs: global variables of every
// program by name, an instance's state flags and its per-instance variables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "aisystem/script_linker.h"
#include "compiled_program_fixture.h"

namespace {

// One run of state 0 leaves values that are easy to recognise: count 1, speed 2.5 and own 9. The
// int and the float make up an 8-byte global segment. The static own is kept with the per-instance
// data instead, so it is tested through Save_State. States 2 and 7 are there to have their flags
// changed.
constexpr const char* COUNTER = R"(
int count;
float speed;
static int own;
state : 0 { count = count + 1; speed = 2.5; own = 9; }
state : 2 { count = 0; }
state : 7 { count = 0; }
)";

class State_Buffer_Test : public Compiled_Program_Fixture {
protected:
    Script* counter = nullptr;
    Script* plain = nullptr;

    void SetUp() override {
        Compiled_Program_Fixture::SetUp();
        counter = Build("counter", COUNTER);
        plain = Build("plain", "state : 0 { }\n");
        // Both programs are built before the one link, and Init_Runtime follows it. A failed
        // ASSERT in SetUp makes gtest skip the test body, so no test runs on half-prepared
        // scripts.
        ASSERT_TRUE(Link_All(*manager).ok());
        counter->Init_Runtime();
        plain->Init_Runtime();
        ASSERT_EQ(counter->Run_State(0), 1);
    }
    void Set_Count(int32_t value) {
        // Writes straight into the live global memory, without running the script. Global hands
        // out a read-only pointer, hence the const_cast. The tests use 55 because no state ever
        // produces it.
        std::memcpy(const_cast<uint8_t*>(Global(counter, "count", 4)), &value, 4);
    }
};

TEST_F(State_Buffer_Test, SaveChangeRestoreGivesBackTheGlobals) {
    std::vector<uint8_t> buffer;
    size_t written = manager->Save_All_Data(buffer);
    EXPECT_EQ(written, buffer.size());
    Set_Count(55);
    EXPECT_EQ(manager->Restore_All_Data(buffer.data(), buffer.size()), written);
    EXPECT_EQ(Int(counter, "count"), 1);
    EXPECT_FLOAT_EQ(Float(counter, "speed"), 2.5f);
}

TEST_F(State_Buffer_Test, TheBufferHoldsEachProgramByName) {
    std::vector<uint8_t> buffer;
    // Byte positions in this buffer, which later tests patch by number: program count at 0, name
    // length at 4, name at 8, the tag "XxXx" at 18, segment size at 22, segment data from 26 to
    // 33. The record of PLAIN.O starts at 34 and the whole buffer is 50 bytes.
    manager->Save_All_Data(buffer);
    // count 2; "COUNTER.O" (10 with NUL) and its 8-byte segment; "PLAIN.O" without globals.
    ASSERT_EQ(buffer.size(), 4u + (4 + 10 + 4 + 4 + 8) + (4 + 8 + 4));
    uint32_t word;
    std::memcpy(&word, buffer.data(), 4);
    EXPECT_EQ(word, 2u);
    EXPECT_EQ(std::memcmp(buffer.data() + 8, "COUNTER.O", 10), 0);
    EXPECT_EQ(std::memcmp(buffer.data() + 18, "XxXx", 4), 0);
    std::memcpy(&word, buffer.data() + 22, 4);
    EXPECT_EQ(word, 8u);
    std::memcpy(&word, buffer.data() + buffer.size() - 4, 4);
    EXPECT_EQ(word, 0u) << "a program without globals saves the single word 0";
}

TEST_F(State_Buffer_Test, EveryShortOrCorruptBufferIsRefusedAndChangesNothing) {
    std::vector<uint8_t> buffer;
    manager->Save_All_Data(buffer);
    Set_Count(55);
    // Tries each prefix from 0 to 49 bytes. The longer ones contain the whole record of COUNTER.O
    // and break off inside PLAIN.O, so count staying 55 shows that the buffer is checked to its
    // end before anything is copied.
    for (size_t size = 0; size < buffer.size(); ++size) {
        std::vector<uint8_t> cut(buffer.begin(), buffer.begin() + size);
        EXPECT_EQ(manager->Restore_All_Data(cut.data(), cut.size()), 0u) << size << " bytes";
        EXPECT_EQ(Int(counter, "count"), 55) << size << " bytes";
    }
    // One 32-bit word is overwritten at a byte offset of the saved buffer; the rest stays valid,
    // so each refusal comes from that word alone.
    struct Corruption {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const Corruption corruptions[] = {
        {"program count too large", 0, 3},
        {"name length past the end", 4, 0x7FFFFFFF},
        {"name length zero", 4, 0},
        {"segment size past the end", 22, 0x10000},
    };
    for (const Corruption& c : corruptions) {
        std::vector<uint8_t> bad = buffer;
        std::memcpy(bad.data() + c.at, &c.value, 4);
        EXPECT_EQ(manager->Restore_All_Data(bad.data(), bad.size()), 0u) << c.what;
        EXPECT_EQ(Int(counter, "count"), 55) << c.what;
    }
    std::vector<uint8_t> unterminated = buffer;
    // The name starts at 8 and is 10 bytes long, so byte 17 is its closing NUL. With that gone the
    // length still fits the buffer, but the name has no end.
    unterminated[8 + 9] = 'X';
    EXPECT_EQ(manager->Restore_All_Data(unterminated.data(), unterminated.size()), 0u);
}

TEST_F(State_Buffer_Test, NamesMatchInAnyCaseAndUnknownOnesAreSkipped) {
    std::vector<uint8_t> buffer;
    manager->Save_All_Data(buffer);
    // Only the 9 letters are replaced. The NUL at byte 17 and the stored length of 10 stay valid,
    // and "STRANGER." below has 9 characters for the same reason.
    std::memcpy(buffer.data() + 8, "counter.o", 9);
    std::vector<uint8_t> before = buffer;
    Set_Count(55);
    ASSERT_EQ(manager->Restore_All_Data(buffer.data(), buffer.size()), buffer.size());
    EXPECT_EQ(Int(counter, "count"), 1);
    EXPECT_EQ(buffer, before) << "the caller's bytes are not upper-cased";
    std::memcpy(buffer.data() + 8, "STRANGER.", 9);
    Set_Count(55);
    // An unknown program is no error: its record is passed over, the full size is still returned,
    // and count keeps its 55.
    EXPECT_EQ(manager->Restore_All_Data(buffer.data(), buffer.size()), buffer.size());
    EXPECT_EQ(Int(counter, "count"), 55);
}

TEST_F(State_Buffer_Test, ASegmentOfAnotherSizeIsSteppedOver) {
    std::vector<uint8_t> buffer;
    manager->Save_All_Data(buffer);
    // Drop the last word of COUNTER.O's segment and say so in its size.
    uint32_t smaller = 4;
    std::memcpy(buffer.data() + 22, &smaller, 4);
    // Bytes 30 to 33 are the second word of the segment. The buffer shrinks to 46 bytes but stays
    // consistent, so the restore reads to the end and skips only the segment whose 4 bytes do not
    // match the program's 8.
    buffer.erase(buffer.begin() + 30, buffer.begin() + 34);
    Set_Count(55);
    EXPECT_EQ(manager->Restore_All_Data(buffer.data(), buffer.size()), buffer.size());
    EXPECT_EQ(Int(counter, "count"), 55);
}

TEST_F(State_Buffer_Test, AnEmptyManagerSavesOneWord) {
    New_Manager();
    std::vector<uint8_t> buffer;
    EXPECT_EQ(manager->Save_All_Data(buffer), 4u);
    // With no programs the buffer is just the count word, 0, and restoring it succeeds with 4
    // bytes read. A return of 0 therefore means refusal, not an empty buffer.
    EXPECT_EQ(buffer, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(manager->Restore_All_Data(buffer.data(), buffer.size()), 4u);
}

TEST_F(State_Buffer_Test, InstanceStateKeepsFlagsButNotSignals) {
    // State 2 is signalled and disabled before saving; state 7 is signalled only afterwards. After
    // the restore neither signal may remain, while the cleared enable flag must come back.
    counter->Signal_State(2);
    counter->Data->Get_State(2)->Flags &= uint8_t(~STATE_ENABLED);
    std::vector<uint8_t> buffer;
    size_t written = counter->Save_State(buffer);
    // Three 12-byte states after their count, then the 4-byte per-instance segment record.
    EXPECT_EQ(written, 4u + 3 * 12 + 12);
    counter->Data->Get_State(2)->Flags |= STATE_ENABLED;
    counter->Data->Get_State(7)->Flags |= STATE_SIGNALLED;
    counter->Clear_Instance_Data();
    EXPECT_EQ(counter->Restore_State(buffer.data(), buffer.size()), written);
    uint8_t flags = counter->Data->Get_State(2)->Flags;
    EXPECT_FALSE(flags & STATE_ENABLED);
    EXPECT_FALSE(flags & STATE_SIGNALLED);
    EXPECT_FALSE(counter->Data->Get_State(7)->Flags & STATE_SIGNALLED) << "saved unsignalled";
    EXPECT_EQ(Instance_Int(counter, "own"), 9);

    counter->Clear_Instance_Data();
    counter->Data->Get_State(2)->Flags |= STATE_ENABLED;
    // The state records fill the first 40 of 52 bytes. Sizes 40 to 51 thus hold every state yet
    // must be refused, which requires checking the per-instance record before any flag is written.
    for (size_t size = 0; size < buffer.size(); ++size)
        EXPECT_EQ(counter->Restore_State(buffer.data(), size), 0u) << size << " bytes";
    EXPECT_TRUE(counter->Data->Get_State(2)->Flags & STATE_ENABLED)
        << "a refused restore changes no flag";
    EXPECT_EQ(Instance_Int(counter, "own"), 0);
}

TEST_F(State_Buffer_Test, SavedStatesOfOtherNumbersAreIgnored) {
    std::vector<uint8_t> buffer;
    counter->Data->Save_States(buffer);
    uint16_t number = 63;  // no such state
    // After the 4-byte count each record is 12 bytes, with the state number in its bytes 2 and 3.
    // Renumbering the first record leaves it without a matching state, so it must be consumed
    // without touching States[0].
    std::memcpy(buffer.data() + 4 + 2, &number, 2);
    buffer[4 + 1] = 0;
    uint8_t before = counter->Data->States[0].Flags;
    EXPECT_EQ(counter->Data->Restore_States(buffer.data(), buffer.size()), buffer.size());
    EXPECT_EQ(counter->Data->States[0].Flags, before);
}

TEST_F(State_Buffer_Test, BlocksAndSegmentsRestoreOnlyTheirOwnSize) {
    Memory_Block* block = counter->Data->Data_Segment;
    std::vector<uint8_t> saved;
    EXPECT_EQ(block->Save(saved), size_t(block->Size) + 4);
    Set_Count(55);
    EXPECT_EQ(block->Restore(saved.data(), saved.size() - 1), 0u);
    EXPECT_EQ(Int(counter, "count"), 55);
    // A block is saved as its size followed by its bytes. Changing the first byte alters the
    // stored size, and the block refuses data that is not exactly its own size.
    saved[0] += 1;
    EXPECT_EQ(block->Restore(saved.data(), saved.size()), 0u) << "another size";
    saved[0] -= 1;
    EXPECT_EQ(block->Restore(saved.data(), saved.size()), saved.size());
    EXPECT_EQ(Int(counter, "count"), 1);

    std::vector<uint8_t> none;
    EXPECT_EQ(plain->Save_Data(none), 4u);
    // The single word 0 is a complete record for a program without globals, so 4 bytes are
    // consumed rather than the 0 that would mean refusal.
    EXPECT_EQ(plain->Restore_Data(none.data(), none.size()), 4u);
    std::vector<uint8_t> record;
    counter->Save_Data(record);
    EXPECT_EQ(plain->Restore_Data(record.data(), record.size()), record.size())
        << "a segment the program lacks is stepped over";
}

}  // namespace
