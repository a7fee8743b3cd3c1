#include "views/abrasion_ablation_fit.h"

#include "base/missing_value.h"
#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace zefo {
namespace {

std::vector<std::string> ReadLines(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file))
        text += buffer;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A model whose cross sections scale with the trial parameters: sigma(A, Z) = base(A, Z) * f(E, S) with
// f = 1 at the "true" parameters, so the data made from base are met best there.
class FakeModel : public AbrasionAblationFitModel {
public:
    double trueE = 12.0, trueS = 7.0;
    int lowestZ = 1;
    int recalculations = 0;
    double factor = 1.0;
    bool constant = false;   // every grid point the same

    static double Base(int A, int Z) { return 10.0 * Z + A; }
    void Recalculate(double E, double S) override
    {
        ++recalculations;
        factor = constant ? 2.0 : 1.0 + 0.1 * std::fabs(E - trueE) + 0.05 * std::fabs(S - trueS);
    }
    double CrossSection(int A, int Z) override { return Base(A, Z) * factor; }
    int LowestZ() override { return lowestZ; }
};

struct FitFixture : ::testing::Test {
    ScopedSession state;
    CSfile data;
    ComparisonInput input;
    FitFixture()
    {
        state.state().nuclear.massNumberMasses = true;
        // User data of reaction 0 (kind 0) on the chain Z = 11 and beyond it, and one item of reaction 1.
        for (int N = 10; N <= 14; ++N)
            data.AddOrUpdate(Celement(11, N, 11, 0), FakeModel::Base(11 + N, 11), 0.0, 0);
        data.AddOrUpdate(Celement(12, 12, 12, 0), FakeModel::Base(24, 12), 0.0, 0);
        data.AddOrUpdate(Celement(10, 10, 10, 0), 5.0, 0.0, 1);
        input.userData = &data;
        input.mechanism = 0;
        input.chainCodes = {11010, 11011, kMissingValue, 11012, 11013, 11014, 11015};
    }
};

TEST(FitGridStep, StepsOfTheGrid)
{
    struct Row { double min, max; int n; double step; };
    for (const Row& r : {Row{8.0, 16.0, 9, 1.0}, Row{4.0, 10.0, 13, 0.5}, Row{8.0, 16.0, 1, 8.0},
                         Row{8.0, 16.0, 0, 8.0}, Row{8.0, 8.0, 5, 1.0}, Row{8.0, 8.0 + 1e-12, 2, 1.0},
                         Row{16.0, 8.0, 3, 1.0}}) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max << " n=" << r.n);
        EXPECT_DOUBLE_EQ(FitGridStep(r.min, r.max, r.n), r.step);
    }
}

TEST(LocalChain, KnownNuclidesOfTheChain)
{
    test::InstalledSession installed;
    struct Row { int kind, value; int mustHold; };   // mustHold: a nuclide code the chain holds
    for (const Row& r : {Row{0, 11, 11012}, Row{5, 11, 11012}, Row{1, 24, 11013}, Row{2, 12, 11012}}) {
        SCOPED_TRACE(testing::Message() << "kind " << r.kind << " value " << r.value);
        const std::vector<int> codes = LocalChainCodes(r.kind, r.value);
        ASSERT_GT(codes.size(), 3u);
        EXPECT_NE(std::find(codes.begin(), codes.end(), r.mustHold), codes.end());
        for (const int code : codes) {
            if (IsMissing(code))
                continue;
            const int Z = code / 1000, N = code % 1000;
            const int coordinate = r.kind == 0 || r.kind == 5 ? Z : r.kind == 1 ? Z + N : N;
            EXPECT_EQ(coordinate, r.value) << code;
        }
    }
    EXPECT_STREQ(ChainKindLabel(3), "N-Z");
    EXPECT_STREQ(ChainKindLabel(8), "sum N=cst");
}

TEST(ScanExtremes, EqualValuesKeepTheEarlierPoint)
{
    s_scan_extremes e;
    e.Update(2.0, 8.0, 4.0, 0);
    e.Update(1.0, 9.0, 4.0, 1);
    e.Update(1.0, 10.0, 4.0, 2);   // equal minimum: the earlier stays
    e.Update(2.0, 11.0, 4.0, 3);   // equal maximum: the earlier stays
    EXPECT_EQ(e.indexAtMinimum, 1);
    EXPECT_DOUBLE_EQ(e.xAtMinimum, 9.0);
    EXPECT_EQ(e.indexAtMaximum, 0);
    EXPECT_DOUBLE_EQ(e.maximum, 2.0);
    e.Reset();
    EXPECT_EQ(e.minimum, 1e50);
    EXPECT_EQ(e.maximum, -1e50);
    EXPECT_EQ(e.indexAtMaximum, -1);
    e.Update(-3.0, 1.0, 2.0, 7);   // one value is both extremes
    EXPECT_EQ(e.indexAtMinimum, 7);
    EXPECT_EQ(e.indexAtMaximum, 7);
    EXPECT_DOUBLE_EQ(e.yAtMaximum, 2.0);
}

