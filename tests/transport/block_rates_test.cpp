// Rates of calculated fragments at a block, the implantation rate, the plot order of the store and the
// reference block of the plot options.
#include "beamline/line_in_force.h"
#include "transport/block_rates.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "nucdata/Cproj.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace zefo;

namespace {

// Target 12C (12.000 u) of 1000 mg/cm2, stripper, a material block and a drift; beam 1e9 pps. A
// fragment made with 10 mb in the target and 0 in the stripper passes the three blocks with 0.5, 0.8
// and 0.25: 1000 mg/cm2 / (12 u x 1.660538921e-21 mg) x 1e-27 = 5.01845e-5 atoms per mb.
struct RateLine {
    ScopedSession state;
    Session& g = state.state();
    BeamLine& line = CurrentBeamLine();
    BLOCK* material = CreateBlock(blockkind::kMaterial, "M", nullptr);
    BLOCK* drift = CreateBlock(blockkind::kDrift, "D", nullptr);

    RateLine()
    {
        Compound& target = line.TargetBlock()->Material();
        target.SetIngredientZ(0, 6, true);
        target.SetIngredientMass(0, 12.0);
        target.SetThickness(1000.0, 3);
        line.StripperBlock()->Material().SetThickness(50.0, 3);
        g.lineSetup.projectile->SetIntensity(1e9, Cproj::kPps);
        g.lineSetup.calcBlock->LineChanged();
    }

    Ccalc fragment(int Z, int N, int mechanism, double sigmaTarget_mb = 10.0) const
    {
        Ccalc f(Z, N);
        f.SetMechanism(mechanism);
        f.SetValue(Ccalc::kCrossSectionTarget, sigmaTarget_mb);
        f.SetValue(Ccalc::kCrossSectionStripper, 0.0);
        f.SetValue(line.head()->GetFirstColumn(), 0.5);
        f.SetValue(line.StripperAsBlock()->GetFirstColumn(), 0.8);
        f.SetValue(material->GetFirstColumn(), 0.25);
        f.SetValue(drift->GetFirstColumn(), 1.0);
        return f;
    }
    int add(const Ccalc& f)
    {
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
        return CalculatedFragments().Top();
    }
};

constexpr double kFactor = 5.01845e-5 * 10.0;   // atoms per mb x 10 mb
constexpr double kRelative = 1e-5;

} // namespace

TEST(FragmentRateAtBlock, IntensityTimesFactorTimesTransmissionsBeforeTheBlock)
{
    RateLine l;
    const int e = l.add(l.fragment(16, 20, 0));
    struct Row {
        const char* what;
        const BLOCK* block;
        bool inclusive;
        double expected_pps;
    };
    const Row rows[] = {
        {"head, arriving", l.line.head(), false, 5.01845e5},
        {"head, leaving", l.line.head(), true, 5.01845e5 * 0.5},
        {"third block, arriving", l.material, false, 2.00738e5},
        {"third block, leaving", l.material, true, 5.01845e4},
        {"block never met: after the whole line", nullptr, false, 5.01845e4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(FragmentRateAtBlock(row.block, e, row.inclusive ? 1 : 0), row.expected_pps,
                    row.expected_pps * kRelative);
    }
    l.drift->SetEnabled(false);   // a disabled block is never met
    EXPECT_NEAR(FragmentRateAtBlock(l.drift, e, 0), 5.01845e4, 5.01845e4 * kRelative);
}

TEST(FragmentRateAtBlock, ProductionFactorByMechanism)
{
    RateLine l;
    const double arriving = 1e9 * 0.5 * 0.8;   // at the material block, before the factor
    struct Row {
        const char* what;
        int Z, N, mechanism, current;
        double factor;
    };
    const Row rows[] = {
        {"fragmentation: target layer x sigma", 16, 20, 0, 0, kFactor},
        {"ISOL current: the raw cross section", 16, 20, 3, 8, 10.0},
        {"projectile with mechanism 0: the beam itself", 20, 28, 0, 0, 1.0},
        {"projectile made in another reaction", 20, 28, 3, 0, kFactor},
        {"secondary target without such a block: target and stripper", 16, 20, 10, 0, kFactor},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalculatedFragments().fragments.clear();
        l.g.options.option.Mechanism_Reaction = row.current;
        const int e = l.add(l.fragment(row.Z, row.N, row.mechanism));
        const double expected = arriving * row.factor;
        EXPECT_NEAR(FragmentRateAtBlock(l.material, e, 0), expected, expected * kRelative);
    }
}

TEST(FragmentRateAtBlock, SecondaryTargetUsesItsOwnLayer)
{
    RateLine l;
    auto* second = static_cast<BLOCK_Compound_CS*>(CreateBlock(blockkind::kMaterial, "M2", nullptr));
    auto* first = static_cast<BLOCK_Compound_CS*>(l.material);
    for (BLOCK_Compound_CS* b : {first, second}) {
        b->Material().SetThickness(100.0, 3);
        b->SetFlag(1);
    }
    second->Material().SetThickness(500.0, 3);
    l.g.lineSetup.calcBlock->LineChanged();
    const int e = l.add(l.fragment(16, 20, 10, 4.0));   // secondary target 2, 4 mb there
    const double expected = 1e9 * second->Material().AtomsPerMillibarn() * 4.0;
    EXPECT_NEAR(FragmentRateAtBlock(l.line.head(), e, 0), expected, expected * 1e-12);
}

TEST(FragmentRateAtBlock, IndexOutsideTheStoreTakesTheWorkingFragment)
{
    RateLine l;
    l.add(l.fragment(16, 20, 0, 1.0));
    l.g.calculation.workFragment = std::make_unique<Ccalc>(l.fragment(16, 20, 0, 10.0));
    for (int index : {-1, 1}) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(FragmentRateAtBlock(l.line.head(), index, 0), 5.01845e5, 5.01845e5 * kRelative);
    }
    l.g.calculation.workFragment.reset();
    EXPECT_EQ(FragmentRateAtBlock(l.line.head(), -1, 0), 0.0);
}

