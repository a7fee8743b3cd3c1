// The main window's long commands as the user meets them: the batch rate run over a fake calculator and
// the abrasion-ablation fit over a fake model, with the program's own windows.
#include "app_fixture.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/QtUserHooks.h"
#include "plot/ui/TGraph.h"
#include "support/screenshot.h"
#include "views/abrasion_ablation_fit.h"
#include "views/batch_rates.h"
#include "views/calculation_commands.h"
#include "views/main_window_commands.h"
#include "views/ui/TListWin.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmBatchRates = 7017;
constexpr int kCmAbrasionAblationFit = 19036;

QAction* toolAction(const TFrame& frame, int id)
{
    for (QAction* action : frame.toolBar()->actions())
        if (CommandIdOf(action) == id)
            return action;
    return nullptr;
}

template <class W>
std::vector<W*> TopLevel()
{
    std::vector<W*> found;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* window = qobject_cast<W*>(w); window && window->isVisible())
            found.push_back(window);
    return found;
}

// A calculator that changes what the real one changes (the fragment, the setting, the target) and runs
// `during` inside each calculation, where the user acts while the run goes on.
class FakeCalculator : public BatchRateSteps {
public:
    FakeCalculator(Session& s, std::function<void(int)> during) : m_s(s), m_during(std::move(during)) {}
    int StatusAt(int Z, int N) override { return Z >= 18 && N >= 26 ? 1 : 0; }
    std::string SetNucleus(int Z, int N) override
    {
        SelectedFragment(m_s.lineSetup).SetNucleusFullyStripped(Z, N, Z);
        m_s.lineSetup.settingFragment->SetNucleusFullyStripped(Z, N, Z);
        m_s.lineSetup.line->TargetBlock()->Material().SetThickness(100.0 * Z, 3);
        return m_s.lineSetup.settingFragment->Name(4, 0, -1);
    }
    void OptimizeTarget(bool) override {}
    void OptimizeChargeStates() override {}
    bool Tune() override { return true; }
    std::optional<BatchFigures> Calculate(bool) override
    {
        ++m_calls;
        if (m_during)
            m_during(m_calls);
        BatchFigures f;
        f.rateOne = 1.5e3;
        f.totalTransmission = 0.25;
        return f;
    }
    double TargetThickness_mgcm2() override { return m_s.lineSetup.line->TargetBlock()->Material().GetThicknessUnit3(); }
    bool EscapePressed() override { return Hooks().checkEscapeBreak(); }
    void Progress(int, const std::string&) override {}
    double ClockSeconds() override { return 0.0; }

private:
    Session& m_s;
    std::function<void(int)> m_during;
    int m_calls = 0;
};

// What a run must give back: the settings it changes for its duration.
struct Settings {
    std::string setting, selected;
    double target = 0.0, stripper = 0.0, threshold = 0.0;
    bool operator==(const Settings&) const = default;
};
Settings SettingsOf(Session& s)
{
    return {s.lineSetup.settingFragment->Name(4, 0, -1), SelectedFragment(s.lineSetup).Name(4, 0, -1),
            s.lineSetup.line->TargetBlock()->Material().GetThicknessUnit3(),
            s.lineSetup.line->StripperBlock()->Material().GetThicknessUnit3(), s.options.option.Display_threshold};
}

// The running program's hooks with the questions answered (Yes unless told) and recorded.
class AnsweringQtHooks : public QtUserHooks {
public:
    int answer = IDYES;
    std::vector<std::string> asked;
    int messageBox(const std::string&, const std::string& text, unsigned) override
    {
        asked.push_back(text);
        return answer;
    }
};

struct BatchProgram {
    StartedProgram p;
    AnsweringQtHooks hooks;   // ESC and the held input of the running program
    ScopedUserHooks installed{hooks};
    std::function<void(int)> during;
    fs::path resultFile;

