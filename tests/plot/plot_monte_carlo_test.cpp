// The isotope entries of Monte Carlo transmission views, the live accumulation of their cells, the rates
// box and the rays file.
#include "beamline/line_in_force.h"
#include "plot/TMyPlot.h"
#include "plot/McLiveRun.h"
#include "plot/RaysFileWriter.h"

#include "beamline/BeamLine.h"
#include "beamline/line_sweeps_fixture.h"
#include "mc_stub_transport.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "montecarlo/LineRayTransport.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/input_rays.h"
#include "nucdata/Cproj.h"
#include "numerics/distribution.h"
#include "numerics/distribution2P.h"
#include "numerics/random_numbers.h"
#include "platform/RecordingCanvas.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/test_support.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

using Op = RecordingCanvas::Op;

// The first result column of the target in these fragments' rows: the target's transmission, and eight
// columns on its secondary-reaction coefficient.
constexpr int kTargetColumn = Ccalc::kEnergyDeviation + 1;

// An entry for a fragment with the given rate at the line's end, secondary-reaction coefficient, total
// transmission and mechanism, and the target's transmission (for a secondary-target mechanism: the share of
// the beam's production its target makes).
MC_TransPlot* Entry(RayTransport* transport, double rate, double coefficient, double total, int mechanism = 0,
                    double targetTransmission = 1.0)
{
    auto fragment = std::make_unique<Ccalc>(50, 82);
    fragment->SizeValueArray();
    EXPECT_GT(fragment->GetValueCount(), kTargetColumn + 8);
    fragment->SetMechanism(mechanism);
    fragment->SetValue(Ccalc::kProductionRate, rate);
    fragment->SetValue(kTargetColumn, targetTransmission);
    fragment->SetValue(kTargetColumn + 8, coefficient);
    fragment->SetValue(Ccalc::kTotalTransmission, total);
    fragment->SetValue(4, 2.5);
    fragment->SetValue(5, 3.5);
    return new MC_TransPlot(std::move(fragment), transport);
}

struct McPlot : ::testing::Test {
    ScopedSession session;
    test::StubRayTransport transport;
    TMyPlot plot{session.state().options};
    RecordingCanvas dc;
    TransPlotWeighting weighting{kTargetColumn, 1e6, {}};

