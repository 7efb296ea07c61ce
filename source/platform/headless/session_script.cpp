/*
 * Turns the text of a session script into a flat list of steps, and a step back into one readable
 * line. Parse_Session_Script cuts the script into lines, Split_Line cuts a line into words, and
 * Line_Reader checks the words against the command and appends the steps. Reasons for failure come
 * back as strings, empty meaning success, and the parser puts the line number in front. What a, b,
 * c and text hold depends on the step's kind, so Line_Reader and Describe_Step must agree on it.
 */
#include "platform/headless/session_script.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/ui/message_box.h"
#include "platform/ui/virtual_keys.h"

namespace {

// The words of one line: bare words and quoted texts (quoted ones flagged).
struct Word {
    std::string text;
    // Kept apart from the text because it changes the meaning: a bare cancel refuses a chooser,
    // while a quoted one is a path.
    bool quoted = false;
};

// Scans once from left to right and appends to words; false, with the reason in error, only when a
// quote is left open. A blank or comment line succeeds with no words.
bool Split_Line(const std::string& line, std::vector<Word>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, so scripts with CRLF line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            // A # starts a comment only where a new word could start; inside a bare word such as
            // a#b, or inside quotes, it is an ordinary character.
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The word is stored even when nothing stands between the quotes, so an empty text
            // still counts as an argument.
            Word word{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash followed by n or t gives a newline or tab; before any other
                // character it gives that character, which is how a quote or a backslash gets into
                // a text. As the last character of the line it is kept as it is, and the text then
                // ends unterminated.
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    word.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    word.text += d;
                }
            }
            if (!closed) {
                error = "unterminated text";
                return false;
            }
            words.push_back(std::move(word));
        } else {
            Word word;
            // A quote ends a bare word as a blank does, so ab"cd" gives two words, ab and the
            // quoted cd.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '"')
                word.text += line[i++];
            words.push_back(std::move(word));
        }
    }
    return true;
}

// Accepts a bare word that is a number from its first to its last character and lies within low
// and high, both included. Base 0 lets the prefix choose the base: 0x10 is 16 and 010 is 8.
std::optional<long long> Number(const Word& word, long long low, long long high) {
    if (word.quoted || word.text.empty()) return std::nullopt;
    // strtoll reports overflow only through errno and leaves it alone on success, so it must be
    // cleared first.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(word.text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<long long> On_Off(const Word& word) {
    if (word.text == "on" || word.text == "1" || word.text == "yes") return 1;
    if (word.text == "off" || word.text == "0" || word.text == "no") return 0;
    return std::nullopt;
}

// Gives the answer code for a name in any case, with or without the ID prefix: yes becomes YES,
// then IDYES. IGNORE starts with IG, so it still gets the prefix. The caller takes 0 as no such
// answer.
int Box_Answer(const std::string& name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (upper.rfind("ID", 0) != 0) upper = "ID" + upper;
    return Message_Box_Answer_From_Name(upper.c_str());
}

// Bounds for the numbers in a script: ids fit in 16 unsigned bits, and coordinates run from -32768
// to 32767, the range of 16 signed bits.
constexpr long long Max_Id = 0xFFFF;
constexpr long long Max_Coordinate = 32767;
constexpr long long Max_Count = 1000000000;
// Each spin becomes a step of its own, so this also limits how many steps one line can add.
constexpr long long Max_Spins = 10000;

// Reads the words of one line, of which there must be at least one. It holds references to the
// words and the step list, so it must not outlive them. Arguments are checked before the first
// Add, so a refused line leaves no steps behind.
class Line_Reader {
public:
    Line_Reader(const std::vector<Word>& words, int line, std::vector<Session_Step>& steps)
        : words(words), line(line), steps(steps) {}

