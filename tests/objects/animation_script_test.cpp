/*
 * Checks how an animation script file becomes a state machine. Two readers, one for the text form
 * and one for the compiled bytes, fill an Animation_Script_Definition; an Animation_Script, built
 * from a definition or a file name, turns that into records, a transition table and numbered busy
 * states. Tests of the definition therefore compare what was written, and tests of the script
 * compare table rows and adjusted records. Scripts opened by name depend on the global path that
 * Data_Directory sets, so that scope must begin before the script is constructed.
 */
#include "objects/animation_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/stream_fixture.h"
#include "support/temp_dir.h"
#include "util/fileio.h"
#include "util/keyword_tables.h"

namespace {

namespace fs = std::filesystem;

const fs::path Sample_Dir = fs::path(LS_SOURCE_DIR) / "samples" / "worlds" / "outpost" / "objects";

std::vector<uint8_t> Compiled_Sample() {
    return test_support::Stream_Fixture_File(fs::path(LS_TEST_DIR) / "fixtures" /
                                             "mech.ecy.expect");
}

// Makes a directory the current data directory for the life of the scope.
class Data_Directory {
public:
    explicit Data_Directory(const fs::path& directory) {
        // The slash is needed because the path is handed over as a prefix for the bare file names
        // the tests open.
        std::string text = directory.string() + "/";
        Set_Path_Name(text.c_str());
    }
    // Ends with an empty path rather than the earlier one, so an inner scope would leave an outer
    // one without its directory.
    ~Data_Directory() { Set_Path_Name(""); }
};

// A script read from text held by the test.
Animation_Script_Definition From_Text(const std::string& text) {
    Text_File file;
    // Nothing reports a text that ends early or names unknown things; the caller sees that only in
    // the definition that comes back.
    file.Open_Text(text);
    Animation_Script_Definition definition;
    Read_Animation_Script_Text(file, definition);
    return definition;
}

// A script of two states and two events around the given transition lines of state A.
std::string Two_State_Script(const std::string& kinds, const std::string& transitions) {
    // The order of the lines fixes the numbers the tests expect: Walk 0 and Rest 1 as animations,
    // Go 0 and Halt 1 as events, and the states numbered as listed in kinds. The last two braces
    // close the block of state A and the outer animation section.
    return "State_Section { \n" + kinds +
           "\n}\nAnimation_Section none.x\n{\nAnimation_Section {\nWalk, 0\nRest, 1\n}\n"
           "Control_Section {\nGo, 0\nHalt, 1\n}\nInitial_State {\nA, Walk, 0, 0, 0\n}\nA\n{\n" +
           transitions + "\n}\n}\n";
}

using Row =
    std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;  // state, event, next, action, h

std::vector<Row> Rows(const State_Machine& machine) {
    std::vector<Row> rows;
    // Starts at 1 because entry 0 is there even in an empty script and belongs to no move.
    for (size_t i = 1; i < machine.Table().size(); ++i) {
        const State_Transition& t = machine.Table()[i];
        rows.emplace_back(t.State, t.Event, t.Next_State, t.Action, t.Argument);
    }
    return rows;
}

// Lets expected rows be written move by move, although the table is held in key order. The key is
// made from event first and state second, the reverse of their order in a Row. The stable sort
// keeps rows with equal keys in the order written.
std::vector<Row> Sorted_By_Key(std::vector<Row> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return State_Transition::State_Transition_Key(std::get<1>(a), std::get<0>(a)) <
               State_Transition::State_Transition_Key(std::get<1>(b), std::get<0>(b));
    });
    return rows;
}

