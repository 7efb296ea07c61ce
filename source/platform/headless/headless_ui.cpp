/*
 * Runs the program without a display: a queue of scripted steps takes the place of the user, and a
 * transcript records what would have been seen. The queue is used up from the front in several
 * places. Message_Box and Choose_File take the answers meant for them, Modal_Step feeds an open
 * modal dialog, and Pump handles the rest, so an answer must stand in the script after the step
 * that brings up its box or chooser. Steps that cannot be carried out are noted in the transcript
 * and the session goes on. Transcript lines pass through Note, which keeps them in memory and
 * copies them to the outputs that are switched on.
 */
#include "platform/headless/headless_ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/headless/png_565.h"
#include "platform/headless/transcript_format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_input.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/input_events.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_state.h"

namespace fs = std::filesystem;

namespace {

// A path as the transcript shows it: relative to the working directory when inside it, so that
// transcripts do not depend on where a test runs.
std::string Shown_Path(const fs::path& path) {
    std::error_code error;
    fs::path here = fs::current_path(error);
    fs::path relative = path.lexically_relative(here);
    if (!error && !relative.empty() && *relative.begin() != "..") return relative.generic_string();
    return path.generic_string();
}

std::string First_Line(const std::string& text) {
    size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

bool Is_Answer_Step(Step_Kind kind) {
    return kind == Step_Kind::Box || kind == Step_Kind::Choose || kind == Step_Kind::Choose_Cancel;
}

// The text must match exactly, and of equal lines the first is found. A script reaches later
// duplicates by index instead.
int Find_Line(const Ui_Control& list, const std::string& text) {
    for (size_t i = 0; i < list.Lines.size(); ++i)
        if (list.Lines[i].text == text) return static_cast<int>(i);
    return -1;
}

}  // namespace

Headless_Ui::Headless_Ui() = default;

Headless_Ui::~Headless_Ui() {
    if (Transcript_File) std::fclose(Transcript_File);
}

// The script is parsed into a list of its own, so a faulty one leaves the queue as it was. A good
// one is added behind the steps already waiting.
bool Headless_Ui::Load_Session(const std::string& script, std::string& error) {
    std::vector<Session_Step> steps;
    bool ok = Parse_Session_Script(script, steps, error);
    if (ok) Steps.insert(Steps.end(), steps.begin(), steps.end());
    return ok;
}

bool Headless_Ui::Load_Session_File(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the session script";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Load_Session(text.str(), error);
}

void Headless_Ui::Answer_Next_Box(int answer) {
    Steps.push_back(Session_Step{Step_Kind::Box, 0, answer, 0, 0, {}});
}

void Headless_Ui::Answer_Next_Chooser(const std::string& path) {
    Steps.push_back(Session_Step{Step_Kind::Choose, 0, 0, 0, 0, path});
}

void Headless_Ui::Cancel_Next_Chooser() {
    Steps.push_back(Session_Step{Step_Kind::Choose_Cancel, 0, 0, 0, 0, {}});
}

// Opening empties an existing file, and lines noted earlier are not written to the new one. After
// a failure there is no file, and Note goes on with memory and echo.
bool Headless_Ui::Set_Transcript_File(const std::string& path) {
    if (Transcript_File) std::fclose(Transcript_File);
    Transcript_File = std::fopen(path.c_str(), "w");
    return Transcript_File != nullptr;
}

void Headless_Ui::Note(const std::string& line) {
    Lines.push_back(line);
    if (Echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (Transcript_File) {
        std::fprintf(Transcript_File, "%s\n", line.c_str());
        // Flushed line by line, so that the file is complete up to the last note even if the
        // program ends abruptly.
        std::fflush(Transcript_File);
    }
}

std::string Headless_Ui::Transcript_Text() const {
    std::string out;
    for (const auto& line : Lines) out += line + "\n";
    return out;
}

void Headless_Ui::Report_Unused(const Session_Step& step, const char* why) {
    Note("session line " + std::to_string(step.line) + ": " + Describe_Step(step) +
         " not used: " + why);
}

int Headless_Ui::Message_Box(HWND owner, const char* text, const char* caption, UINT type) {
    Headless_Box box;
    box.owner = Describe_Owner(owner);
    box.text = text ? text : "";
    box.caption = Message_Box_Caption(caption);
    box.type = type;
    // Looks at the front step alone. If something else stands there, the queue is left untouched
    // and the box gets its default answer, so one unexpected box does not use up steps meant for
    // later.
    if (!Steps.empty() && Steps.front().kind == Step_Kind::Box) {
        int answer = static_cast<int>(Steps.front().a);
        Steps.pop_front();
        // The step is already gone at this point. An answer that the box type does not allow is
        // therefore lost, and the box is logged as unanswered with its default.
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
    // Echo has already put the full transcript line on standard error through Note, so the plain
    // form is printed just when echo is off.
    if (Plain_Boxes && !Echo)
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    // The record moves into the log, which is why the answer is read back from there.
    Box_Log.push_back(std::move(box));
    return Box_Log.back().answer;
}

void Headless_Ui::Message_Beep(UINT) {
    ++Beep_Count;
    Note("beep");
}

// Keeps the latest frame alone; a capture step later writes whatever was presented last.
void Headless_Ui::Present_Frame(const std::uint16_t* pixels, int width, int height,
                                int pitch_bytes) {
    Frame.Copy_From(pixels, width, height, pitch_bytes);
    ++Present_Count;
}

bool Headless_Ui::Save_Frame_Png(const std::string& path) const {
    if (Frame.pixels.empty()) return false;
    return Write_Png_565(path, Frame.pixels.data(), Frame.width, Frame.height, Frame.width);
}

std::optional<std::string> Headless_Ui::Choose_File(const File_Chooser_Request& request) {
    std::string line = std::string("chooser ") + (request.save ? "save " : "open ") +
                       Quoted(request.title) + " initial " + Quoted(request.initial) + " filter";
    for (const auto& filter : request.filters)
        line += " " + Quoted(filter.description) + " " + Quoted(filter.pattern);
    line += " ext " + Quoted(request.default_extension) + " flags " +
            Describe_Chooser_Flags(request.flags) + " owner " + Describe_Owner(request.owner);
    Note(line);

    std::string folder = Chooser_Start(request.initial).first;
    // Plays a person who tries again after a refusal: a refused path moves on to the next answer,
    // while a cancel or an accepted path ends the call. When the queue is empty or another kind of
    // step is in front, the chooser counts as cancelled.
    while (!Steps.empty() && (Steps.front().kind == Step_Kind::Choose ||
                              Steps.front().kind == Step_Kind::Choose_Cancel)) {
        Session_Step step = Steps.front();
        Steps.pop_front();
        if (step.kind == Step_Kind::Choose_Cancel) {
            Note("  -> cancelled");
            return std::nullopt;
        }
        std::string typed = step.text;
        // Scripts may write paths with backslashes, which would otherwise be part of a file name
        // on this platform.
        for (char& c : typed)
            if (c == '\\') c = '/';
        // A relative name is typed into the folder the dialog opened in.
        fs::path chosen =
            fs::path(typed).is_absolute() ? fs::path(typed) : fs::path(folder) / typed;
        std::error_code error;
        // Makes the path absolute and resolves its dots by text alone: "..\a.txt" typed in the
        // folder /work/maps becomes /work/a.txt.
        chosen = fs::absolute(chosen, error).lexically_normal();
        std::string path =
            Chooser_Apply_Default_Extension(chosen.string(), request.default_extension);
        // Checked after the default extension has been added, because the final name is the one
        // that has to pass.
        std::string refusal = Chooser_Refusal(path, request.flags);
        if (!refusal.empty()) {
            // Of a refusal with several lines the second is shown, and a refusal of one line is
            // shown as it is: "A\nB\nC" gives "B", and "A" gives "A".
            size_t cut = refusal.find('\n');
            Note("  refused " + Quoted(Shown_Path(path)) + ": " +
                 First_Line(cut == std::string::npos ? refusal : refusal.substr(cut + 1)));
            continue;
        }
        Note("  -> " + Quoted(Shown_Path(path)));
        return path;
    }
    Note("  -> cancelled (unanswered, default)");
    return std::nullopt;
}

void Headless_Ui::Log_Dialog(Ui_Dialog& dialog) {
    // Both showing and destroying a dialog lead here. The flag keeps the description to one per
    // dialog, however often it is hidden and shown again.
    if (dialog.Logged) return;
    dialog.Logged = true;
    std::string id = std::to_string(dialog.Template_Id);
    if (Is_Popup(dialog)) {
        Note("popup " + id + " " + Quoted(dialog.Title) + ": " + Popup_Text(dialog));
        return;
    }
    Note("dialog " + id + " " + Quoted(dialog.Title) + (dialog.Modal ? " modal" : " modeless") +
         " owner " + Describe_Owner(dialog.Parent));
    for (const auto& line : Describe_Dialog_Controls(dialog)) Note("  " + line);
}

// Only becoming visible is recorded; title changes, menu changes and hiding leave no line in the
// transcript.
void Headless_Ui::Window_Changed(Ui_Window& window, Window_Change change) {
    if (change != Window_Change::Visibility || !window.Visible) return;
    if (auto* dialog = As_Dialog(&window)) Log_Dialog(*dialog);
}

void Headless_Ui::Window_Destroyed(Ui_Window& window) {
    auto* dialog = As_Dialog(&window);
    if (!dialog) return;
    bool popup = Is_Popup(*dialog);
    // A dialog that was never shown gets its description now, so that its closing line does not
    // refer to something the transcript has not mentioned.
    Log_Dialog(*dialog);
    // The set holds bare addresses. A later dialog may be given the same address and would then be
    // ended at once instead of getting its Escape first.
    Closing_By_Default.erase(dialog);
    std::string id = std::to_string(dialog->Template_Id);
    if (dialog->Modal) Note("end dialog " + id + " -> " + std::to_string(dialog->Result));
    else Note(std::string(popup ? "close popup " : "close dialog ") + id);
}

// Picks the dialog a step acts on, searching from the end of the window list. The template chosen
// by a Dialog step comes first, even if that dialog is hidden; if none with it is open, the
// running modal dialog is taken, and after that the last visible one. Dialogs that have ended are
// passed over in both searches.
Ui_Dialog* Headless_Ui::Action_Target(Ui_Dialog* modal) const {
    const auto& windows = Ui_State_Of_Process().Windows;
    if (Selected_Template) {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            auto* dialog = As_Dialog(it->get());
            if (dialog && !dialog->Ended && dialog->Template_Id == Selected_Template) return dialog;
        }
    }
    if (modal) return modal;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto* dialog = As_Dialog(it->get());
        if (dialog && !dialog->Ended && dialog->Visible) return dialog;
    }
    return nullptr;
}

// True tells Pump that input was delivered and the program should now have its turn; false lets
// Pump go straight on to the next step. Quit is the one step here that works without a window.
bool Headless_Ui::Window_Step(const Session_Step& step) {
    HWND main = Main_Window();
    if (!main && step.kind != Step_Kind::Quit) {
        Report_Unused(step, "no window is open");
        return false;
    }
    int x = static_cast<int>(step.b), y = static_cast<int>(step.c);
    switch (step.kind) {
    case Step_Kind::Menu:
        if (!User_Menu_Command(main, static_cast<UINT>(step.a))) {
            Report_Unused(step, "the item is grayed");
            return false;
        }
        return true;
    case Step_Kind::Key_Down: Input_Key(main, static_cast<int>(step.a), true); return true;
    case Step_Kind::Key_Up: Input_Key(main, static_cast<int>(step.a), false); return true;
    case Step_Kind::Mouse_Move: Input_Mouse_Move(main, x, y); return true;
    case Step_Kind::Mouse_Down:
    case Step_Kind::Mouse_Up:
        Input_Mouse_Button(main, static_cast<Mouse_Button>(step.a),
                           step.kind == Step_Kind::Mouse_Down, x, y);
        return true;
    case Step_Kind::Activate: Input_Activate_App(main, step.a != 0); return true;
    case Step_Kind::Close_Window: return User_Close(main);
    case Step_Kind::Quit: Post_Quit_Message(static_cast<int>(step.a)); return true;
    default: return false;
    }
}

// Carries out one step on the given dialog. A step that fails is reported with the reason in
// `why`, and the result has the same meaning for Pump as that of Window_Step.
bool Headless_Ui::Dialog_Step(const Session_Step& step, Ui_Dialog* dialog) {
    if (!dialog) {
        Report_Unused(step, "no dialog is open");
        return false;
    }
    HWND handle = dialog;
    int id = static_cast<int>(step.a);
    int index = static_cast<int>(step.b);
    bool done = false;
    const char* why = "no such control, or it cannot do that";
    switch (step.kind) {
    case Step_Kind::Click: done = User_Click(handle, id); break;
    case Step_Kind::Text: done = User_Set_Text(handle, id, step.text); break;
    case Step_Kind::Check: {
        Ui_Control* control = dialog->Find(id);
        if (control && (control->Control == Control_Kind::Check_Box ||
                        control->Control == Control_Kind::Radio_Button)) {
            // If the control is already in the wanted state, a click would change a check box the
            // wrong way. With `b` at 1 and the box checked both sides are true, so the step ends
            // without a click and without a report.
            if ((control->Check == BST_CHECKED) == (step.b != 0))
                return false;  // already so: no click
            done = User_Click(handle, id);
        }
        break;
    }
    case Step_Kind::Select: done = User_Select(handle, id, index); break;
    case Step_Kind::Toggle: done = User_Toggle_Selection(handle, id, index); break;
    case Step_Kind::Double_Click: done = User_Double_Click(handle, id, index); break;
    case Step_Kind::Select_Text:
    case Step_Kind::Double_Click_Text: {
        Ui_Control* list = dialog->Find(id);
        // Turns the text into a line index, after which the step works like its index form. A
        // missing control, one that is not a list and an unknown text all give -1.
        int line = list && list->Is_List() ? Find_Line(*list, step.text) : -1;
        if (line < 0) {
            why = "no such line";
            break;
        }
        done = step.kind == Step_Kind::Select_Text ? User_Select(handle, id, line)
                                                   : User_Double_Click(handle, id, line);
        break;
    }
    case Step_Kind::Spin: done = User_Spin(handle, id, step.b != 0); break;
    case Step_Kind::Enter: done = User_Enter(handle); break;
    case Step_Kind::Escape: done = User_Escape(handle); break;
    case Step_Kind::Dismiss: done = User_Close(handle); break;
    case Step_Kind::Dialog_Menu: done = User_Menu_Command(handle, static_cast<UINT>(step.a)); break;
    default: break;
    }
    if (!done) Report_Unused(step, why);
    return done;
}

// Handles the steps that give the program no input, so neither caller looks at the result. Both
// callers write Echo lines themselves before they get here.
bool Headless_Ui::Side_Step(const Session_Step& step) {
    switch (step.kind) {
    case Step_Kind::Dialog:
        // The choice stays in force for later steps until another Dialog step replaces it, even
        // when the report below says that no such dialog is open yet.
        Selected_Template = static_cast<int>(step.a);
        // Action_Target falls back to another visible dialog when the chosen one is missing, so a
        // non-null result proves nothing until its template is compared.
        if (!Action_Target(nullptr) || Action_Target(nullptr)->Template_Id != Selected_Template)
            Report_Unused(step, "no such dialog is open");
        return true;
    // Moves the virtual clock on without sleeping, so a scripted wait costs no real time.
    case Step_Kind::Wait: Advance_Virtual_Clock(static_cast<uint32_t>(step.a)); return true;
    case Step_Kind::Capture:
        if (!Save_Frame_Png(step.text))
            Note("capture " + Quoted(step.text) +
                 " failed: no frame, or the file cannot be written");
        return true;
    case Step_Kind::Dump:
        if (Ui_Dialog* dialog = Action_Target(nullptr)) {
            for (const auto& line : Describe_Dialog_Controls(*dialog)) Note("  " + line);
        } else {
            Report_Unused(step, "no dialog is open");
        }
        return true;
    case Step_Kind::Echo: return true;
    default: return false;
    }
}

void Headless_Ui::Pump(bool wait) {
    ++Frame_Count;
    // The next input waits until the program has handled what the last one queued, as a
    // person waits for the program to react: scripts stay in step with the program.
    if (!Message_Queue_Empty()) return;
    // Counts down the calls left over from a Frames step. A waiting call does not count as a frame
    // and reads the next step at once.
    if (!wait && Frames_To_Skip > 0) {
        --Frames_To_Skip;
        return;
    }
    while (true) {
        if (Steps.empty()) {
            if (!Session_Ended) Note("end of session");
            // The closing line is noted once, but the quit message is posted again at later calls
            // that find the queue empty, in case the program did not end at the first.
            Session_Ended = true;
            // The program is asked to end for as long as it keeps asking for input.
            if (Message_Queue_Empty()) Post_Quit_Message(0);
            return;
        }
        Session_Step step = Steps.front();
        Steps.pop_front();
        if (step.kind == Step_Kind::Echo) {
            Note(step.text);
            continue;
        }
        Note("> " + Describe_Step(step));
        if (step.kind == Step_Kind::Frames) {
            if (wait || step.a == 0) continue;
            // This call is the first of the frames: with 3, it returns and leaves 2 to skip, and
            // the fourth call reads the next step.
            Frames_To_Skip = step.a - 1;
            return;
        }
        if (Is_Window_Input_Step(step.kind)) {
            // Delivered input ends the call so that the program can react before the next step. A
            // step that did nothing does not cost a frame.
            if (Window_Step(step)) return;
            continue;
        }
        if (Is_Dialog_Step(step.kind)) {
            if (Dialog_Step(step, Action_Target(nullptr))) return;
            continue;
        }
        // A box or chooser would have taken this step from the front of the queue itself. Finding
        // it here means that none was shown after the step before it.
        if (Is_Answer_Step(step.kind)) {
            Report_Unused(step, step.kind == Step_Kind::Box ? "no message box was shown"
                                                            : "no file chooser was shown");
            continue;
        }
        Side_Step(step);
    }
}

// Takes at most one step per call. Steps for the main window stay in the queue, since the open
// dialog stands before them; they count as a sign that the script has nothing more for this
// dialog.
void Headless_Ui::Modal_Step(Ui_Dialog& dialog) {
    if (!Steps.empty() && !Is_Window_Input_Step(Steps.front().kind)) {
        Session_Step step = Steps.front();
        Steps.pop_front();
        if (step.kind == Step_Kind::Echo) {
            Note(step.text);
        } else {
            Note("> " + Describe_Step(step));
            // Passes this dialog as the fallback target, so a step reaches it even while it is not
            // visible, unless a Dialog step has chosen another open one.
            if (Is_Dialog_Step(step.kind)) Dialog_Step(step, Action_Target(&dialog));
            else if (Is_Answer_Step(step.kind))
                Report_Unused(step, step.kind == Step_Kind::Box ? "no message box was shown"
                                                                : "no file chooser was shown");
            else Side_Step(step);
        }
        return;
    }
    // The session has nothing more for this dialog: Escape, and if that does not close it,
    // the dialog is ended with IDCANCEL.
    std::string id = std::to_string(dialog.Template_Id);
    // Inserting succeeds at the first unanswered call, which sends Escape. If the dialog is still
    // running at the next one, the insertion fails and the dialog is ended, so a dialog that
    // ignores Escape cannot hang the run.
    if (Closing_By_Default.insert(&dialog).second) {
        Note("dialog " + id + " unanswered: escape (default)");
        User_Escape(&dialog);
    } else {
        Note("dialog " + id + " stayed open: ended with " + std::to_string(IDCANCEL));
        End_Dialog(&dialog, IDCANCEL);
    }
}

bool Install_Headless_Session_From_Environment(const char* session_variable,
                                               const char* transcript_variable, bool batch_mode,
                                               bool& installed) {
    installed = false;
    const char* script = session_variable ? std::getenv(session_variable) : nullptr;
    // Success without a backend: with no script named and no batch build, the caller is free to
    // choose another one. An empty variable counts as unset.
    if (!(script && *script) && !batch_mode) return true;

    auto ui = std::make_unique<Headless_Ui>();
    bool scripted = script && *script;
    if (scripted) {
        std::string error;
        // The script is read before the transcript is opened, so a script that cannot be loaded
        // does not empty an existing transcript file.
        if (!ui->Load_Session_File(script, error)) {
            std::fprintf(stderr, "%s: %s\n", script, error.c_str());
            return false;
        }
    }
    const char* transcript = transcript_variable ? std::getenv(transcript_variable) : nullptr;
    bool to_file = transcript && *transcript;
    if (to_file && !ui->Set_Transcript_File(transcript)) {
        std::fprintf(stderr, "%s: cannot write the transcript\n", transcript);
        return false;
    }
    if (scripted) {
        // The transcript goes to standard error when no file takes it. Time starts at 0 and is
        // driven by the script's Wait steps, which keeps scripted runs repeatable.
        ui->Set_Echo_To_Stderr(!to_file);
        Use_Virtual_Clock(0);
    } else {
        // A batch run without a script shows just the message boxes, in plain form, and stays on
        // the real clock.
        ui->Set_Boxes_To_Stderr(true);
    }
    // Ownership passes on here, so everything that configures the backend has to come before this
    // line.
    Install_Ui_Backend(std::move(ui));
    installed = true;
    return true;
}