TEST_F(FitFixture, ComparisonSumsLocalAndTotal)
{
    FakeModel model;
    model.factor = 2.0;   // every model value twice the data
    const auto c = CompareWithUserCrossSections(model, input, {});
    ASSERT_TRUE(c);
    // Local: the five chain nuclides with data; (2s - s)^2 / s = s, |log10 2| each.
    double localChi2 = 0.0;
    for (int N = 10; N <= 14; ++N)
        localChi2 += FakeModel::Base(11 + N, 11);
    EXPECT_EQ(c->localCount, 5);
    EXPECT_NEAR(c->localChi2, localChi2, 1e-9 * localChi2);
    EXPECT_NEAR(c->localLogDif, std::log10(2.0), 1e-12);
    // Total: the six items of reaction 0; the item of reaction 1 is left out.
    EXPECT_EQ(c->totalCount, 6);
    EXPECT_NEAR(c->totalChi2, localChi2 + FakeModel::Base(24, 12), 1e-9 * localChi2);
    EXPECT_NEAR(c->totalLogDif, std::log10(2.0), 1e-12);

    SCOPED_TRACE("nuclides below the lowest Z are skipped");
    model.lowestZ = 12;
    const auto high = CompareWithUserCrossSections(model, input, {});
    ASSERT_TRUE(high);
    EXPECT_EQ(high->localCount, 0);
    EXPECT_EQ(high->totalCount, 1);

    SCOPED_TRACE("without the total comparison nothing is stored");
    model.lowestZ = 1;
    input.total = false;
    EXPECT_EQ(*CompareWithUserCrossSections(model, input, {}), UserCrossSectionComparison{});

    SCOPED_TRACE("a stop leaves no comparison");
    EXPECT_FALSE(CompareWithUserCrossSections(model, input, [] { return true; }));
}

TEST_F(FitFixture, ScanFindsTheTrueParametersAndWritesItsFiles)
{
    FakeModel model;
    s_datafit_options grid;   // 8..16 in 9, 4..10 in 13
    std::FILE* net = std::tmpfile();
    std::FILE* stats = std::tmpfile();
    int waits = 0;
    std::vector<int> percents;
    FitScanSteps steps;
    steps.wait = [&](int ms) { EXPECT_EQ(ms, 200); ++waits; };
    steps.progress = [&](int percent, const std::string& text) {
        percents.push_back(percent);
        EXPECT_EQ(text.rfind("it remains ", 0), 0u);
    };
    const AbrasionAblationFitResult r = RunAbrasionAblationFit(grid, model, input, steps, net);
    WriteFitStatistics(stats, r.extremes);

    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.points, 117);
    EXPECT_EQ(waits, 117);
    EXPECT_EQ(model.recalculations, 117);
    EXPECT_EQ(percents.size(), 116u);
    EXPECT_EQ(percents.back(), 116 * 100 / 117);
    // At the true point the model meets the data: chi-square 0 there, a bad point.
    const std::size_t truth = 4 * 13 + 6;   // E = 12 (iE 4), S = 7 (iS 6)
    EXPECT_DOUBLE_EQ(r.energy[truth], 12.0);
    EXPECT_DOUBLE_EQ(r.sigma[truth], 7.0);
    EXPECT_TRUE(IsMissing(r.figures[4][truth]));
    // Its neighbours in sigma (0.5 MeV away) are the best of the rest and equal: the minimum of the
    // combined figure stays at the first of them in scan order (sigma outer).
    EXPECT_DOUBLE_EQ(r.extremes[4].xAtMinimum, 12.0);
    EXPECT_DOUBLE_EQ(r.extremes[4].yAtMinimum, 6.5);
    EXPECT_EQ(r.extremes[4].indexAtMinimum, 4 * 13 + 5);
    EXPECT_DOUBLE_EQ(r.energyHalf[0], 0.5);
    EXPECT_DOUBLE_EQ(r.sigmaHalf[0], 0.25);

    const std::vector<std::string> lines = ReadLines(net);
    ASSERT_EQ(lines.size(), 117u);   // header and 116 good points
    EXPECT_EQ(lines[0], "N\tEnergy\tSigma\tNlocal\tChi2_Local\tLogDif_this\tNtotal\tCh2_Total\tLogDif_total\tCombine");
    EXPECT_EQ(lines[1].rfind("1\t8.00\t4.00\t5\t", 0), 0u);
    const std::vector<std::string> statLines = ReadLines(stats);
    ASSERT_EQ(statLines.size(), 6u);
    EXPECT_EQ(statLines[0], "model    minimum\tEnergy\tSigma\tmaximum");
    EXPECT_EQ(statLines[1].rfind("Chi2 L   ", 0), 0u);
    EXPECT_EQ(statLines[5].rfind("comb T   ", 0), 0u);
    std::fclose(net);
    std::fclose(stats);
}

