// The parameters of the RF separator optimisation, driven offscreen by control ids: the texts of the two
// tuning modes, the ranges proposed at the first analysis and when the mode changed (kept otherwise), the
// ranges made usable or refused naming the cell, what "Make Analysis" writes, "Make default", and the log
// name chosen with Browse and kept relative to the working folder.
#include "dialogs/optics/ui/T_RFopt_Dlg.h"

#include "beamline/BLOCK_Kicker.h"
#include "options/s_datatw_options.h"
#include "support/screenshot.h"

#include "dialogs/optics/rf_separator_blocks.h"
#include "optics_dialog_fixture.h"

#include <QCheckBox>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr double kMaxDeflection = 12.5;

struct RfOptDialogTest : OpticsDialogTest {
    BLOCK_Kicker& kicker = AddRfSeparator(line);
    s_datatw_options settings;
    std::string logPath = "run_RFopt.fit";
    int lastMode = -1;
    int defaults = 0;
    std::string chosen;   // what the file dialog answers (empty: cancelled)
    std::vector<std::pair<std::string, std::string>> browsed;

    std::unique_ptr<T_RFopt_Dlg> open()
    {
        T_RFopt_Dlg::Context c;
        c.settings = &settings;
        c.logPath = &logPath;
        c.workingFolder = (user / "work").string();
        c.reaction = "48Ca(140.0 MeV/u) + Be9 -> 42Si";
        c.lastAnalysisMode = &lastMode;
        c.markDefault = [this] { ++defaults; };
        c.chooseFile = [this](const std::string& folder, const std::string& name) {
            browsed.emplace_back(folder, name);
            return chosen;
        };
        auto dialog = std::make_unique<T_RFopt_Dlg>(nullptr, kicker, kMaxDeflection, T_RFopt_Dlg::kResource, c);
        dialog->show();
        return dialog;
    }
};

} // namespace

TEST_F(RfOptDialogTest, ModeTextsAndTheRangesProposedAtTheFirstAnalysis)
{
    struct Row {
        int mode, option;
        const char* modeText;
        const char* firstName;
        const char* tMin;
        const char* tMax;
    };
    const Row rows[] = {
        {0, 1, "find the POSITION value\nusing the phase shift", "Phase shift (deg)", "0", "180"},
        {1, 5, "find the PHASE SHIFT using\nthe position value: \"manually (-/+)\"", "Slits center (mm)", "-12.5",
         "12.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        lastMode = -1;
        settings = s_datatw_options{};
        kicker.SetTuningMode(row.mode);
        kicker.SetTuneOnPosition(row.option);
        auto dialog = open();
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kModeText), row.modeText);
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFirstName), row.firstName);
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFirstMin), row.tMin);
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFirstMax), row.tMax);
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kWidthMin), "2");
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kWidthMax), "12.5");
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFirstPoints), "20");
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kWidthPoints), "5");
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kProtons), "3");
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kWIP), "0.1");
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFileName), "run_RFopt.fit");
        EXPECT_TRUE(IsChecked(dialog.get(), T_RFopt_Dlg::kPrimaryBeam));
        EXPECT_FALSE(FindControl(dialog.get(), T_RFopt_Dlg::kErrorMessage)->isVisible());
        dialog->reject();
    }
}

TEST_F(RfOptDialogTest, RangesOfTheLastAnalysisStayUntilTheModeChanges)
{
    kicker.SetTuningMode(0);
    auto dialog = open();
    TypeOver(dialog.get(), T_RFopt_Dlg::kFirstMin, "30");
    TypeOver(dialog.get(), T_RFopt_Dlg::kFirstMax, "60");
    TypeOver(dialog.get(), T_RFopt_Dlg::kFirstPoints, "4");
    dialog->accept();
    EXPECT_EQ(lastMode, 0);
    dialog = open();
    EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFirstMin), "30");
    EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFirstPoints), "4");
    dialog->reject();
    kicker.SetTuningMode(1);
    dialog = open();
    EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFirstMin), "-12.5");
    EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFirstPoints), "4");   // the counts stay after the first
    dialog->reject();
}