    McPlot()
    {
        plot.SetKind(28, 1e-20);
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 10, 100, false, false, false);
        plot.displayMode = 0;
    }
    void paint()
    {
        dc.clear();
        dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
        plot.Paint(dc, 35, 2, false, false, PlotPaintSettings{});
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& item : dc.items())
            if (item.op == Op::Text)
                out.push_back(item.text);
        return out;
    }
    bool hasText(const std::string& text) const
    {
        const auto all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

TEST_F(McPlot, AllocTransPlotsMakesRoomOrNothing)
{
    EXPECT_EQ(plot.AllocTransPlots(0), 0);
    EXPECT_EQ(plot.GetTransPlotCount(), 0);
    EXPECT_EQ(plot.mcWeights, nullptr);
    EXPECT_EQ(plot.AllocTransPlots(3), 1);
    ASSERT_NE(plot.mcWeights, nullptr);
    EXPECT_EQ(plot.mcWeights->GetNumberOfBins(), 3);
    EXPECT_DOUBLE_EQ(plot.mcWeights->GetXMax(), 3.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(plot.AddTransPlot(Entry(&transport, 1.0, 1.0, 0.5), weighting), i + 1);
    EXPECT_EQ(plot.AddTransPlot(Entry(&transport, 1.0, 1.0, 0.5), weighting), -1);   // full: deleted
    EXPECT_EQ(plot.GetTransPlotCount(), 3);
    EXPECT_EQ(plot.GetTransPlot(3), nullptr);
    EXPECT_EQ(plot.GetTransPlot(-1), nullptr);
    plot.AllocTransPlots(2);   // a new allocation forgets the old entries and weights
    EXPECT_EQ(plot.GetTransPlotCount(), 0);
    EXPECT_EQ(plot.mcTotalWeight, 0.0);
    EXPECT_EQ(plot.AddTransPlot(nullptr, weighting), -2);
}

TEST_F(McPlot, AddTransPlotWeighsIsotopes)
{
    struct Row {
        const char* what;
        double rate, coefficient, total;
        int mechanism;
        double targetTransmission;
        bool noWeighting;
        double weight;
    };
    const Row rows[] = {
        {"the rate produced: rate / total transmission", 200.0, 1.0, 0.4, 0, 0.8, false, 500.0},
        {"times the target's secondary-reaction coefficient", 200.0, 1.5, 0.6, 0, 1.0, false, 500.0},
        {"zero total transmission", 200.0, 1.0, 0.0, 0, 1.0, false, 0.0},
        {"total at the 1e-50 floor", 200.0, 1.0, 1e-50, 0, 1.0, false, 0.0},
        {"without weighting", 200.0, 1.0, 0.6, 0, 1.0, true, 1.0},
        {"secondary target: times the target column's share", 2.0, 1.0, 0.5, 10, 0.25, false, 1.0},
        {"a negative weight is stored as 0", -5.0, 1.0, 1.0, 0, 1.0, false, -5.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        plot.AllocTransPlots(1);
        MC_TransPlot* entry =
            Entry(&transport, row.rate, row.coefficient, row.total, row.mechanism, row.targetTransmission);
        entry->noWeighting = row.noWeighting;
        ASSERT_EQ(plot.AddTransPlot(entry, weighting), 1);
        EXPECT_NEAR(plot.mcTotalWeight, row.weight, 1e-12);
        EXPECT_NEAR(plot.mcWeights->GetBin(1), std::max(row.weight, 0.0), 1e-12);
        EXPECT_NEAR(plot.mcEventNormalisation, 1e6 / std::max(row.weight, 1e-50), 1e-6 * std::abs(1e6 / std::max(row.weight, 1e-50)));
        const std::array<double, 2> window = row.noWeighting ? std::array<double, 2>{1.0, 1.0}
                                                             : std::array<double, 2>{2.5, 3.5};
        EXPECT_EQ(plot.GetTransPlot(0)->windowValues, window);
    }
}

TEST_F(McPlot, TransmissionIsRecomputedOnlyInModesZeroAndTwo)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        int calls = 0;
        TransPlotWeighting w{kTargetColumn, 1.0, [&calls](Ccalc& f) {
                                 ++calls;
                                 f.SetValue(Ccalc::kTotalTransmission, 0.25);
                             }};
        plot.mcMode = mode;
        plot.AllocTransPlots(1);
        plot.AddTransPlot(Entry(&transport, 0.5, 1.0, 0.5), w);
        EXPECT_EQ(calls, mode == 1 ? 0 : 1);
        EXPECT_NEAR(plot.mcTotalWeight, mode == 1 ? 1.0 : 2.0, 1e-12);   // the recomputed total is used
    }
}

TEST_F(McPlot, InitMonteCarloIsotopesPreparesAndBuildsTheSampler)
{
    ScriptedUserHooks hooks;
    plot.AllocTransPlots(2);
    plot.AddTransPlot(Entry(&transport, 1.0, 1.0, 1.0), weighting);    // weight 1
    plot.AddTransPlot(Entry(&transport, 3.0, 1.0, 1.0), weighting);    // weight 3
    EXPECT_EQ(plot.InitMonteCarloIsotopes(hooks), 2);
    EXPECT_EQ(transport.prepared.size(), 2u);
    EXPECT_EQ(hooks.progressCaptions, std::vector<std::string>{"Isotopes for MC"});
    EXPECT_EQ(hooks.progressMessages.front(), "Initialization: 1 from 2");
    EXPECT_EQ(hooks.progressStops, 1);
    // The sampler draws isotope 1 three times as often as isotope 0.
    RandomGenerator gen(11);
    int ones = 0;
    for (int i = 0; i < 4000; ++i)
        ones += static_cast<int>(plot.mcSampler->Sample(gen)) == 1;
    EXPECT_NEAR(ones / 4000.0, 0.75, 0.04);   // 4000 draws: sigma about 0.007

    transport.prepareResult = -103;
    EXPECT_EQ(plot.InitMonteCarloIsotopes(hooks), ~0);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Error = -103");
    EXPECT_EQ(hooks.messages[0].text, "MC array initalization error! Please contact to ZEFO++ authors. Sorry");
    EXPECT_EQ(hooks.progressStops, 2);

    MC_TransPlot orphan(nullptr, &transport);
    EXPECT_EQ(orphan.Prepare(), kPrepareNoFragment);
    double x = 0.0, y = 0.0;
    MC_TransPlot untransported(std::make_unique<Ccalc>(6, 6), nullptr);
    EXPECT_EQ(TransportRayThroughBlocks(untransported, x, y), kRayTransportMissing);
    EXPECT_EQ(untransported.Prepare(), kPrepareNoTransport);
}

TEST_F(McPlot, CreateMCHistogramKeepsTheLowerLimitAboveZero)
{
    plot.CreateMCHistogram(0.0, 20.0, 200);
    ASSERT_NE(plot.mcHistogram, nullptr);
    EXPECT_DOUBLE_EQ(plot.mcHistogram->GetXMin(), 1e-5);
    EXPECT_DOUBLE_EQ(plot.mcHistogram->GetXMax(), 20.0);
    EXPECT_EQ(plot.mcHistogram->GetNumberOfBins(), 200);
    EXPECT_STREQ(plot.mcHistogram->GetUnitText(), "Env");
    plot.CreateMCHistogram(2.0, 20.0, 10);
    EXPECT_DOUBLE_EQ(plot.mcHistogram->GetXMin(), 2.0);
    plot.DeleteMCHistogram();
    EXPECT_EQ(plot.mcHistogram, nullptr);
}

TEST(McPaintState, CountersFoldBeforeTheyOverflow)
{
    struct Row { int count; double overflow; int folded; double foldedOverflow; };
    const Row rows[] = {
        {2047483647, 0.0, 2047483647, 0.0},          // at the limit: kept
        {2047483648, 0.0, 1, 2047483647.0},          // one above: 1 plus the rest in the overflow
        {2047483648, 5.0, 1, 2047483652.0},
        {0, 0.0, 0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        McPaintState st;
        st.tries = row.count;
        st.triesOverflow = row.overflow;
        st.counted = row.count;
        st.countedOverflow = row.overflow;
        const double before = st.TriesTotal();
        st.Fold();
        EXPECT_EQ(st.tries, row.folded);
        EXPECT_EQ(st.triesOverflow, row.foldedOverflow);
        EXPECT_EQ(st.counted, row.folded);
        EXPECT_EQ(st.TriesTotal(), before);   // the shown total is unchanged
        EXPECT_EQ(st.CountedTotal(), before);
    }
    // The rate marks follow a fold: 1000 events since the last check stay 1000.
    McPaintState st;
    st.counted = kMcCounterLimit + 1;
    st.countedAtCheck = kMcCounterLimit + 1 - 1000;
    st.countedAtRestart = kMcCounterLimit + 1 - 5000;
    st.Fold();
    EXPECT_EQ(st.counted - st.countedAtCheck, 1000);
    EXPECT_EQ(st.counted - st.countedAtRestart, 5000);
}

TEST_F(McPlot, RatesBoxShowsCountsEfficiencyAndRate)
{
    plot.AllocTransPlots(1);
    plot.AddTransPlot(Entry(&transport, 4.0, 1.0, 1.0), weighting);   // 4 pps in all
    plot.mcState.counted = 250;
    plot.mcState.tries = 1000;
    plot.mcState.meanRate = 1234.0;
    paint();
    EXPECT_TRUE(hasText("SUM"));
    EXPECT_TRUE(hasText("2.500e+02"));
    EXPECT_TRUE(hasText("1.23e+03 pps"));
    EXPECT_TRUE(hasText("Eff:      25%"));
    EXPECT_TRUE(hasText("Rate (pps)"));
    EXPECT_TRUE(hasText("1.000e+00"));           // 250 x 4 / 1000
    EXPECT_TRUE(hasText("Beam: 2.5e+08"));       // 1e6 / 4 per event x 1000 tries

    // Isotopes taken in turn: no rate lines. Without any try the efficiency is C / 1.
    plot.mcSampleByCrossSection = 0;
    plot.mcState.tries = 0;
    plot.mcState.counted = 3;
    paint();
    EXPECT_FALSE(hasText("Rate (pps)"));
    EXPECT_TRUE(hasText("Eff:     300%"));

    // Counters past the limit are folded by the painting, the total unchanged.
    plot.mcState.counted = 2047483648;
    paint();
    EXPECT_EQ(plot.mcState.counted, 1);
    EXPECT_TRUE(hasText("2.047e+09"));
}

// The rates box is grey: its efficiency line is drawn in a colour that reads on it, not in white. Until
// its first event the window says in its frame how the simulation starts.
TEST_F(McPlot, TheEfficiencyReadsOnTheBoxAndAnIdleWindowSaysHowToStart)
{
    plot.AllocTransPlots(1);
    plot.AddTransPlot(Entry(&transport, 4.0, 1.0, 1.0), weighting);
    paint();
    EXPECT_TRUE(hasText(TMyPlot::kPressRunText));

    plot.mcState.counted = 250;
    plot.mcState.tries = 1000;
    paint();
    EXPECT_FALSE(hasText(TMyPlot::kPressRunText));
    const auto lightness = [](Color c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; };
    const Color box{192, 192, 192};
    bool found = false;
    for (const auto& item : dc.items())
        if (item.op == RecordingCanvas::Op::Text && item.text.rfind("Eff:", 0) == 0) {
            found = true;
            EXPECT_GT(std::abs(lightness(item.state.textColor) - lightness(box)), 100) << item.text;
        }
    EXPECT_TRUE(found);
}

// The live run over the stub transport.
struct McRun : McPlot {
    ScriptedUserHooks hooks;
    double now = 1000.0;
    McLiveRun run{plot, [this] { return now; }};

    McRun()
    {
        plot.mcRun = nullptr;
        paint();   // lays the axis box out
    }
    void addIsotopes(int n)
    {
        plot.AllocTransPlots(n);
        for (int i = 0; i < n; ++i)
            plot.AddTransPlot(Entry(&transport, 1.0, 1.0, 1.0), weighting);
        ASSERT_EQ(plot.InitMonteCarloIsotopes(hooks), n);
    }
    long cellSum() const
    {
        long sum = 0;
        for (auto c : plot.spectrumBuffers.counts)
            sum += CellCount(c);
        return sum;
    }
};

TEST_F(McRun, IsotopesTakenInTurnAlternate)
{
    plot.AllocTransPlots(2);
    plot.AddTransPlot(Entry(&transport, 1.0, 1.0, 1.0), weighting);
    plot.AddTransPlot(Entry(&transport, 9.0, 1.0, 1.0), weighting);
    plot.InitMonteCarloIsotopes(hooks);
    plot.mcSampleByCrossSection = 0;
    ASSERT_EQ(run.Begin(20), McLiveRun::Status::Running);
    ASSERT_EQ(run.RunBatch(), McLiveRun::Status::Running);
    EXPECT_EQ(plot.mcState.tries, 40);
    EXPECT_EQ(plot.mcGenerated->GetBin(0), 20.0);
    EXPECT_EQ(plot.mcGenerated->GetBin(1), 20.0);
    EXPECT_EQ(plot.mcState.counted, 40);
    EXPECT_EQ(cellSum(), 40);
    EXPECT_EQ(plot.mcAccepted->GetBin(0) + plot.mcAccepted->GetBin(1), 40.0);
}

TEST_F(McRun, CountedRaysFillCellsAndTheImage)
{
    plot.AllocTransPlots(1);
    plot.AddTransPlot(Entry(&transport, 1.0, 1.0, 1.0), weighting);
    plot.InitMonteCarloIsotopes(hooks);
    transport.lostEvery = 4;
    ASSERT_EQ(run.Begin(20), McLiveRun::Status::Running);
    for (int i = 0; i < 10; ++i)
        run.RunBatch();
    EXPECT_EQ(plot.mcState.tries, 400);
    EXPECT_EQ(plot.mcState.counted, 300);   // every fourth ray lost
    EXPECT_EQ(cellSum(), 300);
    int coloured = 0;
    for (auto pixel : run.image())
        coloured += (pixel >> 24) != 0;
    EXPECT_GT(coloured, 250);   // lattice points 50 units apart: most in cells of their own
    EXPECT_EQ(run.columns() * run.rows(), static_cast<int>(run.image().size()));

    // The painting draws the image over the axis box and the rates box.
    plot.mcRun = std::make_unique<McLiveRun>(plot);
    paint();
    EXPECT_TRUE(hasText("SUM"));
    plot.mcRun.reset();
}

TEST_F(McRun, CellsSaturateAndZoomClearsThem)
{
    plot.AllocTransPlots(1);
    plot.AddTransPlot(Entry(&transport, 1.0, 1.0, 1.0), weighting);
    plot.InitMonteCarloIsotopes(hooks);
    transport.xLow = transport.xHigh = 5.0;   // every ray into one cell
    transport.yLow = transport.yHigh = 50.0;
    ASSERT_EQ(run.Begin(20), McLiveRun::Status::Running);
    while (plot.mcState.tries < 32100)
        run.RunBatch();
    int largest = 0;
    for (auto c : plot.spectrumBuffers.counts)
        largest = std::max(largest, CellCount(c));
    EXPECT_EQ(largest, 32000);
    EXPECT_EQ(plot.mcState.counted, plot.mcState.tries);   // saturated events still count

    plot.rangesChanged = true;
    run.Begin(20);
    EXPECT_EQ(cellSum(), 0);
    EXPECT_EQ(plot.mcState.tries, 0);
    EXPECT_EQ(plot.mcAccepted->GetBin(0), 0.0);
    EXPECT_EQ(plot.mcLargestCount, 500);
}

TEST_F(McRun, FrameSmallerThanOneCellMakesNoEvents)
{
    addIsotopes(1);
    EXPECT_EQ(run.Begin(20000), McLiveRun::Status::NoCells);
    EXPECT_EQ(run.RunBatch(), McLiveRun::Status::NoCells);
    EXPECT_EQ(plot.mcState.tries, 0);
    EXPECT_EQ(transport.rays, 0);
}

TEST_F(McRun, EndOfInputRaysTakesTheTryBack)
{
    addIsotopes(1);
    transport.readerEndAfter = 7;
    run.Begin(20);
    EXPECT_EQ(run.RunBatch(), McLiveRun::Status::InputEnded);
    EXPECT_EQ(plot.mcState.tries, 7);
    EXPECT_EQ(plot.mcState.counted, 7);
}

// Isotopes prepared by the line's transport: once the line changes, the batch stops at its first try
// (taken back) and says so; prepared again, events flow.
TEST_F(McRun, ChangedLineStopsTheRun)
{
    CalculationContext context = CalculationContextOf(session.state());
    LineRayTransport line(context, 99);
    const Cproj& beam = *session.state().lineSetup.projectile;
    auto fragment = std::make_unique<Ccalc>(beam.GetZ(), beam.GetN());
    fragment->SizeValueArray();
    fragment->SetMechanism(0);
    plot.AllocTransPlots(1);
    plot.AddTransPlot(new MC_TransPlot(std::move(fragment), &line), weighting);
    ASSERT_EQ(plot.InitMonteCarloIsotopes(hooks), 1);
    run.Begin(20);
    EXPECT_EQ(run.RunBatch(), McLiveRun::Status::Running);
    const int tries = plot.mcState.tries;
    CreateBlock(blockkind::kDrift, "added", session.state().lineSetup.line->tail());
    EXPECT_EQ(run.RunBatch(), McLiveRun::Status::LineChanged);
    EXPECT_EQ(plot.mcState.tries, tries);
    EXPECT_STREQ(McLiveRun::kLineChangedText, "Beam line changed - run again");
    ASSERT_EQ(plot.InitMonteCarloIsotopes(hooks), 1);
    EXPECT_EQ(run.RunBatch(), McLiveRun::Status::Running);
    EXPECT_GT(plot.mcState.tries, tries);
}

TEST_F(McRun, BatchSizeFollowsTheRate)
{
    addIsotopes(1);
    run.Begin(20);
    EXPECT_EQ(run.batchSize(), 40);
    run.RunBatch();                 // no second has passed: no check
    EXPECT_EQ(run.batchSize(), 40);
    now += 1.0;                     // 80 events in a second: 40 < 80 -> x4
    run.RunBatch();
    EXPECT_EQ(plot.mcState.currentRate, 80.0);
    EXPECT_EQ(run.batchSize(), 160);
    now += 2.0;                     // 160 in two seconds: 80 pps <= 160 -> /4
    run.RunBatch();
    EXPECT_EQ(plot.mcState.currentRate, 80.0);
    EXPECT_EQ(run.batchSize(), 40);
    EXPECT_NEAR(plot.mcState.meanRate, 240.0 / 3.0, 1e-9);   // 40 + 40 + 160 in 3 s
    now += 25.0;                    // past 20 s of checking the mean rate starts afresh
    run.RunBatch();
    EXPECT_EQ(plot.mcState.checkSeconds, 0.0);
    EXPECT_EQ(plot.mcState.countedAtRestart, plot.mcState.counted);
    run.Stop();
    EXPECT_EQ(plot.mcState.currentRate, 0.0);
}

// The rays file.
struct RaysFile : ::testing::Test {
    ScopedSession session;
    test::StubRayTransport transport;
    MC_TransPlot entry{std::make_unique<Ccalc>(50, 82), &transport};
    s_RayFileData settings;
    RaysFile()
    {
        settings.Nlocations = 2;   // the record's own default
        entry.lastBlockName = "D4";
        entry.locationNames[0] = "F2";
        entry.locationNames[1] = "F3";
    }
};

TEST_F(RaysFile, DefaultHeadLine)
{
    RaysFileWriter writer(settings);
    const std::string head = writer.HeadText(entry, "132Sn50+", 0);
    EXPECT_EQ(head,
              "! Last block \"D4\", setting fragment: 132Sn50+ (Projectile Fragmentation); N_Locations=2;  "
              "N_fields=6;  N_Rays=100;  Mode=0\n"
              "! location #01 : F2\n"
              "! location #02 : F3\n"
              "! N \t01-X [mm]\t01-X'(Theta) [mrad]\t01-Y [mm]\t01-Y'(Phi) [mrad]\t01-dP/P [%]\t"
              "01-Radial [mm]\t02-X [mm]\t02-X'(Theta) [mrad]\t02-Y [mm]\t02-Y'(Phi) [mrad]\t02-dP/P [%]\t"
              "02-Radial [mm]\n");
    settings.Ncolumn = 0;
    settings.Header = false;
    settings.Separator = 1;
    EXPECT_EQ(RaysFileWriter(settings).HeadText(entry, "x", -1).substr(0, 12), "! 01-X [mm];");
    // The heads name the unit the values are written in: unit 1 writes centimetres.
    settings.Unit = 1;
    EXPECT_EQ(RaysFileWriter(settings).HeadText(entry, "x", -1).substr(0, 12), "! 01-X [cm];");
    EXPECT_STREQ(ProductionMechanismName(-1), "Unknown mechanism");
}

TEST_F(RaysFile, HeadLineOfTheDefaultLayoutHasTwelveHeads)
{
    // The last line: "! ", "N", a blank and a tab, then twelve heads separated by tabs, from quantity 0
    // of location 1 to quantity 5 ("Radial [mm]") of location 2.
    const std::string head = RaysFileWriter(settings).HeadText(entry, "x", 0);
    const std::string last = head.substr(head.rfind("! N"));
    EXPECT_EQ(last.substr(0, 5), "! N \t");
    EXPECT_EQ(std::count(last.begin(), last.end(), '\t'), 12);
    EXPECT_EQ(last.back(), '\n');
    EXPECT_NE(last.find("\t02-Radial [mm]\n"), std::string::npos);
    EXPECT_EQ(last.find("! N \t01-X [mm]\t"), 0u);
}

TEST_F(RaysFile, EveryRayWritesNoForALostLocation)
{
    settings.WriteRays = 1;
    settings.Nfields = 2;
    RaysFileWriter writer(settings);
    transport.lostEvery = 1;   // lost before the second location
    writer.ClearLocations(entry);
    double x, y;
    TransportRayThroughBlocks(entry, x, y);
    EXPECT_STREQ(writer.RowText(entry), "1\t1.000000e+00\t1.010000e+00\t--no--\t--no--\n");
    transport.lostEvery = 0;
    writer.ClearLocations(entry);
    TransportRayThroughBlocks(entry, x, y);
    EXPECT_STREQ(writer.RowText(entry), "1\t2.000000e+00\t2.010000e+00\t-2.000000e+00\t-2.010000e+00\n");
}

TEST_F(RaysFile, PositiveModeWritesTheFixedLayout)
{
    settings.Mode = 1;
    settings.Unit = 1;   // the input-rays layout is in mm whatever the unit
    RaysFileWriter writer(settings);
    const std::string head = writer.HeadText(entry, "x", 0);
    EXPECT_NE(head.find("N_Locations=1;  N_fields=15;"), std::string::npos);
    const std::string last = head.substr(head.rfind("! "));
    EXPECT_EQ(last, "! 01-Z (atomic number)\t01-N  (neutron number)\t01-q (ion charge)\t01-X [mm]\t01-0 (empty)\t"
                    "01-X'(Theta) [mrad]\t01-0 (empty)\t01-Y [mm]\t01-0 (empty)\t01-Y'(Phi) [mrad]\t01-0 (empty)\t"
                    "01-Energy [MeV/u]\t01-0 (empty)\t01-Time from Target [ns]\t01-0 (empty)\n");
    double x, y;
    TransportRayThroughBlocks(entry, x, y);
    const std::string row = writer.RowText(entry);
    EXPECT_EQ(row.substr(0, 14), "1.250000e+00\t1");   // quantity 25 of ray 1, no number column
    EXPECT_NE(row.find("\t1.320000e+00\n"), std::string::npos);   // the last column: quantity 32
}

TEST_F(RaysFile, WritesRowsUntilTheRaysAreDoneAndKeepsTheOldFileOnFailure)
{
    test::TempDir dir;
    settings.Nrays = 3;
    RaysFileWriter writer(settings);
    ASSERT_TRUE(writer.Open(dir / "rays.txt", entry, "x", 0));
    double x, y;
    bool done = false;
    for (int i = 0; i < 3; ++i) {
        TransportRayThroughBlocks(entry, x, y);
        done = writer.WriteRow(entry);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(writer.percentDone(), 100);
    EXPECT_TRUE(writer.WriteRow(entry));   // nothing more is written
    EXPECT_FALSE(std::filesystem::exists(dir / "rays.txt"));   // named when the run is paused
    ASSERT_TRUE(writer.Close());
    const std::string text = test::ReadFile(dir / "rays.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);   // 3 comment lines, the heads, 3 rows
    EXPECT_NE(text.find("\n3\t3.000000e+00"), std::string::npos);
    EXPECT_EQ(writer.failedWrites(), 0);

    RaysFileWriter nowhere(settings);
    EXPECT_FALSE(nowhere.Open(dir / "missing" / "folder" / "rays.txt", entry, "x", 0));
    EXPECT_FALSE(nowhere.error().empty());
    EXPECT_FALSE(nowhere.isOpen());
}

// A rays file of the input-rays layout (modes 1..3) is meant to be read back as input rays, where ';'
// starts a comment: written with the semicolon separator every line was "fewer than the 12 values", no
// ray. Such a file is written with tabs; the other separators are the reader's own and stay.
TEST_F(RaysFile, InputRaysLayoutReadsBackAsInputRaysWithEverySeparator)
{
    test::TempDir dir;
    RayQuantities& ray = entry.locations[0];
    ray[25] = 50.0, ray[26] = 82.0, ray[27] = 48.0;          // Z, N, q
    ray[0] = 1.25, ray[1] = -2.5, ray[2] = 0.75, ray[3] = 4.0;   // X mm, X' mrad, Y mm, Y' mrad
    ray[7] = 123.5, ray[13] = 250.0, ray[32] = 0.0;             // E MeV/u, t ns, the empty spreads
    const char separators[] = {'\t', '\t', ',', ' '};         // what each separator index writes
    for (const int mode : {1, 2, 3})
        for (int separator = 0; separator < s_RayFileData::kSeparators; ++separator) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", separator " << separator);
            settings.Mode = mode;
            settings.Separator = separator;
            settings.Nrays = 2;
            EXPECT_EQ(RaysFileLayout(settings).Separator, separator == 1 ? 0 : separator);
            RaysFileWriter writer(settings);
            ASSERT_TRUE(writer.Open(dir / "rays.txt", entry, "132Sn50+", 0));
            writer.WriteRow(entry);
            writer.WriteRow(entry);
            ASSERT_TRUE(writer.Close());
            const std::string text = test::ReadFile(dir / "rays.txt");
            EXPECT_NE(text.find(std::string("5.000000e+01") + separators[separator] + "8.200000e+01"),
                      std::string::npos)
                << text;

            InputRayStatistics statistics;
            EXPECT_EQ(CountInputRays(dir / "rays.txt", statistics), 2) << statistics.firstRefused;
            EXPECT_EQ(statistics.refused, 0);
            InputRayReader reader;
            ASSERT_TRUE(reader.Open(dir / "rays.txt"));
            s_InputRay read;
            ASSERT_EQ(reader.ReadInputRay(read, false), kInputRayRead);
            EXPECT_EQ(read.Z, 50);
            EXPECT_EQ(read.N, 82);
            EXPECT_EQ(read.q, 48);
            EXPECT_DOUBLE_EQ(read.X, 1.25);
            EXPECT_DOUBLE_EQ(read.Yp, 4.0);
            EXPECT_DOUBLE_EQ(read.E, 123.5);
            EXPECT_DOUBLE_EQ(read.t, 250.0);
        }
    // The user mode writes the separator chosen, the semicolon too.
    settings.Mode = 0;
    settings.Separator = 1;
    EXPECT_EQ(RaysFileLayout(settings).Separator, 1);
}

TEST(RaysFilePath, RelativeNamesGoIntoTheFilesFolder)
{
    EXPECT_EQ(RaysFilePath("MC_ZEFO.ray", "/home/u/zefo"), std::filesystem::path("/home/u/zefo/files/MC_ZEFO.ray"));
    EXPECT_EQ(RaysFilePath("/tmp/a.ray\nrest", "/home/u"), std::filesystem::path("/tmp/a.ray"));
}

} // namespace

namespace {

// Rays along a line of the target, the stripper and two drifts of 1 m: each event puts the reference
// ray (x mm, angle 0, y mm, angle 0) into every block and stops in the last drift, or is lost.
class EnvelopeTransport : public RayTransport {
public:
    std::vector<BLOCK*> blocks;
    BLOCK* stop = nullptr;
    double x_mm = 3.0, y_mm = 4.0;
    bool lose = false;
    bool slitsOpen = true;
    int Prepare(MC_TransPlot&) override { return 0; }
    int Trace(MC_TransPlot& entry, double& x, double& y) override
    {
        for (BLOCK* b : blocks) {
            b->GetReferenceRay() = {x_mm, 0.0, y_mm, 0.0};
            b->Trajectory(0).c[0] = b->Trajectory(1).c[0] = kMissingValue;   // fitted again
        }
        entry.stopBlock = stop;
        x = x_mm;
        y = y_mm;
        return lose ? -3 : 0;
    }
    bool SlitsAccept(const BLOCK&, double x, double) override { return slitsOpen || std::abs(x) < 1.0; }
};

} // namespace

TEST(FillMCHistogramEvent, TracesTheRayAlongTheLine)
{
    ScopedSession session;
    BeamLine& line = CurrentBeamLine();
    BLOCK* d1 = test::AppendDrift(1.0);
    BLOCK* d2 = test::AppendDrift(1.0);
    EnvelopeTransport transport;
    transport.blocks = {line.head(), line.StripperAsBlock(), d1, d2};
    transport.stop = d2;
    MC_TransPlot entry(std::make_unique<Ccalc>(6, 6), &transport);
    TMyPlot plot(session.state().options);
    EnvelopeOptions options{0, 0, line.head()};

    EXPECT_EQ(plot.FillMCHistogramEvent(&entry, options), 0);   // no histogram yet
    plot.CreateMCHistogram(0.0, 3.0, 30);
    const distribution& h = *plot.mcHistogram;
    struct Row { int selection; double expected; };
    for (const Row row : {Row{0, 3.0}, Row{2, 4.0}, Row{5, 5.0}, Row{1, 0.0}, Row{6, 0.0}}) {
        SCOPED_TRACE(row.selection);
        entry.componentKinds = {row.selection, 0};
        ASSERT_EQ(plot.FillMCHistogramEvent(&entry, options), 1);
        for (int j = 0; j < 19; ++j)   // the ray's 2 m
            EXPECT_NEAR(h.GetBin(j), row.expected, 1e-9) << j;
        EXPECT_EQ(h.GetBin(20), kMissingValue);   // the track ends at the stopping block's exit, 2 m
    }
    entry.componentKinds = {14, 2};   // a first component of kind 14 shows the second
    transport.y_mm = 7.0;
    ASSERT_EQ(plot.FillMCHistogramEvent(&entry, options), 1);
    EXPECT_NEAR(h.GetBin(5), 7.0, 1e-9);

    // A lost ray leaves the last trajectory unless lost rays are shown.
    transport.lose = true;
    transport.y_mm = 9.0;
    EXPECT_EQ(plot.FillMCHistogramEvent(&entry, options), 0);
    EXPECT_NEAR(h.GetBin(5), 7.0, 1e-9);
    options.envelopeShow = 1;
    EXPECT_EQ(plot.FillMCHistogramEvent(&entry, options), 1);
    EXPECT_NEAR(h.GetBin(5), 9.0, 1e-9);

    // With the bore in use a counted ray outside a slit ends the event.
    transport.lose = false;
    transport.slitsOpen = false;
    options = {0, 1, line.head()};
    EXPECT_EQ(plot.FillMCHistogramEvent(&entry, options), 0);
    transport.x_mm = 0.5;   // inside
    EXPECT_EQ(plot.FillMCHistogramEvent(&entry, options), 1);

    entry.stopBlock = nullptr;
    transport.stop = nullptr;
    EXPECT_EQ(plot.FillMCHistogramEvent(&entry, options), 0);
}

TEST(McLiveRunEnvelope, TrajectoriesFillTheCellsAlongTheLine)
{
    ScopedSession session;
    ScriptedUserHooks hooks;
    BeamLine& line = CurrentBeamLine();
    BLOCK* d1 = test::AppendDrift(1.0);
    BLOCK* d2 = test::AppendDrift(1.0);
    EnvelopeTransport transport;
    transport.blocks = {line.head(), line.StripperAsBlock(), d1, d2};
    transport.stop = d2;
    TMyPlot plot(session.state().options);
    plot.SetKind(30, 1e-20);
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, 3, 0, 10, false, false, false);   // 3 m along, y 0..10 mm
    plot.displayMode = 0;
    plot.AllocTransPlots(1);
    auto* entry = new MC_TransPlot(std::make_unique<Ccalc>(6, 6), &transport);
    entry->componentKinds = {14, 2};   // along the line (x), y shown
    plot.AddTransPlot(entry, {0, 1.0, {}});
    plot.InitMonteCarloIsotopes(hooks);
    RecordingCanvas dc;
    dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
    plot.Paint(dc, 35, 2, false, false, PlotPaintSettings{});

    McLiveRun run(plot, [] { return 0.0; });
    run.envelope = {0, 0, line.head()};
    ASSERT_EQ(run.Begin(200), McLiveRun::Status::Running);
    ASSERT_NE(plot.mcHistogram, nullptr);
    EXPECT_EQ(plot.mcHistogram->GetNumberOfBins(), run.columns() - 1);
    ASSERT_EQ(run.RunBatch(), McLiveRun::Status::Running);
    EXPECT_EQ(plot.mcState.tries, 40);
    EXPECT_EQ(plot.mcState.counted, 40);
    // Every ray lies at y = 4 mm over the first 2 m: one row of cells, two thirds of the columns.
    const int row = (plot.YToLogical(4.0) - plot.axisBox.bottom - plot.lineWidth) / run.cellSide();
    int filled = 0, elsewhere = 0;
    for (int j = 0; j < run.rows(); ++j)
        for (int i = 0; i < run.columns(); ++i) {
            const int count = CellCount(plot.spectrumBuffers.counts[static_cast<std::size_t>(j * run.columns() + i)]);
            if (j == row && count == 40)
                ++filled;
            else if (count != 0)
                ++elsewhere;
        }
    EXPECT_EQ(elsewhere, 0);
    EXPECT_NEAR(filled, 2.0 / 3.0 * run.columns(), 2.0);
}

