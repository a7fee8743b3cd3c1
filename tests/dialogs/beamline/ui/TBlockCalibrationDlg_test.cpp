// The calibration file of a magnetic block as the user meets it: the header shown, the messages of a bad
// or missing file, the file dialog, the text window, and what OK, Clear and Cancel leave in the block.
#include "dialogs/beamline/ui/TBlockCalibrationDlg.h"

#include "beamline/BLOCK_D.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "support/patience.h"
#include "support/separator_fixture.h"
#include "support/test_support.h"
#include "views/ui/TListWin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

using Cal = TBlockCalibrationDlg;

struct CalibrationDialogTest : ::testing::Test {
    SeparatorFixture line;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    TempDir dir;
    std::string folder = (dir / "calibrations").string();

    CalibrationDialogTest() { WriteFile(dir / "calibrations" / "d1.cal", "3 25\n0 0 0\n"); }
    BLOCK_D& block() { return *line.D1; }
    std::string stored() { return block().GetCalibrationFile() ? block().GetCalibrationFile() : "(none)"; }

    std::unique_ptr<Cal> open()
    {
        auto dlg = std::make_unique<Cal>(nullptr, block(), folder, dir.path().string());
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    static void press(Cal& dlg, int id)
    {
        auto* button = dlg.control<QAbstractButton>(id);
        ASSERT_TRUE(button && button->isEnabled()) << id;
        button->click();
    }
    static std::string text(const Cal& dlg, int id) { return CellText(&dlg, id); }
};

} // namespace

TEST_F(CalibrationDialogTest, ShowsTheHeaderOfTheBlocksFile)
{
    {
        auto dlg = open();
        EXPECT_EQ(text(*dlg, Cal::kFileName), "absent");
        EXPECT_EQ(text(*dlg, Cal::kColumns), " ");
        EXPECT_EQ(text(*dlg, Cal::kRows), " ");
        EXPECT_FALSE(dlg->control(Cal::kViewFile)->isEnabled());
        EXPECT_FALSE(dlg->control(Cal::kClear)->isEnabled());
    }
    block().SetCalibrationFile("d1.cal");
    auto dlg = open();
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(text(*dlg, Cal::kFileName), "d1.cal");
    EXPECT_EQ(text(*dlg, Cal::kColumns), "3");
    EXPECT_EQ(text(*dlg, Cal::kRows), "25");
    EXPECT_EQ(dlg->FileName(), folder + "/d1.cal");
    EXPECT_TRUE(dlg->control(Cal::kClear)->isEnabled());

    press(*dlg, Cal::kViewFile);
    auto views = dlg->findChildren<TListWin*>();
    ASSERT_EQ(views.size(), 1);
    EXPECT_TRUE(views[0]->fileMode());
    EXPECT_EQ(views[0]->lines().count(), 2);
    press(*dlg, IDOK);
    EXPECT_EQ(stored(), "d1.cal");
}

TEST_F(CalibrationDialogTest, BadHeaderIsReportedAndTheFileKept)
{
    WriteFile(dir / "calibrations" / "one.cal", "3\n1 2 3\n");
    block().SetCalibrationFile("one.cal");
    auto dlg = open();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Bad format!");
    EXPECT_EQ(hooks.messages[0].caption, folder + "/one.cal");
    EXPECT_EQ(text(*dlg, Cal::kColumns), "3");
    EXPECT_EQ(text(*dlg, Cal::kRows), " ") << "no row count was read";
    press(*dlg, IDOK);
    EXPECT_EQ(stored(), "one.cal");
}

TEST_F(CalibrationDialogTest, ChosenFileIsStoredRelativeInsideTheFolder)
{
    WriteFile(dir / "elsewhere.cal", "2 10\n");
    struct Row {
        const char* what;
        std::filesystem::path file;
        std::string stored;
    };
    const Row rows[] = {
        {"inside the calibrations folder", dir / "calibrations" / "d1.cal", "d1.cal"},
        {"elsewhere", dir / "elsewhere.cal", (dir / "elsewhere.cal").string()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        block().ClearCalibrationFile();
        auto dlg = open();
        WhenFileDialogChooses(row.file);
        press(*dlg, Cal::kOpenFile);
        EXPECT_EQ(stored(), "(none)") << "nothing stored before OK";
        EXPECT_TRUE(dlg->control(Cal::kViewFile)->isEnabled());
        press(*dlg, IDOK);
        EXPECT_EQ(stored(), row.stored);
    }
}

TEST_F(CalibrationDialogTest, ClearTakesEffectOnlyOnOk)
{
    block().SetCalibrationFile("d1.cal");
    {
        auto dlg = open();
        press(*dlg, Cal::kClear);
        EXPECT_EQ(text(*dlg, Cal::kFileName), "absent");
        EXPECT_FALSE(dlg->control(Cal::kViewFile)->isEnabled());
        press(*dlg, IDCANCEL);
        EXPECT_EQ(stored(), "d1.cal");
    }
    auto dlg = open();
    press(*dlg, Cal::kClear);
    press(*dlg, IDOK);
    EXPECT_EQ(stored(), "(none)");
}

TEST_F(CalibrationDialogTest, MissingFileOffersTheFileDialog)
{
    block().SetCalibrationFile("deleted.cal");
    bool dialogShown = false;
    WhenModalShows([&](QWidget* modal) {
        dialogShown = true;
        static_cast<QDialog*>(modal)->reject();
    });
    auto dlg = open();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "File is absent!");
    EXPECT_EQ(hooks.messages[0].caption, folder + "/deleted.cal");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogShown; }, test::kPatience_ms));
    EXPECT_FALSE(dlg->HasFile());
    EXPECT_EQ(text(*dlg, Cal::kFileName), "absent");
    EXPECT_EQ(stored(), "deleted.cal") << "untouched until OK";
    press(*dlg, IDCANCEL);
    EXPECT_EQ(stored(), "deleted.cal");
}
