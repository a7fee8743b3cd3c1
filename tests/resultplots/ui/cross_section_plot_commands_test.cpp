// The cross-section plot and the fusion excitation functions as the user meets them in the started
// program (48Ca at 140 MeV/u on beryllium): the menu command, the set-up answered as the set-up dialogs
// would fill the chain records, the plot window grabbed and checked by where its ink lies.
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "base/missing_value.h"
#include "beamline/LineSetup.h"
#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScreenMetrics.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/ReactionCaches.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fission/FissionCompare.h"
#include "resultplots/cross_section_models.h"
#include "resultplots/ui/cross_section_plot_commands.h"
#include "session/Session.h"
#include "plot/PlotWindowModel.h"
#include "support/painted_texts.h"
#include "support/screenshot.h"
#include "transport/CalculationState.h"
#include "transport/transport_in_force.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmCrossSectionDistributions = 18901;

// What a set-up dialog leaves in the records after OK.
struct SetupAnswer {
    int plotType = 0, functionOf = 2;
    int lower = 16, upper = 20, method = 7, selection = 0, mode = 0;
    int asked = 0;
    int resource = 0;
    std::function<void(Options&)> more;
    std::function<int(int, int)> runner(Options& o)
    {
        return [this, &o](int r, int) {
            ++asked;
            resource = r;
            o.plotChain = {plotType, functionOf, 0, 0};
            o.plotRange[s_plot_range::kLower] = lower;
            o.plotRange[s_plot_range::kUpper] = upper;
            o.plotRange[s_plot_range::kMethod] = method;
            o.plotRange[s_plot_range::kSelection] = selection;
            o.plotRange[s_plot_range::kMode] = mode;
            if (more)
                more(o);
            return IDOK;
        };
    }
};

// The program's models, with the user file compared against EPAX 2.15 (the abrasion-ablation run, which
// the comparison normally takes, is not made by this plot).
class ComparedWithEpax : public CrossSectionChainModelsInForce {
public:
    using CrossSectionChainModelsInForce::CrossSectionChainModelsInForce;
    std::optional<double> FileComparison(int A, int Z) override
    {
        return GlobalCrossSectionModel().CrossSection(Z, A, EPAX::kEpax215, false);
    }
};

// Fission branches that raise the stop at their first call.
class StoppingFission : public CrossSectionChainModels {
public:
    CalculationState& state;
    int calls = 0;
    explicit StoppingFission(CalculationState& s) : state(s) {}
    std::pair<int, int> ChainStretch(int, int, int v, bool) override { return {v, v + 4}; }
    double Model(const Celement&, int) override { return 1.0; }
    double Fission(double, double, bool) override
    {
        ++calls;
        state.StopFlag = true;
        return 0.0;
    }
    double AbrasionFission(double, double, int, bool) override { return Fission(0, 0, false); }
    std::optional<double> FileComparison(int, int) override { return std::nullopt; }
    bool StopRequested() override { return state.StopFlag; }
    void ClearStop() override { state.StopFlag = false; }
};

// Fusion models with a smooth Bass-like rise and a residue that peaks and fades.
class SmoothFusion : public FusionExcitationModels {
public:
    FusionKinematics k;
    int runs = 0;
    FusionPointValues AtCmEnergy(double Ecm) override
    {
        FusionPointValues v;
        const double above = std::max(0.0, Ecm - 20.0);
        v.bassClassic_mb = 30.0 * above;
        v.quantum_mb = 32.0 * above + 1.0;
        v.total_mb = 40.0 * above;
        v.kox_mb = 1500.0;
        v.compoundFormation_mb = v.bassClassic_mb;
        v.excitation_MeV = Ecm + 5.0;
        v.beamEnergy_MeVu = Ecm / 8.0;
        return v;
    }
    ResidueValues Residue(double Estar, double sigma) override
    {
        ++runs;
        return {sigma * std::exp(-(Estar - 40.0) * (Estar - 40.0) / 50.0), 0.1 * sigma, 0.01 * sigma};
    }
};

std::vector<TGraph*> PlotWindows(const StartedProgram& p)
{
    const QList<TGraph*> found = p.window()->findChildren<TGraph*>();
    return {found.begin(), found.end()};
}

