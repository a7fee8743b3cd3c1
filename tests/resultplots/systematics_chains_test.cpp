/*
 * Checks the curves and maps that systematics such as dBE, Qg and Qgg give along chains of
 * constant Z, and the cross sections plotted against such a systematic. The tests of the
 * systematics install a sample session first, because masses and reaction partners come from it; a
 * stretch callback then sets the N range of each chain, and the returned plot is inspected. The
 * cross-section test needs no session: a small model class and a lambda supply its numbers. In
 * both kinds of plot kMissingValue marks an undefined point, so loops over bins must expect it.
 */
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/systematics_chains.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/s_mass.h"
#include "session/Session.h"
#include "settings/sample_documents.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zefo {
namespace {

SystematicsRequest chainsOfZ(int lower, int upper, bool map = false)
{
    SystematicsRequest r;
    r.chain = {0, 2, 0, 0};
    r.range[s_plot_range::kLower] = lower;
    r.range[s_plot_range::kUpper] = upper;
    r.twoDimensional = map;
    return r;
}

// The sample: 48Ca at 140 MeV/u on beryllium, with the AME2020 masses.
struct Sample {
    // Must stay declared before s: members are initialised in declaration order, and s refers to
    // the state that installed holds.
    test::InstalledSession installed;
    Session& s = installed.state();
    ReactionPartners partners;
    Sample()
    {
        // The state has to be filled before the partners are fetched, since
        // CurrentReactionPartners takes no argument and reads what is in force.
        MakeSampleState(s);
        partners = CurrentReactionPartners();
    }
};

TEST(SystematicsChains, BindingRelativeToTheMostBoundTinIsotope)
{
    Sample sample;
    // The total binding energy grows past the known tin isotopes: the chain runs over every N the mass
    // table gives.
    const auto everyN = [](int, int, int) { return std::pair<int, int>{0, 250}; };
    const SystematicsPlot plot = SystematicsChains(kSystematicDBE, chainsOfZ(50, 50), sample.partners, everyN);
    ASSERT_EQ(plot.curves.size(), 1u);
    const distribution& dBE = plot.curves[0].values;
    int zeros = 0, defined = 0;
    // The bound is inclusive: GetNumberOfBins is the index of the last point, not the count of
    // points.
    for (int i = 0; i <= dBE.GetNumberOfBins(); ++i) {
        const double v = dBE.GetBin(i);
        if (v == kMissingValue)
            continue;
        ++defined;
        EXPECT_GE(v, 0.0) << "N = " << dBE.GetX(i);
        zeros += v == 0.0;
    }
    // Guards against a nearly empty curve, on which the sign check in the loop would pass without
    // testing much.
    EXPECT_GT(defined, 30);
    // Exact comparison with zero works because the most bound isotope is subtracted from itself.
    EXPECT_EQ(zeros, 1);
    EXPECT_EQ(plot.frame.yTitle, "dBE, MeV");
    EXPECT_EQ(plot.labels[2], "dBE(Z,N) = max(BE(Z,*))   - BE(Z,N)");
}

TEST(SystematicsChains, TheProjectileLosesNothingToItself)
{
    Sample sample;
    const Celement ca48(20, 28, 20, 0);
    EXPECT_DOUBLE_EQ(SystematicOf(kSystematicQg, sample.partners, ca48, false, false).value, 0.0);
    // 46Ca from 48Ca: ME(48Ca) - ME(46Ca) = -44.22 - (-43.14) = -1.09 MeV (AME2020 mass excesses).
    EXPECT_NEAR(SystematicOf(kSystematicQg, sample.partners, Celement(20, 26, 20, 0), false, false).value, -1.09,
                0.01);
    // Qgg: 48Ca + 9Be -> 46Ca + 11Be; the complement must be a nucleus.
    EXPECT_NE(SystematicOf(kSystematicQgg, sample.partners, Celement(20, 26, 20, 0), false, false).value,
              kMissingValue);
    // Z = 24, N = 33 is everything 48Ca + 9Be contains (20 + 4 protons, 28 + 5 neutrons), so the
    // complement would have Z = 0 and N = 0 and Qgg is undefined.
    EXPECT_EQ(SystematicOf(kSystematicQgg, sample.partners, Celement(24, 33, 24, 0), false, false).value,
              kMissingValue);
}

TEST(SystematicsChains, AxisRangesLeaveOutEachChainsLastCoordinate)
{
    Sample sample;
    // Z = 19 spans N = 19 to 27 and Z = 20 spans N = 20 to 28.
    const auto stretch = [](int, int, int Z) { return std::pair<int, int>{Z, Z + 8}; };
    const SystematicsPlot plot = SystematicsChains(kSystematicQg, chainsOfZ(19, 20), sample.partners, stretch);
    ASSERT_EQ(plot.curves.size(), 2u);
    EXPECT_DOUBLE_EQ(plot.coordinateMax, 27.0);   // N = 28 of Z = 20 is left out
    // The frame adds 0.6 above the largest coordinate kept, 27, and 0.4 below the smallest, 19.
    EXPECT_DOUBLE_EQ(plot.frame.xMax, 27.6);
    EXPECT_DOUBLE_EQ(plot.frame.xMin, 18.6);
    // 48Ca's own Qg (0) is at the last coordinate: the top of the range is another value plus 10.
    double top = -1e45;
    // The strict bound on i skips the last point of each curve, matching what the axis range
    // leaves out.
    for (const ChainCurve& c : plot.curves)
        for (int i = 0; i < c.values.GetNumberOfBins(); ++i)
            top = std::max(top, c.values.GetBin(i));
    EXPECT_DOUBLE_EQ(plot.frame.yMax, top + 10.0);
    EXPECT_EQ(plot.curves[1].name, "Z=20");
    EXPECT_TRUE(plot.curves[1].errors.has_value());
}

TEST(SystematicsChains, LabelsNameThePartnersTheChainsAndTheSwitches)
{
    SystematicsRequest r = chainsOfZ(15, 20);
    r.range[s_plot_range::kSelection] = 1;
    r.range[4] = 1;
    // Qgg names projectile and target, Qg only the projectile, and dBE neither, which leaves just
    // the chain text with its leading space.
    EXPECT_EQ(SystematicsReactionLabel(kSystematicQgg, r, "48Ca", "Be"), "48Ca + Be -> Z=15-20 odd");
    EXPECT_EQ(SystematicsReactionLabel(kSystematicQg, r, "48Ca", "Be"), "48Ca -> Z=15-20 odd");
    EXPECT_EQ(SystematicsReactionLabel(kSystematicDBE, chainsOfZ(50, 50), "48Ca", "Be"), " Z=50");
    EXPECT_EQ(SystematicsFormulaLabel(kSystematicQg, r), "Odd-even corrections :  neutrons - Yes; protons - No");
    Sample sample;
    EXPECT_EQ(MassSourceText(*sample.s.nuclear.mass), "Database: AME2020 (database) + LDM2");
}

TEST(SystematicsChains, TheMapKeepsItsFirstTenThousandPoints)
{
    Sample sample;
    // A formula gives every nucleus a mass: chains Z = 1..120 over N = 0..120 hold more than 10000.
    ASSERT_TRUE(sample.s.nuclear.mass->SetParts(1, 0, 0));
    // With the last coordinate left out, N runs from 0 to 120: 120 chains of 121 points offer
    // 14520, well over the limit.
    const auto stretch = [](int, int, int) { return std::pair<int, int>{0, 121}; };
    const SystematicsPlot plot = SystematicsChains(kSystematicQg, chainsOfZ(1, 120, true), sample.partners, stretch);
    EXPECT_TRUE(plot.map.full);
    EXPECT_EQ(plot.map.x.size(), static_cast<std::size_t>(kMaxCrossSectionMapPoints));
    EXPECT_EQ(plot.frame.scaleMode, 2);
    EXPECT_EQ(plot.frame.xTitle, "Protons (Z)");
    // A result of 0 from rfind started at position 0 means the text begins with this prefix.
    EXPECT_EQ(MassSourceText(*sample.s.nuclear.mass).rfind("Calculation: 0 - Liquid Drop", 0), 0u);
}

// Fragmentation models that answer a bell around N = Z + 2.
class Bell : public CrossSectionChainModels {
public:
    // Seven isotopes per chain, so bin i of a curve is N = Z + i.
    std::pair<int, int> ChainStretch(int, int, int Z, bool) override { return {Z, Z + 6}; }
    double Model(const Celement& n, int m) override
    {
        const int d = n.GetN() - n.GetZ() - 2;
        // The peak is at d = 0 and scales with the method: for m = 2 it is 300 at N = Z + 2,
        // falling to 300 / 17, about 17.6, at N = Z + 6.
        return (m + 1) * 100.0 / (1 + d * d);
    }
    double Fission(double, double, bool) override { return 0.0; }
    double AbrasionFission(double, double, int, bool) override { return 0.0; }
    std::optional<double> FileComparison(int, int) override { return std::nullopt; }
    bool StopRequested() override { return false; }
    void ClearStop() override {}
};

TEST(CrossSectionsVersusChains, DBEIsDrawnAsDBEsnAndPairsUndefinedValues)
{
    CrossSectionChainRequest r;
    r.methods = 6;
    r.chain = {0, 2, 0, 0};
    r.range[s_plot_range::kLower] = 19;
    r.range[s_plot_range::kUpper] = 20;
    r.range[s_plot_range::kMethod] = 2;
    std::vector<int> modesAsked;
    int mode = 0;
    const auto systematic = [&](const Celement& n) {
        modesAsked.push_back(mode);
        // Undefined for the heaviest isotope of each chain.
        return SystematicValue{n.GetN() == n.GetZ() + 6 ? kMissingValue : 0.5 * n.GetN(), 0.0};
    };
    Bell bell;
    mode = 2;
    // This call and the next differ only in the first argument, 2 against 3, and must yield the
    // same points and the same dimension text.
    const VersusPlot dBE = CrossSectionsVersusChains(2, r, bell, systematic);
    mode = 3;
    const VersusPlot dBEsn = CrossSectionsVersusChains(3, r, bell, systematic);
    ASSERT_EQ(dBE.curves.size(), 2u);
    ASSERT_EQ(dBEsn.curves.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        const distribution2& a = dBE.curves[c].values;
        const distribution2& b = dBEsn.curves[c].values;
        ASSERT_EQ(a.GetNumberOfBins(), b.GetNumberOfBins());
        for (int i = 0; i <= a.GetNumberOfBins(); ++i) {
            EXPECT_EQ(a.GetGridX(i), b.GetGridX(i));
            EXPECT_EQ(a.GetBin(i), b.GetBin(i));
        }
        EXPECT_STREQ(a.GetDimensionText(), "dBEsn");
        // The model does give a cross section at N = Z + 6, yet both coordinates are set missing,
        // so x and y stay a pair.
        EXPECT_EQ(a.GetBin(6), kMissingValue);   // the systematic is undefined there
        EXPECT_EQ(a.GetGridX(6), kMissingValue);
    }
    EXPECT_DOUBLE_EQ(dBE.curves[1].values.GetGridX(2), 11.0);   // 42Ca: x = 0.5 N
    // The smallest x comes from Z = 19, N = 19: 0.5 * 19 = 9.5.
    EXPECT_DOUBLE_EQ(dBE.qMin, 9.5);                            // the lower start of dBEsn is 9.9
    EXPECT_DOUBLE_EQ(dBE.sigmaMax, 300.0);
}

} // namespace
} // namespace zefo
