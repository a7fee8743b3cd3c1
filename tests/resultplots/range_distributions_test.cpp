// Implantation depth profiles in a matter block of a small line (target, stripper, silicon "M") over a
// transport that leaves a narrow momentum peak of 12C at a known energy behind the stripper: the share that
// stops for a material thicker than the range, about as thick and thinner, the profile's integral, the cut
// at the thickness, the working fragment's uncut profile, and the plot of many fragments.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/range_distributions.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace zefo;

namespace {

constexpr double kEnergy_MeVu = 50.0;
constexpr int kMicron = 0;

// Leaves in every block a Gaussian momentum of the fragment at kEnergy_MeVu, 0.3 % wide; counts the calls
// and keeps the mechanism and reset flag it was called with. With remake set it first makes every block's
// distributions anew, as a reset of the program's transport does, and leaves the incoming momentum at
// incoming_MeVu: a pointer to a distribution kept from before the transport then dangles, and in a build
// without sanitizers it reads the new incoming distribution that took the freed memory.
class PeakTransport : public FragmentTransport {
public:
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(const CalculationContext& context, Ccalc& f, ObmenStruct* plot,
                             distrFour* stopAt,
                             int stopIndex, int full, int reset) override
    {
        mechanismSeen = context.mechanism;
        return FragmentTransport::TransportFragment(context, f, plot, stopAt, stopIndex, full, reset);
    }
    double TransportFragment(Ccalc& f, ObmenStruct*, distrFour*, int, int, int reset) override
    {
        ++calls;
        lastReset = reset;
        const auto momentum = [&f](double E) {
            return MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), f, E, 0.0);
        };
        const double p[2] = {momentum(remake ? incoming_MeVu : kEnergy_MeVu), momentum(kEnergy_MeVu)};
        for (BLOCK* b = line->head(); b; b = b->GetNext()) {
            if (remake)
                b->Reset();
            for (int i = 0; i < 2; ++i)
                if (distribution* m = b->MomentumDistribution(i))
                    m->SetGauss(-0.012 * p[i], 0.012 * p[i], p[i], 0.003 * p[i]);
        }
        return 1.0;
    }
    BeamLine* line = nullptr;
    bool remake = false;
    double incoming_MeVu = 0.0;
    int calls = 0;
    int lastReset = -1;
    int mechanismSeen = -1;
};

struct RangeLine : ::testing::Test {
    test::InstalledSession state;
    Session& g = state.state();
    BeamLine& line = CurrentBeamLine();
    BLOCK_Compound& material =
        dynamic_cast<BLOCK_Compound&>(*CreateBlock(blockkind::kMaterial, "M", line.StripperAsBlock()));
    PeakTransport transport;
    Celement carbon{6, 6, 6, 1};
    double range_um = 0.0;   // of 12C at kEnergy_MeVu in the material

    RangeLine()
    {
        line.TargetBlock()->Material().SetThickness(100.0, 3);
        g.lineSetup.projectile->SetIntensity(1e9, Cproj::kPps);
        g.lineSetup.calcBlock->LineChanged();
        for (BLOCK* b = line.head(); b; b = b->GetNext())
            b->CreateDistributions();
        transport.line = &line;
        g.lineSetup.secondFragment = std::make_unique<Creglage>(*g.lineSetup.settingFragment);
        g.options.option.plotScope = 0;
        material.Material().SetIngredientZ(0, 14, true);
        material.Material().SetThickness(100.0, kMicron);
        range_um = RangeInMaterial(carbon, kEnergy_MeVu, material.Material()) * 10.0 / material.GetDensity();
    }
    Ccalc& add(int Z, int N, double sigma_mb, int mechanism = 0)
    {
        auto f = std::make_unique<Ccalc>(Z, N);
        f->SetValuesToOne();
        f->SetMechanism(mechanism);
        f->SetValue(Ccalc::kCrossSectionTarget, sigma_mb);
        f->SetValue(Ccalc::kCrossSectionStripper, 0.0);
        CalculatedFragments().fragments.push_back(std::move(f));
        return *CalculatedFragments().fragments.back();
    }
    BlockRateContext rates() { return CurrentBlockRateContext(&material); }
    double profileOf(int index, distribution& profile, double& rate, bool keepWhole, int method = 1,
                     BlockRateContext* context = nullptr)
    {
        BlockRateContext own = rates();
        return RangeDistributionInMaterial({CalculationContextOf(g), context ? *context : own, transport},
                                           material,
                                           index, profile, rate, keepWhole, false, method);
    }
};

} // namespace