bool IsCurveColour(const QColor& c) { return c.saturation() > 120 && c.value() > 60; }

QRect Inside(const Rect& box, int margin = 4)
{
    return QRect(box.left + margin, box.top + margin, box.right - box.left - 2 * margin,
                 box.bottom - box.top - 2 * margin);
}

// The user's measured cross sections of calcium isotopes from 48Ca, with errors.
void InstallUserFile(Session& s)
{
    auto file = std::make_unique<CSfile>();
    file->ShowCSinPlot = 1;
    for (int N = 22; N <= 27; ++N)
        file->AddOrUpdate(Celement(20, N, 20, 0), 2.0 * (N - 21), 0.4 * (N - 21), 0);
    s.nuclear.crossSectionFile = std::move(file);
    s.options.option.Display_CrossSection_FitFile = 1;
}

// The texts of a plot window painted at size, and where its first plot's axis box lies on the device.
struct PaintedPlot {
    PaintedTexts texts;
    QRect box;
};
PaintedPlot PaintAt(TGraph& graph, QSize size, const Options& options)
{
    graph.resize(size);
    PlotWindowPaint paint;
    paint.option = &options.option;
    PaintedPlot out{PaintTexts(graph, size, paint), {}};
    const Rect& frame = graph.Plot(0)->boxOnDevice;
    out.box = QRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    return out;
}

// The texts that overlap each other, both inside area.
std::vector<TextClash> ClashesInside(const PaintedTexts& texts, const QRect& area)
{
    std::vector<TextClash> inside;
    for (const TextClash& c : texts.Overlaps())
        if (area.contains(c.first.box) && area.contains(c.second.box))
            inside.push_back(c);
    return inside;
}

} // namespace

// The menu command with its real set-up dialog: the user takes EPAX 3.1a for the isotopes of the current
// fragment and confirms; the plot shows that chain.
TEST(CrossSectionPlotCommand, TheMenuCommandDrawsWhatItsSetupDialogChose)
{
    StartedProgram p;
    p.session().options.option.Mechanism_Reaction = 0;
    int opened = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || opened)
            return;
        opened = d->resourceId();
        auto* methods = FindControl<QComboBox>(d, 7162);
        methods->setCurrentIndex(4);
        emit methods->activated(4);
        QTest::mouseClick(FindControl<QPushButton>(d, IDOK), Qt::LeftButton);
    });
    answer.start(10);
    p.window()->EvCommand(kCmCrossSectionDistributions);
    answer.stop();
    EXPECT_EQ(opened, kPlotCSnewDlg);
    EXPECT_TRUE(p.messages().empty());
    const Options& o = p.session().options;
    EXPECT_EQ(o.plotRange[s_plot_range::kMethod], 4);
    EXPECT_EQ(o.plotChain.plotType, 0);
    const int Z = p.session().lineSetup.settingFragment->GetZ();
    EXPECT_EQ(o.plotRange[s_plot_range::kLower], Z);
    EXPECT_EQ(o.plotRange[s_plot_range::kUpper], Z);
    const std::vector<TGraph*> windows = PlotWindows(p);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->windowTitle().toStdString(), " Cross sections (Projectile Fragmentation)");
}

TEST(CrossSectionPlotCommand, TwoBodyAndMechanismsWithoutSetupEndAtOnce)
{
    StartedProgram p;
    Options& o = p.session().options;
    SetupAnswer answer;
    for (int mechanism : {7, 8, 11}) {
        o.option.Mechanism_Reaction = mechanism;
        p.f.hooks.statusTexts.clear();
        EXPECT_EQ(PlotCrossSections(p.window(), p.session(), 0, {answer.runner(o)}), nullptr);
        EXPECT_EQ(p.f.hooks.statusTexts.size(), mechanism == 7 ? 0u : 1u) << mechanism;
    }
    EXPECT_EQ(answer.asked, 0);
    EXPECT_TRUE(PlotWindows(p).empty());
}

