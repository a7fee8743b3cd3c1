// The radiation-residue calculator's model: which residue curves the plot shows, the texts of its cells,
// plot labels and report, the rule that every change of input drops the results, the detector rates, and
// a whole 18F -> 18O run on a made-up chart as the window would show it.
#include "radioactivity/RadiationCalculator.h"

#include "decay_chain_fixture.h"
#include "nucdata/Radiation.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/distribution2.h"
#include "numerics/integration_state.h"
#include "options/Options.h"
#include "platform/user_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using zefo::test::DecayChart;

namespace {

// In seconds this is 6584.04, the number behind the expected cells "6.58e+03" and "6.584e+03".
constexpr double kF18HalfLife_s = 109.734 * 60.0;   // 18F, NUBASE2020

// A curve over 11 points whose values rise to peak at the middle.
distribution2 peakedCurve(double peak)
{
    // Ten steps from 0 to 10 give eleven points, which is why the loop runs up to and including
    // 10.
    distribution2 c(0.0, 10.0, 10);
    // The end points get half the peak: at i = 0 the factor is 1 - 5/10 = 0.5. The axis limits
    // expected from SelectResidueCurves rest on this.
    for (int i = 0; i <= 10; ++i)
        c.SetPoint(i, i, peak * (1.0 - std::abs(i - 5) / 10.0));
    return c;
}

// The calculator on a made-up chart of 18F (beta+) and 18O, with its own options, chains and hooks.
struct CalculatorFixture {
    CalculatorFixture()
    {
        // The half-life is left out for the stable 18O; 18F decays into it, so this chart holds a
        // closed chain and no atom leaves it.
        chart.add(9, 9, kStatusBetap, kF18HalfLife_s).add(8, 10, kStatusStable);
        sources = chart.sources();
        calculator = std::make_unique<RadiationCalculator>(
            RadiationCalculatorContext{options, chains, sources, integration, "/nonexistent/files"});
        calculator->Setup(hooks);
        calculator->SetNucleus(9, 18);
        // Irradiation and decay each last one half-life, so the expected yields come out as plain
        // halves of R/lambda.
        options.values.RadiationRes_IrrRate = 1e10;
        options.values.RadiationRes_IrrTime = kF18HalfLife_s;
        options.values.RadiationRes_DecayTime = kF18HalfLife_s;
    }
    // The tests rely on two of the return codes: 1 for a finished run and -3 when nothing is
    // implanted.
    int run() { return calculator->Calculate(hooks); }

    DecayChart chart;
    DecayChainSources sources;
    Options options;
    RadiationChains chains;
    IntegrationState integration;
    ScriptedUserHooks hooks;
    // Declared last, so it is destroyed first, while the options, chains, sources and integration
    // state it was built with still exist.
    std::unique_ptr<RadiationCalculator> calculator;
};

} // namespace

TEST(SelectResidueCurves, ShowsTheLargestRadioactiveResiduesUpToTheLimit)
{
    // 35 radioactive residues with maxima 1..35 and 5 stable ones far larger; only radioactive shown.
    std::vector<distribution2> owned;
    std::vector<double> lambdas;
    for (int k = 1; k <= 35; ++k) {
        owned.push_back(peakedCurve(k));
        lambdas.push_back(0.01);
    }
    for (int k = 0; k < 5; ++k) {
        owned.push_back(peakedCurve(1e6));
        // A decay constant of 0 is what marks a residue as stable for the filter.
        lambdas.push_back(0.0);
    }
    // Pointers are taken only once the owned curves are complete, since a later push_back could
    // move the vector's storage and leave them dangling.
    std::vector<const distribution2*> curves;
    for (const distribution2& c : owned)
        curves.push_back(&c);

    // The limit is 20 curves and filter 1 keeps the radioactive ones, so 15 of the 35 candidates
    // must give way.
    const CurveSelection s = SelectResidueCurves(curves, lambdas, 20, 1);
    // Hidden curves keep their entry, so weights stay parallel to the curves passed in; the loop
    // below indexes them that way.
    ASSERT_EQ(s.weights.size(), 40u);
    EXPECT_EQ(s.shown, 20);
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        // Curve k has its maximum at k + 1, so the twenty largest radioactive ones are k = 15 to
        // 34. The stable curves start at k = 35 and stay hidden however large they are.
        const bool expectShown = k < 35 && k >= 15;   // maxima 16..35
        EXPECT_EQ(s.weights[static_cast<std::size_t>(k)], expectShown ? 1.0 : kHiddenCurve);
    }
    // Over the shown curves: the smallest positive value (16 x 0.5 at the ends) and the largest peak.
    EXPECT_DOUBLE_EQ(s.yMin, 0.9 * 16.0 * 0.5);
    // The limits come to 7.2 and 38.5. If hidden curves counted, the stable ones would lift the
    // top to 1.1e6 and the curve with peak 1 would pull the bottom down to 0.45.
    EXPECT_DOUBLE_EQ(s.yMax, 1.1 * 35.0);
}

