// The convolution settings' logic on fake models: the cell ranges, one row per variant with the variant
// given back, P(Ymax), the analysis quantities, and the analysis plot's limits and ranges.
#include "dialogs/mechanism/ConvolutionCells.h"

#include "calcium_on_beryllium.h"
#include "fake_fragment_models.h"
#include "nucdata/nuclide_chains.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zefo;
using zefo::test::TextOf;
namespace cid = zefo::convolution_ids;

namespace {

// Members are built in the order written, and both later ones are made from ca, so ca has to stay
// first. Each test gets a fresh fixture, so changed options and chains do not carry over.
struct Convolution : ::testing::Test {
    test::CalciumOnBeryllium ca;
    FragmentationReaction reaction{&ca.reaction.beam, &ca.reaction.target, Celement(16, 26, 16, 0), false};
    test::FakeFragmentModels models{ca.options()};
};

} // namespace

TEST(ConvolutionCellRanges, EndsAllowedBeyondRefused)
{
    struct Row {
        const char* what;
        void (*change)(ConvolutionCells&);
        bool valid;
    };
    // Both ends belong to the range for coefficients (0.001 to 100) and shifts (-10 to 100). For g
    // the upper end 100 is accepted but 0 is refused. The changed index varies between rows, so
    // one bad element anywhere in an array is enough to refuse the set.
    const Row rows[] = {
        {"defaults", [](ConvolutionCells&) {}, true},
        {"coefficient 0.0005", [](ConvolutionCells& c) { c.coef[1] = 0.0005; }, false},
        {"coefficient 101", [](ConvolutionCells& c) { c.coef[2] = 101; }, false},
        {"coefficient 0.001", [](ConvolutionCells& c) { c.coef[0] = 0.001; }, true},
        {"coefficient 100", [](ConvolutionCells& c) { c.coef[0] = 100; }, true},
        {"shift -10.5", [](ConvolutionCells& c) { c.shift[0] = -10.5; }, false},
        {"shift 101", [](ConvolutionCells& c) { c.shift[1] = 101; }, false},
        {"shift -10", [](ConvolutionCells& c) { c.shift[2] = -10; }, true},
        {"shift 100", [](ConvolutionCells& c) { c.shift[2] = 100; }, true},
        {"SigmaConv 0.0009", [](ConvolutionCells& c) { c.sigmaConv = 0.0009; }, false},
        {"SigmaConv 0.001", [](ConvolutionCells& c) { c.sigmaConv = 0.001; }, true},
        {"g 101", [](ConvolutionCells& c) { c.g = 101; }, false},
        {"g 100", [](ConvolutionCells& c) { c.g = 100; }, true},
        {"g 0", [](ConvolutionCells& c) { c.g = 0; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The default cells are valid, so a refusal is due to the single value the row changes.
        ConvolutionCells cells;
        row.change(cells);
        EXPECT_EQ(cells.Valid(), row.valid);
    }
}

TEST_F(Convolution, RowsComputeTheirVariantAndGiveTheModeBack)
{
    // The stored variant differs from row 1 requested below; were they equal, a row that forgot to
    // give the option back would go unnoticed.
    ca.options().option.Convolution_Method = 2;
    const double P0 = FragmentMomentumAtBeamVelocity(reaction, models);
    EXPECT_EQ(P0, 1400.0);
    // A control id is a column's base plus the row number. The check below names kRowMean
    // separately, so that base need not be a multiple of ten like the others.
    const std::vector<ShownText> row1 = ConvolutionRow(reaction, ca.options(), models, 1, P0);
    EXPECT_EQ(ca.options().option.Convolution_Method, 2);
    // Only row 1's controls.
    for (const ShownText& t : row1)
        EXPECT_TRUE((t.id - 1) % 10 == 0 || t.id == cid::kRowMean + 1) << t.id;
    EXPECT_EQ(TextOf(row1, cid::kSeparation + 1), "11.0");
    EXPECT_EQ(TextOf(row1, cid::kTau + 1), "31.0");
    EXPECT_EQ(TextOf(row1, cid::kRowMean + 1), "0.971");
    EXPECT_EQ(TextOf(row1, cid::kRowPeak + 1), "0.981");
    EXPECT_EQ(TextOf(row1, cid::kYieldMaximum + 1), "1359");   // 0.971 x 1400
    EXPECT_EQ(TextOf(row1, cid::kRowWidth + 1), "101.0");
}

TEST_F(Convolution, TopValuesShowTheModelsBesideTheConvolution)
{
    Options& o = ca.options();
    o.option.Velocity_Method = 3;   // shown as DJM
    o.option.Momentum_Method = 3;   // shown as Morrissey
    o.option.Momentum_sigma_corr[1] = 1;
    std::vector<ShownText> top = ConvolutionTopValues(reaction, o, models, 1400.0);
    EXPECT_EQ(TextOf(top, cid::kVelocity), "0.95");
    EXPECT_EQ(TextOf(top, cid::kWidthName), "[1] D.J.Morrissey");
    EXPECT_EQ(TextOf(top, cid::kCorrectedWidth), "86");
    // The correction switch stays on and only the method changes, yet the corrected width turns
    // blank: it is shown for method 3 and not for 2.
    o.option.Momentum_Method = 2;
    top = ConvolutionTopValues(reaction, o, models, 1400.0);
    EXPECT_EQ(TextOf(top, cid::kCorrectedWidth), " ");
}

TEST(ConvolutionAnalysisParameters, ValuesFromTheRecord)
{
    ConvolutionResult r;
    r.meanVelocityRatio = 0.97;
    r.peakVelocityRatio = 0.98;
    r.fwhm = 235.5;
    r.sigma = 100.0;
    r.leftSigma = 120.0;
    r.rightSigma = 80.0;
    r.slopeEnergy = 12.0;
    r.slope = 33.0;
    // Index 4 is the width divided by the third argument, 100.0 / 2.0 = 50.0. The loop reads one
    // entry per parameter, so adding a parameter needs a value here, or the loop runs past the
    // end.
    const double expected[] = {0.97, 0.98, 235.5, 100.0, 50.0, 120.0, 80.0, 20.0, 12.0, 33.0};
    for (int i = 0; i < kAnalysisParameters; ++i)
        EXPECT_DOUBLE_EQ(AnalysisParameter(r, i, 2.0), expected[i]) << AnalysisParameterName(i);
    // Index 10 is one past the last parameter and gives the missing value instead of reading
    // further.
    EXPECT_EQ(AnalysisParameter(r, 10, 2.0), -777.0);
    // With both side widths at zero parameter 7 has no defined value, and it too is reported as
    // missing.
    r.leftSigma = r.rightSigma = 0.0;
    EXPECT_EQ(AnalysisParameter(r, 7, 2.0), -777.0);
}

TEST_F(Convolution, AnalysisRangeOver10000NucleiIsRefusedBeforeComputing)
{
    // The two numbers are the first and last N, both included, so 1 to 10001 is 10001 nuclei, one
    // over the limit.
    models.chain = {1, 10001};   // one chain of 10001 members
    AnalysisRequest request;
    request.first = request.last = 20;
    const auto plot = AnalysisPlot(request, reaction, ca.options(), models, nullptr);
    ASSERT_FALSE(plot);
    EXPECT_EQ(plot.error.message, "The range holds 10001 nuclei; at most 10000 can be plotted.");
    // No call at all: the nuclei are counted first, so a refused request costs no convolution.
    EXPECT_EQ(models.convolutionCalls, 0);

    // 20 isotope chains of N 1..500: exactly 10000 nuclei, all computed.
    models.chain = {1, 500};
    request.last = 39;
    int lastProgress = -1;
    EXPECT_TRUE(AnalysisPlot(request, reaction, ca.options(), models, [&](int p) { lastProgress = p; }));
    EXPECT_EQ(models.convolutionCalls, 10000);
    // Progress ends at 99, so a caller cannot wait for 100 as the sign of completion.
    EXPECT_EQ(lastProgress, 99);
}

TEST_F(Convolution, AnalysisChainsLeaveTheirLastMemberOutOfThePlot)
{
    // N from 20 to 29 makes ten isotopes per chain. Parity 2 keeps two of the four Z, so 20 nuclei
    // are computed and 2 x 9 = 18 drawn.
    models.chain = {20, 29};   // N of the isotopes
    AnalysisRequest request;
    request.parameter = 3;
    request.fixedKind = kChainZ;
    request.runningKind = kChainN;
    request.first = 16;
    request.last = 19;
    request.parity = 2;   // Z = 16, 18
    request.twoDimensional = true;
    const auto plot = AnalysisPlot(request, reaction, ca.options(), models, nullptr);
    ASSERT_TRUE(plot);
    const AnalysisPlotSpec& p = *plot.value;
    ASSERT_EQ(p.chains.size(), 2u);
    EXPECT_EQ(p.chains[1].name, "Z=18");
    EXPECT_EQ(p.chains[0].bins.size(), 10u);      // all computed ...
    EXPECT_EQ(p.points.size(), 18u);              // ... the last of each chain not drawn
    // The axis ends 0.2 above N = 28, the last one drawn; the omitted 29 does not widen it.
    EXPECT_DOUBLE_EQ(p.ymax, 28.2);
    EXPECT_DOUBLE_EQ(p.xmin, 15.6);
    EXPECT_DOUBLE_EQ(p.xmax, 18.4);
    // These are Z and N of the 48Ca beam; x0 = 20 lies beyond xmax, so the limits are not
    // stretched to reach it.
    EXPECT_EQ(p.x0, 20);
    EXPECT_EQ(p.y0, 28);
    // The label quotes the requested limits, 16-19, although only 16 and 18 pass the parity
    // choice.
    EXPECT_EQ(p.labels[0], "48Ca (140 MeV/u) + $ 9$Be -> Z=16-19 even");
    EXPECT_EQ(p.xTitle, "Protons (Z)");

    // With one chain both the range and the parity word leave the label, even though parity is
    // still 2.
    request.last = request.first;
    const auto single = AnalysisPlot(request, reaction, ca.options(), models, nullptr);
    EXPECT_EQ(single.value->labels[0], "48Ca (140 MeV/u) + $ 9$Be -> Z=16");
}

TEST_F(Convolution, MomentumPlotNormalisesTheTwoCurvesToEqualAreas)
{
    const MomentumPlotSpec plot = MomentumPlot(reaction, ca.options(), models, 200);
    EXPECT_EQ(plot.P0, 1400.0);
    // The weight is a factor on the whole curve, so the comparison is of areas, not of peak
    // heights. The tolerance is relative to a1 because the areas have no fixed scale.
    const double a1 = plot.convolution->IntegralSimpson() * plot.weights[0];
    const double a2 = plot.gauss->IntegralSimpson() * plot.weights[1];
    EXPECT_NEAR(a1, a2, 1e-9 * a1);
    EXPECT_LE(plot.xmin, std::min(plot.convolution->Low(), plot.gauss->Low()));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test that leaves the number after it open.
    EXPECT_EQ(plot.names[0].rfind("Convolution: S0(FWHM)=", 0), 0u);
    EXPECT_EQ(plot.names[1].back(), ' ');
}