TEST(CrossSectionPlotCommand, FragmentationOfTheSampleBeamWithUserFileAndFitBox)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    s.options.option.Mechanism_Reaction = 0;
    InstallUserFile(s);
    SetupAnswer answer;
    ComparedWithEpax models(GlobalCrossSectionModel(), s.calculation, 0, -1, 7, false);
    TGraph* graph = PlotCrossSections(p.window(), s, 0, {answer.runner(s.options), &models});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(answer.resource, kPlotCSnewDlg);
    EXPECT_EQ(graph->plotTitle, " Cross sections (Projectile Fragmentation)");
    const TMyPlot& plot = *graph->Plot(0);
    // Five chains of the six models (abrasion-ablation hidden: [Display] AA_show is 0) and the file's
    // curve of Z = 20, the only chain it has values for.
    ASSERT_EQ(plot.count(), 5 * 5 + 1);
    const PlotDataSet& file = plot.dataSets.back();
    EXPECT_EQ(file.name, "User CS file");
    ASSERT_TRUE(file.yError);
    EXPECT_DOUBLE_EQ(file.weight, 12.0);
    int n22 = 0;   // the bin of 42Ca
    while (n22 < file.data->GetNumberOfBins() && file.data->GetGridX(n22) < 22.0)
        ++n22;
    EXPECT_NEAR(file.data->GetBin(n22) * file.weight, 2.0, 1e-12);
    EXPECT_NEAR(file.yError->GetBin(n22) * file.weight, 0.4, 1e-12);
    EXPECT_EQ(file.data->GetBin(n22 - 1), kMissingValue);   // 41Ca is not in the file
    EXPECT_EQ(plot.chi2.title, "CS file versus AA-\"ZefFus\"");
    EXPECT_EQ(plot.chi2.nearBestPoints, 6);
    EXPECT_EQ(plot.yTitle, "Cross Section (mb)");
    EXPECT_EQ(plot.xTitle, "Neutrons (N)");
    EXPECT_NE(graph->GetLabel(0)->find("-> Z=16-20"), std::string::npos) << *graph->GetLabel(0);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "cross-section-fragmentation-48Ca");
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 200);
    EXPECT_GT(PixelsIn(shot, Inside(box), IsCurveColour), 800);
    // The fit-quality box sits in the top right corner of the axis box: its frame is black ink there.
    const int w = box.right - box.left, h = box.bottom - box.top;
    const QRect corner(box.right - w / 3, box.top, w / 3, h / 4);
    EXPECT_GT(PixelsIn(shot, corner, [](const QColor& c) { return c.value() < 60; }), 100);
    // The band marks the projectile's neutron number, N = 28: green ink at x(27.5) and x(28.5) only.
    const auto bandX = [&](double N) { return box.left + static_cast<int>((N - plot.xMin) / (plot.xMax - plot.xMin) * w); };
    const auto green = [](const QColor& c) { return c.green() > 180 && c.red() < 90 && c.blue() < 90; };
    EXPECT_GT(PixelsIn(shot, QRect(bandX(27.5) - 3, box.top + h / 2, 7, h / 4), green), 10);
    EXPECT_EQ(PixelsIn(shot, QRect(bandX(20.0) - 3, box.top + h / 2, 7, h / 4), green), 0);

    // The curves of one chain peak together: their names stand apart, on a 1366 x 768 screen too.
    for (const QSize size : {QSize(1200, 900), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        const auto [texts, inside] = PaintAt(*graph, size, s.options);
        SaveScreenshot(texts.image, "cross-section-fragmentation-48Ca-texts-" + std::to_string(size.width()));
        EXPECT_EQ(Describe(ClashesInside(texts, inside)), "");
        ASSERT_NE(texts.Find("5 - FRACS 1.1"), nullptr);
    }
    graph->close();
}