TEST_F(RfOptDialogTest, MakeAnalysisWritesTheSettingsOrRefusesNamingTheCell)
{
    struct Row {
        const char* what;
        const char* tMin;
        const char* tMax;
        const char* nT;
        const char* wMin;
        const char* wMax;
        const char* nW;
        const char* refused;   // the message, or null when accepted
        double tMaxStored, wMaxStored;
    };
    const Row rows[] = {
        {"usable as typed", "0", "90", "4", "2", "8", "3", nullptr, 90.0, 8.0},
        {"equal ends", "45", "45", "4", "3", "3", "3", nullptr, 46.0, 4.0},
        {"a single point at the minimum", "10", "90", "1", "2", "8", "1", nullptr, 10.0, 2.0},
        {"phase maximum below its minimum", "90", "0", "4", "2", "8", "3",
         "Check the cell \"Phase shift (deg): maximum\"!", 0, 0},
        {"no width points", "0", "90", "4", "2", "8", "0", "Check the cell \"Slits width (mm): number of points\"!",
         0, 0},
        {"a count that is not a number", "0", "90", "x", "2", "8", "3",
         "Check the cell \"Phase shift (deg): number of points\"!", 0, 0},
    };
    kicker.SetTuningMode(0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        settings = s_datatw_options{};
        hooks.messages.clear();
        auto dialog = open();
        TypeOver(dialog.get(), T_RFopt_Dlg::kFirstMin, row.tMin);
        TypeOver(dialog.get(), T_RFopt_Dlg::kFirstMax, row.tMax);
        TypeOver(dialog.get(), T_RFopt_Dlg::kFirstPoints, row.nT);
        TypeOver(dialog.get(), T_RFopt_Dlg::kWidthMin, row.wMin);
        TypeOver(dialog.get(), T_RFopt_Dlg::kWidthMax, row.wMax);
        TypeOver(dialog.get(), T_RFopt_Dlg::kWidthPoints, row.nW);
        TypeOver(dialog.get(), T_RFopt_Dlg::kProtons, "0");
        TypeOver(dialog.get(), T_RFopt_Dlg::kWI, "2");
        SetChecked(dialog.get(), T_RFopt_Dlg::kPrimaryBeam, false);
        dialog->accept();
        if (row.refused) {
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].text, row.refused);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(settings.dP, 3);   // nothing written
            dialog->reject();
            continue;
        }
        EXPECT_TRUE(hooks.messages.empty());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(settings.Tmax, row.tMaxStored);
        EXPECT_DOUBLE_EQ(settings.Wmax, row.wMaxStored);
        EXPECT_EQ(settings.dP, 0);
        EXPECT_DOUBLE_EQ(settings.coef0, 2.0);
        EXPECT_EQ(settings.PrimaryBeam, 0);
        EXPECT_EQ(defaults, 0);
    }
}

TEST_F(RfOptDialogTest, MakeDefaultMarksTheSettingsForTheOptionFile)
{
    auto dialog = open();
    SetChecked(dialog.get(), T_RFopt_Dlg::kMakeDefault, true);
    dialog->accept();
    EXPECT_EQ(defaults, 1);
}

TEST_F(RfOptDialogTest, BrowseKeepsTheLogRelativeToTheWorkingFolder)
{
    const std::string work = (user / "work").string();
    struct Row {
        std::string chosen, stored;
    };
    const Row rows[] = {
        {work + "/scan_a.fit", "scan_a.fit"},
        {(user / "elsewhere" / "scan_b.fit").string(), (user / "elsewhere" / "scan_b.fit").string()},
        {"", (user / "elsewhere" / "scan_b.fit").string()},   // cancelled: the last stays
    };
    auto dialog = open();
    for (const Row& row : rows) {
        chosen = row.chosen;
        dialog->EvCommand(T_RFopt_Dlg::kBrowse);
        EXPECT_EQ(logPath, row.stored);
        EXPECT_EQ(CellText(dialog.get(), T_RFopt_Dlg::kFileName), std::filesystem::path(row.stored).filename().string());
    }
    ASSERT_EQ(browsed.size(), 3u);
    EXPECT_EQ(browsed[0], std::make_pair(work, std::string("run_RFopt.fit")));
    dialog->reject();
}
