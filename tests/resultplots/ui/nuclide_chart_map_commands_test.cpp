// The half-life chart and the facility chart of new isotopes as the user meets them in the started program:
// the menu commands, the questions answered as their dialogs would, the fixture rate and ISOLIST files of
// a facility, and the windows grabbed and checked by the colours of computed cells.
#include "app/TMainWindow.h"
#include "nucdata/nuclear_data_in_force.h"
#include "platform/ui/DialogRegistry.h"
#include "app/app_fixture.h"
#include "dialogs/plotoptions/ui/TPlotCS2DB_Dlg.h"
#include "nucdata/Celement.h"
#include "nucdata/half_lives.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/controls.h"
#include "platform/ui/Dialog.h"
#include "plot/TMyPlot.h"
#include "plot/two_dimensional.h"
#include "views/nucleus_choice.h"
#include "plot/ui/TGraph.h"
#include "resultplots/half_life_chart.h"
#include "resultplots/ui/nuclide_chart_map_commands.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QPointer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmHalfLifeChart = 18918;
constexpr int kCmFacilityIsotopeLocation = 26228;

// 26S and 25P: unknown in the shipped status grid, with half-lives in the isotope table.
constexpr int kZ1 = 16, kN1 = 10;
constexpr int kZ2 = 15, kN2 = 10;

// The ISOLIST of the facility: stable nuclei blue, new isotopes (code 19, entry 18) red, the rest grey.
std::string FacilityIsolist()
{
    std::string text = "\"Stable\" 16711680\n";
    for (int k = 1; k < 18; ++k)
        text += "\"code " + std::to_string(k + 1) + "\" 12632256\n";
    return text + "\"New isotope\" 255\n";
}

struct Facility {
    StartedProgram p;
    std::filesystem::path rates = p.f.program / "bin" / "rates";
    void write(const std::string& rateRows, bool withIsolist = true)
    {
        WriteFile(rates / "DURM_rate108.cs", "! rates in pps\n" + rateRows);
        if (withIsolist)
            WriteFile(rates / "DURM_decay.isolist", FacilityIsolist());
    }
    TGraph* run(double days, int events)
    {
        return PlotRateChart(p.window(), p.session(), 1, days, events, {});
    }
};

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

QPoint CellCentre(const TMyPlot& plot, double x, double y)
{
    const Point d = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
    return {d.x, d.y};
}

} // namespace

TEST(FacilityChart, MarksUnknownNucleiWhoseEventsInTheRunExceedOne)
{
    Facility f;
    // One day over 675 events is 128 s: 1/128 pps makes exactly one nucleus, which is not enough.
    f.write("16 10 0.0078125\n15 10 0.0078126\n");
    QPointer<TGraph> graph = f.run(1.0, 675);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(f.p.messages().empty());
    EXPECT_EQ(RateGridStatusAt(kZ1, kN1), kStatusUnknown);
    EXPECT_EQ(RateGridStatusAt(kZ2, kN2), kStatusReachable);
    EXPECT_EQ(IsotopeStatusAt(kZ2, kN2), kStatusUnknown);   // the status grid itself is kept
    EXPECT_EQ(f.p.session().options.plotDimension, 1);
    EXPECT_EQ(f.p.session().options.paths.decayModeListFile, (f.rates / "DURM_decay.isolist").string());
    delete graph.data();

    // Events 0 and 1 both divide by one: 2e-5 pps over a day gives 1.7 nuclei, over half of it with 2 events 0.86.
    f.write("16 10 2e-5\n");
    for (const auto& [events, marked] : {std::pair{0, true}, {1, true}, {2, false}}) {
        SCOPED_TRACE(events);
        delete f.run(1.0, events);
        EXPECT_EQ(RateGridStatusAt(kZ1, kN1), marked ? kStatusReachable : kStatusUnknown);
    }
}

