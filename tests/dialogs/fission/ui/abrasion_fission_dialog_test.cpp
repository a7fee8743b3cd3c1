// The abrasion-fission dialog and its restore dialog as the user meets them: radios, boxes and cells
// driven offscreen by their ids, boxes answered by scripted hooks, the estimate a fake behind the region,
// the previous settings, a document read through the file dialog, the close box, the excitation-function
// window and the drawn dialog.
#include "dialogs/fission/ui/TAbrasionFissionDlg.h"
#include "dialogs/fission/ui/TAbrasionFissionRestoreDlg.h"
#include "dialogs/fission/ui/fission_controls.h"

#include "base/number_text.h"

#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "resultplots/ui/fission_cross_section_commands.h"
#include "session/Session.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "transport/CalculationState.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using zefo::test::InkIn;
using zefo::test::PixelsIn;
using zefo::test::Screenshot;

namespace {

using Dlg = TAbrasionFissionDlg;

void fakeEstimate(AF_FissileRegion& region)
{
    distribution2 low(0.0, 700.0, 70), middle(0.0, 700.0, 35), high(100.0, 700.0, 30), em(2.0, 85.0, 16);
    for (distribution2* d : {&low, &middle, &high, &em})
        for (int i = 0; i <= d->GetNumberOfBins(); ++i)
            d->SetPoint(i, d->GetGridX(i), 1.0 + 0.001 * d->GetGridX(i));
    region.SetCalculated(0, AF_FissileNucleus(88, 138, 300.0, 25.0, 4.0), &low);
    region.SetCalculated(1, AF_FissileNucleus(86, 134, 1000.0, 100.0, 5.0), &middle);
    region.SetCalculated(2, AF_FissileNucleus(84, 130, 800.0, 250.0, 6.0), &high);
    region.SetCalculated(3, AF_FissileNucleus(92, 146, 100.0, 15.0, 3.0), &em);
}

// The abrasion-fission section of the sample document with other regions in use, another boundary and
// the velocity switch off.
std::string sampleWithOtherRegions()
{
    std::ifstream in(std::filesystem::path(ZEFO_EXAMPLES_DIR) / "48Ca_Be_two_dipoles.zpp", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    replace("HML_show = 7", "HML_show = 3");
    replace("BoundaryLow = 40", "BoundaryLow = 60");
    replace("Velocity = 1                                     ; Calculat",
            "Velocity = 0                                     ; Calculat");
    return text;
}

struct AbrasionFissionDialogTest : ::testing::Test {
    ScopedSession state;
    Session& session = state.state();
    Options& options = session.options;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    test::RecordingTarget main;
    bool& open = session.windows.AbrasionFissionDialogOpen;
    int estimates = 0;
    std::vector<int> opened;   // resources of the sub-dialogs
    int subDialogAnswer = IDOK;

    AbrasionFissionDialogTest()
    {
        SetMainCommandWindow(&main);
        if (!session.calculation.fissileRegion)
            session.calculation.fissileRegion = std::make_unique<AF_FissileRegion>(CurrentReactionPartners());
        options.option.Mechanism_Reaction = 4;
        options.option.AbrasionFission_HML = 7;
    }
    ~AbrasionFissionDialogTest() override { SetMainCommandWindow(nullptr); }

    AF_FissileRegion& region() { return *session.calculation.fissileRegion; }

    Dlg::Services services()
    {
        Dlg::Services s;
        s.estimate = [this](QWidget*, AF_FissileRegion& r) {
            ++estimates;
            fakeEstimate(r);
        };
        s.openDialog = [this](QWidget*, int resource, int) {
            opened.push_back(resource);
            return subDialogAnswer;
        };
        s.plot = [this](QWidget* parent) { PlotFissionExcitationFunctions(parent, session); };
        s.readSettings = [this](const std::string& path) {
            DocumentFileContext context = DocumentFileContextOf(session);
            return ReadSettingsSubset(context, path);
        };
        return s;
    }
    std::unique_ptr<Dlg> dialog(Dlg::Services s)
    {
        auto d = std::make_unique<Dlg>(nullptr, options, region(), open, CurrentReactionPartners(),
                                       "238U (1000 MeV/u)  +  Be", std::move(s));
        d->show();
        return d;
    }
    std::unique_ptr<Dlg> dialog() { return dialog(services()); }

    // Where the user presses: the indicator of a box or radio, the left of a button.
    static void click(QWidget& dialog, int id)
    {
        QWidget* w = FindControl(&dialog, id);
        ASSERT_NE(w, nullptr) << id;
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << id;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
    static void type(QWidget& dialog, int id, const char* text)
    {
        auto* cell = FindControl<QLineEdit>(&dialog, id);
        ASSERT_NE(cell, nullptr) << id;
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    static bool enabled(QWidget& dialog, int id) { return FindControl(&dialog, id)->isEnabled(); }
    static bool visible(QWidget& dialog, int id) { return FindControl(&dialog, id)->isVisible(); }
};

} // namespace

TEST_F(AbrasionFissionDialogTest, PrimaryRegionAndRegionsInUseAsTheUserClicksThem)
{
    for (int i = 0; i < 3; ++i)
        region().Region(i)->SetValues(100.0 * (i + 1), 25.0 * (i + 1), 5.0);
    options.MechanismMask = 1u << 5;
    auto d = dialog();
    EXPECT_TRUE(open);
    EXPECT_EQ(CellText(d.get(), afcell::kSum), "600");

    click(*d, afcell::kPrimaryLow + 1);
    EXPECT_EQ(options.option.Mechanism_Reaction, 5);
    EXPECT_TRUE(IsChecked(d.get(), afcell::kTransmissionLow + 1));
    EXPECT_FALSE(enabled(*d, afcell::kTransmissionLow + 1));
    EXPECT_TRUE(enabled(*d, afcell::kTransmissionLow));
    EXPECT_TRUE(enabled(*d, afcell::kTransmissionLow + 2));

    click(*d, afcell::kTransmissionLow);
    EXPECT_FALSE(visible(*d, afcell::kCrossSectionLow));
    EXPECT_FALSE(enabled(*d, afcell::kNucleusLow));
    EXPECT_FALSE(enabled(*d, afcell::kExcitationLow));
    EXPECT_EQ(CellText(d.get(), afcell::kSum), "500");

    // A cross section typed into a region in use is stored and summed at once.
    type(*d, afcell::kCrossSectionLow + 2, "0.05");
    EXPECT_DOUBLE_EQ(region().GetRegion(2)->GetCrossSection(), 0.05);
    EXPECT_EQ(CellText(d.get(), afcell::kSum), "200.1");

    click(*d, afcell::kPrimaryLow + 2);
    click(*d, afcell::kTransmissionLow + 1);   // enabled again: the high region is the primary one now
    EXPECT_EQ(options.option.AbrasionFission_HML, 4);
    click(*d, afcell::kTransmissionLow);
    EXPECT_EQ(options.option.AbrasionFission_HML, 5);
    click(*d, IDOK);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(open);
    EXPECT_EQ(options.MechanismMask, (1u << 4) | (1u << 6));
    EXPECT_EQ(main.log, (std::vector<int>{19057, 26203, 26208}));
    // The written-back cell keeps its "%.3e" form when the dialog opens again.
    auto again = dialog();
    EXPECT_EQ(CellText(again.get(), afcell::kCrossSectionLow + 2), "5e-2");
    again->reject();
}

TEST_F(AbrasionFissionDialogTest, BoundsTypedIntoTheCellsAreCheckedByOkAndCancelPutsThemBack)
{
    const struct {
        const char* cell;
        int id;
        const char* typed;
        const char* refusal;   // null: OK closes the dialog
    } rows[] = {
        {"E1 at its lower bound", afcell::kBoundary1, "15", nullptr},
        {"E1 at its upper bound", afcell::kBoundary1, "150", nullptr},
        {"E1 below", afcell::kBoundary1, "14.9",
         "E_boundary Low-Middle (MeV) \"14.9\" is not accepted: type a finite number from 15 to 150."},
        {"E1 above", afcell::kBoundary1, "150.1",
         "E_boundary Low-Middle (MeV) \"150.1\" is not accepted: type a finite number from 15 to 150."},
        {"E2 equal to E1", afcell::kBoundary2, "40", nullptr},
        {"E2 below E1", afcell::kBoundary2, "39.9",
         "E_boundary Middle-High (MeV) \"39.9\" is not accepted: type a finite number >= 40 "
         "(E_boundary Low-Middle)."},
        {"Zb at its lower bound", afcell::kZbCoefficient, "0.1", nullptr},
        {"Zb at its upper bound", afcell::kZbCoefficient, "0.9", nullptr},
        {"Zb below", afcell::kZbCoefficient, "0.09",
         "Coefficient for Zb \"0.09\" is not accepted: type a finite number from 0.1 to 0.9."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cell);
        hooks.messages.clear();
        const AF_FissileNucleus before = *region().GetRegion(0);
        auto d = dialog();
        type(*d, afcell::kCrossSectionLow, "4321");
        type(*d, row.id, row.typed);
        if (row.id != afcell::kZbCoefficient) {
            EXPECT_EQ(CellText(d.get(), row.id == afcell::kBoundary1 ? afcell::kBoundary1Copy : afcell::kBoundary2Copy),
                      row.typed);
        }
        click(*d, IDOK);
        if (!row.refusal) {
            EXPECT_TRUE(hooks.messages.empty());
            EXPECT_FALSE(d->isVisible());
            options.option.AbrasionFission_Eboundary1 = 40.0;
            options.option.AbrasionFission_Eboundary2 = 180.0;
            options.option.AbrasionFission_Zb_coef = 0.8;
            continue;
        }
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Check cells!");
        EXPECT_EQ(hooks.messages[0].text, row.refusal);
        EXPECT_EQ(hooks.messages[0].style & MB_ICONSTOP, MB_ICONSTOP);
        {   // the refused cell, selected to be retyped
            auto* cell = d->control<QLineEdit>(row.id);
            EXPECT_EQ(d->focusWidget(), cell);
            EXPECT_EQ(cell->selectedText().toStdString(), row.typed);
        }
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(open);
        click(*d, IDCANCEL);
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(open);
        EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary1, 40.0);
        EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary2, 180.0);
        EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Zb_coef, 0.8);
        EXPECT_DOUBLE_EQ(region().GetRegion(0)->GetCrossSection(), before.GetCrossSection());
    }
}