    // Empty on success, else the reason.
    std::string Read() {
        const std::string& command = words[0].text;
        if (words[0].quoted) return "a command must not be quoted";
        if (command == "menu") return One_Number(Step_Kind::Menu, 0, Max_Id);
        if (command == "dmenu") return One_Number(Step_Kind::Dialog_Menu, 0, Max_Id);
        if (command == "key") return Key();
        if (command == "mouse") return Mouse();
        if (command == "activate") {
            // The word count is tested before words[1] is touched, and a wrong count ends in the
            // same message as a wrong word. The other commands guard their arguments in the same
            // way.
            auto on = Count(2) ? On_Off(words[1]) : std::nullopt;
            if (!on) return "activate takes on or off";
            return Add(Step_Kind::Activate, *on);
        }
        if (command == "close") return Bare(Step_Kind::Close_Window);
        if (command == "quit") {
            // A bare quit means exit code 0; a given code may be any signed 32-bit value.
            if (words.size() == 1) return Add(Step_Kind::Quit, 0);
            return One_Number(Step_Kind::Quit, -2147483648LL, 2147483647LL);
        }
        if (command == "frames") return One_Number(Step_Kind::Frames, 0, Max_Count);
        if (command == "wait") return One_Number(Step_Kind::Wait, 0, Max_Count);
        if (command == "box") {
            int answer = Count(2) ? Box_Answer(words[1].text) : 0;
            if (!answer) return "box takes an answer: OK, CANCEL, YES, NO, ABORT, RETRY or IGNORE";
            return Add(Step_Kind::Box, answer);
        }
        if (command == "choose") {
            if (!Count(2)) return "choose takes a quoted path or cancel";
            // Only the unquoted word cancels; any other answer must be a quoted path that is not
            // empty.
            if (!words[1].quoted && words[1].text == "cancel")
                return Add(Step_Kind::Choose_Cancel, 0);
            if (!words[1].quoted || words[1].text.empty())
                return "choose takes a quoted path or cancel";
            return Add(Step_Kind::Choose, 0, 0, 0, words[1].text);
        }
        if (command == "dialog") return One_Number(Step_Kind::Dialog, 0, Max_Id);
        if (command == "click") return One_Number(Step_Kind::Click, 0, Max_Id);
        if (command == "text") {
            auto id = Count(3) ? Number(words[1], 0, Max_Id) : std::nullopt;
            // The text may be empty, but it must be quoted even when it is a single word.
            if (!id || !words[2].quoted) return "text takes a control id and a quoted text";
            return Add(Step_Kind::Text, *id, 0, 0, words[2].text);
        }
        if (command == "check") {
            auto id = Count(3) ? Number(words[1], 0, Max_Id) : std::nullopt;
            auto on = Count(3) ? On_Off(words[2]) : std::nullopt;
            if (!id || !on) return "check takes a control id and on or off";
            return Add(Step_Kind::Check, *id, *on);
        }
        if (command == "select") return Line_Choice(Step_Kind::Select, Step_Kind::Select_Text);
        if (command == "dblclick")
            return Line_Choice(Step_Kind::Double_Click, Step_Kind::Double_Click_Text);
        if (command == "toggle") {
            auto id = Count(3) ? Number(words[1], 0, Max_Id) : std::nullopt;
            auto index = Count(3) ? Number(words[2], 0, Max_Count) : std::nullopt;
            if (!id || !index) return "toggle takes a control id and a line index";
            return Add(Step_Kind::Toggle, *id, *index);
        }
        if (command == "spin") return Spin();
        if (command == "enter") return Bare(Step_Kind::Enter);
        if (command == "escape") return Bare(Step_Kind::Escape);
        if (command == "dismiss") return Bare(Step_Kind::Dismiss);
        if (command == "dump") return Bare(Step_Kind::Dump);
        if (command == "capture" || command == "echo") {
            if (!Count(2) || !words[1].quoted) return command + " takes a quoted text";
            // An empty echo is accepted, while a capture needs a name to write to.
            if (command == "capture" && words[1].text.empty()) return "capture takes a file name";
            return Add(command == "capture" ? Step_Kind::Capture : Step_Kind::Echo, 0, 0, 0,
                       words[1].text);
        }
        return "unknown command \"" + command + "\"";
    }

private:
    bool Count(size_t n) const { return words.size() == n; }

    // Stamps the step with the script line it came from and returns the empty reason, so a command
    // can end with "return Add(...)".
    std::string Add(Step_Kind kind, long long a, long long b = 0, long long c = 0,
                    std::string text = {}) {
        steps.push_back(Session_Step{kind, line, a, b, c, std::move(text)});
        return {};
    }

    std::string Bare(Step_Kind kind) {
        if (!Count(1)) return words[0].text + " takes nothing after it";
        return Add(kind, 0);
    }

    std::string One_Number(Step_Kind kind, long long low, long long high) {
        auto value = Count(2) ? Number(words[1], low, high) : std::nullopt;
        if (!value)
            return words[0].text + " takes one number from " + std::to_string(low) + " to " +
                   std::to_string(high);
        return Add(kind, *value);
    }

