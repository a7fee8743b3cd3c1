// The radiation-residue calculator's settings dialog and its implanted-isotope list dialog as the user
// meets them: cells typed over, buttons clicked, file dialogs answered, OK and Cancel pressed.
#include "radioactivity/ui/TRadCalcFileDlg.h"
#include "radioactivity/ui/TRadiationSettingsDlg.h"

#include "../decay_chain_fixture.h"
#include "nucdata/Radiation.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

// Types through key events, so the cell's own input handling takes part as it would for a user.
// With an empty text the selection is still deleted, which leaves the cell blank.
void typeOver(Dialog& dlg, int id, const char* text)
{
    auto* cell = dlg.control<QLineEdit>(id);
    ASSERT_NE(cell, nullptr) << id;
    cell->setFocus();
    cell->selectAll();
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClicks(cell, text);
}

// Clicks near the left edge, where radio buttons and check boxes have their indicator. A disabled
// control ignores the click, so a test notices that only through its later checks.
void click(Dialog& dlg, int id)
{
    QWidget* w = dlg.control(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

// The id must belong to a QLabel, as the result is used without a null check.
std::string labelText(Dialog& dlg, int id) { return dlg.control<QLabel>(id)->text().toStdString(); }

} // namespace

TEST(TRadiationSettingsDlg, ClampsWhatIsTypedAndMakeDefaultMarksTheGroup)
{
    Options options;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    TRadiationSettingsDlg dlg(nullptr, options);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "Radiation residue calculator settings");
    EXPECT_EQ(CellText(&dlg, TRadiationSettingsDlg::kAbsError), "1.000e-11");
    EXPECT_EQ(CellText(&dlg, TRadiationSettingsDlg::kNImplant), "100");
    EXPECT_EQ(CellText(&dlg, TRadiationSettingsDlg::kT12min), "1.0e-06");
    EXPECT_TRUE(IsChecked(&dlg, TRadiationSettingsDlg::kModelFirst));
    EXPECT_TRUE(IsChecked(&dlg, TRadiationSettingsDlg::kConservation));
    // Of the model buttons 3024 and 3025 are not offered, while 3023 is.
    EXPECT_FALSE(dlg.control(3024)->isEnabled());
    EXPECT_FALSE(dlg.control(3025)->isEnabled());
    EXPECT_TRUE(dlg.control(3023)->isEnabled());

    const QImage shot = Screenshot(dlg, "radiation-settings-dialog");
    const QRect ink = InkBounds(shot, dlg.palette().color(QPalette::Window));
    EXPECT_GT(ink.width(), shot.width() * 3 / 4);
    EXPECT_GT(ink.height(), shot.height() * 3 / 4);

    // The values up to kYThreshold lie outside their ranges and are stored at the nearest limit:
    // 0.5 becomes 0.1, 0 becomes 1e-20, 1 becomes 2, 0 becomes 1 and 1e-60 becomes 1e-50.
    typeOver(dlg, TRadiationSettingsDlg::kRelError, "0.5");
    typeOver(dlg, TRadiationSettingsDlg::kAbsError, "0");
    typeOver(dlg, TRadiationSettingsDlg::kNImplant, "1");
    typeOver(dlg, TRadiationSettingsDlg::kNDistributions, "0");
    typeOver(dlg, TRadiationSettingsDlg::kYThreshold, "1e-60");
    typeOver(dlg, TRadiationSettingsDlg::kT12min, "1e-25");   // left for the chain model to clamp
    click(dlg, 3022);
    click(dlg, 3032);
    click(dlg, 23015);
    // The box was checked on opening, so one click clears it and 0 is stored.
    click(dlg, TRadiationSettingsDlg::kConservation);
    click(dlg, TRadiationSettingsDlg::kMakeDefault);
    click(dlg, IDOK);
    EXPECT_FALSE(dlg.isVisible());
    const s_option& s = options.option;
    EXPECT_DOUBLE_EQ(s.RadiationRes_RelErr, 0.1);
    EXPECT_DOUBLE_EQ(s.RadiationRes_AbsErr, 1e-20);
    EXPECT_EQ(s.RadiationRes_Nimplant, 2);
    EXPECT_EQ(s.RadiationRes_NdistPlot, 1);
    EXPECT_DOUBLE_EQ(s.RadiationRes_Y_threshold, 1e-50);
    EXPECT_DOUBLE_EQ(s.RadiationRes_T12min, 1e-25);
    EXPECT_EQ(s.RadiationRes_model, 1);
    EXPECT_EQ(s.RadiationRes_IsotopesToPlot, 1);
    EXPECT_EQ(s.RadiationRes_plot2D, 2);
    EXPECT_EQ(s.RadiationRes_Conservation, 0);
    EXPECT_TRUE(IsGroupMarked(options, {GroupMask::Config, 2}));
    // Numbers out of range are corrected silently; a message appears only for a cell that cannot
    // be accepted, as the next test shows.
    EXPECT_TRUE(hooks.messages.empty());
}