// A boundary or Zb cell that holds no number: Calculate and the three-step button refuse it, naming the
// cell and its text, instead of estimating with the number read from it before (40.5, 200.5, 0.5 while the
// user typed on).
TEST_F(AbrasionFissionDialogTest, CalculateRefusesACellThatHoldsNoNumber)
{
    const struct {
        int id;
        const char* typed;
    } rows[] = {{afcell::kBoundary1, "40.5.1"}, {afcell::kBoundary2, "200.5.1"}, {afcell::kZbCoefficient, "0.5.1"}};
    for (const auto& row : rows)
        for (const int button : {afcell::kCalculate, afcell::kCalculateUsePlot}) {
            SCOPED_TRACE(std::string(row.typed) + " " + std::to_string(button));
            hooks.messages.clear();
            estimates = 0;
            auto d = dialog();
            type(*d, row.id, row.typed);
            click(*d, button);
            EXPECT_EQ(estimates, 0);
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_NE(hooks.messages[0].text.find(" \"" + std::string(row.typed) + "\" is not accepted: type a "),
                      std::string::npos)
                << hooks.messages[0].text;
            d->reject();
        }
}

TEST_F(AbrasionFissionDialogTest, RestoreDialogShowsThePreviousSettingsReadOnly)
{
    region().Region(0)->SetValues(300.0, 25.0, 5.0);
    region().Region(1)->SetValues(1000.0, 100.0, 5.0);
    region().Region(2)->SetValues(0.05, 250.0, 5.0);
    options.option.AbrasionFission_HML = 6;
    options.option.Mechanism_Reaction = 5;
    region().KeepAsPrevious(&options.option);

    TAbrasionFissionRestoreDlg restore(nullptr, region());
    restore.show();
    EXPECT_TRUE(IsChecked(&restore, afcell::kPrimaryLow + 1));
    EXPECT_FALSE(IsChecked(&restore, afcell::kPrimaryLow));
    EXPECT_FALSE(IsChecked(&restore, afcell::kTransmissionLow));
    EXPECT_TRUE(IsChecked(&restore, afcell::kTransmissionLow + 1));
    EXPECT_TRUE(IsChecked(&restore, afcell::kTransmissionLow + 2));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(enabled(restore, afcell::kPrimaryLow + i));
        EXPECT_FALSE(enabled(restore, afcell::kTransmissionLow + i));
        EXPECT_TRUE(enabled(restore, afcell::kNucleusLow + i));
        EXPECT_TRUE(restore.control<QLineEdit>(afcell::kCrossSectionLow + i)->isReadOnly());
        EXPECT_EQ(CellText(&restore, afcell::kNucleusLow + i), region().GetSaved(i)->Name(0));
    }
    EXPECT_EQ(CellText(&restore, afcell::kSum), "1000.05");   // "%.3f" of the middle and high ones
    EXPECT_EQ(CellText(&restore, afcell::kCrossSectionLow + 2), "5e-2");
    EXPECT_EQ(CellText(&restore, afcell::kExcitationLow + 1), "100");
    const BeamState& beam = region().SavedBeam();
    Celement targetElement;
    targetElement.SetZNQ(beam.GetTargetZ(), beam.GetTargetZ(), beam.GetTargetZ());
    EXPECT_EQ(CellText(&restore, afcell::kReaction),
              beam.GetProjectile().Name(0) + StringPrintf(" (%.1f MeV/u)  +  ", beam.GetEnergy()) +
                  targetElement.Name(7));
    // Accept and Quit end it with 1 and 2.
    test::WhenModalShows([](QWidget* modal) { click(*modal, TAbrasionFissionRestoreDlg::kQuit); });
    TAbrasionFissionRestoreDlg quit(nullptr, region());
    EXPECT_EQ(quit.Execute(), 2);
    test::WhenModalShows([](QWidget* modal) { click(*modal, TAbrasionFissionRestoreDlg::kAccept); });
    TAbrasionFissionRestoreDlg accept(nullptr, region());
    EXPECT_EQ(accept.Execute(), 1);
    restore.reject();
}