    std::string Key() {
        // A key alone is a full press: a down step, then an up step with the same code. With two
        // words the second is looked up as a key name, even if it is down or up.
        if (words.size() == 2) {
            int code = Virtual_Key_From_Name(words[1].text.c_str());
            if (code < 0 || words[1].quoted) return "unknown key \"" + words[1].text + "\"";
            Add(Step_Kind::Key_Down, code);
            return Add(Step_Kind::Key_Up, code);
        }
        if (words.size() == 3 && (words[1].text == "down" || words[1].text == "up")) {
            int code = Virtual_Key_From_Name(words[2].text.c_str());
            if (code < 0 || words[2].quoted) return "unknown key \"" + words[2].text + "\"";
            return Add(words[1].text == "down" ? Step_Kind::Key_Down : Step_Kind::Key_Up, code);
        }
        return "key takes [down|up] and a key";
    }

    std::string Mouse() {
        if (words.size() == 4 && words[1].text == "move") {
            // A move has no button, so a stays 0 and the position goes into b and c, the same
            // places the button steps use.
            auto x = Number(words[2], -Max_Coordinate - 1, Max_Coordinate);
            auto y = Number(words[3], -Max_Coordinate - 1, Max_Coordinate);
            if (!x || !y) return "mouse move takes x and y";
            return Add(Step_Kind::Mouse_Move, 0, *x, *y);
        }
        if (words.size() == 5 && (words[1].text == "down" || words[1].text == "up")) {
            // These numbers index the Buttons table in Describe_Step, so the two orders must
            // match; -1 marks an unknown button.
            long long button = words[2].text == "left"     ? 0
                               : words[2].text == "right"  ? 1
                               : words[2].text == "middle" ? 2
                                                           : -1;
            auto x = Number(words[3], -Max_Coordinate - 1, Max_Coordinate);
            auto y = Number(words[4], -Max_Coordinate - 1, Max_Coordinate);
            if (button < 0 || !x || !y)
                return "mouse down|up takes left, right or middle, then x and y";
            return Add(words[1].text == "down" ? Step_Kind::Mouse_Down : Step_Kind::Mouse_Up,
                       button, *x, *y);
        }
        return "mouse takes move X Y or down|up BUTTON X Y";
    }

    // Quoting decides how the line is chosen: 3 is an index, while "3" is matched as text and
    // gives the other kind of step.
    std::string Line_Choice(Step_Kind by_index, Step_Kind by_text) {
        auto id = Count(3) ? Number(words[1], 0, Max_Id) : std::nullopt;
        if (!id) return words[0].text + " takes a control id and a line index or quoted text";
        if (words[2].quoted) return Add(by_text, *id, 0, 0, words[2].text);
        auto index = Number(words[2], 0, Max_Count);
        if (!index) return words[0].text + " takes a control id and a line index or quoted text";
        return Add(by_index, *id, *index);
    }

    std::string Spin() {
        if (words.size() != 3 && words.size() != 4)
            return "spin takes a control id, up or down, and a count";
        auto id = Number(words[1], 0, Max_Id);
        bool up = words[2].text == "up";
        if (!id || (!up && words[2].text != "down"))
            return "spin takes a control id, up or down, and a count";
        // The count may be left out and is then one.
        long long count = 1;
        if (words.size() == 4) {
            auto n = Number(words[3], 1, Max_Spins);
            if (!n) return "a spin count runs from 1 to " + std::to_string(Max_Spins);
            count = *n;
        }
        // A count of 3 adds three equal steps, each with a single direction flag in b and all with
        // the same line number.
        for (long long i = 0; i < count; ++i) Add(Step_Kind::Spin, *id, up ? 1 : 0);
        return {};
    }

    const std::vector<Word>& words;
    int line;
    std::vector<Session_Step>& steps;
};

}  // namespace

// Appends to steps and stops at the first bad line. The steps of the lines before it stay in the
// list, so a caller that wants all or nothing must pass a list of its own. error is written only
// on failure.
bool Parse_Session_Script(const std::string& script, std::vector<Session_Step>& steps,
                          std::string& error) {
    size_t start = 0;
    int line_number = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        // The last line needs no newline; start then moves past the end of the script and the loop
        // stops.
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++line_number;
        // Number and the name lookups read words as C strings and would stop at a NUL, so part of
        // a word could pass unnoticed.
        if (line.find('\0') != std::string::npos) {
            error = "line " + std::to_string(line_number) + ": a NUL character";
            return false;
        }
        std::vector<Word> words;
        std::string reason;
        // The reader runs only when splitting succeeded and gave a word, since it looks at
        // words[0] at once. If splitting failed, reason already holds its message.
        if (Split_Line(line, words, reason) && !words.empty())
            reason = Line_Reader(words, line_number, steps).Read();
        if (!reason.empty()) {
            error = "line " + std::to_string(line_number) + ": " + reason;
            return false;
        }
    }
    return true;
}