TEST_F(RangeLine, StoppedShareFollowsTheThickness)
{
    add(6, 6, 10.0);
    const double expectedRate = FragmentRateAtBlock(rates(), &material, 0, false);
    ASSERT_GT(expectedRate, 0.0);
    ASSERT_GT(range_um, 100.0);
    struct Row {
        const char* what;
        double thickness_um;
        int method;
        double shareLow, shareHigh;
    };
    const Row rows[] = {
        {"twice the range, one width per point", 2.0 * range_um, 1, 1.0, 1.0},
        {"twice the range, one Gaussian", 2.0 * range_um, 0, 1.0, 1.0},
        {"the range: about half stops", range_um, 1, 0.35, 0.65},
        {"the range, one Gaussian", range_um, 0, 0.35, 0.65},
        {"half the range: all pass", 0.5 * range_um, 1, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        material.Material().SetThickness(row.thickness_um, kMicron);
        distribution profile(-1.0, 0.0, line.DistributionPoints());
        double rate = 0.0;
        const double share = profileOf(0, profile, rate, false, row.method);
        EXPECT_DOUBLE_EQ(rate, expectedRate);
        EXPECT_GE(share, row.shareLow);
        EXPECT_LE(share, row.shareHigh);
        if (share == 0.0)
            continue;
        // Depths in micron around the range.
        EXPECT_NEAR(profile.Mean(), std::min(range_um, row.thickness_um), 0.05 * range_um);
        EXPECT_GE(profile.Low(), 0.0);
        if (share < 1.0) {
            // Cut at the thickness.
            EXPECT_NEAR(profile.High(), row.thickness_um, 1e-6 * row.thickness_um);
        } else {
            EXPECT_LT(profile.High(), row.thickness_um);
        }
    }
}

TEST_F(RangeLine, WidthFollowsTheRangeStraggling)
{
    // A peak of 0.3 % in momentum is 0.6 % in energy, about 1 % in range; the straggling adds in quadrature.
    add(6, 6, 10.0);
    material.Material().SetThickness(3.0 * range_um, kMicron);
    distribution profile(-1.0, 0.0, line.DistributionPoints());
    double rate = 0.0;
    ASSERT_EQ(profileOf(0, profile, rate, false), 1.0);
    const double straggling_um =
        RangeStragglingInMaterial(carbon, kEnergy_MeVu, material.Material()) * 10.0 / material.GetDensity();
    const double dRdE = (RangeInMaterial(carbon, 1.001 * kEnergy_MeVu, material.Material()) -
                         RangeInMaterial(carbon, 0.999 * kEnergy_MeVu, material.Material())) /
                        (0.002 * kEnergy_MeVu) * 10.0 / material.GetDensity();
    // dE/E = (1 + gamma) dp/p, with gamma about 1.05 at 50 MeV/u.
    const double fromEnergy = dRdE * kEnergy_MeVu * (1.0 + (1.0 + kEnergy_MeVu / 931.494)) * 0.003;
    EXPECT_NEAR(profile.Sigma(), std::hypot(fromEnergy, straggling_um),
                0.15 * std::hypot(fromEnergy, straggling_um));
}

// The energy in front of the material is read from the momentum the transport has just left behind the
// block before, also when the transport made that block's distributions anew: the depth is the range at
// kEnergy_MeVu, not at the incoming energy, and the energy profile peaks there.
TEST_F(RangeLine, ReadsTheMomentumOfATransportThatMakesTheDistributionsAnew)
{
    transport.remake = true;
    transport.incoming_MeVu = 1.5 * kEnergy_MeVu;
    add(6, 6, 10.0);
    material.Material().SetThickness(3.0 * range_um, kMicron);
    distribution profile(-1.0, 0.0, line.DistributionPoints());
    double rate = 0.0;
    ASSERT_EQ(profileOf(0, profile, rate, false), 1.0);
    EXPECT_EQ(transport.calls, 1);
    EXPECT_NEAR(profile.Mean(), range_um, 0.05 * range_um);

    add(6, 6, 0.0);   // no rate: the profile is the energy distribution
    EXPECT_EQ(profileOf(1, profile, rate, false), 0.0);
    EXPECT_NEAR(profile.PeakX(), kEnergy_MeVu, 0.02 * kEnergy_MeVu);
}

TEST_F(RangeLine, TransportRunsWithTheFragmentsMechanismAndLeavesTheOptions)
{
    add(6, 6, 10.0, 3);
    g.options.option.Mechanism_Reaction = 1;
    distribution profile(-1.0, 0.0, line.DistributionPoints());
    double rate = 0.0;
    profileOf(0, profile, rate, false);
    EXPECT_EQ(transport.calls, 1);
    EXPECT_EQ(transport.mechanismSeen, 3);
    EXPECT_EQ(transport.lastReset, 0);
    EXPECT_EQ(g.options.option.Mechanism_Reaction, 1);
}

// The block form reads the store, transport and options of the context it is given: another session's,
// while the installed one's store is empty and its transport untouched.
TEST_F(RangeLine, BlockFormReadsTheContextItIsGiven)
{
    test::OwnSession other;
    Session& o = other.state();
    add(6, 6, 10.0, 3);   // sized by the material's line, then moved to the other session's store
    CalculatedFragments(o.calculation).fragments.push_back(std::move(CalculatedFragments().fragments.back()));
    CalculatedFragments().fragments.pop_back();
    auto owned = std::make_unique<PeakTransport>();
    PeakTransport& otherTransport = *owned;
    otherTransport.line = &line;
    std::unique_ptr<FragmentTransport> before = InstallFragmentTransport(o.calculation, std::move(owned));
    o.options.option.Mechanism_Reaction = 1;
    material.Material().SetThickness(2.0 * range_um, kMicron);
    const CalculationContext context = CalculationContextOf(o);

    distribution profile(-1.0, 0.0, line.DistributionPoints());
    double rate = 0.0;
    EXPECT_EQ(RangeDistributionInMaterial(context, &material, 0, profile, rate, 0, 0, 1), 1.0);
    EXPECT_DOUBLE_EQ(rate, FragmentRateAtBlock(CurrentBlockRateContext(context, &material), &material, 0, false));
    EXPECT_GT(rate, 0.0);
    EXPECT_EQ(otherTransport.calls, 1);
    EXPECT_EQ(otherTransport.mechanismSeen, 3);
    EXPECT_EQ(o.options.option.Mechanism_Reaction, 1);
    EXPECT_EQ(transport.calls, 0);
    const std::unique_ptr<FragmentTransport> used = InstallFragmentTransport(o.calculation, std::move(before));
}

TEST_F(RangeLine, NothingStopsWithoutRateOrThickness)
{
    add(6, 6, 0.0);   // no cross section: rate 0
    distribution profile(-1.0, 0.0, line.DistributionPoints());
    double rate = 1.0;
    EXPECT_EQ(profileOf(0, profile, rate, false), 0.0);
    EXPECT_EQ(rate, 0.0);
    // The profile holds the energy distribution then.
    EXPECT_NEAR(profile.PeakX(), kEnergy_MeVu, 0.02 * kEnergy_MeVu);

    add(6, 6, 10.0);
    material.Material().SetThickness(0.0, kMicron);
    EXPECT_EQ(profileOf(1, profile, rate, false), 0.0);
    EXPECT_GT(rate, 0.0);
}

TEST_F(RangeLine, WorkingFragmentKeepsItsWholeProfile)
{
    // The range optimiser's call: index -1 and keep-whole: the working fragment, uncut.
    add(50, 82, 10.0);   // a stored fragment that must not be taken
    Ccalc working(6, 6);
    working.SetValuesToOne();
    working.SetMechanism(0);
    working.SetValue(Ccalc::kCrossSectionTarget, 10.0);
    working.SetValue(Ccalc::kCrossSectionStripper, 0.0);
    BlockRateContext context = rates();
    context.workFragment = &working;
    material.Material().SetThickness(range_um, kMicron);
    distribution whole(-1.0, 0.0, line.DistributionPoints()), cut(-1.0, 0.0, line.DistributionPoints());
    double rate = 0.0;
    const double share = profileOf(-1, whole, rate, true, 1, &context);
    EXPECT_GT(share, 0.3);
    EXPECT_LT(share, 0.7);
    EXPECT_GT(whole.High(), 1.01 * range_um);   // beyond the thickness
    EXPECT_NEAR(whole.Mean(), range_um, 0.02 * range_um);
    EXPECT_DOUBLE_EQ(profileOf(-1, cut, rate, false, 1, &context), share);
    EXPECT_NEAR(cut.High(), range_um, 1e-6 * range_um);
    // The share is that of the whole profile up to the thickness.
    EXPECT_NEAR(whole.FractionBetween(0.0, range_um, false, false), share, 1e-9);
}

TEST_F(RangeLine, PlotOfTheStoredFragments)
{
    material.Material().SetThickness(2.0 * range_um, kMicron);
    g.options.option.Plots_N_distributions = 30.0;
    for (int i = 0; i < 40; ++i)
        add(6, 6, 1.0 + i);
    std::vector<int> percents;
    const BlockRateContext context = rates();
    const RangeDistributionsPlot plot = ComputeRangeDistributions(
        {CalculationContextOf(g), context, transport}, material, *g.lineSetup.secondFragment,
        g.lineSetup.settingFragment.get(), 40, 1, [&](int p) {
            percents.push_back(p);
            return true;
        });
    ASSERT_EQ(plot.profiles.size(), 30u);
    EXPECT_EQ(transport.calls, 30);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 29 * 100 / 30);
    EXPECT_EQ(plot.title, "Range distribution in M");
    double largest = 0.0, smallest = 1e10;
    for (std::size_t i = 0; i < plot.profiles.size(); ++i) {
        SCOPED_TRACE(i);
        distribution profile = plot.profiles[i];
        const double rate = FragmentRateAtBlock(context, &material, static_cast<int>(i), false);
        EXPECT_EQ(plot.stoppedShares[i], 1.0);
        const std::string& legend = plot.legends[i];
        EXPECT_EQ(legend.substr(legend.size() - 8), ": 100.0%");
        EXPECT_NEAR(profile.MaxValue(), 1.0, 1e-12);
        // Drawn as profile x weight: the integral is the rate that stops.
        EXPECT_NEAR(profile.IntegralSimpson() * plot.weights[i], rate, 1e-6 * rate);
        largest = std::max(largest, plot.weights[i]);
        smallest = std::min(smallest, plot.weights[i]);
    }
    // Ordered by falling rate at the block: the most intense first.
    EXPECT_GT(plot.weights.front(), plot.weights.back());
    EXPECT_DOUBLE_EQ(plot.yMax, largest);
    EXPECT_DOUBLE_EQ(plot.yMin, 0.001 * smallest);
    EXPECT_DOUBLE_EQ(plot.xMax, 0.9999 * 2.0 * range_um);
    EXPECT_EQ(plot.xTitle, "Depth (" + material.UnitName(1) + ")");
    EXPECT_EQ(plot.yTitle, "Yield (pps/" + material.UnitName(1) + ")");
    EXPECT_EQ(plot.materialLabel, "Material: " + material.FormulaText(3) +
                                      "    Strag.Method: 1   (% stopped in detector [100% incomed into it])");
}