TEST_F(AbrasionFissionDialogTest, RestoringAfterCalculateDropsTheEstimateAndQuitChangesNothing)
{
    region().Region(1)->SetValues(555.0, 120.0, 5.0);
    options.option.AbrasionFission_HML = 6;
    options.option.Mechanism_Reaction = 5;
    region().KeepAsPrevious(&options.option);
    options.option.AbrasionFission_HML = 1;
    options.option.Mechanism_Reaction = 4;
    region().Region(1)->SetValues(1.0, 1.0, 5.0);

    auto d = dialog();
    EXPECT_EQ(CellText(d.get(), afcell::kStatus), "no calculations were found");
    click(*d, afcell::kCalculate);
    EXPECT_EQ(estimates, 1);
    EXPECT_FALSE(enabled(*d, afcell::kCalculate));
    EXPECT_TRUE(enabled(*d, afcell::kPlot));
    EXPECT_FALSE(visible(*d, afcell::kStatus));
    EXPECT_EQ(CellText(d.get(), afcell::kHintSumWithEM), "2200");
    EXPECT_TRUE(visible(*d, afcell::kHintSumLabel));

    test::WhenModalShows([](QWidget* modal) { click(*modal, TAbrasionFissionRestoreDlg::kQuit); });
    click(*d, afcell::kRestorePrevious);
    EXPECT_EQ(options.option.AbrasionFission_HML, 1);
    EXPECT_TRUE(enabled(*d, afcell::kPlot));
    EXPECT_TRUE(region().GetCalculated(0));

    test::WhenModalShows([](QWidget* modal) { click(*modal, TAbrasionFissionRestoreDlg::kAccept); });
    click(*d, afcell::kRestorePrevious);
    EXPECT_TRUE(enabled(*d, afcell::kCalculate));
    EXPECT_FALSE(enabled(*d, afcell::kPlot));
    EXPECT_TRUE(visible(*d, afcell::kStatus));
    EXPECT_EQ(CellText(d.get(), afcell::kStatus), "no calculations were found");
    EXPECT_FALSE(visible(*d, afcell::kHintSumLabel));
    EXPECT_TRUE(IsChecked(d.get(), afcell::kPrimaryLow + 1));
    EXPECT_TRUE(IsChecked(d.get(), afcell::kTransmissionLow + 2));
    EXPECT_FALSE(IsChecked(d.get(), afcell::kTransmissionLow));
    EXPECT_EQ(CellText(d.get(), afcell::kCrossSectionLow + 1), "555");
    EXPECT_EQ(options.option.AbrasionFission_HML, 6);
    EXPECT_EQ(options.option.Mechanism_Reaction, 5);
    d->reject();
}

