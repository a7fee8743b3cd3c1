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
    }
    ASSERT_EQ(scripted.messages.size(), 2u);
    EXPECT_EQ(scripted.messages[0].caption, "ZEFO++ attention");
    EXPECT_EQ(scripted.messages[1].answer, IDOK);
    EXPECT_EQ(scripted.progressPercents, (std::vector<int>{0, 100}));
    EXPECT_EQ(scripted.progressStops, 1);
    EXPECT_EQ(scripted.progressMessages, (std::vector<std::string>{"Initialization", ""}));
    EXPECT_EQ(scripted.statusTexts, (std::vector<std::string>{"Calculating 40Ca .....  ESC - abort", ""}));
    EXPECT_EQ(&Hooks(), &Hooks());
    EXPECT_NE(&Hooks(), static_cast<UserHooks*>(&scripted));   // restored after the scope
}
