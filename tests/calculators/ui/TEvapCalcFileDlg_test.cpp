// The evaporation input list dialog as the user meets it: the statistics of the current list, "Calculate"
// enabled exactly when the list could be read (and why not), Browse, View and Plot on the chosen file, and
// the automatic-rename flag that OK carries.
#include "calculators/ui/TEvapCalcFileDlg.h"

#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace zefo;

namespace {

// Checks the dialog that picks an evaporation input list, using small lists in a temporary
// cross-sections folder. At opening and after Browse the dialog reads the list named in the
// options, fills the caller's statistics and enables its buttons by whether the read succeeded.
// View and Plot end in callbacks that record their arguments, so no other window opens. In this
// sample the last row lacks its upper limit and must be skipped: two rows count, with the sum 30 +
// 10 = 40 and not 45.
constexpr const char* kTwoRows = "! Z N CS dCS shape Lower Upper\n"
                                 "21\t28\t30\t0\tR0\t10\t20\n"
                                 "22\t27\t10\t0\tR0\t30\t50\n"
                                 "23\t26\t5\t0\tR0\t20\n";   // ends after its sixth value

struct ListFileDialogTest : ::testing::Test {
    Options options;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    test::TempDir crossSections;
    s_pickup_statistics statistics;
    std::vector<std::string> viewed;
    std::vector<std::pair<std::string, int>> plotted;