TEST_F(AbrasionFissionDialogTest, LoadFromFileShowsTheDocumentsSettingsAndABadFileChangesNothing)
{
    const test::TempDir dir;
    test::WriteFile(dir / "other_regions.zpp", sampleWithOtherRegions());
    test::WriteFile(dir / "notes.zpp", "these are not settings\n");
    Dlg::Services s = services();
    s.userFolder = dir.path().string();
    auto d = dialog(std::move(s));
    ASSERT_TRUE(IsChecked(d.get(), afcell::kTransmissionLow + 2));
    ASSERT_TRUE(IsChecked(d.get(), afcell::kVelocity));

    // The file dialog cancelled: nothing happens.
    test::WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    click(*d, afcell::kLoadFromFile);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(options.option.AbrasionFission_HML, 7);

    // A file that is no document: the box says why, the settings stay.
    const auto choose = [](const std::filesystem::path& file, std::string* filter, std::string* folder) {
        test::WhenModalShows([file, filter, folder](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            if (filter)
                *filter = files->nameFilters().join(";").toStdString();
            if (folder)
                *folder = files->directory().absolutePath().toStdString();
            files->selectFile(QString::fromStdString(file.filename().string()));
            static_cast<QDialog*>(files)->accept();
        });
    };
    std::string filter, folder;
    choose(dir / "notes.zpp", &filter, &folder);
    click(*d, afcell::kLoadFromFile);
    EXPECT_EQ(filter, "ZEFO++ files (*.zpp)");
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(dir.path()));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_FALSE(hooks.messages[0].text.empty());
    EXPECT_EQ(options.option.AbrasionFission_HML, 7);
    EXPECT_EQ(options.option.AbrasionFission_Velocity, 1);
    EXPECT_FALSE(region().GetSaved(0));   // not even kept as previous

    choose(dir / "other_regions.zpp", nullptr, nullptr);
    click(*d, afcell::kLoadFromFile);
    EXPECT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(options.option.AbrasionFission_HML, 3);
    EXPECT_TRUE(IsChecked(d.get(), afcell::kTransmissionLow + 1));
    EXPECT_FALSE(IsChecked(d.get(), afcell::kTransmissionLow + 2));
    EXPECT_FALSE(visible(*d, afcell::kCrossSectionLow + 2));
    EXPECT_FALSE(IsChecked(d.get(), afcell::kVelocity));
    EXPECT_EQ(CellText(d.get(), afcell::kBoundary1), "60");
    EXPECT_TRUE(region().GetSaved(0));   // the settings before the read are the previous ones
    // Cancel puts back what the dialog found.
    click(*d, IDCANCEL);
    EXPECT_EQ(options.option.AbrasionFission_HML, 7);
    EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary1, 40.0);
}