TEST(SelectResidueCurves, FiltersAndTheSmallestThreshold)
{
    // Its decay constant below is 0.5, so it passes filters 0 and 1 as radioactive; only its lack
    // of any positive value hides it.
    distribution2 zero(0.0, 10.0, 10);   // a residue that never had an atom
    const distribution2 radioactive = peakedCurve(4.0);
    const distribution2 stable = peakedCurve(8.0);
    const std::vector<const distribution2*> curves{&zero, &radioactive, &stable};
    const std::vector<double> lambdas{0.5, 0.5, 0.0};
    struct Row {
        int filter;
        std::vector<double> weights;
    };
    // Filter 0 admits both kinds, 1 the radioactive and 2 the stable residues. The zero curve is
    // hidden under each of them.
    const Row rows[] = {
        {0, {kHiddenCurve, 1.0, 1.0}},
        {1, {kHiddenCurve, 1.0, kHiddenCurve}},
        {2, {kHiddenCurve, kHiddenCurve, 1.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.filter);
        const CurveSelection s = SelectResidueCurves(curves, lambdas, 20, row.filter);
        EXPECT_EQ(s.weights, row.weights);
        // Three curves never reach the limit of 20, so the threshold is not raised to thin them
        // out and stays at its lowest value.
        EXPECT_DOUBLE_EQ(s.threshold, kLeastCurveThreshold);
    }
    // With fewer shown curves than the limit a zero curve stays hidden even when it is the only one.
    const CurveSelection alone = SelectResidueCurves({&zero}, {0.5}, 1, 0);
    EXPECT_EQ(alone.shown, 0);
}

TEST(RadiationTexts, HalfLifeCell)
{
    struct Row {
        double T;
        const char* text;
    };
    // The upper text already starts above 9e19 and not at 1e20: 9.1e19 gives "> 1e+20" while 9e19
    // is still printed. At the lower end 1e-19 itself is printed. The code -777 for an unknown
    // half-life falls below that end and shows as very short.
    const Row rows[] = {{2e20, "> 1e+20"}, {9.1e19, "> 1e+20"}, {9e19, "9.00e+19"}, {3.2, "3.20e+00"},
                        {1e-19, "1.00e-19"}, {1e-21, "< 1e-19"}, {-777.0, "< 1e-19"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.T);
        EXPECT_EQ(HalfLifeText(row.T), row.text);
    }
}

TEST(RadiationTexts, ElapsedTimeAndTidiedNumbers)
{
    // Both forms of the time are set by hand and must agree: 3600 + 2 x 60 + 3 + 0.04 = 3723.04.
    // The text takes each from its own fields and pads the clock parts to two digits.
    TimeStamp t;
    t.hour = 1;
    t.minute = 2;
    t.second = 3;
    t.hundredths = 4;
    t.totalSeconds = 3723.04;
    EXPECT_EQ(ElapsedTimeText(t), "Elapsed time is 01:02:03.04\nor 3723.04 sec");
    EXPECT_EQ(TidiedNumber(1e10), "1e+10");
    // Three significant digits remain, and the leading zero of the exponent is dropped: "1.23e+05"
    // becomes "1.23e+5". An exponent of two real digits, as in 1e+10, is kept.
    EXPECT_EQ(TidiedNumber(123456.0), "1.23e+5");
    EXPECT_EQ(TidiedNumber(2.5), "2.5");
}

TEST(RadiationCalculator, PlotLabelsFollowModeFilterAndModel)
{
    CalculatorFixture f;
    // Model 1 is the one the third label must name "RFK45"; the filter value 2 set next decides
    // how the second label ends.
    f.options.option.RadiationRes_model = 1;
    f.options.option.RadiationRes_IsotopesToPlot = 2;
    std::array<std::string, 3> labels = f.calculator->PlotLabels();
    EXPECT_EQ(labels[0].rfind("Initial isotope:  ", 0), 0u) << labels[0];
    EXPECT_NE(labels[1].find(";  Irr.Rate = 1.00e+10 pps"), std::string::npos) << labels[1];
    const std::string stableEnd = "Plot onle Stable";
    EXPECT_EQ(labels[1].substr(labels[1].size() - stableEnd.size()), stableEnd);
    EXPECT_NE(labels[2].find("Model=\"RFK45\""), std::string::npos) << labels[2];

    // The list is filled in directly and no file is read. The path has a directory so that the
    // label can be seen to keep only the file's own name; the row count appears as the number of
    // isotopes.
    f.chains.list.fileName = "/somewhere/beam.radlist";
    f.chains.list.rows = 7;
    f.calculator->TakeListFile();
    // The calculator starts in the one-nucleus mode, so the labels above belong to mode 0 and
    // those below to the list file.
    ASSERT_TRUE(f.calculator->SetMode(kImplantListFile));
    f.options.option.RadiationRes_IsotopesToPlot = 1;
    labels = f.calculator->PlotLabels();
    EXPECT_EQ(labels[0], "Implanted isotopes file : \"beam.radlist\"   (7 different isotopes)");
    EXPECT_EQ(labels[1].find("Irr.Rate"), std::string::npos) << "the rate belongs to mode 0 only";
    // The expected ending is 16 characters long, which is where the offset comes from.
    EXPECT_EQ(labels[1].substr(labels[1].size() - 16), "only Radioactive");
}

TEST(RadiationCalculator, EveryChangeOfInputDropsTheResults)
{
    struct Row {
        const char* what;
        std::function<void(CalculatorFixture&)> change;
        bool drops;
    };
    // The rows that keep the results set a value that is already in force. A cell that cannot be
    // read still drops them, although it changes no setting, because the window then no longer
    // shows the input the results belong to.
    const Row rows[] = {
        {"another mode", [](CalculatorFixture& f) { f.calculator->SetMode(kImplantDetector); }, true},
        {"the same mode", [](CalculatorFixture& f) { f.calculator->SetMode(kImplantOneNucleus); }, false},
        {"another nucleus", [](CalculatorFixture& f) { f.calculator->SetNucleus(8, 18); }, true},
        {"the same nucleus", [](CalculatorFixture& f) { f.calculator->SetNucleus(9, 18); }, false},
        {"times typed", [](CalculatorFixture& f) { (void)f.calculator->ReadTimeCells("10", "1e9", "5"); }, true},
        {"a bad time", [](CalculatorFixture& f) { (void)f.calculator->ReadTimeCells("1x", "1e9", "5"); }, true},
        {"a list file", [](CalculatorFixture& f) { f.calculator->TakeListFile(); }, true},
        {"a detector", [](CalculatorFixture& f) { f.calculator->SelectDetector(0); }, true},
        {"detector rates", [](CalculatorFixture& f) { f.calculator->SetDetectorRates({}); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row has its own calculator with a finished run, so a drop caused by one change
        // cannot hide a missing one in the next.
        CalculatorFixture f;
        ASSERT_EQ(f.run(), 1);
        // Without these preconditions, the rows that expect a drop would pass even if the run had
        // produced nothing.
        ASSERT_TRUE(f.calculator->ready());
        ASSERT_TRUE(f.calculator->View().resultButtonsEnabled);
        row.change(f);
        EXPECT_EQ(f.calculator->ready(), !row.drops);
        const RadiationEntryView v = f.calculator->View();
        // The two groups of buttons exclude each other: a calculation is offered exactly when
        // there are no results to show.
        EXPECT_EQ(v.calculateEnabled, row.drops);
        EXPECT_EQ(v.resultButtonsEnabled, !row.drops);
        if (row.drops) {
            // Dropped results show as a single blank, not as an empty text.
            EXPECT_EQ(v.totalYield, " ");
            EXPECT_EQ(v.isotopesAtIT, " ");
            EXPECT_EQ(v.elapsed, " ");
        }
    }
}

TEST(RadiationCalculator, ACellThatIsNotANumberChangesNoSetting)
{
    CalculatorFixture f;
    // A copy, not a reference, so that the comparison below sees the values from before the call.
    const ProgramOptionValues before = f.options.values;
    // The cells are irradiation time, rate and decay time, and the middle one is bad. The time
    // "12" before it is valid, yet it must not be stored either: the cells are taken together or
    // not at all.
    const std::optional<std::string> bad = f.calculator->ReadTimeCells("12", "1e1x", "3");
    ASSERT_TRUE(bad);
    EXPECT_NE(bad->find("Implantation Rate"), std::string::npos) << *bad;
    EXPECT_EQ(f.options.values.RadiationRes_IrrTime, before.RadiationRes_IrrTime);
    EXPECT_EQ(f.options.values.RadiationRes_IrrRate, before.RadiationRes_IrrRate);

    // An empty optional means success. Blanks around a number, a signed exponent and a capital E
    // are all accepted.
    EXPECT_FALSE(f.calculator->ReadTimeCells(" 12", "2.5e+3 ", "1E2"));
    EXPECT_EQ(f.options.values.RadiationRes_IrrTime, 12.0);
    EXPECT_EQ(f.options.values.RadiationRes_IrrRate, 2500.0);
    EXPECT_EQ(f.options.values.RadiationRes_DecayTime, 100.0);
}

TEST(RadiationCalculator, WhatEachModeShows)
{
    struct Row {
        int mode;
        bool zero, rates, list, detector;
        std::array<bool, 4> pictures;
    };
    // The rates group is shared by the list-file and detector modes, which is why it is on in two
    // rows; the other three flags belong to one mode each.
    const Row rows[] = {
        {kImplantOneNucleus, true, false, false, false, {true, false, false, false}},
        {kImplantListFile, false, true, true, false, {false, true, true, false}},
        {kImplantDetector, false, true, false, true, {false, true, false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        CalculatorFixture f;
        ASSERT_TRUE(f.calculator->SetMode(row.mode));
        const RadiationEntryView v = f.calculator->View();
        EXPECT_EQ(v.modeZeroGroup, row.zero);
        EXPECT_EQ(v.ratesGroup, row.rates);
        EXPECT_EQ(v.listFileEnabled, row.list);
        EXPECT_EQ(v.detectorEnabled, row.detector);
        EXPECT_EQ(v.pictures, row.pictures);
        // No list was taken, so the button says so in all three modes, including those where it is
        // disabled.
        EXPECT_EQ(v.listFileButton, "no file");
        EXPECT_TRUE(v.stiffnessIrradiation.empty());
    }
    CalculatorFixture f;
    EXPECT_EQ(f.calculator->View().halfLife, "6.58e+03");
    // A mode outside the three known ones is refused, and the mode in force stays.
    EXPECT_FALSE(f.calculator->SetMode(3));
    EXPECT_EQ(f.calculator->mode(), kImplantOneNucleus);
}

TEST(RadiationCalculator, DetectorRatesGoIntoChartSlots)
{
    CalculatorFixture f;
    // The chart already exists after the fixture's set-up; no run is needed before it is used
    // here.
    const Radiation& chart = *f.chains.chart;
    // Entries are Z, N and rate. The two 18F entries add up to 150 in one slot, 18O contributes
    // 20, and the rest are skipped, so the total is 170. The count is 2 because it counts nuclides
    // and not entries. The 1e3 of the nuclide missing from the chart must not enter the total.
    const DetectorRates d = ComputeDetectorRates(chart, {{9, 9, 100.0},
                                                         {9, 9, 50.0},     // another charge state
                                                         {8, 10, 20.0},
                                                         {8, 10, 0.0},     // passed through
                                                         {8, 10, -5.0},
                                                         {50, 70, 1e3}});  // not on this chart
    EXPECT_DOUBLE_EQ(d.total_pps, 170.0);
    EXPECT_EQ(d.count, 2);
    EXPECT_DOUBLE_EQ(d.rates[static_cast<std::size_t>(chart.SlotOf(9, 9))], 150.0);
    EXPECT_DOUBLE_EQ(d.rates[static_cast<std::size_t>(chart.SlotOf(8, 10))], 20.0);
    ASSERT_EQ(d.rates.size(), static_cast<std::size_t>(chart.count));
}

TEST(RadiationCalculator, ALineWithoutMatterBlocksImplantsNothing)
{
    CalculatorFixture f;
    f.chains.detectorIndex = 3;
    // With no blocks there is nothing to select, so the selection becomes -1; the saved index in
    // the chains is a separate value and must survive.
    f.calculator->SetDetectorBlocks({});
    EXPECT_EQ(f.calculator->detectorSelection(), -1);
    EXPECT_EQ(f.chains.detectorIndex, 3) << "the saved position waits for a line with detectors";
    // The nuclide is on the chart and its rate is positive, so only the missing detector can keep
    // the sums at zero.
    f.calculator->SetDetectorRates({{9, 9, 100.0}});
    EXPECT_EQ(f.calculator->detector().total_pps, 0.0);
    EXPECT_EQ(f.calculator->detector().count, 0);
    ASSERT_TRUE(f.calculator->SetMode(kImplantDetector));
    EXPECT_EQ(f.calculator->View().detectorIsotopes, "N of isotopes = 0");

    // Refusing the run takes three things together: the code -3, exactly one message to the user,
    // and no results marked as ready.
    EXPECT_EQ(f.run(), -3);
    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_EQ(f.hooks.messages[0].text, "No implanted isotopes\n in this mode!");
    EXPECT_FALSE(f.calculator->ready());
}

TEST(RadiationCalculator, Fluorine18RunAsTheWindowShowsIt)
{
    CalculatorFixture f;
    ASSERT_EQ(f.run(), 1);
    const RadiationEntryView v = f.calculator->View();
    // One half-life of irradiation at 1e10 pps: R/lambda (1 - 1/2) atoms, half of them left after DT
    // (Bateman with a constant source).
    const double atIT = 1e10 * kF18HalfLife_s / 0.693147180559945 * 0.5;
    EXPECT_NEAR(f.calculator->result().yieldAtIT, atIT, atIT * 1e-3);
    EXPECT_NEAR(f.calculator->NucleusYieldAtEnd(), atIT / 2, atIT * 1e-3);
    // Every decayed 18F atom remains as 18O, so the total is simply rate times irradiation time,
    // 6.584e13.
    EXPECT_NEAR(f.calculator->TotalYieldAtEnd(), 1e10 * kF18HalfLife_s, 1e10 * kF18HalfLife_s * 1e-3);
    EXPECT_EQ(v.yieldAtIT, "4.75e+13");
    EXPECT_EQ(v.yieldAtFT, "2.37e+13");
    EXPECT_EQ(v.totalYield, "6.58e+13");
    // 18O is never implanted here but grows in while the beam is on, so both isotopes are present
    // at the end of the irradiation already.
    EXPECT_EQ(v.isotopesAtIT, "2");
    EXPECT_EQ(v.isotopesAtFT, "2");
    EXPECT_EQ(v.elapsed.rfind("Elapsed time is ", 0), 0u);

    const std::vector<std::string> lines = f.calculator->ReportLines("Radiation residue calculator");
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Radiation residue calculator");
    EXPECT_EQ(lines[1].rfind("! Initial isotope:  ", 0), 0u);
    EXPECT_EQ(lines[4], "!");
    EXPECT_EQ(lines[6], "|  A_El |   Z   |   N   | Residue Atoms |  T1/2, sec  |");
    // Eight lines stand above the table rows and one closing rule below them. The size check above
    // keeps this range valid.
    const std::vector<std::string> rows(lines.begin() + 8, lines.end() - 1);
    ASSERT_EQ(rows.size(), 2u);
    // Slot order of the chain: 18O (Z 8) before 18F (Z 9).
    EXPECT_EQ(rows[0].substr(0, 28), "|  18O     |    8  |   10  |");
    EXPECT_EQ(rows[0].substr(rows[0].size() - 14), "    stable   |");
    // 2.3747e13 atoms left (one half-life after IT), printed "%8.3e" between the integrator's tolerances.
    EXPECT_EQ(rows[1].substr(0, 35), "|  18F     |    9  |    9  |   2.37");
    // Position 35 is left out on purpose: it holds the third decimal, which may round to 4 or 5
    // depending on the integration.
    EXPECT_EQ(rows[1].substr(36), "e+13   |  6.584e+03  |");
    EXPECT_EQ(rows[1].size(), rows[0].size());
    EXPECT_EQ(lines.back(), "|-------|-------|-------|---------------|-------------|");

    // Only the stable residue with filter 2; the chart follows the filter too.
    f.options.option.RadiationRes_IsotopesToPlot = 2;
    // Only the 18F row disappears. The filter is read when the report is made, so changing it
    // needs no new run.
    EXPECT_EQ(f.calculator->ReportLines("x").size(), lines.size() - 1);
    std::optional<RadiationChartPlot> chart = f.calculator->ResidueChart();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->names, std::vector<std::string>{"18O"});
}

TEST(RadiationCalculator, PlotsOfTheFluorine18Run)
{
    CalculatorFixture f;
    ASSERT_EQ(f.run(), 1);

    const RadiationCurvePlot residues = f.calculator->ResiduePlot();
    EXPECT_EQ(residues.title, "Evolution of Radiation Residue Yield");
    EXPECT_EQ(residues.yTitle, "Number of atomes");
    ASSERT_EQ(residues.weights.size(), 2u);
    EXPECT_EQ(residues.weights, (std::vector<double>{1.0, 1.0}));
    EXPECT_DOUBLE_EQ(residues.xMin, 0.001);
    // The axis runs 10 % past the end of the decay time, to about 14485 s, while the activity plot
    // below ends exactly there, at about 13168 s.
    EXPECT_NEAR(residues.xMax, 2 * kF18HalfLife_s * 1.1, 1e-6);
    EXPECT_NEAR(residues.bandIT_s, kF18HalfLife_s, 1e-9);
    EXPECT_GT(residues.yMin, 0.0);
    // The largest value shown is 18F at IT: R T / ln2 (1 - 1/2).
    const double f18AtIT = 1e10 * kF18HalfLife_s / 0.693147180559945 * 0.5;
    // 18O does not overtake this peak: by the end of the decay it holds 6.584e13 - 2.375e13 =
    // 4.21e13 atoms, against 4.75e13 of 18F at IT.
    EXPECT_NEAR(residues.yMax, 1.1 * f18AtIT, f18AtIT * 1e-3);

    const RadiationCurvePlot activity = f.calculator->ActivityPlot();
    EXPECT_EQ(activity.yTitle, "Activity [disintegration per sec]");
    // One curve for the chain as a whole, unlike the residue plot with its curve for each nuclide.
    ASSERT_EQ(activity.curves.size(), 1u);
    EXPECT_NEAR(activity.xMax, 2 * kF18HalfLife_s, 1e-6);
    ASSERT_TRUE(activity.bandRate_pps);
    EXPECT_EQ(*activity.bandRate_pps, 1e10);
    // The activity at IT is R (1 - 1/2): the top of the plot is 1.1 times it.
    EXPECT_NEAR(activity.yMax, 1.1 * 0.5e10, 0.5e10 * 1e-2);

    struct Row {
        int plot2D;
        std::vector<double> x;
        const char* title;
        double xMin, xMax;
    };
    // The points are 18O (Z 8, N 10) and then 18F (Z 9, N 9). For the last row that gives 10 - 16
    // = -6 and 9 - 18 = -9. The x limits lie half a unit outside the smallest and largest value,
    // here -9.5 and -5.5.
    const Row rows[] = {{0, {10.0, 9.0}, "Neutrons (N)", 8.5, 10.5},
                        {1, {2.0, 0.0}, "Isospin (N-Z)", -0.5, 2.5},
                        {2, {-6.0, -9.0}, "Line (N-2Z)", -9.5, -5.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plot2D);
        // The same run serves all three rows: the choice of axis affects only how the stored
        // results are laid out.
        f.options.option.RadiationRes_plot2D = row.plot2D;
        const std::optional<RadiationChartPlot> chart = f.calculator->ResidueChart();
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->x, row.x);
        EXPECT_EQ(chart->y, (std::vector<double>{8.0, 9.0}));
        EXPECT_EQ(chart->chainKind, row.plot2D + 2);
        EXPECT_EQ(chart->xTitle, row.title);
        EXPECT_DOUBLE_EQ(chart->xMin, row.xMin);
        EXPECT_DOUBLE_EQ(chart->xMax, row.xMax);
        // The Z axis is the same in each row, since the option changes only what is plotted along
        // x.
        EXPECT_DOUBLE_EQ(chart->yMin, 7.2);
        EXPECT_DOUBLE_EQ(chart->yMax, 9.5);
    }
}
