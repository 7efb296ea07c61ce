#include "platform/headless/headless_ui.h"

#include <cstdio>
#include <cstring>

#include "platform/headless/png_565.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

// A text in double quotes with the quote, backslash and line ends escaped, so that every
// transcript entry stays on one line.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string Describe_Box_Type(UINT type) {
    static const char* const Buttons[] = {"MB_OK",      "MB_OKCANCEL", "MB_ABORTRETRYIGNORE",
                                          "MB_YESNOCANCEL", "MB_YESNO", "MB_RETRYCANCEL"};
    UINT buttons = type & MB_TYPEMASK;
    std::string out = buttons < 6 ? Buttons[buttons] : "MB_OK";
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: out += "|MB_ICONHAND"; break;
        case MB_ICONQUESTION: out += "|MB_ICONQUESTION"; break;
        case MB_ICONEXCLAMATION: out += "|MB_ICONEXCLAMATION"; break;
        case MB_ICONASTERISK: out += "|MB_ICONASTERISK"; break;
        default: break;
    }
    if ((type & MB_DEFMASK) == MB_DEFBUTTON2) out += "|MB_DEFBUTTON2";
    if ((type & MB_DEFMASK) == MB_DEFBUTTON3) out += "|MB_DEFBUTTON3";
    if (type & MB_SYSTEMMODAL) out += "|MB_SYSTEMMODAL";
    if (type & MB_TASKMODAL) out += "|MB_TASKMODAL";
    if (type & MB_SETFOREGROUND) out += "|MB_SETFOREGROUND";
    if (type & MB_TOPMOST) out += "|MB_TOPMOST";
    return out;
}

void Headless_Ui::Note(const std::string& line) {
    Lines.push_back(line);
    if (Echo) std::fprintf(stderr, "%s\n", line.c_str());
}

std::string Headless_Ui::Transcript_Text() const {
    std::string out;
    for (const auto& line : Lines) out += line + "\n";
    return out;
}

int Headless_Ui::Message_Box(HWND owner, const char* text, const char* caption, UINT type) {
    Headless_Box box;
    box.owner = Describe_Owner(owner);
    box.text = text ? text : "";
    box.caption = Message_Box_Caption(caption);
    box.type = type;
    if (!Box_Answers.empty()) {
        int answer = Box_Answers.front();
        Box_Answers.pop_front();
        if (Message_Box_Allows(type, answer)) {
            box.answer = answer;
            box.answered = true;
        }
    }
    if (!box.answered) box.answer = Message_Box_Default_Answer(type);

    std::string line = "box " + Quoted(box.caption) + " " + Quoted(box.text) + " " +
                       Describe_Box_Type(type) + " owner " + box.owner + " -> " +
                       Message_Box_Answer_Name(box.answer);
    if (!box.answered) line += " (unanswered, default)";
    Note(line);
    Box_Log.push_back(std::move(box));
    return Box_Log.back().answer;
}

void Headless_Ui::Message_Beep(UINT) { ++Beep_Count; }

void Headless_Ui::Present_Frame(const std::uint16_t* pixels, int width, int height, int pitch_bytes) {
    Frame.width = width;
    Frame.height = height;
    Frame.pixels.resize(static_cast<size_t>(width) * height);
    const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(&Frame.pixels[static_cast<size_t>(y) * width], bytes + static_cast<size_t>(y) * pitch_bytes,
                    static_cast<size_t>(width) * 2);
    ++Present_Count;
}

bool Headless_Ui::Save_Frame_Png(const std::string& path) const {
    if (Frame.pixels.empty()) return false;
    return Write_Png_565(path, Frame.pixels.data(), Frame.width, Frame.height, Frame.width);
}