TEST_F(AbrasionFissionDialogTest, SubDialogsTellTheMainWindowOnlyAfterTheirOk)
{
    auto d = dialog();
    const struct {
        int button, resource, answer;
    } rows[] = {
        {afcell::kFissionProperties, Dlg::kFissionPropertiesDialog, IDCANCEL},
        {afcell::kFissionProperties, Dlg::kFissionPropertiesDialog, IDOK},
        {afcell::kEvaporationSettings, Dlg::kEvaporationDialog, IDOK},
        {afcell::kPrefragmentExcitation, Dlg::kPrefragmentDialog, IDOK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.resource * 10 + row.answer);
        main.log.clear();
        opened.clear();
        if (enabled(*d, afcell::kCalculate))
            click(*d, afcell::kCalculate);   // a valid estimate to lose
        subDialogAnswer = row.answer;
        click(*d, row.button);
        EXPECT_EQ(opened, std::vector<int>{row.resource});
        EXPECT_EQ(main.log, row.answer == IDOK ? (std::vector<int>{19057, 26203, 26208}) : std::vector<int>{});
        EXPECT_EQ(enabled(*d, afcell::kPlot), row.answer != IDOK);
    }
    d->reject();
}

TEST_F(AbrasionFissionDialogTest, CloseBoxAndDestructionClearTheOpenFlag)
{
    auto d = dialog();
    type(*d, afcell::kBoundary2, "300");
    ASSERT_TRUE(open);
    d->close();
    EXPECT_FALSE(open);
    EXPECT_DOUBLE_EQ(options.option.AbrasionFission_Eboundary2, 180.0);

    auto other = dialog();
    ASSERT_TRUE(open);
    other.reset();
    EXPECT_FALSE(open);
}

