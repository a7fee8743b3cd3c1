// The mass-table converter as the user meets it: a table opened through the file dialog, its counts, the
// table viewed, converted, and the boxes that tell how the conversion went.
#include "selection/ui/T_DURMmassDlg.h"

#include "app/dialog_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "options/s_paths.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "views/ui/TListWin.h"
#include "../../platform/ui/ui_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// Follows the converter from choosing a mass table to the written file. The dialog reads the
// remembered table from the path record when it is built, or takes one from the file dialog, and
// its counts decide whether View and OK can be used. The fixture supplies a temporary user folder,
// the path record that dialog and test share, and hooks that record message boxes and opened
// links. A remembered table has to be in the record before shown() builds the dialog. The sample
// table has one comment line and two data rows, with N = 127 left out between them on purpose of
// the conversion check.
constexpr const char* kLeadTable = "! lead\n82 126 -1636.4 0.8 0.7\n82 128 -1645.5 0.7 0.6\n";

// A user folder with its "files" folder, the path record over it, boxes recorded.
struct ConverterFixture {
    ConverterFixture() : hooksInstalled(hooks)
    {
        std::filesystem::create_directories(dir / "files");
        paths.userFolder = dir.path().string() + "/";
    }
    // View leaves top-level list windows that no test owns, so they are removed here. They are
    // gathered as QPointer before the first is deleted: if deleting one window takes another with
    // it, that pointer becomes null, and deleting null does nothing.
    ~ConverterFixture()
    {
        std::vector<QPointer<TListWin>> lists;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<TListWin*>(w))
                lists.emplace_back(list);
        for (const QPointer<TListWin>& list : lists)
            delete list.data();
    }
    std::string files(const std::string& name) const { return (dir / "files" / name).string(); }

    // The dialog works on the fixture's own path record, so tests set paths before this call and
    // read or change it afterwards. The fixture has to outlive the returned dialog, which holds
    // when it is declared first.
    std::unique_ptr<T_DURMmassDlg> shown()
    {
        auto dlg = std::make_unique<T_DURMmassDlg>(nullptr, paths);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }

    test::TempDir dir;
    s_paths paths;
    ScriptedUserHooks hooks;
    // Declared after hooks, so it is destroyed first and the hooks are no longer installed when
    // they go.
    ScopedUserHooks hooksInstalled;
};

std::string text(const QWidget& dlg, int id) { return CellText(&dlg, id); }
bool enabled(const QWidget& dlg, int id) { return FindControl(&dlg, id)->isEnabled(); }

// The ASSERT leaves this helper and not the test that called it. A mouse click on a disabled
// button has no effect, which the first test relies on.
void click(QWidget& dlg, int id)
{
    QWidget* button = FindControl(&dlg, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks "Open file" and chooses file in the file dialog.
void openThroughDialog(T_DURMmassDlg& dlg, const std::string& file)
{
    // Has to be arranged before the click, because the click does not return until the file dialog
    // has closed.
    test::WhenModalShows([file](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        chooser->selectFile(QString::fromStdString(file));
        // QFileDialog makes accept() protected, while QDialog has it public. The cast gives
        // access, and the virtual call still runs the file dialog's own version.
        static_cast<QDialog*>(chooser)->accept();
    });
    click(dlg, T_DURMmassDlg::CM_OPEN_FILE);
}

} // namespace

TEST(T_DURMmassDlg, WithoutAFileShowsAbsentAndCannotConvert)
{
    ConverterFixture f;
    auto dlg = f.shown();
    EXPECT_EQ(dlg->windowTitle(), "DURM mass table converter to ZEFO++ zmx file");
    // -1 stands for no table at all, as distinct from a count of 0, and the cells show it as a
    // single space.
    EXPECT_EQ(dlg->counts().dataRows, -1);
    EXPECT_EQ(dlg->counts().commentLines, -1);
    EXPECT_EQ(dlg->counts().totalLines, -1);
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kFileName), "--- absent ---");
    for (int id : {T_DURMmassDlg::kDataRows, T_DURMmassDlg::kCommentLines, T_DURMmassDlg::kTotalLines})
        EXPECT_EQ(text(*dlg, id), " ") << id;
    EXPECT_FALSE(enabled(*dlg, IDOK));
    EXPECT_FALSE(enabled(*dlg, T_DURMmassDlg::CM_VIEW_FILE));
    EXPECT_FALSE(enabled(*dlg, T_DURMmassDlg::CM_CLEAR));
    EXPECT_TRUE(enabled(*dlg, T_DURMmassDlg::CM_OPEN_FILE));
    click(*dlg, IDOK);   // disabled: nothing happens
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(f.hooks.messages.empty());

    // Laid out on its grey face, the note and the file line drawn in dark purple.
    const QImage shot = test::Screenshot(*dlg, "mass-table-converter");
    // A point close to the corner shows the face colour itself. The same grey is the background
    // for the ink counts below.
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(195, 198, 198));
    const QWidget* note = dlg->findChild<QWidget*>("note");
    ASSERT_NE(note, nullptr);
    const QRect noteArea(note->mapTo(dlg.get(), QPoint(0, 0)), note->size());
    // The grey face has red 195 and green 198, so it fails both limits and just the dark text is
    // counted.
    EXPECT_GT(test::PixelsIn(shot, noteArea, [](const QColor& c) { return c.red() < 120 && c.green() < 60; }), 200);
    const QWidget* name = FindControl(dlg.get(), T_DURMmassDlg::kFileName);
    EXPECT_GT(test::InkIn(shot, QRect(name->mapTo(dlg.get(), QPoint(0, 0)), name->size()), QColor(195, 198, 198)), 50);
}