    BatchProgram()
    {
        Session& s = p.session();
        s.options.paths.folderResults = (p.f.root / "results").string();
        p.window()->documentUnnamed = false;
        p.window()->documentName = (p.f.documents / "run7.zpp").string();
        resultFile = p.f.root / "results" / "run7_batch.txt";
        // The dialog: a small box of the chart, then "Calculate".
        p.window()->dialogRegistry().Register(11053, "TBatchFileDlg", DialogRegistry::Mode::Single,
                                              [&s](const DialogRequest& r) -> Dialog* {
                                                  return new ActingDialog(r.parent, 11053, [&s] {
                                                      s.options.batch = {18, 26, 20, 28};
                                                      s.options.batch.tune = 1;
                                                      s.options.batch.calculate = 1;
                                                      s.options.batch.start = 1;
                                                  }, IDOK);
                                              });
        p.window()->batchSteps = [this, &s] { return std::make_unique<FakeCalculator>(s, during); };
    }
};

} // namespace

TEST(BatchRatesCommand, UserCommandsAreGreyedAndDoNothingWhileItRuns)
{
    BatchProgram b;
    Session& s = b.p.session();
    TFrame& frame = *b.p.frame();
    const Settings before = SettingsOf(s);
    const std::size_t optionReads = b.p.files.optionReads.size();
    struct Seen {
        bool open = true, load = true, oneNucleus = true, area = true, openButton = true, areaButton = true;
        bool fileExists = true;
    };
    std::vector<Seen> seen;
    b.during = [&](int call) {
        frame.UpdateToolBar();
        MainMenu& menu = b.p.menu();
        menu.updateAll();
        Seen d;
        d.open = menu.action(24332)->isEnabled();
        d.load = menu.action(14260)->isEnabled();
        d.oneNucleus = menu.action(18869)->isEnabled();
        d.area = menu.action(18870)->isEnabled();
        d.openButton = toolAction(frame, 24332) && toolAction(frame, 24332)->isEnabled();
        d.areaButton = toolAction(frame, 18870) && toolAction(frame, 18870)->isEnabled();
        d.fileExists = fs::exists(b.resultFile);
        seen.push_back(d);
        if (call == 1) {
            // Commands that arrive anyway: open a document, load options, calculate, start the batch again.
            for (const int id : {24332, 14260, 18869, 18870, kCmBatchRates, kCmAbrasionAblationFit})
                SendCommand(b.p.window(), id);
        }
        if (call == 2)
            QTest::keyClick(&frame, Qt::Key_Escape);
    };
    ASSERT_TRUE(SendCommand(b.p.window(), kCmBatchRates));

    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& d : seen) {
        EXPECT_FALSE(d.open);
        EXPECT_FALSE(d.load);
        EXPECT_FALSE(d.oneNucleus);
        EXPECT_FALSE(d.area);
        EXPECT_FALSE(d.openButton);
        EXPECT_FALSE(d.areaButton);
        EXPECT_FALSE(d.fileExists) << "the result file appears only whole";
    }
    // Nothing the commands would have done happened: no document read, no option file, no dialog.
    EXPECT_TRUE(b.p.window()->documentsRead.empty());
    EXPECT_EQ(b.p.files.optionReads.size(), optionReads);
    for (const auto& [resource, argument] : b.p.window()->dialogs)   // the start's version check may come
        EXPECT_EQ(resource, TMainWindow::kNewVersionDialog);

    // ESC during the second nucleus: the first nucleus's line is kept, the file is whole, every setting
    // is back and the program is free again.
    const std::vector<std::string> lines = FileLines(b.resultFile);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].find(" + "), lines[0].find(')') + 1);
    EXPECT_EQ(lines[2], "mg/cm2,,,,pps,pps,pps,mb,%,%,%,%,%,%,%,%,coef,MeV/u,MeV/u");
    EXPECT_EQ(lines[3].rfind("2.000e+03,48,20,", 0), 0u);
    EXPECT_NE(lines[3].find("1.500e+03, 0.000e+00, 0.000e+00, 0.000e+00, 25.000,"), std::string::npos);
    EXPECT_EQ(SettingsOf(s), before);
    EXPECT_FALSE(s.calculation.StopFlag);
    EXPECT_FALSE(b.p.window()->calculationRunning());
    EXPECT_FALSE(b.p.window()->longCommandActive());
    frame.UpdateToolBar();
    b.p.menu().updateAll();
    EXPECT_TRUE(b.p.menu().action(18870)->isEnabled());
    EXPECT_TRUE(b.p.menu().action(24332)->isEnabled());
    EXPECT_TRUE(toolAction(frame, 18870)->isEnabled());

    // The result in a text window, drawn.
    const std::vector<TListWin*> lists = TopLevel<TListWin>();
    ASSERT_EQ(lists.size(), 1u);
    QCoreApplication::processEvents();
    const QImage shot = Screenshot(*lists[0], "batch-result-window");
    const QColor paper = shot.pixelColor(shot.width() - 3, shot.height() - 3);
    EXPECT_GT(InkIn(shot, QRect(0, 0, shot.width() / 2, shot.height() / 3), paper), 50);
}