TEST(FragmentRateInBlock, ArrivingTimesStoppingTimesSurviving)
{
    RateLine l;
    Ccalc f = l.fragment(16, 20, 0);
    const int c = l.material->GetFirstColumn();
    f.SetValue(c + 7, 0.3);   // leaves the layer
    f.SetValue(c + 5, 0.9);   // survives the reactions
    const int e = l.add(f);
    const double expected = 2.00738e5 * 0.7 * 0.9;   // x0.63
    EXPECT_NEAR(FragmentRateInBlock(l.material, e), expected, expected * kRelative);
    // A drift's group has no stopping fractions: nothing stops in it (its columns are not read past
    // its own group).
    EXPECT_EQ(FragmentRateInBlock(l.drift, e), 0.0);
}

namespace {

// The store's entries as Z values, in store order.
std::vector<int> storedZ()
{
    std::vector<int> z;
    for (const auto& entry : CalculatedFragments().fragments)
        z.push_back(entry->GetZ());
    return z;
}

} // namespace

TEST(BuildBlockResultArrays, CurrentFragmentFirstThenFallingRate)
{
    RateLine l;
    l.g.options.option.Mechanism_Reaction = 0;
    // Entries 0..2 other nuclei (Z 10, 11, 12 at 2, 5, 5 mb: a tie), entries 3 and 4 the current
    // fragment, entry 4 on the current mechanism.
    l.add(l.fragment(10, 10, 0, 2.0));
    l.add(l.fragment(11, 11, 0, 5.0));
    l.add(l.fragment(12, 12, 0, 5.0));
    Ccalc otherMechanism = l.fragment(16, 20, 3, 0.1);
    otherMechanism.SetValue(Ccalc::kTotalTransmission, 3.0);   // marks it
    l.add(otherMechanism);
    l.add(l.fragment(16, 20, 0, 0.1));
    l.g.lineSetup.secondFragment = std::make_unique<Creglage>(l.g.options.option, 16, 20, 16);
    const double sum = CalculatedFragments().rateSum = 42.0;

    BuildBlockResultArrays(l.material, 0);
    ASSERT_EQ(storedZ(), (std::vector<int>{16, 16, 11, 12, 10}));
    EXPECT_EQ(CalculatedFragments().Entry(0).GetMechanism(), 0);
    EXPECT_EQ(CalculatedFragments().Entry(1).GetMechanism(), 3);
    EXPECT_EQ(CalculatedFragments().rateSum, sum);
}

TEST(BuildBlockResultArrays, RateThatIsNotANumberGoesLastInStoreOrder)
{
    RateLine l;
    l.g.lineSetup.secondFragment = std::make_unique<Creglage>(l.g.options.option, 1, 0, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    l.add(l.fragment(10, 10, 0, nan));
    l.add(l.fragment(11, 11, 0, 1.0));
    l.add(l.fragment(12, 12, 0, nan));
    l.add(l.fragment(13, 13, 0, 3.0));
    BuildBlockResultArrays(l.material, 0);
    EXPECT_EQ(storedZ(), (std::vector<int>{13, 11, 10, 12}));
    for (const auto& entry : CalculatedFragments().fragments)
        EXPECT_NE(entry, nullptr);
}

TEST(BuildBlockResultArrays, CopyFlagTakesTheSettingFragmentAsCurrent)
{
    RateLine l;
    l.add(l.fragment(10, 10, 0, 9.0));
    l.add(l.fragment(16, 20, 0, 1.0));
    l.g.lineSetup.settingFragment = std::make_unique<Creglage>(l.g.options.option, 16, 20, 16);
    l.g.lineSetup.secondFragment = std::make_unique<Creglage>(l.g.options.option, 10, 10, 10);
    BuildBlockResultArrays(l.material, 1);
    EXPECT_EQ(storedZ(), (std::vector<int>{16, 10}));
    EXPECT_EQ(l.g.lineSetup.secondFragment->GetZ(), 16);
    CalculatedFragments().fragments.clear();
    BuildBlockResultArrays(l.material, 1);   // an empty store is left alone
    EXPECT_EQ(CalculatedFragments().Top(), -1);
}

TEST(FindReferenceBlock, ConditionBlockNamesTheKthBlockAfterTheStripper)
{
    RateLine l;   // target, stripper, M, D
    BLOCK* fit = CreateBlock(blockkind::kFit, "F", l.material);   // skipped in the count
    BLOCK* last = CreateBlock(blockkind::kDrift, "D2", nullptr);
    s_plot_detectors& options = l.g.options.plotDetectors;
    struct Row {
        const char* what;
        int use;
        const char* name;
        const BLOCK* given;
        const BLOCK* expected;
    };
    const Row rows[] = {
        {"A0 after the target", 1, "A0", l.line.head(), l.material},
        {"a1, lower case", 1, "a1", l.line.head(), l.drift},
        {"A2", 1, "A2", l.material, last},
        {"the given block itself", 1, "A1", l.drift, nullptr},
        {"before the given block", 1, "A0", l.drift, nullptr},
        {"beyond the line", 1, "A10", l.line.head(), nullptr},
        {"another letter", 1, "B2", l.line.head(), nullptr},
        {"condition off", 0, "A0", l.line.head(), nullptr},
        {"no block", 1, "A0", nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        options.UseCondition = row.use;
        options.conditionBlock = row.name;
        EXPECT_EQ(FindReferenceBlock(row.given), row.expected);
    }
    (void)fit;
}