TEST(T_DURMmassDlg, OpenedTableShowsItsCountsOrStaysAbsent)
{
    ConverterFixture f;
    test::WriteFile(f.files("lead.fmass"), kLeadTable);
    // One comment line and one line that is not data, so the file can be read but has no row to
    // convert.
    test::WriteFile(f.files("notes.txt"), "! only a comment\nno data here\n");
    auto dlg = f.shown();

    openThroughDialog(*dlg, f.files("lead.fmass"));
    EXPECT_TRUE(dlg->fileValid());
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kFileName), "lead.fmass");
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kDataRows), "2");
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kCommentLines), "1");
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kTotalLines), "3");
    EXPECT_TRUE(enabled(*dlg, IDOK));
    EXPECT_TRUE(enabled(*dlg, T_DURMmassDlg::CM_VIEW_FILE));
    const QImage shot = test::Screenshot(*dlg, "mass-table-converter-opened");
    const QWidget* rows = FindControl(dlg.get(), T_DURMmassDlg::kDataRows);
    EXPECT_GT(test::InkIn(shot, QRect(rows->mapTo(dlg.get(), QPoint(2, 2)), rows->size() - QSize(4, 4)),
                          QColor(195, 198, 198)), 10);   // the count is drawn

    // A table without one data row gives nothing to convert.
    openThroughDialog(*dlg, f.files("notes.txt"));
    EXPECT_FALSE(dlg->fileValid());
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kFileName), "--- absent ---");
    EXPECT_FALSE(enabled(*dlg, IDOK));

    openThroughDialog(*dlg, f.files("lead.fmass"));
    ASSERT_TRUE(dlg->fileValid());
    click(*dlg, T_DURMmassDlg::CM_CLEAR);
    EXPECT_FALSE(dlg->fileValid());
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kDataRows), " ");
    EXPECT_FALSE(enabled(*dlg, IDOK));
    // The table was opened twice but OK was not clicked, so no output file may exist.
    EXPECT_FALSE(std::filesystem::exists(f.files("lead.zmx")));
}

TEST(T_DURMmassDlg, ViewOpensTheTableInATextWindow)
{
    ConverterFixture f;
    test::WriteFile(f.files("lead.fmass"), kLeadTable);
    f.paths.massConverterFile = "lead.fmass";   // relative to the user's "files" folder
    auto dlg = f.shown();
    ASSERT_TRUE(dlg->fileValid());
    click(*dlg, T_DURMmassDlg::CM_VIEW_FILE);
    TListWin* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<TListWin*>(w))
            list = l;
    ASSERT_NE(list, nullptr);
    // The record holds a relative name, but the window is named by the full path it was resolved
    // to.
    EXPECT_EQ(list->name(), f.files("lead.fmass"));
    // The comment line is shown along with the two data rows, and the newline at the end adds no
    // fourth line.
    ASSERT_EQ(list->lines().count(), 3);
    EXPECT_TRUE(list->isVisible());
}