TEST(BatchRatesCommand, ClosingTheProgramAsksToStopTheRunFirst)
{
    BatchProgram b;
    std::vector<bool> closeAnswers;
    b.during = [&](int) {
        // Closing while it runs: the run stops (the question is answered Yes by default) and the close waits.
        closeAnswers.push_back(b.p.app->CanClose());
    };
    SendCommand(b.p.window(), kCmBatchRates);
    EXPECT_EQ(closeAnswers, (std::vector<bool>{false}));
    ASSERT_EQ(b.hooks.asked.size(), 1u);
    EXPECT_EQ(b.hooks.asked[0], "A long calculation is running. Stop it and close the program?");
    EXPECT_EQ(FileLines(b.resultFile).size(), 3u);   // the stopped nucleus gets no line
    EXPECT_FALSE(b.p.window()->longCommandActive());
    // With nothing running the program may close at once.
    EXPECT_TRUE(b.p.window()->CanCloseDuringLongCommand());
}

TEST(BatchRatesCommand, ClosingWhileItsDialogIsOpenEndsTheCommandAndThenTheProgram)
{
    BatchProgram b;
    // A dialog the user leaves open; the program is closed meanwhile.
    b.p.window()->dialogRegistry().Register(11053, "TBatchFileDlg", DialogRegistry::Mode::Single,
                                            [](const DialogRequest& r) -> Dialog* { return new Dialog(r.parent, 11053); });
    std::vector<bool> closeAnswers;
    QTimer::singleShot(300, [&] { closeAnswers.push_back(b.p.app->CanClose()); });
    bool ran = false;
    b.p.window()->batchSteps = [&] {
        ran = true;
        return std::unique_ptr<BatchRateSteps>();
    };
    SendCommand(b.p.window(), kCmBatchRates);
    EXPECT_EQ(closeAnswers, (std::vector<bool>{false}));
    EXPECT_EQ(b.hooks.asked.size(), 1u);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(b.p.session().calculation.StopFlag);
    EXPECT_FALSE(fs::exists(b.resultFile));
    // The close asked for comes once the command has ended.
    EXPECT_TRUE(b.p.frame()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.p.frame()->isVisible());
}

TEST(LongCommands, WithoutTheirDialogsTheUserIsTold)
{
    for (const auto& [command, dialog] : {std::pair{kCmBatchRates, 11053}, std::pair{kCmAbrasionAblationFit, 11052}}) {
        SCOPED_TRACE(command);
        StartedProgram p;
        // A build without the dialog.
        p.window()->dialogRegistry().Register(dialog, "left out", DialogRegistry::Mode::Modal, {});
        bool ran = false;
        p.window()->batchSteps = [&] {
            ran = true;
            return std::unique_ptr<BatchRateSteps>();
        };
        p.window()->fitModel = [&] {
            ran = true;
            return std::unique_ptr<AbrasionAblationFitModel>();
        };
        SendCommand(p.window(), command);
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].text, NotAvailableText(dialog));
        EXPECT_FALSE(ran);
        EXPECT_FALSE(p.window()->longCommandActive());
    }
}