// The machine of samples/worlds/outpost/objects/mech.ani: states Stand 0, Walk 1, Run 2,
// Crouch 3, Fire 4; events Go 0, Run_On 1, Stop 2, Duck 3, Rise 4, Shoot 5, Slow 6, Stretch 7,
// Hurry 8; tick 65, done 66.
const std::vector<Row> Sample_Machine = Sorted_By_Key({
    {0, 0, 1, 16, 0},                                                    // Walk: direct(16)
    {0, 3, 3, 15, 1},                                                    // Crouch: direct(15)
    {0, 5, 259, 19, 2},   {259, 66, 0, 0, 2},                            // Fire: overlay(19)
    {0, 7, 260, 13, 3},   {260, 65, 260, 4, 3},  {260, 66, 0, 0, 3},     // Stand: play(13, 4)
    {0, 8, 261, 17, 4},   {261, 65, 261, 5, 4},  {261, 66, 1, 0, 4},     // Walk: play(17, 5)
    {1, 2, 262, 7, 5},    {262, 65, 262, 3, 5},  {262, 66, 263, 11, 5},  // Stand: speed-2(7)
    {263, 65, 263, 5, 5}, {263, 66, 0, 0, 5},    {1, 1, 264, 7, 6},
    {264, 65, 264, 3, 6}, {264, 66, 2, 11, 6},                           // Run: speed(7)
    {1, 0, 265, 8, 7},    {265, 65, 265, 1, 7},  {265, 66, 2, 12, 7},    // Run: rate(8)
    {1, 6, 266, 9, 8},    {266, 65, 266, 1, 8},  {266, 66, 267, 12, 8},  // Stand: rate-2(9)
    {267, 65, 267, 4, 8}, {267, 66, 0, 0, 8},    {1, 5, 268, 20, 9},
    {268, 66, 1, 0, 9},                                                // Fire: overlay(20)
    {3, 4, 269, 18, 10},  {269, 65, 269, 4, 10}, {269, 66, 0, 0, 10},  // Stand: play(18, 4)
    // Crouch -> Walk (kind 2 to kind 1) and Fire -> Stand (from kind 3) make nothing.
});