TEST(FacilityChart, MissingFilesAreToldAndOnlyTheIsolistStopsTheChart)
{
    Facility f;
    WriteFile(f.rates / "DURM_decay.isolist", FacilityIsolist());
    QPointer<TGraph> graph = f.run(1.0, 1);
    ASSERT_EQ(f.p.messages().size(), 1u);
    EXPECT_EQ(f.p.messages()[0].caption, "No file!");
    EXPECT_EQ(f.p.messages()[0].text, "DURM rate file is absent!");
    ASSERT_TRUE(graph);   // drawn without new isotopes
    EXPECT_GT(graph->Plot(0)->count(), 2000);
    delete graph.data();

    f.p.messages().clear();
    f.write("16 10 1.0\n", false);
    std::filesystem::remove(f.rates / "DURM_decay.isolist");
    EXPECT_EQ(f.run(1.0, 1), nullptr);
    ASSERT_EQ(f.p.messages().size(), 1u);
    EXPECT_EQ(f.p.messages()[0].caption, (f.rates / "DURM_decay.isolist").string());
    EXPECT_EQ(f.p.messages()[0].text, "Can't open ISOLIST-file!");
    EXPECT_TRUE(f.p.window()->findChildren<TGraph*>().isEmpty());
}

TEST(FacilityChart, MenuCommandAsksForTheRunAndDrawsTheNewIsotopesInTheirColour)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Facility f;
    f.write("16 10 1.0\n");
    // The run's dialog opens on the run kept by the main window (1 day, 1 event at start); Quit draws
    // nothing.
    std::string shownDays, shownEvents;
    QTimer quit;
    QObject::connect(&quit, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || d->resourceId() != 31015)
            return;
        shownDays = CellText(d, 31016);
        shownEvents = CellText(d, 31017);
        d->reject();
    });
    quit.start(10);
    f.p.window()->EvCommand(kCmFacilityIsotopeLocation);
    quit.stop();
    EXPECT_EQ(shownDays, "1");
    EXPECT_EQ(shownEvents, "1");
    EXPECT_TRUE(f.p.messages().empty());
    EXPECT_TRUE(f.p.window()->findChildren<TGraph*>().isEmpty());

    // A dialog that edits the run it is given.
    f.p.messages().clear();
    f.p.window()->dialogRegistry().Register(31015, "TDURMisoDlg", DialogRegistry::Mode::Modal,
                                            [](const DialogRequest& r) {
                                                auto* run = std::any_cast<FacilityRun*>(r.choice->record);
                                                run->days = 2.0;
                                                run->events = 4;
                                                auto* d = new Dialog(r.parent, 31015);
                                                QTimer::singleShot(0, d, [d] { d->accept(); });
                                                return d;
                                            });
    f.p.window()->EvCommand(kCmFacilityIsotopeLocation);
    const QList<TGraph*> windows = f.p.window()->findChildren<TGraph*>();
    ASSERT_EQ(windows.size(), 1);
    TGraph& graph = *windows[0];
    EXPECT_EQ(graph.labels[2].value_or(""),
              "for \"new\" isotopes    ==>    Number of days to run: 2;     Minimum number of events: 4");
    EXPECT_EQ(RateGridStatusAt(kZ1, kN1), kStatusReachable);

    TMyPlot& plot = *graph.Plot(0);
    EXPECT_EQ(plot.kind, kPlotCategoryChart);
    ASSERT_EQ(plot.categories.size(), 19u);
    plot.identOptions.identText.Show = 2;   // plain cells, no texts over them
    plot.identOptions.valueText.Show = 2;
    graph.resize(1400, 1000);
    graph.Invalidate();
    const QImage shot = Screenshot(graph, "facility-new-isotopes");
    const QColor red(255, 0, 0), blue(0, 0, 255);
    struct Cell {
        const char* what;
        double N, Z;
        QColor colour;
    };
    const Cell cells[] = {
        {"26S, made in the run", kN1, kZ1, red},
        {"40Ca, stable", 20, 20, blue},
        {"208Pb, stable", 126, 82, blue},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.what);
        const QPoint centre = CellCentre(plot, c.N, c.Z);
        const QPoint corner = CellCentre(plot, c.N + 0.3, c.Z + 0.3);
        EXPECT_EQ(shot.pixelColor(centre), c.colour);
        EXPECT_EQ(shot.pixelColor(corner), c.colour);
    }
    // The frame ends at Z = 93 and the stable nuclei fill their valley.
    EXPECT_DOUBLE_EQ(plot.yMax, 93.4);
    EXPECT_GT(PixelsIn(shot, shot.rect(), [&](const QColor& c) { return c == blue; }), 2000);
    delete &graph;
}