namespace {

class FitModel : public AbrasionAblationFitModel {
public:
    double factor = 1.0;
    int calls = 0;
    std::function<void(int)> during;   // runs inside each recalculation
    void Recalculate(double E, double S) override
    {
        factor = 1.0 + 0.1 * std::fabs(E - 12.0) + 0.1 * std::fabs(S - 6.0);
        if (during)
            during(++calls);
    }
    double CrossSection(int A, int Z) override { return (10.0 * Z + A) * factor; }
    int LowestZ() override { return 1; }
};

// The started program set up for a fit of 5 x 3 points on the chain Z = 11, whose data the fake model
// meets exactly at E = 12, S = 6.
struct FitProgram {
    StartedProgram p;
    std::function<void(int)> during;
    FitProgram()
    {
        Session& s = p.session();
        s.options.paths.folderResults = (p.f.root / "results").string();
        p.window()->documentUnnamed = false;
        p.window()->documentName = (p.f.documents / "fit3.zpp").string();
        s.options.dataFit.Emin = 10.0;
        s.options.dataFit.Emax = 14.0;
        s.options.dataFit.E_N = 5;
        s.options.dataFit.Smin = 5.0;
        s.options.dataFit.Smax = 7.0;
        s.options.dataFit.S_N = 3;
        s.options.fitChainKind = 0;
        s.options.fitChainValue = 11;
        s.options.option.Mechanism_Reaction = 0;
        if (!s.nuclear.crossSectionFile)
            s.nuclear.crossSectionFile = std::make_unique<CSfile>();
        for (int N = 10; N <= 14; ++N)
            s.nuclear.crossSectionFile->AddOrUpdate(Celement(11, N, 11, 0), 10.0 * 11 + 11 + N, 0.0, 0);
        p.window()->dialogRegistry().Register(11052, "TDataFitDlg", DialogRegistry::Mode::Modal,
                                              [](const DialogRequest& r) -> Dialog* {
                                                  return new ActingDialog(r.parent, 11052, {}, IDOK);
                                              });
        p.window()->fitModel = [this] {
            auto model = std::make_unique<FitModel>();
            model->during = during;
            return model;
        };
    }
};

} // namespace

TEST(AbrasionAblationFitCommand, WritesBothFilesAndShowsFiveMapsThenRestores)
{
    FitProgram fit;
    StartedProgram& p = fit.p;
    Session& s = p.session();
    const double energyBefore = s.options.values.Excitation_EnergyCoef_CB1;
    const double sigmaBefore = s.options.values.Excitation_SigmaCoef_CB1;
    const s_abrasion_range rangeBefore = s.calculation.abrasionRange;
    const std::size_t graphsBefore = TopLevel<TGraph>().size();

    ASSERT_TRUE(SendCommand(p.window(), kCmAbrasionAblationFit));

    const fs::path results = p.f.root / "results";
    const std::vector<std::string> net = FileLines(results / "fit3_net.fit");
    ASSERT_EQ(net.size(), 15u);   // header, and every point but the exact one (12, 6): chi-square 0
    const std::vector<std::string> min = FileLines(results / "fit3_min.fit");
    ASSERT_EQ(min.size(), 6u);
    // The combined figure is lowest next to the exact point, where (12, 5) and (11, 6) tie: the first in
    // scan order (sigma outer) stays.
    EXPECT_EQ(min[5].substr(0, 9), "comb T   ");
    EXPECT_NE(min[5].find("\t12.00\t5.00\t"), std::string::npos) << min[5];

    EXPECT_DOUBLE_EQ(s.options.values.Excitation_EnergyCoef_CB1, energyBefore);
    EXPECT_DOUBLE_EQ(s.options.values.Excitation_SigmaCoef_CB1, sigmaBefore);
    EXPECT_EQ(s.nuclear.crossSectionFile->ShowCSinPlot, 0);
    EXPECT_EQ(s.nuclear.crossSectionFile->Chi2, 0);
    EXPECT_EQ(s.calculation.abrasionRange.callerMode, rangeBefore.callerMode);
    EXPECT_EQ(s.calculation.abrasionRange.lastZ, rangeBefore.lastZ);
    EXPECT_FALSE(p.window()->calculationRunning());

    const std::vector<TGraph*> graphs = TopLevel<TGraph>();
    ASSERT_EQ(graphs.size(), graphsBefore + 5);
    std::vector<std::string> titles;
    for (TGraph* g : graphs)
        titles.push_back(g->windowTitle().toStdString());
    for (const char* name : kFitFigureNames)
        EXPECT_NE(std::find(titles.begin(), titles.end(), std::string("Fit plot: ") + name), titles.end()) << name;
    TGraph* combined = nullptr;
    for (TGraph* g : graphs)
        if (g->windowTitle() == "Fit plot: Combined")
            combined = g;
    ASSERT_NE(combined, nullptr);
    combined->resize(600, 450);
    QCoreApplication::processEvents();
    const QImage shot = Screenshot(*combined, "fit-combined-map");
    const QColor paper = shot.pixelColor(3, shot.height() / 2);
    // The map's cells fill the plot area: much ink in the middle of the window.
    EXPECT_GT(InkIn(shot, QRect(shot.width() / 4, shot.height() / 4, shot.width() / 3, shot.height() / 3), paper),
              500);
}