    // The callbacks capture the fixture, so a dialog must not outlive it; the tests keep their
    // dialogs as locals.
    TEvapCalcFileDlg::Services services()
    {
        TEvapCalcFileDlg::Services s;
        s.view = [this](const std::string& path) { viewed.push_back(path); };
        s.plot = [this](const std::string& path, int mode) { plotted.emplace_back(path, mode); };
        // Names in the options are resolved against this folder, and a chosen file inside it is
        // stored relative to it.
        s.crossSectionsFolder = crossSections.path().string();
        return s;
    }
    static void click(TEvapCalcFileDlg& dialog, int id)
    {
        QWidget* w = dialog.control(id);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
    static bool enabled(TEvapCalcFileDlg& dialog, int id) { return dialog.control(id)->isEnabled(); }
    static std::string reason(TEvapCalcFileDlg& dialog)
    {
        return dialog.findChild<QLabel*>(TEvapCalcFileDlg::kReasonLine)->text().toStdString();
    }
};

} // namespace

TEST_F(ListFileDialogTest, CalculateIsEnabledExactlyWhenTheListCouldBeRead)
{
    test::WriteFile(crossSections / "comments.csev", "! comments only\n");
    test::WriteFile(crossSections / "two.csev", kTwoRows);
    struct Case {
        const char* name;
        bool read;
        const char* count;
        const char* sum;
        const char* line;
    };
    const Case cases[] = {
        {"comments.csev", true, "0", "0", "comments.csev"},
        {"two.csev", true, "2", "40", "two.csev"},
        {"missing.csev", false, "0", "0", " "},
        {"no file", false, "0", "0", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.paths.evaporationInputFile = c.name;
        // An impossible leftover value shows that opening rewrites the caller's record, even when
        // the list cannot be read.
        statistics.count = 99;
        TEvapCalcFileDlg dialog(nullptr, statistics, options, services());
        dialog.show();
        EXPECT_EQ(dialog.fileSet(), c.read);
        for (const int id : {IDOK, TEvapCalcFileDlg::kView, TEvapCalcFileDlg::kPlot})
            EXPECT_EQ(enabled(dialog, id), c.read) << id;
        EXPECT_EQ(CellText(&dialog, TEvapCalcFileDlg::kCount), c.count);
        EXPECT_EQ(CellText(&dialog, TEvapCalcFileDlg::kSum), c.sum);
        EXPECT_EQ(CellText(&dialog, TEvapCalcFileDlg::kFileLine), c.line);
        EXPECT_EQ(statistics.count, std::stoi(c.count));   // the caller's record
        if (!c.read) {
            // The reason line must name the list that could not be read.
            EXPECT_NE(reason(dialog).find(c.name), std::string::npos) << reason(dialog);
        }
        dialog.reject();
    }
    // The row left out is mentioned.
    options.paths.evaporationInputFile = "two.csev";
    TEvapCalcFileDlg dialog(nullptr, statistics, options, services());
    dialog.show();
    EXPECT_NE(reason(dialog).find("line 4"), std::string::npos) << reason(dialog);
    // The skipped row has Z = 23, so the highest Z counted is 22.
    EXPECT_EQ(statistics.maxZ, 22);
    // Each row enters with the middle of its window, (10 + 20) / 2 = 15 and (30 + 50) / 2 = 40,
    // weighted by its cross-section: (450 + 400) / 40 = 21.25.
    EXPECT_DOUBLE_EQ(statistics.meanEx, (30 * 15.0 + 10 * 40.0) / 40.0);
    dialog.reject();
}

TEST_F(ListFileDialogTest, BrowseViewAndPlotOnTheChosenFile)
{
    test::WriteFile(crossSections / "two.csev", kTwoRows);
    options.paths.evaporationInputFile = "missing.csev";
    TEvapCalcFileDlg dialog(nullptr, statistics, options, services());
    dialog.show();
    // Starts from an unreadable list, so that Calculate becoming enabled can be put down to
    // Browse.
    ASSERT_FALSE(enabled(dialog, IDOK));

    // Armed before the click, because the click returns only after the file dialog has closed. An
    // empty path stands for Cancel.
    test::WhenFileDialogChooses({});   // cancelled: nothing changes
    click(dialog, TEvapCalcFileDlg::kBrowse);
    EXPECT_EQ(options.paths.evaporationInputFile, "missing.csev");

    test::WhenFileDialogChooses(crossSections / "two.csev");
    click(dialog, TEvapCalcFileDlg::kBrowse);
    EXPECT_EQ(options.paths.evaporationInputFile, "two.csev");
    EXPECT_TRUE(enabled(dialog, IDOK));
    EXPECT_EQ(CellText(&dialog, TEvapCalcFileDlg::kCount), "2");
    EXPECT_EQ(statistics.count, 2);

    // The options keep the bare name, but View and Plot receive the full path.
    const std::string absolute = (crossSections / "two.csev").string();
    click(dialog, TEvapCalcFileDlg::kView);
    click(dialog, TEvapCalcFileDlg::kPlot);
    EXPECT_EQ(viewed, std::vector<std::string>{absolute});
    EXPECT_EQ(plotted, (std::vector<std::pair<std::string, int>>{{absolute, 1}}));
    dialog.reject();
}

TEST_F(ListFileDialogTest, OkCarriesTheRenameBoxIntoTheFlag)
{
    test::WriteFile(crossSections / "comments.csev", "! comments only\n");
    options.paths.evaporationInputFile = "comments.csev";
    // The order matters: the flag starts at 0, so the first pass finds the box empty and sets 1,
    // and the second finds it ticked and sets 0.
    for (const bool tick : {true, false}) {
        SCOPED_TRACE(tick);
        TEvapCalcFileDlg dialog(nullptr, statistics, options, services());
        dialog.show();
        EXPECT_EQ(IsChecked(&dialog, TEvapCalcFileDlg::kAutoRename), !tick);   // the flag of the last OK
        SetChecked(&dialog, TEvapCalcFileDlg::kAutoRename, tick);
        click(dialog, IDOK);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(options.calculators.EvaporationAutoRename, tick ? 1 : 0);
    }
    // Quit leaves the flag as it was.
    TEvapCalcFileDlg dialog(nullptr, statistics, options, services());
    dialog.show();
    SetChecked(&dialog, TEvapCalcFileDlg::kAutoRename, true);
    dialog.reject();
    // The box was ticked but the flag is still the 0 left by the last OK.
    EXPECT_EQ(options.calculators.EvaporationAutoRename, 0);
}

TEST_F(ListFileDialogTest, WindowIsLaidOutAndDrawnInItsColours)
{
    // This constructor takes no statistics record, so the dialog also has to work without one from
    // the caller.
    TEvapCalcFileDlg dialog(nullptr, options, services());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = test::Screenshot(dialog, "evaporation_list_dialog");
    ASSERT_FALSE(shot.isNull());
    const QColor background(195, 195, 200);
    // Compared with a fixed colour; a background sampled from the picture itself would accept any
    // colour.
    EXPECT_EQ(shot.pixelColor(2, 2), background);
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), background), 300);
    EXPECT_GT(test::InkIn(shot, QRect(0, shot.height() / 2, shot.width(), shot.height() / 2), background), 300);
    dialog.reject();
}