// The installation's own legend of the facility chart (no fixture legend written): the decay classes in
// the chart's colours and the new isotopes in orange.
TEST(FacilityChart, ShippedLegendMarksTheNewIsotopesInAColourOfTheirOwn)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Facility f;
    f.write("16 10 1.0\n", false);
    QPointer<TGraph> graph = f.run(1.0, 1);
    EXPECT_TRUE(f.p.messages().empty());
    ASSERT_TRUE(graph);
    TMyPlot& plot = *graph->Plot(0);
    ASSERT_EQ(plot.categories.size(), 19u);
    EXPECT_EQ(plot.categories[0].text, "Stable");
    EXPECT_EQ(plot.categories[18].text, "New isotope");
    plot.identOptions.identText.Show = 2;
    plot.identOptions.valueText.Show = 2;
    graph->resize(1400, 1000);
    graph->Invalidate();
    const QImage shot = Screenshot(*graph, "facility-shipped-legend");
    EXPECT_EQ(shot.pixelColor(CellCentre(plot, kN1, kZ1)), QColor(255, 128, 0));     // 26S, made in the run
    EXPECT_EQ(shot.pixelColor(CellCentre(plot, 20, 20)), QColor(192, 192, 192));     // 40Ca, stable
    EXPECT_EQ(shot.pixelColor(CellCentre(plot, 126, 82)), QColor(192, 192, 192));    // 208Pb, stable
    delete graph.data();
}

// The half-life chart as the menu opens it, asked for a map coloured by the status grid and its legend
// (the question's own choice of files, both installed): OK is taken and the map's cells show the decay
// class of each nucleus in the chart's colours.
TEST(HalfLifeChartCommand, MapIsColouredByTheInstalledLegend)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    bool refused = false;
    test::WhenModalShows([&](QWidget* question) {
        const auto click = [question](int id) {
            auto* button = FindControl<QAbstractButton>(question, id);
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));   // on its box
        };
        click(TPlotCS2DB_Dlg::kTwoDimensional);
        click(TPlotCS2DB_Dlg::kOutsideSource);
        // Chains of Z from carbon to uranium (the question opens on the current fragment's Z).
        const std::pair<int, const char*> limits[] = {{TPlotCS2DB_Dlg::kUpperLimit, "92"},
                                                      {TPlotCS2DB_Dlg::kLowerLimit, "6"}};
        for (const auto& [id, value] : limits) {
            auto* cell = FindControl<QLineEdit>(question, id);
            cell->setText(value);
            emit cell->editingFinished();
        }
        click(IDOK);
        if (question->isVisible()) {   // OK refused: the files cannot be read
            refused = true;
            static_cast<QDialog*>(question)->reject();
        }
    });
    p.window()->EvCommand(kCmHalfLifeChart);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(p.messages().empty());
    const QList<TGraph*> windows = p.window()->findChildren<TGraph*>();
    ASSERT_EQ(windows.size(), 1);
    TGraph& graph = *windows[0];
    TMyPlot& plot = *graph.Plot(0);
    EXPECT_EQ(plot.kind, kPlotCategoryChart);
    ASSERT_EQ(plot.categories.size(), 18u);
    EXPECT_EQ(plot.categories[2].text, "Beta-");
    plot.identOptions.identText.Show = 2;
    plot.identOptions.valueText.Show = 2;
    graph.resize(1400, 1000);
    graph.Invalidate();
    const QImage shot = Screenshot(graph, "half-life-chart-legend");
    struct Cell {
        const char* what;
        double N, Z;
        QColor colour;
    };
    // Chains of Z along the mass number A.
    const struct {
        const char* what;
        double Z, A;
        QColor colour;
    } cells[] = {
        {"208Pb, stable", 82, 208, QColor(192, 192, 192)},
        {"14C, beta-", 6, 14, QColor(80, 0, 224)},
        {"238U, alpha", 92, 238, QColor(255, 255, 0)},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shot.pixelColor(CellCentre(plot, c.Z, c.A)), c.colour);
    }
    delete &graph;
}

