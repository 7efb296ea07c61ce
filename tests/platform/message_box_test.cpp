/*
 * Checks message box answers without a real screen. Two functions derive an answer from the type
 * flags alone; the session tests then show boxes under a Scripted_Ui, which hands out queued
 * answers and records each box in a transcript. The Scripted_Ui must exist before the first box,
 * since both answers and records go through it.
 */
#include <gtest/gtest.h>

#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "support/scripted_ui.h"

namespace {

struct Default_Case {
    UINT type;
    int default_answer;
    // IDCANCEL where the box has a Cancel button. Otherwise the cases expect the default again:
    // MB_YESNO gives IDYES, and IDNO once MB_DEFBUTTON2 is set.
    int cancel_answer;
};

TEST(Message_Box, DefaultAndCancelAnswersFollowTheButtons) {
    const Default_Case cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_OKCANCEL, IDOK, IDCANCEL},
        {MB_YESNO, IDYES, IDYES},
        {MB_YESNOCANCEL, IDYES, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO, IDNO},
        {MB_RETRYCANCEL, IDRETRY, IDCANCEL},
        {MB_OK | MB_DEFBUTTON3, IDOK, IDOK},  // no third button: the first stands
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Message_Box_Default_Answer(c.type), c.default_answer) << c.type;
        EXPECT_EQ(Message_Box_Cancel_Answer(c.type), c.cancel_answer) << c.type;
    }
}

TEST(Message_Box, SessionAnswersAndDefaultsAreRecorded) {
    test_support::Scripted_Ui ui;
    Ui_Window owner;
    owner.Title = "Main";
    // IDNO fits the first box. IDYES fits neither MB_OK nor the MB_OKCANCEL box after it, so both
    // of those report their default as unanswered.
    ui->Answer_Next_Box(IDNO);
    ui->Answer_Next_Box(IDYES);  // not a button of MB_OK: the box takes its default

    EXPECT_EQ(Message_Box(&owner, "Save changes?", "Question", MB_YESNOCANCEL | MB_ICONQUESTION),
              IDNO);
    EXPECT_EQ(Message_Box(nullptr, "World File inexistant", nullptr, MB_OK), IDOK);
    EXPECT_EQ(Message_Box(nullptr, "Again", "C", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);

    // Fatal on a mismatch, because the lines below index the list.
    ASSERT_EQ(ui->Boxes().size(), 3u);
    EXPECT_TRUE(ui->Boxes()[0].answered);
    EXPECT_FALSE(ui->Boxes()[1].answered);
    EXPECT_EQ(ui->Boxes()[1].caption, "Error");
    EXPECT_EQ(
        ui->Transcript_Text(),
        "box \"Question\" \"Save changes?\" MB_YESNOCANCEL|MB_ICONQUESTION owner \"Main\" -> IDNO\n"
        "box \"Error\" \"World File inexistant\" MB_OK owner none -> IDOK (unanswered, default)\n"
        "box \"C\" \"Again\" MB_OKCANCEL|MB_DEFBUTTON2 owner none -> IDCANCEL (unanswered, "
        "default)\n");
}

TEST(Message_Box, TranscriptKeepsEachBoxOnOneLine) {
    test_support::Scripted_Ui ui;
    Message_Box(nullptr, "two\nlines \"quoted\"", "x", MB_OK);
    EXPECT_EQ(
        ui->Transcript()[0],
        "box \"x\" \"two\\nlines \\\"quoted\\\"\" MB_OK owner none -> IDOK (unanswered, default)");
}

TEST(Message_Box, AnswerNamesRoundTrip) {
    for (int answer : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        EXPECT_EQ(Message_Box_Answer_From_Name(Message_Box_Answer_Name(answer)), answer);
    // An unknown name gives 0, which is none of the answer codes.
    EXPECT_EQ(Message_Box_Answer_From_Name("IDMAYBE"), 0);
}

}  // namespace
