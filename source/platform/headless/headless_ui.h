// The headless backend (tests, batch builds, scripted runs): plays back a session script as
// input (menu commands, keys, mouse, frames, actions on dialog controls), answers message boxes,
// file choosers and dialogs from it, and records every box, chooser, dialog and popup in a
// transcript. What the session leaves unanswered takes its default and is reported. The last
// presented frame is kept for PNG capture. In a batch build each message box is also written to
// standard error as one plain line, and the transcript goes to a file only when one is asked for.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/session_script.h"
#include "platform/ui/packed_frame.h"
#include "platform/ui/ui_backend.h"

// One message box as it was shown and answered.
struct Headless_Box {
    std::string owner;  // Describe_Owner
    std::string text;
    std::string caption;  // the shown caption ("Error" for none)
    UINT type = 0;
    int answer = 0;
    bool answered = false;  // false: the session gave no answer and the default was taken
};

// A presented frame, tightly packed (pitch = width).
using Headless_Frame = Packed_Frame;

class Headless_Ui : public Ui_Backend {
public:
    Headless_Ui();
    ~Headless_Ui() override;

    // The session: steps are appended after those already waiting.
    bool Load_Session(const std::string& script, std::string& error);
    bool Load_Session_File(const std::string& path, std::string& error);
    void Add_Step(const Session_Step& step) { Steps.push_back(step); }
    // Shorthands for tests: the next message box, chooser or dialog takes this answer.
    void Answer_Next_Box(int answer);
    void Answer_Next_Chooser(const std::string& path);
    void Cancel_Next_Chooser();
    bool Session_Finished() const { return Steps.empty(); }

    // Copies every transcript line to standard error as it is written (scripted runs).
    void Set_Echo_To_Stderr(bool echo) { Echo = echo; }
    // Writes each message box to standard error as the line "CAPTION: TEXT" (batch builds,
    // whose user reads the boxes as a compiler's messages); not while every line is echoed.
    void Set_Boxes_To_Stderr(bool plain) { Plain_Boxes = plain; }
    // Also appends every line to this file (scripted runs of the programs); false when it
    // cannot be opened.
    bool Set_Transcript_File(const std::string& path);

    const std::vector<std::string>& Transcript() const { return Lines; }
    std::string Transcript_Text() const;  // the lines, each ending in a newline
    const std::vector<Headless_Box>& Boxes() const { return Box_Log; }
    int Beeps() const { return Beep_Count; }
    const Headless_Frame& Last_Frame() const { return Frame; }
    int Frames_Presented() const { return Present_Count; }
    // The frames the program has run (Peek_Message calls).
    long long Frames_Run() const { return Frame_Count; }

    // Writes the last presented frame as an 8-bit RGB PNG; false when there is none or the
    // file cannot be written (the target is replaced only after a complete write).
    bool Save_Frame_Png(const std::string& path) const;

    // Adds a line to the transcript (and standard error in batch builds).
    void Note(const std::string& line);

    int Message_Box(HWND owner, const char* text, const char* caption, UINT type) override;
    void Message_Beep(UINT type) override;
    void Present_Frame(const std::uint16_t* pixels, int width, int height,
                       int pitch_bytes) override;
    std::optional<std::string> Choose_File(const File_Chooser_Request& request) override;
    void Window_Changed(Ui_Window& window, Window_Change change) override;
    void Window_Destroyed(Ui_Window& window) override;
    void Pump(bool wait) override;
    void Modal_Step(Ui_Dialog& dialog) override;

private:
    bool Window_Step(const Session_Step& step);
    bool Dialog_Step(const Session_Step& step, Ui_Dialog* dialog);
    bool Side_Step(const Session_Step& step);
    Ui_Dialog* Action_Target(Ui_Dialog* modal) const;
    void Log_Dialog(Ui_Dialog& dialog);
    void Report_Unused(const Session_Step& step, const char* why);

    std::deque<Session_Step> Steps;
    std::vector<std::string> Lines;
    std::vector<Headless_Box> Box_Log;
    std::set<const Ui_Dialog*> Closing_By_Default;
    Headless_Frame Frame;
    std::FILE* Transcript_File = nullptr;
    int Selected_Template = 0;  // "dialog ID"
    long long Frames_To_Skip = 0;
    long long Frame_Count = 0;
    int Present_Count = 0;
    int Beep_Count = 0;
    bool Echo = false;
    bool Plain_Boxes = false;
    bool Session_Ended = false;
};

// Installs a headless backend for a scripted run when the environment variable names a
// session script (its transcript goes to the file named by `transcript_variable`, else to
// standard error; the clock becomes virtual, moved by the script's "wait"), or for a batch
// build (message boxes as plain lines on standard error, the transcript only into the file
// named by `transcript_variable`); false, with the reason on standard error, when the script
// or the transcript file cannot be opened. Answers whether a headless backend was installed in
// `installed`.
bool Install_Headless_Session_From_Environment(const char* session_variable,
                                               const char* transcript_variable, bool batch_mode,
                                               bool& installed);
