// The comments dialog in both forms and the access-word dialog as the user meets them: offscreen, by
// control ids, with scripted boxes; the comments dialog also through the registry, on the caller's text or
// on the configuration's comment.
#include "calculators/access_word.h"
#include "views/ui/TCommentsDlg.h"
#include "calculators/ui/TPasswordDlg.h"
#include "views/ui/comments_registration.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/ui_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace zefo;
using test::WhenModalShows;

namespace {

// Replaces the text of the comment cell (either form).
void setComment(TCommentsDlg& dialog, const QString& text)
{
    if (auto* line = dialog.control<QLineEdit>(TCommentsDlg::kText))
        line->setText(text);
    else
        dialog.control<QPlainTextEdit>(TCommentsDlg::kText)->setPlainText(text);
}

// The text of the comment cell (either form).
std::string commentShown(TCommentsDlg& dialog)
{
    if (auto* line = dialog.control<QLineEdit>(TCommentsDlg::kText))
        return line->text().toStdString();
    return dialog.control<QPlainTextEdit>(TCommentsDlg::kText)->toPlainText().toStdString();
}

QString repeated(const char* piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += QString::fromUtf8(piece);
    return text;
}

} // namespace

TEST(SmallDialogs, CommentsComeBackClearedKeptOrCutAt999Characters)
{
    struct Row {
        const char* what;
        int form;
        std::function<void(TCommentsDlg&)> edit;
        int button;
        std::string expected;
    };
    const Row rows[] = {
        {"cleared, OK (one line)", TCommentsDlg::kSingleLine, [](TCommentsDlg& d) { setComment(d, {}); }, IDOK, ""},
        {"cleared, OK (lines)", TCommentsDlg::kMultiLine, [](TCommentsDlg& d) { setComment(d, {}); }, IDOK, ""},
        {"cleared, Quit", TCommentsDlg::kSingleLine, [](TCommentsDlg& d) { setComment(d, {}); }, IDCANCEL,
         "run 12, 48Ca"},
        {"1500 characters (one line)", TCommentsDlg::kSingleLine,
         [](TCommentsDlg& d) { setComment(d, repeated("x", 1500)); }, IDOK, std::string(999, 'x')},
        {"1500 characters (lines)", TCommentsDlg::kMultiLine,
         [](TCommentsDlg& d) { setComment(d, repeated("x", 1500)); }, IDOK, std::string(999, 'x')},
        // Cut in characters: a letter of two bytes is never split.
        {"1200 accented letters", TCommentsDlg::kMultiLine,
         [](TCommentsDlg& d) { setComment(d, repeated("\xC3\xA9", 1200)); }, IDOK,
         repeated("\xC3\xA9", 999).toStdString()},
        {"a second line by Ctrl+Enter", TCommentsDlg::kMultiLine,
         [](TCommentsDlg& d) {
             auto* lines = d.control<QPlainTextEdit>(TCommentsDlg::kText);
             lines->clear();
             QTest::keyClicks(lines, "first");
             QTest::keyClick(lines, Qt::Key_Return, Qt::ControlModifier);
             QTest::keyClicks(lines, "second");
         },
         IDOK, "first\nsecond"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string text = "run 12, 48Ca";
        TCommentsDlg dialog(nullptr, text, row.form);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Comments");
        EXPECT_EQ(commentShown(dialog), "run 12, 48Ca");
        row.edit(dialog);
        QTest::mouseClick(dialog.control(row.button), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), row.button);
        EXPECT_EQ(text, row.expected);
    }
}