TEST_F(RangeLine, ProfilesThatDoNotStopAreNotDrawn)
{
    material.Material().SetThickness(0.5 * range_um, kMicron);
    add(6, 6, 10.0);
    const BlockRateContext context = rates();
    const RangeDistributionsPlot plot =
        ComputeRangeDistributions({CalculationContextOf(g), context, transport}, material,
                                  *g.lineSetup.secondFragment, g.lineSetup.settingFragment.get(), 1, 0, {});
    ASSERT_EQ(plot.profiles.size(), 1u);
    EXPECT_EQ(plot.weights[0], 0.0);
    EXPECT_EQ(plot.legends[0].substr(plot.legends[0].size() - 6), ": 0.0%");
}

TEST_F(RangeLine, StoppingTheRunShowsNothing)
{
    material.Material().SetThickness(2.0 * range_um, kMicron);
    for (int i = 0; i < 5; ++i)
        add(6, 6, 1.0 + i);
    const BlockRateContext context = rates();
    int asked = 0;
    const RangeDistributionsPlot plot = ComputeRangeDistributions(
        {CalculationContextOf(g), context, transport}, material, *g.lineSetup.secondFragment,
        g.lineSetup.settingFragment.get(), 5, 1, [&](int) { return ++asked < 3; });
    EXPECT_TRUE(plot.stopped);
    EXPECT_EQ(transport.calls, 2);
}