// Tells the steps that act on a dialog or its controls. The Dialog step itself, boxes, choosers,
// waits, captures, dumps and echoes belong neither here nor in Is_Window_Input_Step, and no kind
// is in both.
bool Is_Dialog_Step(Step_Kind kind) {
    switch (kind) {
    case Step_Kind::Click:
    case Step_Kind::Text:
    case Step_Kind::Check:
    case Step_Kind::Select:
    case Step_Kind::Select_Text:
    case Step_Kind::Toggle:
    case Step_Kind::Double_Click:
    case Step_Kind::Double_Click_Text:
    case Step_Kind::Spin:
    case Step_Kind::Enter:
    case Step_Kind::Escape:
    case Step_Kind::Dismiss:
    case Step_Kind::Dialog_Menu: return true;
    // A new kind counts as no dialog step until it is listed above; Is_Window_Input_Step works the
    // same way.
    default: return false;
    }
}

bool Is_Window_Input_Step(Step_Kind kind) {
    switch (kind) {
    case Step_Kind::Menu:
    case Step_Kind::Key_Down:
    case Step_Kind::Key_Up:
    case Step_Kind::Mouse_Move:
    case Step_Kind::Mouse_Down:
    case Step_Kind::Mouse_Up:
    case Step_Kind::Activate:
    case Step_Kind::Close_Window:
    case Step_Kind::Quit:
    case Step_Kind::Frames: return true;
    default: return false;
    }
}

// Gives the step in the script's own words, as it was stored: a spin shows no count, and a key
// press shows as its separate down and up.
std::string Describe_Step(const Session_Step& step) {
    static const char* const Buttons[] = {"left", "right", "middle"};
    auto n = [](long long v) { return std::to_string(v); };
    // The text goes between quotes unchanged, so a newline or quote in it is not turned back into
    // its backslash form.
    auto q = [](const std::string& t) { return "\"" + t + "\""; };
    switch (step.kind) {
    case Step_Kind::Menu: return "menu " + n(step.a);
    case Step_Kind::Key_Down:
        return std::string("key down ") + Virtual_Key_Name(static_cast<int>(step.a));
    case Step_Kind::Key_Up:
        return std::string("key up ") + Virtual_Key_Name(static_cast<int>(step.a));
    case Step_Kind::Mouse_Move: return "mouse move " + n(step.b) + " " + n(step.c);
    case Step_Kind::Mouse_Down:
        // The remainder keeps the index within the three names; steps from the parser already hold
        // 0 to 2.
        return std::string("mouse down ") + Buttons[step.a % 3] + " " + n(step.b) + " " + n(step.c);
    case Step_Kind::Mouse_Up:
        return std::string("mouse up ") + Buttons[step.a % 3] + " " + n(step.b) + " " + n(step.c);
    case Step_Kind::Activate: return step.a ? "activate on" : "activate off";
    case Step_Kind::Close_Window: return "close";
    case Step_Kind::Quit: return "quit " + n(step.a);
    case Step_Kind::Frames: return "frames " + n(step.a);
    case Step_Kind::Wait: return "wait " + n(step.a);
    case Step_Kind::Box:
        return std::string("box ") + Message_Box_Answer_Name(static_cast<int>(step.a));
    case Step_Kind::Choose: return "choose " + q(step.text);
    case Step_Kind::Choose_Cancel: return "choose cancel";
    case Step_Kind::Dialog: return "dialog " + n(step.a);
    case Step_Kind::Click: return "click " + n(step.a);
    case Step_Kind::Text: return "text " + n(step.a) + " " + q(step.text);
    case Step_Kind::Check: return "check " + n(step.a) + (step.b ? " on" : " off");
    case Step_Kind::Select: return "select " + n(step.a) + " " + n(step.b);
    case Step_Kind::Select_Text: return "select " + n(step.a) + " " + q(step.text);
    case Step_Kind::Toggle: return "toggle " + n(step.a) + " " + n(step.b);
    case Step_Kind::Double_Click: return "dblclick " + n(step.a) + " " + n(step.b);
    case Step_Kind::Double_Click_Text: return "dblclick " + n(step.a) + " " + q(step.text);
    case Step_Kind::Spin: return "spin " + n(step.a) + (step.b ? " up" : " down");
    case Step_Kind::Enter: return "enter";
    case Step_Kind::Escape: return "escape";
    case Step_Kind::Dismiss: return "dismiss";
    case Step_Kind::Dialog_Menu: return "dmenu " + n(step.a);
    case Step_Kind::Capture: return "capture " + q(step.text);
    case Step_Kind::Dump: return "dump";
    case Step_Kind::Echo: return "echo " + q(step.text);
    }
    return "?";
}