// "All methods" for the sulphur isotopes: the models' curves peak together, and each model's name, written
// in its curve's colour near its maximum, stands clear of every curve and of the other names, so that the
// last ones (EPAX 3.1a and FRACS) can still be read, on a 1366 x 768 screen too.
TEST(CrossSectionPlotCommand, AllMethodsNamesStandClearOfTheCurvesCommonMaximum)
{
    ScopedScreenMetrics screen({1366, 768, 23});
    StartedProgram p;
    Session& s = p.session();
    s.options.option.Mechanism_Reaction = 0;
    SetupAnswer answer;
    answer.lower = answer.upper = 16;
    answer.method = 6;   // the number of models: all of them
    TGraph* graph = PlotCrossSections(p.window(), s, 0, {answer.runner(s.options)});
    ASSERT_NE(graph, nullptr);
    const TMyPlot& plot = *graph->Plot(0);
    ASSERT_GE(plot.count(), 5);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const std::vector<std::string> names = {"1 - EPAX 1.00", "2 - EPAX 2.15", "3 - EPAX 2.15 user", "4 - EPAX 3.1a",
                                            "5 - FRACS 1.1"};
    for (const QSize size : {QSize(1366, 768), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        const auto [texts, box] = PaintAt(*graph, size, s.options);
        // The names written inside the box, and the colours of their curves.
        std::vector<PaintedRun> labels;
        for (const std::string& name : names)
            for (const PaintedRun& r : texts.runs)
                if (r.text.rfind(name.substr(0, 8), 0) == 0 && box.contains(r.box))
                    labels.push_back(r);
        ASSERT_EQ(labels.size(), names.size()) << Describe(labels);
        const auto curveColour = [&](const QColor& c) {
            return std::any_of(labels.begin(), labels.end(), [&](const PaintedRun& r) { return r.colour == c; });
        };
        // The curves' lines: the lines of those colours inside the box (the box's frame and ticks start on
        // its edges).
        const QRect inner = box.adjusted(2, 2, -2, -2);
        for (const PaintedRun& label : labels) {
            std::vector<PaintedLine> through = texts.LinesThrough(label, curveColour);
            std::erase_if(through, [&](const PaintedLine& l) { return !inner.contains(l.from) || !inner.contains(l.to); });
            EXPECT_TRUE(through.empty()) << "\"" << label.text << "\" lies on " << through.size()
                                         << " curve lines, the first from " << through.front().from.x() << ","
                                         << through.front().from.y();
        }
        EXPECT_EQ(Describe(ClashesInside(texts, box)), "");

        // The window as drawn: inside the box of EPAX 3.1a's and FRACS's names there is the ink of the
        // name's own colour and none of another curve's.
        const QImage shot = Screenshot(*graph, "cross-section-all-methods-" + std::to_string(size.width()));
        for (const PaintedRun& label : labels) {
            if (label.text.rfind("4 - ", 0) != 0 && label.text.rfind("5 - ", 0) != 0)
                continue;
            const QRect inside = label.box.adjusted(1, label.box.height() / 5, -1, -label.box.height() / 5);
            const auto near = [](const QColor& a, const QColor& b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 90;
            };
            EXPECT_GT(PixelsIn(shot, inside, [&](const QColor& c) { return near(c, label.colour); }), 10) << label.text;
            EXPECT_EQ(PixelsIn(shot, inside,
                               [&](const QColor& c) {
                                   return IsCurveColour(c) && !near(c, label.colour) &&
                                          std::any_of(labels.begin(), labels.end(),
                                                      [&](const PaintedRun& o) { return near(c, o.colour); });
                               }),
                      0)
                << label.text;
        }
    }
    graph->close();
}

TEST(CrossSectionPlotCommand, OddSumsAndNeutronRatioFrames)
{
    StartedProgram p;
    Session& s = p.session();
    s.options.option.Mechanism_Reaction = 0;
    struct Case {
        int plotType, selection;
        bool yLog;
        const char* yTitle;
    };
    for (const Case& c : {Case{6, 1, true, "sum(CS); Z=const [mb]"}, Case{5, 0, false, "<N> / Z"}}) {
        SetupAnswer answer;
        answer.plotType = c.plotType;
        answer.selection = c.selection;
        answer.method = 2;
        TGraph* graph = PlotCrossSections(p.window(), s, 0, {answer.runner(s.options)});
        ASSERT_NE(graph, nullptr);
        const TMyPlot& plot = *graph->Plot(0);
        ASSERT_EQ(plot.count(), 1);
        EXPECT_EQ(plot.yLog, c.yLog);
        EXPECT_EQ(plot.yTitle, c.yTitle);
        const distribution2& points = *plot.dataSets[0].data;
        if (c.selection == 1) {
            ASSERT_EQ(points.GetNumberOfBins(), 1);   // Z = 17 and 19
            EXPECT_DOUBLE_EQ(points.GetX(1) - points.GetX(0), 2.0);
        } else {
            EXPECT_NEAR(plot.yMin, points.MinPositive() - 0.1, 1e-9);
        }
        graph->close();
    }
}

TEST(CrossSectionPlotCommand, CoulombDifferentialNamesItsUnitsAndRestoresTheCachePair)
{
    StartedProgram p;
    Session& s = p.session();
    Options& o = s.options;
    o.option.Mechanism_Reaction = 3;
    o.option.CoulombFission_FisDeexcitFunctionPoints = 1;
    ReactionCaches& caches = s.calculation.reactionCaches;
    caches.fissionKeys[kCoulombFissionCache] = std::make_unique<FissionCompare>(FissionKeyInputsOf(o, s.nuclear));
    const FissionCompare* programKey = caches.fissionKeys[kCoulombFissionCache].get();

    SetupAnswer answer;
    answer.mode = 1;
    answer.method = 0;
    answer.lower = answer.upper = 20;
    answer.more = [](Options& options) {
        options.plotEnergies[0] = 15.0;
        options.plotEnergies[1] = 3.0;
    };
    TGraph* graph = PlotCrossSections(p.window(), s, 0, {answer.runner(o)});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(answer.resource, kFissionPlotDlg);
    EXPECT_EQ(graph->plotTitle, "Diff.Cross sections (Coulomb fission)");
    EXPECT_EQ(graph->Plot(0)->units, "mb/E");
    EXPECT_EQ(graph->Plot(0)->yTitle, "d(CS)/d(E) [mb/MeV]");
    EXPECT_EQ(o.crossSectionPlot.differentialExcitation, 15.0);
    EXPECT_EQ(o.crossSectionPlot.differentialCS, 3.0);
    EXPECT_NE(graph->GetLabel(1)->find("Diff.fission CS: 3.00mb;     Ex.Energy: 15.0MeV"), std::string::npos);
    EXPECT_EQ(o.option.CoulombFission_FisDeexcitFunctionPoints, 1);
    EXPECT_EQ(caches.fissionKeys[kCoulombFissionCache].get(), programKey);
    graph->close();

    // A stop while the caches are prepared: no window, and the same state back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::size_t windowsBefore = PlotWindows(p).size();
    StoppingFission stopping(s.calculation);
    for (int mechanism : {2, 3}) {
        o.option.Mechanism_Reaction = mechanism;
        answer.more = {};
        s.calculation.StopFlag = mechanism == 3;   // the Coulomb pair is prepared before the check
        EXPECT_EQ(PlotCrossSections(p.window(), s, 0, {answer.runner(o), &stopping}), nullptr) << mechanism;
        EXPECT_EQ(o.option.CoulombFission_FisDeexcitFunctionPoints, 1) << mechanism;
        EXPECT_EQ(caches.fissionKeys[kCoulombFissionCache].get(), programKey) << mechanism;
        EXPECT_FALSE(s.calculation.StopFlag);
    }
    EXPECT_EQ(stopping.calls, 1);
    EXPECT_EQ(PlotWindows(p).size(), windowsBefore);
}

TEST(FusionExcitationCommand, HandOverDrawsTheCurvesAndWritesTheFile)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    Options& o = s.options;
    o.option.Mechanism_Reaction = 1;
    o.values.Plot_NP_fusion_plot = 20;
    o.fusionPlot.fileName = "exf_test.txt";
    std::filesystem::create_directories(std::filesystem::path(o.paths.userFolder) / "CrossSections");
    SetupAnswer answer;
    answer.more = [](Options& options) {
        options.plotRange[s_plot_range::kFile] = 1;
        options.plotEnergies[0] = 22.0;
        options.plotEnergies[1] = 60.0;
    };
    SmoothFusion fusion;
    CrossSectionPlotServices services{answer.runner(o), nullptr, &fusion};
    // Mode 1: the set-up opens preset for the residue's energy dependence; the command hands over.
    EXPECT_EQ(PlotCrossSections(p.window(), s, 1, services), nullptr);
    EXPECT_EQ(answer.resource, kFusionPlotDlg);
    EXPECT_EQ(o.plotRange[s_plot_range::kResidue], 1);
    EXPECT_EQ(o.plotRange[s_plot_range::kXVariable], 2);
    EXPECT_GT(fusion.runs, 0);
    EXPECT_EQ(s.calculation.abrasionRange.callerMode, 1);
    EXPECT_LE(s.calculation.abrasionRange.lastZ, 24);   // the residue: no heavier than 57Cr
    const auto windows = PlotWindows(p);
    ASSERT_EQ(windows.size(), 1u);
    TGraph& graph = *windows.front();
    EXPECT_EQ(graph.plotTitle, "Cross sections (Fusion-Residual)");
    const TMyPlot& plot = *graph.Plot(0);
    EXPECT_EQ(plot.count(), 5);   // four model curves and the residue; no fission display
    EXPECT_EQ(plot.xTitle, "Center of mass energy (MeV)");
    EXPECT_TRUE(plot.yLog);
    const auto& captions = p.f.hooks.progressCaptions;
    const auto excitation = std::find(captions.begin(), captions.end(), "Excitation function");
    ASSERT_NE(excitation, captions.end());
    EXPECT_EQ(std::count(excitation, captions.end(), "Excitation function"), 1);
    EXPECT_EQ(p.f.hooks.progressOffsets[static_cast<std::size_t>(excitation - captions.begin())],
              (ProgressOffset{300, 200}));

    std::ifstream file(std::filesystem::path(o.paths.userFolder) / "CrossSections" / "exf_test.txt");
    ASSERT_TRUE(file.good());
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "! beam: 48Ca");
    std::getline(file, line);
    EXPECT_EQ(line, "! target: 9Be");
    file.seekg(0);
    int comments = 0, rows = 0;
    while (std::getline(file, line))
        (line.rfind("!", 0) == 0 ? comments : rows)++;
    EXPECT_EQ(comments, 7);
    EXPECT_EQ(rows, 21);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage shot = Screenshot(graph, "fusion-excitation-functions");
    EXPECT_GT(PixelsIn(shot, Inside(plot.boxOnDevice), IsCurveColour), 500);
    graph.close();
}

