// The headless backend: records every message box (and, later, every dialog, chooser and popup)
// in a transcript, answers them from the session, and keeps the last presented frame so that it
// can be written to a PNG file. In a batch build the transcript lines also go to standard error.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/ui_backend.h"

// One message box as it was shown and answered.
struct Headless_Box {
    std::string owner;    // Describe_Owner
    std::string text;
    std::string caption;  // the shown caption ("Error" for none)
    UINT type = 0;
    int answer = 0;
    bool answered = false;  // false: the session gave no answer and the default was taken
};

// A presented frame, tightly packed (pitch = width).
struct Headless_Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
};

class Headless_Ui : public Ui_Backend {
public:
    int Message_Box(HWND owner, const char* text, const char* caption, UINT type) override;
    void Message_Beep(UINT type) override;
    void Present_Frame(const std::uint16_t* pixels, int width, int height, int pitch_bytes) override;

    // The next message box takes this answer (one of its buttons; any other id counts as no
    // answer and the box takes its default).
    void Answer_Next_Box(int answer) { Box_Answers.push_back(answer); }

    // Copies every transcript line to standard error as it is written (batch builds).
    void Set_Echo_To_Stderr(bool echo) { Echo = echo; }

    const std::vector<std::string>& Transcript() const { return Lines; }
    std::string Transcript_Text() const;  // the lines, each ending in a newline
    const std::vector<Headless_Box>& Boxes() const { return Box_Log; }
    int Beeps() const { return Beep_Count; }
    const Headless_Frame& Last_Frame() const { return Frame; }
    int Frames_Presented() const { return Present_Count; }

    // Writes the last presented frame as an 8-bit RGB PNG; false when there is none or the
    // file cannot be written (the target is replaced only after a complete write).
    bool Save_Frame_Png(const std::string& path) const;

    // Adds a line to the transcript (and standard error in batch builds).
    void Note(const std::string& line);

private:
    std::vector<std::string> Lines;
    std::vector<Headless_Box> Box_Log;
    std::deque<int> Box_Answers;
    Headless_Frame Frame;
    int Present_Count = 0;
    int Beep_Count = 0;
    bool Echo = false;
};

// The message box's type as a transcript shows it: "MB_YESNO|MB_ICONQUESTION".
std::string Describe_Box_Type(UINT type);