TEST(HalfLifeChartCommand, AsksThePlotTypeAndShowsAbundancesInTheCompiledMap)
{
    StartedProgram p;
    // The menu command asks its plot type in the data-set dialog; Cancel draws nothing.
    int opened = 0;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        opened = d->resourceId();
        d->reject();
    });
    cancel.start(10);
    p.window()->EvCommand(kCmHalfLifeChart);
    cancel.stop();
    EXPECT_EQ(opened, 18333);
    EXPECT_TRUE(p.messages().empty());
    EXPECT_TRUE(p.window()->findChildren<TGraph*>().isEmpty());

    // The question starts from the chart's own choice, and the user keeps it but for lead alone.
    Options& o = p.session().options;
    int asked = 0;
    QPointer<TGraph> graph = PlotRateChart(p.window(), p.session(), 0, 1.0, 1, [&](int kind) {
        ++asked;
        EXPECT_EQ(kind, 2);
        ChainMapRequest seen = ChainMapRequestFromRecords(o.plotChain, o.plotRange, 1);
        EXPECT_EQ(seen, HalfLifeChartDefaults());
        seen.chainKind = kChainZ;
        seen.positionKind = kChainN;
        seen.range = {82, 82, 0};
        seen.externalBoard = false;
        StoreChainMapRequest(seen, o.plotChain, o.plotRange, o.plotDimension);
        return IDOK;
    });
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->windowTitle().toStdString(), "T1/2 (sec)  (compilation)");   // the title bar has no markup
    TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.kind, kPlotChart);
    EXPECT_TRUE(plot.cellTextMode);
    bool lead208 = false;
    for (const PlotCell& c : plot.cells)
        if (c.yCentre == 126) {
            lead208 = true;
            EXPECT_EQ(c.value, kStableHalfLife_s);
            EXPECT_NEAR(c.percentage, 52.4, 0.1);   // NUBASE2020 abundance of 208Pb
        }
    EXPECT_TRUE(lead208);
    EXPECT_EQ(graph->labels[1].value_or(""), "Z=82");
    delete graph.data();

    // Cancel draws nothing.
    EXPECT_EQ(PlotRateChart(p.window(), p.session(), 0, 1.0, 1, [](int) { return IDCANCEL; }), nullptr);
    EXPECT_TRUE(p.window()->findChildren<TGraph*>().isEmpty());
}

TEST(PropertyMapCommand, TwoNeutronSeparationMapColoursEachNucleusByItsLevel)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Options& o = p.session().options;
    // The plot-type answer: isotones N = 60..90 over Z, the database, a map on the program's own scale.
    QPointer<TGraph> graph = RunNuclideChartMap(p.window(), p.session(), 18912, [&](int kind) {
        EXPECT_EQ(kind, 0);
        ChainMapRequest r;
        r.chainKind = kChainN;
        r.positionKind = kChainZ;
        r.range = {60, 90, 0};
        r.twoDimensional = true;
        StoreChainMapRequest(r, o.plotChain, o.plotRange, o.plotDimension);
        return IDOK;
    });
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->windowTitle().toStdString(), "S2n");
    TMyPlot& plot = *graph->Plot(0);
    ASSERT_EQ(plot.kind, kPlotChart);
    ASSERT_TRUE(plot.levelTablesAllocated());
    plot.identOptions.identText.Show = 2;
    plot.identOptions.valueText.Show = 2;
    graph->resize(1300, 1000);
    graph->Invalidate();
    const QImage shot = Screenshot(*graph, "property-map-s2n");

    struct Cell {
        int Z, N;
    };
    const Cell cells[] = {{50, 70}, {50, 82}, {40, 60}, {56, 82}, {60, 90}, {45, 75}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "Z=" << c.Z << " N=" << c.N);
        double error;
        const double S2n = NuclearProperty(Celement(c.Z, c.N, 0, 0), kPropertyS2n, error, 100, true);
        ASSERT_NE(S2n, kMissingValue);
        const int level = HighestLevelReached((*plot.levelColors)[0], S2n);
        ASSERT_GE(level, 0);
        const QColor wanted = ToQColor((*plot.levelColors)[1][static_cast<std::size_t>(level)].color);
        EXPECT_EQ(shot.pixelColor(CellCentre(plot, c.N, c.Z)), wanted);
        EXPECT_EQ(shot.pixelColor(CellCentre(plot, c.N - 0.35, c.Z - 0.35)), wanted);
    }
    EXPECT_EQ(graph->labels[0].value_or(""), "<Database: AME2020 (database)>");
    EXPECT_EQ(graph->labels[1].value_or(""), "N=60-90");
    delete graph.data();
}