TEST(FusionExcitationCommand, AFailedFileWriteIsReportedAndThePlotStillShows)
{
    StartedProgram p;
    Session& s = p.session();
    Options& o = s.options;
    o.option.Mechanism_Reaction = 1;
    o.values.Plot_NP_fusion_plot = 8;
    o.fusionPlot.fileName = "no_such_folder/exf.txt";
    SmoothFusion fusion;
    s_plot_energies energies;
    energies[0] = 22.0;
    energies[1] = 60.0;
    TGraph* graph = PlotFusionExcitationFunctions(p.window(), s, 1, energies, 1, 2, 1, &fusion);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_NE(p.messages()[0].text.find("exf.txt"), std::string::npos) << p.messages()[0].text;
    EXPECT_NE(graph->GetLabel(2)->find("; Fusion CS = 1b for residual"), std::string::npos);
    const std::string& residue = graph->Plot(0)->dataSets[4].name;
    EXPECT_EQ(residue.substr(residue.size() - 8), " -> norm") << residue;
    graph->close();
}

TEST(CrossSectionPlotCommand, TheTwoDimensionalSelectionIsANuclideMap)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    s.options.option.Mechanism_Reaction = 0;
    s.options.plotDimension = 1;
    SetupAnswer answer;
    answer.lower = 10;
    answer.method = 2;
    TGraph* graph = PlotCrossSections(p.window(), s, 0, {answer.runner(s.options)});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->kind, kGraphChart);
    const TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.kind, kPlotChart);
    EXPECT_GT(plot.count(), 100);
    EXPECT_EQ(plot.xTitle, "Protons (Z)");
    EXPECT_EQ(plot.yTitle, "Neutrons (N)");
    EXPECT_DOUBLE_EQ(plot.xMin, 9.6);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "cross-section-map-48Ca");
    EXPECT_GT(PixelsIn(shot, Inside(plot.boxOnDevice), IsCurveColour), 2000);
    graph->close();
}