TEST(LongCommands, AResultFileThatCannotBeMadeIsReportedAndNothingRuns)
{
    struct Row { int command; int dialog; const char* caption; };
    for (const Row& row : {Row{kCmBatchRates, 11053, "Rate calculations"}, Row{kCmAbrasionAblationFit, 11052, "AA Fit"}}) {
        SCOPED_TRACE(row.caption);
        StartedProgram p;
        Session& s = p.session();
        // The results folder is a file: nothing can be made in it.
        WriteFile(p.f.root / "results", "not a folder");
        s.options.paths.folderResults = (p.f.root / "results").string();
        const bool batch = row.command == kCmBatchRates;
        p.window()->dialogRegistry().Register(
            row.dialog, "Scripted", batch ? DialogRegistry::Mode::Single : DialogRegistry::Mode::Modal,
            [&s, row](const DialogRequest& r) -> Dialog* {
                return new ActingDialog(r.parent, row.dialog, [&s] { s.options.batch.start = 1; }, IDOK);
            });
        bool ran = false;
        p.window()->batchSteps = [&] {
            ran = true;
            return std::unique_ptr<BatchRateSteps>();
        };
        p.window()->fitModel = [&] {
            ran = true;
            return std::unique_ptr<AbrasionAblationFitModel>();
        };
        // An untitled document keeps the names of the last run.
        ASSERT_TRUE(p.window()->documentUnnamed);
        s.options.paths.batchFile = "last_batch.txt";
        s.options.paths.fitLogNet = "last_net.fit";
        s.options.paths.fitLogMin = "last_min.fit";
        const Settings before = SettingsOf(s);
        SendCommand(p.window(), row.command);
        EXPECT_EQ(s.options.paths.batchFile, "last_batch.txt");
        EXPECT_EQ(s.options.paths.fitLogNet, "last_net.fit");
        EXPECT_EQ(s.options.paths.fitLogMin, "last_min.fit");
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].caption, row.caption);
        EXPECT_EQ(p.messages()[0].text, "Error of file creation!");
        EXPECT_FALSE(ran);
        EXPECT_EQ(SettingsOf(s), before);
        EXPECT_FALSE(p.window()->longCommandActive());
    }
}

TEST(AbrasionAblationFitCommand, EscapeEndsTheScanWithBothFilesAndNoMaps)
{
    FitProgram fit;
    AnsweringQtHooks hooks;
    ScopedUserHooks installed(hooks);
    Session& s = fit.p.session();
    const double energyBefore = s.options.values.Excitation_EnergyCoef_CB1;
    fit.during = [&](int call) {
        if (call == 4)
            QTest::keyClick(fit.p.frame(), Qt::Key_Escape);
    };
    const std::size_t graphsBefore = TopLevel<TGraph>().size();
    ASSERT_TRUE(SendCommand(fit.p.window(), kCmAbrasionAblationFit));

    // Three points were compared before the stop; the statistics hold their extremes.
    const fs::path results = fit.p.f.root / "results";
    EXPECT_EQ(FileLines(results / "fit3_net.fit").size(), 4u);
    const std::vector<std::string> min = FileLines(results / "fit3_min.fit");
    ASSERT_EQ(min.size(), 6u);
    EXPECT_EQ(min[5].find("comb T   1.000e+50"), std::string::npos);
    EXPECT_EQ(TopLevel<TGraph>().size(), graphsBefore);
    EXPECT_DOUBLE_EQ(s.options.values.Excitation_EnergyCoef_CB1, energyBefore);
    EXPECT_FALSE(s.calculation.StopFlag);
    EXPECT_FALSE(fit.p.window()->calculationRunning());
}
