// The reader of the compiled ("ecy") form of animation scripts.
#include <cmath>
#include <cstring>

#include "util/animation_script_file.h"
#include "util/stream_cursor.h"
#include "util/token_stream.h"

namespace {

// N and Q are integers held as doubles and taken back by truncation; only whether they are 0
// matters to the machine, so out-of-range values are clamped and a NaN counts as 0.
int32_t Truncated_Count(double value) {
    // NaN and the limits are handled before the cast, which is undefined for values an int32_t
    // cannot hold. In range, 3.9 gives 3 and -0.5 gives 0.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A NUL-terminated text of at most max characters; false when it is longer or cut off.
bool Read_Bounded_String(Stream_Cursor& cursor, size_t max, std::string& out) {
    const char* text = Read_String(cursor);
    // The cursor is tested before the text is measured. After a false return, a cursor that is
    // still Ok means the text was too long.
    if (!cursor.Ok()) return false;
    if (std::strlen(text) > max) return false;
    out = text;
    return true;
}

// Cut means the body ended inside a transition, which costs only that transition; Refused makes
// the whole script fail.
enum class Read_Result { Whole, Cut, Refused };

Read_Result Read_Transition(Stream_Cursor& body, Animation_Script_Transition& out) {
    out.Target = Read_Int(body);
    if (!Read_Bounded_String(body, ANIMATION_SCRIPT_COMPILED_TAG_MAX, out.Target_Tag))
        return body.Ok() ? Read_Result::Refused : Read_Result::Cut;
    // The mask forces the kind into 0..3: 5 becomes 1.
    out.Target_Kind = Read_Int(body) & 3;
    out.Event = Read_Int(body);
    out.N = Truncated_Count(Read_Double(body));
    out.Q = Truncated_Count(Read_Double(body));
    out.Value = Read_Float(body);
    int32_t key_count = Read_Int(body);
    // The count comes from the file, so the loop also stops at the first failed read; a negative
    // count gives no keys.
    for (int32_t k = 0; k < key_count && body.Ok(); ++k) {
        Animation_Script_Key key;
        key.Animation = Read_Int(body);
        key.Trigger = Read_Float(body);
        key.Start = Read_Float(body);
        if (body.Ok()) out.Keys.push_back(key);
    }
    return body.Ok() ? Read_Result::Whole : Read_Result::Cut;
}

}  // namespace

bool Read_Animation_Script_Compiled(const uint8_t* data, size_t size,
                                    Animation_Script_Definition& out) {
    Stream_Cursor file(data, size), body;
    if (!Read_Checked_Block(file, body)) return false;
    // Filled apart from out, so that a later refusal leaves the caller's record as it was.
    Animation_Script_Definition script;
    script.Animation_List_Count = Read_Int(body);
    if (!Read_Bounded_String(body, ANIMATION_SCRIPT_FILE_NAME_MAX, script.Animation_File))
        return false;
    script.Initial_Keyword = Read_Int(body);
    script.Initial_State = Read_Int(body);
    script.Initial_Animation = Read_Int(body);
    int32_t block_count = Read_Int(body);
    // The fields up to here are required: a cut among them fails the read, while a cut further on
    // only shortens the script.
    if (!body.Ok()) return false;
    // Counts across all blocks, because the limit applies to the whole script.
    int transitions = 0;
    for (int32_t b = 0; b < block_count && body.Ok(); ++b) {
        Animation_Script_Source_Block block;
        block.Source = Read_Int(body);
        block.Source_Kind = Read_Int(body) & 3;
        int32_t count = Read_Int(body);
        if (!body.Ok()) break;
        bool full = false;
        for (int32_t t = 0; t < count; ++t) {
            // Checked before reading, so transition 4096 is never parsed. The current block is
            // still stored with what it has, then the outer loop ends.
            if (transitions == ANIMATION_SCRIPT_MAX_TRANSITIONS) {
                full = true;
                break;
            }
            Animation_Script_Transition transition;
            Read_Result result = Read_Transition(body, transition);
            if (result == Read_Result::Refused) return false;
            // Leaves the cursor failed, so the block is stored with its whole transitions and the
            // outer loop then stops.
            if (result == Read_Result::Cut) break;
            block.Transitions.push_back(std::move(transition));
            ++transitions;
        }
        script.Blocks.push_back(std::move(block));
        if (full) break;
    }
    out = std::move(script);
    return true;
}