TEST_F(FitFixture, EdgeCasesOfTheScan)
{
    {
        SCOPED_TRACE("Emin = Emax with E_N = 5 steps by 1.0");
        FakeModel model;
        s_datafit_options grid;
        grid.Emin = grid.Emax = 10.0;
        grid.E_N = 5;
        grid.S_N = 1;
        const auto r = RunAbrasionAblationFit(grid, model, input, {}, nullptr);
        EXPECT_EQ(r.energy, (std::vector<double>{10.0, 11.0, 12.0, 13.0, 14.0}));
    }
    {
        SCOPED_TRACE("E_N = 1: only Emin is computed");
        FakeModel model;
        s_datafit_options grid;
        grid.E_N = 1;
        grid.S_N = 1;
        const auto r = RunAbrasionAblationFit(grid, model, input, {}, nullptr);
        EXPECT_EQ(r.energy, (std::vector<double>{8.0}));
        EXPECT_DOUBLE_EQ(r.dE, 8.0);
    }
    {
        SCOPED_TRACE("no user cross section of the reaction: only the header, extremes untouched");
        FakeModel model;
        input.mechanism = 5;
        s_datafit_options grid;
        grid.E_N = 3;
        grid.S_N = 2;
        std::FILE* net = std::tmpfile();
        std::FILE* stats = std::tmpfile();
        const auto r = RunAbrasionAblationFit(grid, model, input, {}, net);
        WriteFitStatistics(stats, r.extremes);
        EXPECT_EQ(ReadLines(net).size(), 1u);
        for (const auto& f : r.figures)
            for (double v : f)
                EXPECT_TRUE(IsMissing(v));
        const std::vector<std::string> statLines = ReadLines(stats);
        ASSERT_EQ(statLines.size(), 6u);
        EXPECT_EQ(statLines[1], "Chi2 L   1.000e+50\t0.00\t0.00\t-1.000e+50");
        std::fclose(net);
        std::fclose(stats);
        input.mechanism = 0;
    }
    {
        SCOPED_TRACE("equal values everywhere: the extremes stay at the first point");
        FakeModel model;
        model.constant = true;
        s_datafit_options grid;
        grid.E_N = 3;
        grid.S_N = 2;
        const auto r = RunAbrasionAblationFit(grid, model, input, {}, nullptr);
        for (const auto& e : r.extremes) {
            EXPECT_EQ(e.indexAtMinimum, 0);
            EXPECT_EQ(e.indexAtMaximum, 0);
        }
    }
}

TEST_F(FitFixture, DivisorsAndWeights)
{
    // One local point (11, 10) and one total item: Divide with count 1 divides by 1.
    CSfile one;
    one.AddOrUpdate(Celement(11, 10, 11, 0), 10.0, 0.0, 0);
    input.userData = &one;
    FakeModel model;
    model.constant = true;   // model = 2 * base = 2 * 131
    s_datafit_options grid;
    grid.E_N = grid.S_N = 1;
    const double m = 2.0 * FakeModel::Base(21, 11);
    const double chi2 = (m - 10.0) * (m - 10.0) / 10.0;
    const double logDif = std::log10(m) - 1.0;
    for (int divide : {0, 1}) {
        SCOPED_TRACE(divide);
        grid.Divide = divide;
        const auto r = RunAbrasionAblationFit(grid, model, input, {}, nullptr);
        EXPECT_NEAR(r.figures[0][0], 3.0 * std::log(chi2), 1e-9);
        EXPECT_NEAR(r.figures[1][0], 2.0 * logDif, 1e-12);
        EXPECT_NEAR(r.figures[2][0], 0.5 * std::log(chi2), 1e-9);
        EXPECT_NEAR(r.figures[3][0], 1.0 * logDif, 1e-12);
        EXPECT_NEAR(r.figures[4][0], 3.5 * std::log(chi2) + 3.0 * logDif, 1e-9);
    }
    // With several points Divide takes the mean: ln(chi2 / count).
    input.userData = &data;
    grid.Divide = 1;
    const auto divided = RunAbrasionAblationFit(grid, model, input, {}, nullptr);
    grid.Divide = 0;
    const auto plain = RunAbrasionAblationFit(grid, model, input, {}, nullptr);
    EXPECT_NEAR(plain.figures[0][0] - divided.figures[0][0], 3.0 * std::log(5.0), 1e-9);
    EXPECT_NEAR(plain.figures[2][0] - divided.figures[2][0], 0.5 * std::log(6.0), 1e-9);
}

TEST_F(FitFixture, StopEndsTheScanAtOnce)
{
    FakeModel model;
    s_datafit_options grid;
    int polls = 0;
    FitScanSteps steps;
    steps.stopRequested = [&] { return ++polls > 10; };
    std::FILE* net = std::tmpfile();
    const auto r = RunAbrasionAblationFit(grid, model, input, steps, net);
    EXPECT_TRUE(r.stopped);
    EXPECT_LT(model.recalculations, 10);
    EXPECT_LT(ReadLines(net).size(), 10u);
    std::fclose(net);
}

} // namespace
} // namespace zefo
