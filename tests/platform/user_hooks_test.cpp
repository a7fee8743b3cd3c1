#include "platform/user_hooks.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(UserHooks, SilentDefaultsAnswerWithTheDefaultButton)
{
    struct Row { unsigned style; int answer; } rows[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL | MB_ICONQUESTION, IDOK}, {MB_YESNO, IDYES}, {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}, {MB_RETRYCANCEL, IDRETRY}, {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        EXPECT_EQ(MessageBox("Error!", "Check cells!", row.style), row.answer);
    }
    EXPECT_FALSE(Hooks().checkEscapeBreak());
    Hooks().progressMessage("Initialization");   // silent: nothing to show them in
    Hooks().statusText("Calculating");
    Hooks().notifyMainWindow(26203);
}

TEST(UserHooks, ScriptedHooksRecordAndAnswer)
{
    ScriptedUserHooks scripted;
    scripted.answers = {IDNO};
    scripted.escapeAtPoll = 2;
    {
        ScopedUserHooks installed(scripted);
        EXPECT_EQ(MessageBox("ZEFO++ attention", "Save?", MB_YESNO), IDNO);
        EXPECT_EQ(MessageBox("Error", "Done", MB_OK), IDOK);   // script used up: default button
        EXPECT_FALSE(Hooks().checkEscapeBreak());
        EXPECT_TRUE(Hooks().checkEscapeBreak());
        Hooks().progressSetPercent(10);                        // before start: ignored
        Hooks().progressStart("Calculating");
        Hooks().progressMessage("Initialization");
        Hooks().progressSetPercent(150);
        Hooks().progressMessage("");
        Hooks().statusText("Calculating 40Ca .....  ESC - abort");
        Hooks().statusText("");
        Hooks().progressStop();
        Hooks().notifyMainWindow(26203);
        Hooks().notifyMainWindow(26204);
    }
    ASSERT_EQ(scripted.messages.size(), 2u);
    EXPECT_EQ(scripted.messages[0].caption, "ZEFO++ attention");
    EXPECT_EQ(scripted.messages[1].answer, IDOK);
    EXPECT_EQ(scripted.progressPercents, (std::vector<int>{0, 100}));
    EXPECT_EQ(scripted.progressStops, 1);
    EXPECT_EQ(scripted.progressMessages, (std::vector<std::string>{"Initialization", ""}));
    EXPECT_EQ(scripted.statusTexts, (std::vector<std::string>{"Calculating 40Ca .....  ESC - abort", ""}));
    EXPECT_EQ(scripted.mainWindowCommands, (std::vector<int>{26203, 26204}));
    EXPECT_EQ(&Hooks(), &Hooks());
    EXPECT_NE(&Hooks(), static_cast<UserHooks*>(&scripted));   // restored after the scope
}

TEST(UserHooks, EvaporationRangeQuestion)
{
    {
        SCOPED_TRACE("silent: OK, the last Z and the kind kept");
        int kind = 0, lastZ = 17;
        EXPECT_EQ(Hooks().askEvaporationRange({20, 27}, kind, lastZ), IDOK);
        EXPECT_EQ(kind, 0);
        EXPECT_EQ(lastZ, 17);
    }
    ScriptedUserHooks scripted;
    ScopedUserHooks installed(scripted);
    scripted.rangeAnswers = {{IDOK, 12, false, false}, {IDCANCEL, 5, false, false}, {IDOK, 0, true, true}};
    struct Row { int kind, lastZ; int answer, kindAfter, lastZAfter; };
    const Row rows[] = {
        {0, 17, IDOK, 0, 12},        // the lowest Z entered
        {1, 17, IDCANCEL, 1, 17},    // Cancel changes nothing
        {0, 17, IDOK, -1, 17},       // a typed cross section
        {1, 9, IDOK, 1, 9},          // the script ran out: OK, kept
    };
    for (const Row& row : rows) {
        int kind = row.kind, lastZ = row.lastZ;
        EXPECT_EQ(Hooks().askEvaporationRange({50, 82}, kind, lastZ), row.answer);
        EXPECT_EQ(kind, row.kindAfter);
        EXPECT_EQ(lastZ, row.lastZAfter);
    }
    ASSERT_EQ(scripted.rangeQuestions.size(), 4u);
    EXPECT_EQ(scripted.rangeQuestions[1].fragment.Z, 50);
    EXPECT_EQ(scripted.rangeQuestions[1].fragment.N, 82);
    EXPECT_EQ(scripted.rangeQuestions[1].kind, 1);
    EXPECT_EQ(scripted.rangeQuestions[1].answer, IDCANCEL);
    EXPECT_EQ(scripted.rangeQuestions[3].lastZ, 9);
}

// While the program ends on a signal no box reaches the user: it goes to the standard error on one line and
// is answered as a box closed without a button would be, whatever the hooks would have answered.
TEST(UserHooks, EndingOnASignalAsksNothing)
{
    ScriptedUserHooks scripted;
    scripted.answers = {IDYES, IDYES, IDYES, IDYES, IDYES, IDYES};
    ScopedUserHooks installed(scripted);
    struct Row { unsigned style; int answer; } rows[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL | MB_DEFBUTTON2, IDCANCEL}, {MB_YESNO, IDNO},
        {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDIGNORE},
    };
    SetQuietEnding(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBox("Error!", "Option file \"a.zopt\"\nwas not written", row.style), row.answer);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ZEFO++: Error!: Option file \"a.zopt\" was not written\n");
        EXPECT_EQ(ClosedMessageBoxAnswer(row.style), row.answer);
    }
    SetQuietEnding(false);
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(MessageBox("Error!", "shown again", MB_YESNO), IDYES);
    EXPECT_EQ(scripted.messages.size(), 1u);
}