void Expect_Sample_Machine(const Animation_Script& script) {
    EXPECT_EQ(Rows(script), Sample_Machine);
    // Busy numbers start at 257. The two direct moves use up 257 and 258 without a row for them,
    // which is why the first overlay has 259; the last move takes 269, leaving 270 as the next.
    EXPECT_EQ(script.Next_Busy_State, 270);
    EXPECT_EQ(script.Initial_State, 0);
    EXPECT_EQ(script.Initial_Animation, 0);
    // Thirteen records for eleven moves with rows: the last two moves make nothing but keep their
    // places, so a record's index equals its transition's position in the file. The assertion also
    // guards the indexing below.
    ASSERT_EQ(script.Records.size(), 13u);
    const Transition_Record& fire = script.Records[2];
    EXPECT_STREQ(fire.Tag, "arm");
    EXPECT_EQ(fire.Shortened, 0);
    EXPECT_EQ(fire.Keys, (std::vector<Animation_Key>{{4, 0, 0}}));  // a still target: at 0
    const Transition_Record& hurry = script.Records[4];
    EXPECT_EQ(hurry.Shortened, 1);
    EXPECT_EQ(hurry.Keys, (std::vector<Animation_Key>{{1, 0.75f, 0}, {1, 0.25f, 0}}));
    // The exact comparison needs the same single-precision product on both sides; the looser check
    // after it pins the size, 36 * 0.278 = 10.008.
    EXPECT_EQ(script.Records[5].Value, 36 * 0.278f);  // speed-2 scales its value
    EXPECT_NEAR(script.Records[5].Value, 10.008, 1e-5);
    EXPECT_EQ(script.Records[5].Keys, (std::vector<Animation_Key>{{1, 0, 0.5f}, {0, 0.5f, 0}}));
    EXPECT_EQ(script.Records[6].Value, 5 * 0.278f);  // speed too
    EXPECT_EQ(script.Records[7].Value, 1.2f);        // rate keeps it
    EXPECT_EQ(script.Records[10].Target, 0);
    // This record belongs to a move that makes no rows, yet its target is still resolved, here to
    // Stand.
    EXPECT_EQ(script.Records[12].Target, 0);
    // These are all the ids from 0 to 20 except 2 and 6, which must give null.
    for (int id : {0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        EXPECT_NE(script.Action(id), nullptr) << id;
    EXPECT_EQ(script.Action(2), nullptr);
    EXPECT_EQ(script.Action(6), nullptr);
}

TEST(Animation_Script_File, TheSampleTextReadsAsWritten) {
    Text_File file;
    ASSERT_TRUE(file.Open_In((Sample_Dir.string() + "/").c_str(), "mech.ani"));
    Animation_Script_Definition sample;
    Read_Animation_Script_Text(file, sample);
    EXPECT_EQ(sample.Animation_File, "mech_moves.x");
    EXPECT_EQ(sample.Animation_List_Count, 6);
    EXPECT_EQ(sample.Initial_Keyword, ANIMATION_SCRIPT_TOKEN_INITIAL_STATE);
    ASSERT_EQ(sample.Blocks.size(), 5u);
    EXPECT_EQ(sample.Transition_Count(), 13);
    // Run has a block with no transitions. The block is kept, so the position of a block still
    // matches its state in this sample.
    EXPECT_EQ(sample.Blocks[2].Source, 2);
    EXPECT_TRUE(sample.Blocks[2].Transitions.empty());
    const Animation_Script_Transition& fire = sample.Blocks[0].Transitions[2];
    EXPECT_EQ(fire.Target, 4);
    EXPECT_EQ(fire.Target_Tag, "arm");
    EXPECT_EQ(fire.Target_Kind, 3);
    EXPECT_EQ(fire.Event, 5);
    EXPECT_EQ(fire.N, 1);
    EXPECT_EQ(fire.Q, 1);
    EXPECT_EQ(fire.Value, 1.5f);
    // The definition keeps the key times as written, 0.4 and 0.2. They become 0 only when a script
    // is built from it, as Expect_Sample_Machine checks on the same move.
    EXPECT_EQ(fire.Keys, (std::vector<Animation_Script_Key>{{4, 0.4f, 0.2f}}));
}

TEST(Animation_Script_File, TheCompiledSampleReadsLikeItsText) {
    Text_File file;
    ASSERT_TRUE(file.Open_In((Sample_Dir.string() + "/").c_str(), "mech.ani"));
    Animation_Script_Definition text;
    Read_Animation_Script_Text(file, text);
    std::vector<uint8_t> bytes = Compiled_Sample();
    Animation_Script_Definition compiled;
    ASSERT_TRUE(Read_Animation_Script_Compiled(bytes.data(), bytes.size(), compiled));
    EXPECT_EQ(compiled.Animation_File, "mech_moves.b");
    // The two forms name different animation files, so that one field is made equal before the
    // whole definitions are compared.
    compiled.Animation_File = text.Animation_File;
    EXPECT_EQ(compiled, text);
}

TEST(Animation_Script, TheSampleFromTextGivesItsMachine) {
    Data_Directory objects(Sample_Dir);
    auto* script = new Animation_Script("mech.ani");
    Expect_Sample_Machine(*script);
    ASSERT_EQ(script->Animation_Count(), 6);
    EXPECT_STREQ(script->Animation(1)->Tracks->Track->Name, "Hips");
    EXPECT_STREQ(script->Animation(1)->Tracks->Next->Track->Name, "Legs");
    // Index 6 is one past the last of the six animations and gives null rather than reading beyond
    // them.
    EXPECT_EQ(script->Animation(6), nullptr);
    // A count of 0 shows that the test held the last reference, so nothing else still keeps the
    // script.
    EXPECT_EQ(script->Release(), 0u);
}

TEST(Animation_Script, TheSampleFromItsCompiledFormGivesTheSameMachine) {
    test_support::Temp_Dir dir;
    std::vector<uint8_t> bytes = Compiled_Sample();
    dir.write("MECH.ECY", std::string(bytes.begin(), bytes.end()));
    // Declared after dir, so it is destroyed first and the path is reset while dir still exists.
    Data_Directory objects(dir.path());
    auto* script = new Animation_Script("MECH.ECY");
    // The whole machine is expected although the animation file cannot be found: records refer to
    // animations by number, and those numbers come from the script itself.
    Expect_Sample_Machine(*script);
    // "mech_moves.b" is the game's binary animation file: not here.
    EXPECT_EQ(script->Animation_Count(), 0);
    script->Release();
}

TEST(Animation_Script, UnreadableOrDamagedFilesGiveAnEmptyScript) {
    test_support::Temp_Dir dir;
    std::vector<uint8_t> bytes = Compiled_Sample();
    for (size_t at : {size_t{4}, size_t{8}, bytes.size() - 1}) {
        std::vector<uint8_t> damaged = bytes;
        // Flipping a bit with exclusive or changes the byte whatever its value was, so each copy
        // surely differs from the sample.
        damaged[at] ^= 0x10;
        dir.write("damaged" + std::to_string(at) + ".ecy",
                  std::string(damaged.begin(), damaged.end()));
    }
    dir.write("short.ecy", std::string(bytes.begin(), bytes.end() - 1));
    Data_Directory objects(dir.path());
    const std::string last = "damaged" + std::to_string(bytes.size() - 1) + ".ecy";
    for (const std::string& name :
         {std::string("missing.ani"), std::string("missing.ecy"), std::string("damaged4.ecy"),
          std::string("damaged8.ecy"), std::string("short.ecy"), last}) {
        auto* script = new Animation_Script(name.c_str());
        // One transition means an empty table, since entry 0 is counted too.
        EXPECT_EQ(script->Transition_Count(), 1) << name;
        EXPECT_TRUE(script->Records.empty()) << name;
        EXPECT_EQ(script->Action(1), nullptr) << name;
        EXPECT_EQ(script->Animation_Count(), 0) << name;
        EXPECT_EQ(script->Initial_State, 0) << name;
        script->Release();
    }
}

TEST(Animation_Script_File, TheEndingEcyInAnyCaseChoosesTheCompiledForm) {
    struct Case {
        const char* Name;
        // The name "ecy" alone is accepted, so no dot is required, while "ecy.ani" shows that the
        // letters count only at the very end.
        bool Compiled;
    } cases[] = {{"walker.ecy", true}, {"walker.ECY", true},   {"WALKER.eCy", true}, {"ecy", true},
                 {"ecy.ani", false},   {"walker.ecyx", false}, {"walker.ec", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Is_Compiled_Animation_Script_Name(c.Name), c.Compiled) << c.Name;
    EXPECT_FALSE(Is_Compiled_Animation_Script_Name(nullptr));
}

TEST(Animation_Script_File, StateLinesTakeTheLowBitsOfTheKindAndNullMeansNoTag) {
    Animation_Script_Definition script = From_Text(
        Two_State_Script("A, 5, null\nB, 2, LongTagName", "B, Go, 0, 0, 1.0 { Walk, 0.5, 0.25 }"));
    ASSERT_EQ(script.Blocks.size(), 1u);
    // Only the low two bits count: 5 is 101 in binary, which leaves 01, kind 1.
    EXPECT_EQ(script.Blocks[0].Source_Kind, 1);
    const Animation_Script_Transition& t = script.Blocks[0].Transitions.at(0);
    EXPECT_EQ(t.Target_Kind, 2);
    EXPECT_EQ(t.Target_Tag, "LongTag");  // cut to seven characters
    Animation_Script_Definition again =
        From_Text(Two_State_Script("A, 0, x\nB, 0, NuLl", "B, Go, 0, 0, 1 { Walk, 0, 0 }"));
    // The word null is matched in any case and gives an empty tag, not the text itself.
    EXPECT_EQ(again.Blocks.at(0).Transitions.at(0).Target_Tag, "");
}

TEST(Animation_Script, KeysOfAStillTargetAreAtZeroAndItsFlagsCountAsZero) {
    // A (kind 0) to B (kind 3) with N and Q set: still overlay(19), keys at 0.
    auto* script = new Animation_Script(From_Text(Two_State_Script(
        "A, 0, NULL\nB, 3, arm", "B, Go, 1, 1, 2.0 { Walk, 0.5, 0.25\nRest, 0.7, 0.1 }")));
    // The done event leads from 257 back to state 0, the source, not on to B: an overlay does not
    // change the state the machine rests in.
    EXPECT_EQ(Rows(*script), Sorted_By_Key({{0, 0, 257, 19, 0}, {257, 66, 0, 0, 0}}));
    ASSERT_EQ(script->Records.size(), 1u);
    // The text lists Walk (0) before Rest (1), but the record holds them the other way round.
    EXPECT_EQ(script->Records[0].Keys, (std::vector<Animation_Key>{{1, 0, 0}, {0, 0, 0}}));
    EXPECT_STREQ(script->Records[0].Tag, "arm");
    script->Release();
}

TEST(Animation_Script, MovesThatMakeNothingStillTakeARecord) {
    // From kind 2 to kind 1; then from a still state; then names the script does not have.
    auto* script = new Animation_Script(From_Text(
        Two_State_Script("A, 2, NULL\nB, 1, NULL",
                         "B, Go, 0, 0, 1 { Walk, 0, 0 }\nNowhere, Go, 0, 0, 1 { Walk, 0, 0 }\n"
                         "B, Jump, 0, 0, 1 { Walk, 0, 0 }\nA, Halt, 0, 0, 1 { Dance, 0.5, 0.5 }")));
    // Only A -Halt-> A, direct(15), is made (and counts one busy number); its key names no
    // animation.
    EXPECT_EQ(Rows(*script), (std::vector<Row>{{0, 1, 0, 15, 3}}));
    ASSERT_EQ(script->Records.size(), 4u);
    // An unknown state name is stored as target -1, and the record still takes its place.
    EXPECT_EQ(script->Records[1].Target, -1);
    // Only the animation number is lost for an unknown name; the two times of the key stay as
    // written.
    EXPECT_EQ(script->Records[3].Keys, (std::vector<Animation_Key>{{-1, 0.5f, 0.5f}}));
    // This is 257 plus the one number used by the direct move; the three moves that make nothing
    // use none.
    EXPECT_EQ(script->Next_Busy_State, 258);
    script->Release();
}

TEST(Animation_Script, BusyStatesAreNumberedOneMoveAfterAnother) {
    // A (kind 1) to B (kind 0): speed-2 then rate-2, two busy states each.
    auto* script = new Animation_Script(From_Text(
        Two_State_Script("A, 1, NULL\nB, 0, NULL",
                         "B, Go, 0, 0, 10 { Walk, 0.5, 0 }\nB, Halt, 0, 1, 1 { Rest, 0.5, 0 }")));
    // In each busy state the tick event, 65, leads back to the same state and the done event, 66,
    // leads on. The first move runs 0, 257, 258, 1 and the second 0, 259, 260, 1. The last column
    // is the index of the record.
    EXPECT_EQ(Rows(*script), Sorted_By_Key({
                                 {0, 0, 257, 7, 0},
                                 {257, 65, 257, 3, 0},
                                 {257, 66, 258, 11, 0},
                                 {258, 65, 258, 5, 0},
                                 {258, 66, 1, 0, 0},
                                 {0, 1, 259, 8, 1},
                                 {259, 65, 259, 1, 1},
                                 {259, 66, 260, 12, 1},
                                 {260, 65, 260, 4, 1},
                                 {260, 66, 1, 0, 1},
                             }));
    EXPECT_EQ(script->Next_Busy_State, 261);
    script->Release();
}

TEST(Animation_Script_File, TheEndOfTheFileKeepsWhatWasRead) {
    std::string text = Two_State_Script("A, 0, NULL\nB, 1, NULL",
                                        "B, Go, 0, 0, 1 { Walk, 0.5, 0\nRest, 0.25, 0.5 }");
    // Cuts the text just after the first number of the second key, so its second number and every
    // closing brace are absent.
    std::string cut = text.substr(0, text.find("Rest, 0.25") + std::string("Rest, 0.25").size());
    Animation_Script_Definition script = From_Text(cut);
    ASSERT_EQ(script.Blocks.size(), 1u);
    ASSERT_EQ(script.Blocks[0].Transitions.size(), 1u);
    // The unfinished key is kept, with 0 for the number that was never read.
    EXPECT_EQ(script.Blocks[0].Transitions[0].Keys,
              (std::vector<Animation_Script_Key>{{0, 0.5f, 0}, {1, 0.25f, 0}}));
    // Tries each shorter beginning, from the empty text up to one character less than the whole.
    // Nothing is compared; the point is that reading comes to an end wherever the text stops.
    for (size_t length = 0; length < text.size(); ++length) From_Text(text.substr(0, length));
}

TEST(Animation_Script, ALargeLegalScriptGrowsTheTableAndStopsAtItsTransitionLimit) {
    std::string lines;
    // Five lines more than the limit, so the record count below shows that the surplus is dropped.
    // The lines are identical, so the table must also keep many transitions with the same state
    // and event.
    for (int i = 0; i < ANIMATION_SCRIPT_MAX_TRANSITIONS + 5; ++i)
        lines += "B, Go, 0, 0, 1 { Walk, 0.5, 0 }\n";
    auto* script =
        new Animation_Script(From_Text(Two_State_Script("A, 1, NULL\nB, 0, NULL", lines)));
    EXPECT_EQ(script->Records.size(), size_t(ANIMATION_SCRIPT_MAX_TRANSITIONS));
    // Every one a speed-2 move of five transitions: past the first capacity of 16384.
    EXPECT_EQ(script->Transition_Count(), 5 * ANIMATION_SCRIPT_MAX_TRANSITIONS + 1);
    // Each speed-2 move takes two busy numbers, counted from 257.
    EXPECT_EQ(script->Next_Busy_State, 257 + 2 * ANIMATION_SCRIPT_MAX_TRANSITIONS);
    // The highest busy number is the second state of the last move, so its done event must lead to
    // B, state 1. This finds the last entries after the table has grown.
    const State_Transition* last = script->Find_Transition(66, script->Next_Busy_State - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Next_State, 1);
    script->Release();
}

TEST(Animation_Script_File, CompiledFormsThatLieAreRefusedOrCut) {
    auto read = [](const std::string& notation, Animation_Script_Definition& out) {
        std::vector<uint8_t> bytes = test_support::Stream_Fixture(notation, {});
        return Read_Animation_Script_Compiled(bytes.data(), bytes.size(), out);
    };
    Animation_Script_Definition script;
    // A transition count beyond the bytes: the whole transitions before the cut are kept.
    ASSERT_TRUE(read(R"([ 1 "a.b" 264 0 0 1  0 0 900
                           1 "" 0 0 d:0 d:0 f:1 1  0 f:0 f:0
                           1 "" 0 0 d:0 d:0 f:1 9  0 f:0 f:0 ])",
                     script));
    ASSERT_EQ(script.Blocks.size(), 1u);
    EXPECT_EQ(script.Blocks[0].Transitions.size(), 1u);
    // N and Q truncate toward zero; kinds keep their low bits.
    ASSERT_TRUE(
        read(R"([ 1 "a.b" 264 0 0 1  0 6 1  1 "" 7 0 d:0.75 d:-1.5 f:1 1  0 f:0 f:0 ])", script));
    // The kinds 6 and 7 are 110 and 111 in binary, so their low two bits give 2 and 3.
    EXPECT_EQ(script.Blocks[0].Source_Kind, 2);
    EXPECT_EQ(script.Blocks[0].Transitions[0].Target_Kind, 3);
    EXPECT_EQ(script.Blocks[0].Transitions[0].N, 0);
    // Truncation turns -1.5 into -1, where rounding down would give -2.
    EXPECT_EQ(script.Blocks[0].Transitions[0].Q, -1);
    // Texts longer than their fields, an unterminated text, a lying length, no block at all.
    std::string tag32(32, 't'), name128(128, 'n');
    // A marker: a refused read must leave the caller's definition alone, which is checked after
    // the four refusals below.
    script.Animation_File = "kept";
    EXPECT_FALSE(read("[ 1 \"" + name128 + "\" 264 0 0 0 ]", script));
    EXPECT_FALSE(
        read("[ 1 \"a.b\" 264 0 0 1 0 0 1 1 \"" + tag32 + "\" 0 0 d:0 d:0 f:0 0 ]", script));
    EXPECT_FALSE(read("[ 1 ]", script));
    EXPECT_FALSE(read("", script));
    EXPECT_EQ(script.Animation_File, "kept");
    std::vector<uint8_t> lying = test_support::Stream_Fixture(R"([ 1 "a.b" 264 0 0 0 ])", {});
    // Changes the stated length so that it no longer agrees with the number of bytes passed in.
    lying[4] += 1;
    EXPECT_FALSE(Read_Animation_Script_Compiled(lying.data(), lying.size(), script));
    // At the limits: a 127-character name and a 31-character tag.
    EXPECT_TRUE(read("[ 1 \"" + std::string(127, 'n') + "\" 264 0 0 1 0 0 1 1 \"" +
                         std::string(31, 't') + "\" 0 0 d:0 d:0 f:0 0 ]",
                     script));
}

}  // namespace