// The texts of the dialog's labels.
QStringList labelTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// The document's title takes no more characters than a document keeps of it (99), and the dialog says
// so: it took 999, the save wrote them and the reopen cut the title to 99 bytes, maybe inside a letter.
// Every cut counts characters, not bytes or UTF-16 units (a letter beyond the basic plane is two).
TEST(SmallDialogs, TheTitleTakesWhatADocumentKeepsAndSaysSo)
{
    test::InstalledSession session;
    Session& s = session.state();
    DialogRegistry registry;
    RegisterCommentDialogs(registry);
    const std::string grin = "\xF0\x9F\x98\x80";   // U+1F600
    struct Row {
        const char* what;
        int form;
        bool title;           // the document's title, else a caller's text
        QString typed;
        std::string kept;
        const char* note;
    };
    const Row rows[] = {
        {"150 letters in the title", TCommentsDlg::kSingleLine, true, repeated("x", 150), std::string(99, 'x'),
         "At most 99 characters."},
        {"120 accented letters in the title", TCommentsDlg::kSingleLine, true, repeated("\xC3\xA9", 120),
         repeated("\xC3\xA9", 99).toStdString(), "At most 99 characters."},
        {"120 accented letters in the title (lines)", TCommentsDlg::kMultiLine, true, repeated("\xC3\xA9", 120),
         repeated("\xC3\xA9", 99).toStdString(), "At most 99 characters."},
        {"a caller's text keeps 999", TCommentsDlg::kMultiLine, false, repeated("x", 1200), std::string(999, 'x'),
         "At most 999 characters."},
        {"600 letters of two UTF-16 units", TCommentsDlg::kMultiLine, false, repeated(grin.c_str(), 600),
         repeated(grin.c_str(), 600).toStdString(), "At most 999 characters."},
        {"1200 letters of two UTF-16 units", TCommentsDlg::kMultiLine, false, repeated(grin.c_str(), 1200),
         repeated(grin.c_str(), 999).toStdString(), "At most 999 characters."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s.options.paths.commentText = "title";
        std::string callers = "text";
        QStringList notes;
        WhenModalShows([&row, &notes](QWidget* modal) {
            auto* dialog = qobject_cast<TCommentsDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            notes = labelTexts(*dialog);
            setComment(*dialog, row.typed);
            QTest::mouseClick(dialog->control(IDOK), Qt::LeftButton);
        });
        if (row.title)
            EXPECT_EQ(registry.Open(row.form, {nullptr, s}), IDOK);
        else
            EXPECT_EQ(EditCommentByDialog(registry, s, nullptr, callers, row.form), IDOK);
        EXPECT_TRUE(notes.contains(QString::fromLatin1(row.note))) << notes.join(" | ").toStdString();
        EXPECT_EQ(row.title ? s.options.paths.commentText : callers, row.kept);
    }
}

// A file's comment comes with CR LF line ends: shown and given back one line per line, none added.
TEST(SmallDialogs, ACommentWithCarriageReturnsComesBackLineByLine)
{
    std::string text = "!first\r\n!second\r\n";
    TCommentsDlg dialog(nullptr, text, TCommentsDlg::kMultiLine);
    dialog.show();
    EXPECT_EQ(dialog.control<QPlainTextEdit>(TCommentsDlg::kText)->blockCount(), 3);
    QTest::mouseClick(dialog.control(IDOK), Qt::LeftButton);
    EXPECT_EQ(text, "!first\n!second\n");
}

TEST(SmallDialogs, TheAccessWordIsLowerCasedAndThenComparedExactly)
{
    struct Row { const char* typed; const char* expected; bool opens; };
    const Row rows[] = {
        {"ABC", "abc", true},
        {"abc", "abc", true},
        {"ABC", "Abc", false},   // an expected word with capitals is never matched
        {"Abc", "Abc", false},
        {"ABD", "abc", false},
        {"", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " / " + row.expected);
        ScriptedUserHooks hooks;
        ScopedUserHooks installed(hooks);
        TPasswordDlg dialog(nullptr, row.expected);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Sorry, this utility under development....");
        auto* word = dialog.control<QLineEdit>(TPasswordDlg::kWord);
        EXPECT_EQ(word->echoMode(), QLineEdit::Password);
        QTest::keyClicks(word, row.typed);
        QTest::mouseClick(dialog.control(IDOK), Qt::LeftButton);
        if (row.opens) {
            EXPECT_TRUE(hooks.messages.empty());
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), IDOK);
        } else {
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].caption, "Wrong word!");
            EXPECT_EQ(hooks.messages[0].text, "Try more to get the access");
            EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
            EXPECT_TRUE(dialog.isVisible());   // the user may try again
            QTest::mouseClick(dialog.control(IDCANCEL), Qt::LeftButton);
            EXPECT_EQ(dialog.result(), IDCANCEL);
        }
    }
}

TEST(SmallDialogs, TheAccessWordEndsAtALineBreakAndAfter99Characters)
{
    EXPECT_EQ(AccessWordOf("OPEN\nrest"), "open");
    EXPECT_EQ(AccessWordOf("Key\r\n"), "key");
    EXPECT_EQ(AccessWordOf(std::string(150, 'Q')), std::string(99, 'q'));
    EXPECT_EQ(AccessWordOf("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");   // only A-Z change
    EXPECT_TRUE(AccessWordMatches("Gas-Cell 2", "gas-cell 2"));
}

// The registry's comments dialog edits the caller's text, or the configuration's comment without one.
TEST(SmallDialogs, TheRegisteredCommentsDialogEditsTheCallersTextOrTheConfigurationComment)
{
    test::InstalledSession session;
    Session& s = session.state();
    s.options.paths.commentText = "configuration";
    DialogRegistry registry;
    RegisterCommentDialogs(registry);
    ASSERT_TRUE(registry.IsRegistered(TCommentsDlg::kSingleLine));
    ASSERT_TRUE(registry.IsRegistered(TCommentsDlg::kMultiLine));

    std::string seen;
    const auto typeAndOk = [&seen](const char* typed) {
        WhenModalShows([&seen, typed](QWidget* modal) {
            auto* dialog = qobject_cast<TCommentsDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = commentShown(*dialog);
            setComment(*dialog, QString::fromLatin1(typed));
            dialog->accept();
        });
    };

    typeAndOk("title of the run");
    EXPECT_EQ(registry.Open(TCommentsDlg::kSingleLine, {nullptr, s}), IDOK);
    EXPECT_EQ(seen, "configuration");
    EXPECT_EQ(s.options.paths.commentText, "title of the run");

    std::string profile = "wedge profile";
    typeAndOk("edited profile");
    EXPECT_EQ(EditCommentByDialog(registry, s, nullptr, profile, TCommentsDlg::kMultiLine), IDOK);
    EXPECT_EQ(seen, "wedge profile");
    EXPECT_EQ(profile, "edited profile");
    EXPECT_EQ(s.options.paths.commentText, "title of the run");
}