TEST(TRadiationSettingsDlg, CancelAndRefusedCellsChangeNothing)
{
    Options options;
    options.option.RadiationRes_model = 3;   // from an option file: shown checked, but not offered
    // A full copy taken before any dialog opens, so the comparisons at the end are against
    // untouched values.
    const s_option before = options.option;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    {
        TRadiationSettingsDlg dlg(nullptr, options);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_TRUE(IsChecked(&dlg, 3024));
        EXPECT_FALSE(dlg.control(3024)->isEnabled());
        typeOver(dlg, TRadiationSettingsDlg::kRelError, "0.5");
        typeOver(dlg, TRadiationSettingsDlg::kNDecay, "7");
        // Asking for defaults and then cancelling must leave the group unmarked, which is checked
        // at the end.
        click(dlg, TRadiationSettingsDlg::kMakeDefault);
        click(dlg, IDCANCEL);
        EXPECT_FALSE(dlg.isVisible());
    }
    {
        TRadiationSettingsDlg dlg(nullptr, options);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // An empty cell holds no number: OK gives one message and keeps the dialog open, so the
        // user can correct it or cancel.
        typeOver(dlg, TRadiationSettingsDlg::kAbsError, "");
        click(dlg, IDOK);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        click(dlg, IDCANCEL);
    }
    EXPECT_EQ(options.option.RadiationRes_RelErr, before.RadiationRes_RelErr);
    EXPECT_EQ(options.option.RadiationRes_Nfinal, before.RadiationRes_Nfinal);
    EXPECT_EQ(options.option.RadiationRes_model, 3);
    EXPECT_FALSE(IsGroupMarked(options, {GroupMask::Config, 2}));
}

// Provides a chain that knows three nuclides and one list state. The state lies outside the
// dialogs, so a test can open several in turn and see what each one leaves for the next.
class RadCalcFileTest : public testing::Test {
protected:
    RadCalcFileTest()
    {
        chart.add(8, 10, kStatusStable).add(26, 30, kStatusStable).add(9, 9, kStatusBetap, 6584.04);
        sources = chart.sources();
        // Built here and not in the initialiser list because the chart must be filled and its
        // sources taken first.
        chain = std::make_unique<Radiation>(nullptr, sources, settings);
    }
    DecayChart chart;
    DecayChainSources sources;
    s_option settings;
    std::unique_ptr<Radiation> chain;
    ImplantedListState list;
    TempFolder folder;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
};