// The project has published no documents: the item says so instead of opening a made-up page.
TEST(PropertyMapCommand, StabilityDocumentationSaysThereIsNoAddress)
{
    StartedProgram p;
    p.f.hooks.openedDocuments.clear();
    p.messages().clear();
    p.window()->EvCommand(18942);
    EXPECT_TRUE(p.f.hooks.openedDocuments.empty());
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, "No web address");
    EXPECT_NE(p.messages()[0].text.find("\"Stability\" plot"), std::string::npos);
}

TEST(DecayHalfLifePlot, CalculatorPlotIsTheCalculatorsChildAndAsksItsOwnKind)
{
    StartedProgram p;
    QWidget calculator;   // stands for the spontaneous-fission calculator
    Options& o = p.session().options;
    int askedKind = -1;
    QPointer<TGraph> graph =
        RunDecayHalfLifePlot(&calculator, p.session(), DecayHalfLifeFamily::SpontaneousFission, [&](int kind) {
            askedKind = kind;
            ChainMapRequest r;
            r.chainKind = kChainZ;
            r.positionKind = kChainN;
            r.range = {98, 98, 0};
            r.first = 6;   // all methods
            StoreChainMapRequest(r, o.plotChain, o.plotRange, o.plotDimension);
            return IDOK;
        });
    EXPECT_EQ(askedKind, 4);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->parentWidget(), &calculator);
    EXPECT_EQ(graph->Plot(0)->count(), 6);
    char label[128];
    std::snprintf(label, sizeof label, "Fission Barrier model : %s",
                  FissionBarrierModelName(o.option.FissionBarrier_Mode).c_str());
    EXPECT_EQ(graph->labels[2].value_or(""), label);
    const QImage shot = Screenshot(*graph, "fission-half-lives-californium");
    EXPECT_GT(PixelsIn(shot, shot.rect(), [](const QColor& c) { return c.saturation() > 120 && c.value() > 60; }),
              500);   // the six coloured curves
    delete graph.data();

    EXPECT_EQ(RunDecayHalfLifePlot(&calculator, p.session(), DecayHalfLifeFamily::Alpha, [](int) { return IDCANCEL; }),
              nullptr);
}

TEST(FacilityChart, ProgressIsShownAndEscapeRemovesTheHalfBuiltWindow)
{
    Facility f;
    f.write("16 10 1.0\n");
    f.p.f.hooks.progressCaptions.clear();
    delete f.run(1.0, 1);
    EXPECT_EQ(f.p.f.hooks.progressCaptions, std::vector<std::string>{"Building distributions"});
    EXPECT_EQ(f.p.f.hooks.progressOffsets.back(), (ProgressOffset{300, 200}));   // clear of the chart window
    EXPECT_EQ(f.p.f.hooks.progressPercents.back(), 100);
    EXPECT_GE(f.p.f.hooks.progressStops, 1);

    f.p.f.hooks.escapePolls = 0;
    f.p.f.hooks.escapeAtPoll = 3;   // ESC while the third chain is walked
    EXPECT_EQ(f.run(1.0, 1), nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.p.window()->findChildren<TGraph*>().isEmpty());
    EXPECT_FALSE(f.p.session().calculation.StopFlag);
}