TEST(T_DURMmassDlg, ConvertWritesTheFileRemembersTheTableAndCloses)
{
    ConverterFixture f;
    test::WriteFile(f.files("lead.fmass"), kLeadTable);
    f.paths.massConverterFile = "lead.fmass";
    auto dlg = f.shown();
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kDataRows), "2");
    // Changed after the dialog has read its table, so a conversion that went back to the record
    // would look for the wrong file.
    f.paths.massConverterFile = "elsewhere";   // the conversion puts the dialog's table back
    click(*dlg, IDOK);

    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_EQ(f.hooks.messages[0].caption, "lead.zmx");
    EXPECT_EQ(f.hooks.messages[0].text,
              "ZEFO++ mass excess file (zmx) has been succussefully created from the DURM mass table!");
    EXPECT_EQ(f.hooks.messages[0].style, MB_OK | MB_ICONINFORMATION);
    // The first number is Z * 1000 + N. For 82126, the mass excesses of 82 hydrogen atoms and 126
    // neutrons, 82 * 7.289 + 126 * 8.071, less 1636.4 give about -21.72. The absent N = 127 is
    // filled in: the mean of its neighbours, -18.197, plus 0.65, the mean of 0.7 and 0.6 in the
    // last column, gives -17.547.
    EXPECT_EQ(test::ReadFile(f.files("lead.zmx")), "82126 -2.171846e+01\n82127 -1.754715e+01\n82128 -1.467583e+01\n");
    EXPECT_EQ(f.paths.massConverterFile, "lead.fmass");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), IDOK);
}

TEST(T_DURMmassDlg, FailedWriteSaysSoKeepsWhatWasThereAndStillCloses)
{
    ConverterFixture f;
    test::WriteFile(f.files("lead.fmass"), kLeadTable);
    // Writing a file inside lead.zmx makes that name a folder, so it cannot be opened as the
    // output file, whatever rights the test runs with.
    test::WriteFile(f.files("lead.zmx/kept.txt"), "kept");   // the output name is taken by a folder
    f.paths.massConverterFile = f.files("lead.fmass");
    auto dlg = f.shown();
    click(*dlg, IDOK);
    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_EQ(f.hooks.messages[0].caption, "lead.zmx");
    // rfind with position 0 can match at the start alone, so this is a test for the prefix.
    EXPECT_EQ(f.hooks.messages[0].text.rfind(
                  "ZEFO++ mass excess file (zmx) has NOT been created from the DURM mass table!\n", 0), 0u);
    // The fixed sentence with its newline has 77 characters, so a text longer than 80 has at least
    // four more for the reason.
    EXPECT_GT(f.hooks.messages[0].text.size(), 80u);   // followed by the reason
    EXPECT_EQ(f.hooks.messages[0].style, MB_OK | MB_ICONERROR);
    EXPECT_EQ(test::ReadFile(f.files("lead.zmx/kept.txt")), "kept");
    // The table was remembered by its full path this time and stays so; the earlier test shows
    // that a relative name stays relative.
    EXPECT_EQ(f.paths.massConverterFile, f.files("lead.fmass"));
    EXPECT_FALSE(dlg->isVisible());
}

TEST(T_DURMmassDlg, RememberedTableThatIsGoneIsAbsent)
{
    ConverterFixture f;
    f.paths.massConverterFile = "gone.fmass";
    auto dlg = f.shown();
    EXPECT_FALSE(dlg->fileValid());
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kFileName), "--- absent ---");
    EXPECT_FALSE(enabled(*dlg, IDOK));
    EXPECT_EQ(dlg->counts().dataRows, -1);
}

TEST(T_DURMmassDlg, LinkOpensThePublishersSiteAndCancelCloses)
{
    ConverterFixture f;
    auto dlg = f.shown();
    click(*dlg, T_DURMmassDlg::CM_OPEN_LINK);
    // The link goes through the hooks, which record it, so no browser is started.
    ASSERT_EQ(f.hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(f.hooks.openedDocuments[0].rfind("https://", 0), 0u);
    click(*dlg, IDCANCEL);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), IDCANCEL);
    EXPECT_TRUE(f.hooks.messages.empty());
}

TEST(T_DURMmassDlg, OpensModelessOnTheSessionsPathRecord)
{
    ConverterFixture f;
    ScopedSession session;
    // The session has its own copy of the record, so the table name below is set on that copy.
    // Setting it on f.paths after this line would not reach the dialog.
    session.state().options.paths = f.paths;
    test::WriteFile(f.files("lead.fmass"), kLeadTable);
    session.state().options.paths.massConverterFile = "lead.fmass";
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    // A modeless dialog returns IDOK as soon as it is open, so this value says nothing about the
    // conversion, which starts with the click on OK further down.
    EXPECT_EQ(registry.Open(T_DURMmassDlg::kResource, {nullptr, session.state(), 0}), IDOK);
    auto* dlg = qobject_cast<T_DURMmassDlg*>(registry.OpenDialog(T_DURMmassDlg::kResource));
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(text(*dlg, T_DURMmassDlg::kDataRows), "2");
    click(*dlg, IDOK);
    EXPECT_TRUE(std::filesystem::exists(f.files("lead.zmx")));
    EXPECT_TRUE(f.hooks.messages.size() == 1 && f.hooks.messages[0].style == (MB_OK | MB_ICONINFORMATION));
    registry.Close(T_DURMmassDlg::kResource);
}
