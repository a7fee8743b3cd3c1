#include "platform/ui/QtUserHooks.h"
#include "platform/ui/message_box.h"
#include "platform/user_hooks.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {
using SB = QMessageBox::StandardButton;
constexpr SB kEscape = SB::NoButton;   // the row closes the box with ESC instead of a button
}

TEST(ShowMessageBox, StyleWordsGiveIconButtonsDefaultAndAnswer)
{
    struct Row {
        unsigned style;
        QMessageBox::Icon icon;
        std::vector<SB> buttons;
        SB defaultButton;
        SB press;
        int answer;
    } rows[] = {
        {MB_OK | MB_ICONSTOP, QMessageBox::Critical, {SB::Ok}, SB::Ok, SB::Ok, IDOK},
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Information, {SB::Ok}, SB::Ok, kEscape, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, QMessageBox::Question, {SB::Ok, SB::Cancel}, SB::Ok, SB::Cancel, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Question, {SB::Yes, SB::No, SB::Cancel}, SB::Yes, SB::Yes, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3, QMessageBox::Question, {SB::Yes, SB::No, SB::Cancel},
         SB::Cancel, kEscape, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Question, {SB::Yes, SB::No}, SB::No, SB::No, IDNO},
        {MB_YESNO, QMessageBox::NoIcon, {SB::Yes, SB::No}, SB::Yes, kEscape, IDNO},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, QMessageBox::Warning, {SB::Retry, SB::Cancel}, SB::Retry, SB::Retry, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_ICONWARNING, QMessageBox::Warning, {SB::Abort, SB::Retry, SB::Ignore}, SB::Abort,
         SB::Ignore, IDIGNORE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        test::WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "E_bound LOW > E_bound HIGH!");
            EXPECT_EQ(box->text(), "<b>15 < E < 150</b>\nsecond line");   // plain text, never markup
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), row.icon);
            std::vector<SB> shown;
            for (QAbstractButton* b : box->buttons())
                shown.push_back(box->standardButton(b));
            std::sort(shown.begin(), shown.end());
            std::vector<SB> wanted = row.buttons;
            std::sort(wanted.begin(), wanted.end());
            EXPECT_EQ(shown, wanted);
            EXPECT_EQ(box->defaultButton(), box->button(row.defaultButton));
            if (row.press == kEscape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(row.press)->click();
        });
        EXPECT_EQ(ShowMessageBox(nullptr, "E_bound LOW > E_bound HIGH!", "<b>15 < E < 150</b>\nsecond line", row.style),
                  row.answer);
    }
}

TEST(QtUserHooks, MessageBoxOfTheCoreReachesAQtBox)
{
    QtUserHooks hooks;
    ScopedUserHooks installed(hooks);
    test::WhenModalShows([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Check cells!");
        EXPECT_EQ(box->text(), "Error!");
        box->button(SB::Ok)->click();
    });
    EXPECT_EQ(MessageBox("Check cells!", "Error!", MB_ICONSTOP), IDOK);
}

TEST(ShowMessageBox, EachLineBreakOfTheProgramsTextsIsOneBreakInTheBox)
{
    const struct {
        const char* given;
        const char* shown;
    } rows[] = {
        {"1st Optical Block Brho=0Tm\n\rProbably the target is too thick",
         "1st Optical Block Brho=0Tm\nProbably the target is too thick"},
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\n\nb", "a\n\nb"},           // an empty line stays
        {"a\n\r\n\rb", "a\n\nb"},       // two breaks of the pair
        {"a\r\rb\n", "a\n\nb\n"},
        {"\n\r", "\n"},
        {"no break", "no break"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(MessageBoxText(row.given), row.shown);
    }
    test::WhenModalShows([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "No set charge state\nafter the target!");
        box->button(SB::Ok)->click();
    });
    ShowMessageBox(nullptr, "Error!", "No set charge state\n\rafter the target!", MB_ICONSTOP);
}

// A short text under a long caption: the box is wide enough for the whole caption in the title bar.
TEST(ShowMessageBox, TheBoxIsWideEnoughForItsCaption)
{
    const QString caption = "\"ZEFO++\" -  Attention! A caption much longer than its text";
    int width = 0, captionWidth = 0;
    test::WhenModalShows([&](QWidget* modal) {
        width = modal->width();
        captionWidth = QFontMetrics(modal->font()).horizontalAdvance(caption);
        static_cast<QMessageBox*>(modal)->button(SB::Ok)->click();
    });
    ShowMessageBox(nullptr, caption.toStdString(), "Error!", MB_ICONSTOP);
    EXPECT_GT(width, captionWidth + 60);
}