TEST_F(RadCalcFileTest, OpensAListAndClearPlusOkLeavesNone)
{
    // Values may be separated by blanks or commas, and a semicolon starts a comment even after
    // data. The last row has no rate, so it is skipped.
    folder.write("beam.radlist", "; Z N Rate\n26 30 1.5e3 ; iron\n8,10,1e4\n26 30\n");
    folder.write("comments.radlist", "; only\n! comments\n");
    // The null rates stand for no detector result, which is why Save is off below.
    TRadCalcFileDlg dlg(nullptr, chain.get(), nullptr, list, folder.path.string());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "List of isotopes from file to implant in material");
    EXPECT_EQ(labelText(dlg, TRadCalcFileDlg::kFileName), "--- absent ---");
    EXPECT_FALSE(dlg.control(TRadCalcFileDlg::kView)->isEnabled());
    EXPECT_FALSE(dlg.control(TRadCalcFileDlg::kClear)->isEnabled());
    EXPECT_FALSE(dlg.control(TRadCalcFileDlg::kSave)->isEnabled());   // no detector rates

    // The answer must be arranged before the click, because the click does not return until the
    // modal file dialog has closed.
    WhenFileDialogChooses(folder.path / "beam.radlist");
    click(dlg, TRadCalcFileDlg::kOpen);
    EXPECT_TRUE(dlg.HasFile());
    EXPECT_EQ(labelText(dlg, TRadCalcFileDlg::kFileName), "beam.radlist");
    EXPECT_EQ(labelText(dlg, TRadCalcFileDlg::kRows), "2 (1 skipped)");
    // 1.5e3 + 1e4 = 11500. The total is already in the list state before OK is pressed.
    EXPECT_DOUBLE_EQ(list.totalRate, 11500.0);
    EXPECT_TRUE(dlg.control(TRadCalcFileDlg::kClear)->isEnabled());

    const QImage shot = Screenshot(dlg, "radiation-list-dialog");
    const QRect ink = InkBounds(shot, dlg.palette().color(QPalette::Window));
    EXPECT_GT(ink.width(), shot.width() / 2);
    EXPECT_GT(ink.height(), shot.height() * 3 / 4);

    // A list of comments only opens with no rows and counts as no file.
    WhenFileDialogChooses(folder.path / "comments.radlist");
    click(dlg, TRadCalcFileDlg::kOpen);
    // The empty list also replaces the good one opened before it, so the old file name must not
    // stay on show.
    EXPECT_FALSE(dlg.HasFile());
    EXPECT_EQ(labelText(dlg, TRadCalcFileDlg::kFileName), "--- absent ---");

    // Opened again so that Clear has a list to remove.
    WhenFileDialogChooses(folder.path / "beam.radlist");
    click(dlg, TRadCalcFileDlg::kOpen);
    EXPECT_TRUE(dlg.HasFile());
    click(dlg, TRadCalcFileDlg::kClear);
    EXPECT_EQ(labelText(dlg, TRadCalcFileDlg::kFileName), "--- absent ---");
    click(dlg, IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(list.fileName.empty());
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(RadCalcFileTest, SavesTheDetectorRatesAndCancelRecountsTheKeptList)
{
    // One rate per slot of the chain, and SlotOf takes Z before N. All slots but the one of 18O
    // stay zero.
    std::vector<double> rates(static_cast<std::size_t>(chain->count), 0.0);
    rates[static_cast<std::size_t>(chain->SlotOf(8, 10))] = 1e4;
    {
        TRadCalcFileDlg dlg(nullptr, chain.get(), &rates, list, folder.path.string());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        ASSERT_TRUE(dlg.control(TRadCalcFileDlg::kSave)->isEnabled());
        WhenFileDialogChooses(folder.path / "detector.radlist");
        click(dlg, TRadCalcFileDlg::kSave);
        EXPECT_TRUE(dlg.HasFile());
        // Zero rates are not written, so the file has a single data row.
        EXPECT_EQ(labelText(dlg, TRadCalcFileDlg::kRows), "1");
        click(dlg, IDOK);
    }
    std::stringstream written;
    written << std::ifstream(folder.path / "detector.radlist").rdbuf();
    // The exact layout: a comment line as heading, then Z, N and the rate with four decimals,
    // separated by tabs.
    EXPECT_EQ(written.str(), "; Z\tN\tRate\n8\t10\t1.0000e+04\n");
    EXPECT_EQ(list.fileName, (folder.path / "detector.radlist").string());
    EXPECT_DOUBLE_EQ(list.totalRate, 1e4);

    // A save that cannot be written says so: the folder chosen is gone when the list is written.
    const std::filesystem::path gone = folder.path / "gone";
    std::filesystem::create_directories(gone);
    {
        TRadCalcFileDlg dlg(nullptr, chain.get(), &rates, list, folder.path.string());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // The folder is captured by value, so the callback does not depend on this scope when it
        // runs.
        WhenModalShows([gone](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            files->selectFile(QString::fromStdString((gone / "locked.radlist").string()));
            // QFileDialog makes accept() protected, while QDialog has it public; the call is
            // virtual and still reaches the file dialog's own version. The folder is removed after
            // accepting, so the choice is valid when made and writing fails later.
            static_cast<QDialog*>(files)->accept();
            std::filesystem::remove_all(gone);
        });
        click(dlg, TRadCalcFileDlg::kSave);
        EXPECT_FALSE(dlg.HasFile());
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, "error: open file");
        EXPECT_EQ(hooks.messages[0].caption, "locked.radlist");
        click(dlg, IDCANCEL);
    }
    // After the failed save, Cancel brings back the list kept by the earlier dialog, with its one
    // row, and not the file that could not be written.
    EXPECT_EQ(list.fileName, (folder.path / "detector.radlist").string());
    EXPECT_EQ(list.rows, 1);

    // Cancel drops a kept list that can no longer be read.
    std::filesystem::remove(folder.path / "detector.radlist");
    // Drops the message of the failed save, so the one expected below belongs to the unreadable
    // list.
    hooks.messages.clear();
    TRadCalcFileDlg dlg(nullptr, chain.get(), &rates, list, folder.path.string());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    click(dlg, IDCANCEL);
    // The name is cleared along with the message, so later users of the state do not find a file
    // that is gone.
    EXPECT_TRUE(list.fileName.empty());
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "File open error!");
}