TEST(McLiveRunDeposition, CellsHoldTheMeanDepositPerEvent)
{
    ScopedSession session;
    ScriptedUserHooks hooks;
    test::StubRayTransport transport;
    TMyPlot plot(session.state().options);
    plot.SetKind(kPlotMcLegend, 1e-20);
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 10, 100, false, false, false);
    plot.displayMode = 0;
    plot.AllocTransPlots(1);
    auto* entry = new MC_TransPlot(std::make_unique<Ccalc>(6, 6), &transport);
    entry->componentKinds = {15, 0};   // scanned along x: the first distribution is the weight
    entry->firstEvents = std::make_unique<distribution>(0.0, 10.0, 10);
    entry->secondEvents = std::make_unique<distribution>(0.0, 10.0, 10);
    for (int i = 0; i <= 10; ++i) {
        entry->firstEvents->SetBin(i, 2.0);                  // the same deposit all along
        entry->secondEvents->SetBin(i, 55.0);                // at y = 55
    }
    plot.AddTransPlot(entry, {0, 1.0, {}});
    plot.InitMonteCarloIsotopes(hooks);
    RecordingCanvas dc;
    dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
    plot.Paint(dc, 35, 2, false, false, PlotPaintSettings{});

    McLiveRun run(plot, [] { return 0.0; });
    ASSERT_EQ(run.Begin(500), McLiveRun::Status::Running);
    ASSERT_NE(plot.legend29, nullptr);
    EXPECT_EQ(plot.legend29->x.first, 1.0);   // the scanned quantity
    const double iy = plot.legend29->y.first;
    EXPECT_NEAR(iy, 1.0 / (90.0 * 500.0 / (plot.axisBox.top - plot.axisBox.bottom)), 1e-3 * iy);
    ASSERT_EQ(run.RunBatch(), McLiveRun::Status::Running);
    EXPECT_EQ(plot.mcState.tries, 10);
    const int row = (plot.YToLogical(55.0) - plot.axisBox.bottom - plot.lineWidth) / run.cellSide();
    int deposited = 0;
    for (int j = 0; j < run.rows(); ++j)
        for (int i = 0; i < run.columns(); ++i) {
            const float v = plot.spectrumBuffers.values[static_cast<std::size_t>(j * run.columns() + i)];
            if (v == 0.0f)
                continue;
            EXPECT_EQ(j, row);
            EXPECT_NEAR(v, 2.0 * iy, 1e-4 * iy) << i;   // the same deposit every event: the mean is it
            ++deposited;
        }
    EXPECT_EQ(deposited, run.columns());
    // The z scale follows the cells: 16 steps from just below the smallest.
    EXPECT_NEAR(plot.mcZMinimum, 2.0 * iy * 0.9999, 1e-6 * iy);
    EXPECT_GT(plot.mcZMaximum, plot.mcZMinimum);
    int coloured = 0;
    for (auto pixel : run.image())
        coloured += (pixel >> 24) != 0;
    EXPECT_EQ(coloured, deposited);
}