TEST_F(AbrasionFissionDialogTest, ExcitationFunctionWindowHasFiveCurvesAndTheBarrierLine)
{
    auto d = dialog();
    click(*d, afcell::kCalculateUsePlot);
    EXPECT_EQ(estimates, 1);
    EXPECT_DOUBLE_EQ(region().GetRegion(0)->GetCrossSection(), 400.0);
    const QList<TGraph*> windows = d->findChildren<TGraph*>();
    ASSERT_EQ(windows.size(), 1);
    QPointer<TGraph> graph(windows[0]);
    EXPECT_EQ(graph->plotTitle, "Fission excitation functions");
    ASSERT_EQ(graph->plotCount(), 1);
    EXPECT_EQ(graph->Plot(0)->count(), 5);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph.data()));
    const QImage shot = Screenshot(*graph, "abrasion-fission-excitation-functions");
    const Cproj& beam = *session.lineSetup.projectile;
    const double barrier =
        FissionBarrier(options, session.nuclear, beam.GetA(), beam.GetZ(), 0, -1.0, -1, false);
    const TMyPlot& plot = *graph->Plot(0);
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 200);
    const double f = (barrier - plot.scale.x0) / (plot.scale.x1 - plot.scale.x0);
    const int column = box.left + static_cast<int>(std::lround(f * (box.right - box.left)));
    const auto bandGreen = [](const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
    const int height = box.bottom - box.top - 4;
    EXPECT_GT(PixelsIn(shot, QRect(column - 2, box.top + 2, 5, height), bandGreen), height / 2);
    EXPECT_EQ(PixelsIn(shot, QRect(column + 12, box.top + 2, 5, height), bandGreen), 0);
    delete graph.data();
    d->reject();
}

TEST_F(AbrasionFissionDialogTest, WindowIsLaidOutAndDrawnInItsColours)
{
    auto d = dialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    const QImage shot = Screenshot(*d, "abrasion_fission_dialog");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 400);
    EXPECT_GT(shot.height(), 300);
    const QColor background = fission_ui::kFissionDialogBackground;
    EXPECT_EQ(shot.pixelColor(2, 2), background);
    EXPECT_GT(InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), background), 500);
    EXPECT_GT(InkIn(shot, QRect(0, shot.height() / 2, shot.width(), shot.height() / 2), background), 500);
    QWidget* ok = d->control(IDOK);
    EXPECT_GT(ok->y(), d->height() / 2);
    EXPECT_LE(ok->x() + ok->width(), d->width());
    EXPECT_EQ(d->windowTitle().toStdString(), "Abrasion-Fission");
    d->reject();
}
