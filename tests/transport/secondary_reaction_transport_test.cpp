// The thick-target curves as the one-nucleus command makes them for the separator's 42Si through the
// session: the store the transport reads holds the fragment's curve for the current mechanism, with a
// factor above 1 at the target thickness, and the line's target is as it was.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/secondary_reactions.h"
#include "session/Session.h"
#include "model_doubles.h"
#include "support/separator_fixture.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/FragmentTransport.h"
#include "transport/Ccalc.h"
#include "transport/charge_states_transmission.h"
#include "transport/secondary_reaction_run_context.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(SecondaryReactionTransport, OneNucleusRunFillsTheStoreTheTransportReads)
{
    test::SeparatorFixture line;
    const int Z = test::SeparatorFixture::kFragmentZ, N = test::SeparatorFixture::kFragmentN;
    Compound& target = CurrentBeamLine().TargetBlock()->Material();
    const double thickness = target.GetThicknessUnit3();
    const Compound material(target);
    int listSize = 0;
    ASSERT_GT(SecondaryReactionProduction(nullptr, false, material, kSecondaryOneFragment, &listSize, nullptr,
                                          nullptr),
              0);
    EXPECT_GT(listSize, 1);
    EXPECT_DOUBLE_EQ(target.GetThicknessUnit3(), thickness);

    Base_SR& curves = SecondaryReactionCurves();
    EXPECT_EQ(curves.GetMechanismIndex(), line.state().options.option.Mechanism_Reaction);
    EXPECT_EQ(curves.GetCount(), 1);
    const double factor = curves.FactorAtTargetThickness(Celement(Z, N, Z, 0), true);
    EXPECT_GT(factor, 1.0);
    EXPECT_LT(factor, 2.0);
    EXPECT_EQ(curves.GetCount(), 1);   // the check in force keeps the curve
}

namespace {

// The one-nucleus command's calculation of the nucleus afresh; the stored fragment of the current mechanism.
const Ccalc* CalculateStored(int Z, int N)
{
    ClearCalculatedFragments();
    Creglage nucleus(CurrentOptions().option, Celement(Z, N, Z, 1));
    nucleus.SetChargeStatesFromOptions();
    CalculateChargeStatesTransmission(nucleus, 0, 0);
    CalculatedFragmentStore& store = CalculatedFragments();
    for (int i = 0; i <= store.Top(); ++i)
        if (store.Entry(i).GetZ() == Z && store.Entry(i).GetN() == N)
            return &store.Entry(i);
    return nullptr;
}

// The one-nucleus run of the secondary-reaction curves with the line's target; the curve's factor of the
// nucleus at the target thickness (0 when the run fails).
double CurvesFactorAtTarget(int Z, int N)
{
    const Compound material(CurrentBeamLine().TargetBlock()->Material());
    if (SecondaryReactionProduction(nullptr, false, material, kSecondaryOneFragment, nullptr, nullptr, nullptr) <= 0)
        return 0.0;
    return SecondaryReactionCurves().FactorAtTargetThickness(Celement(Z, N, Z, 0), true);
}

} // namespace

// With the switch on, 42Si (made in primary reactions) takes the curve's factor at the target thickness
// as the target's secondary-reaction column: the rate grows by that factor against the switch off, the
// primary cross section stays as it is and the fragment is not marked as folded (only a nucleus whose
// primary cross section is a zero marker below 1e-98 mb takes the factor into its cross section). The
// rate identity (beam x production factor x total transmission) holds in every run.
TEST(SecondaryReactionTransport, PrimaryFragmentTakesTheFactorThroughTheTargetColumn)
{
    test::SeparatorFixture line;
    const int Z = test::SeparatorFixture::kFragmentZ, N = test::SeparatorFixture::kFragmentN;
    BeamLine& l = CurrentBeamLine();
    const double factor = CurvesFactorAtTarget(Z, N);
    ASSERT_GT(factor, 1.0);

    struct Run {
        double sigma, rate, column;
        bool folded;
    };
    auto run = [&](int switchOn) {
        line.state().options.values.SecReactions_SecondaryReactions = switchOn;
        const Ccalc* f = CalculateStored(Z, N);
        EXPECT_NE(f, nullptr);
        if (!f)
            return Run{};
        const double pps = line.state().lineSetup.projectile->GetPps();
        const double X =
            l.TargetBlock()->Material().AtomsPerMillibarn() * f->GetValue(Ccalc::kCrossSectionTarget)
            + l.StripperBlock()->Material().AtomsPerMillibarn() * f->GetValue(Ccalc::kCrossSectionStripper);
        const double rate = f->GetValue(Ccalc::kProductionRate);
        EXPECT_NEAR(rate, pps * X * f->GetValue(Ccalc::kTotalTransmission), 1e-12 * rate);
        return Run{f->GetValue(Ccalc::kCrossSectionTarget), rate,
                   f->GetValue(l.TargetBlock()->GetFirstColumn() + BLOCK_Cible::kSecondaryReactionColumn),
                   f->GetSecondaryReactionFlag()};
    };
    const Run on = run(1);
    const Run off = run(0);
    // An optimisation in progress reads its own store, which does not hold the fragment.
    line.state().calculation.transportFlags.OptimisationInProgress = true;
    const Run optimising = run(1);
    line.state().calculation.transportFlags.OptimisationInProgress = false;
    EXPECT_EQ(optimising.column, 1.0);
    EXPECT_DOUBLE_EQ(optimising.rate, off.rate);
    EXPECT_EQ(off.column, 1.0);
    EXPECT_NEAR(on.column, factor, 1e-12 * factor);
    EXPECT_DOUBLE_EQ(on.sigma, off.sigma);
    EXPECT_FALSE(on.folded);
    EXPECT_FALSE(off.folded);
    ASSERT_GT(off.rate, 0.0);
    EXPECT_NEAR(on.rate / off.rate, factor, 1e-6 * factor);
}

// A nucleus whose primary cross section is only the zero marker (below 1e-98 mb; a model double answers
// it after the curves are made) is made in secondary reactions: the transport folds the curve's factor
// into its cross section once, marks it, and leaves the target's coefficient column at 1, so a second pass
// folds nothing more.
TEST(SecondaryReactionTransport, ZeroMarkerCrossSectionTakesTheFactorOnce)
{
    test::SeparatorFixture line;
    const int Z = test::SeparatorFixture::kFragmentZ, N = test::SeparatorFixture::kFragmentN;
    BeamLine& l = CurrentBeamLine();
    const double factor = CurvesFactorAtTarget(Z, N);
    ASSERT_GT(factor, 1.0);
    line.state().options.values.SecReactions_SecondaryReactions = 1;
    constexpr double kMarker_mb = 1e-99;
    test::InstallFakeCrossSectionModel().answer = [](int, int, int, int) { return kMarker_mb; };

    Ccalc f(Z, N);
    f.SizeValueArray();
    f.SetValuesToOne();
    f.SetValue(Ccalc::kCrossSectionTarget, kMarker_mb);
    f.SizeChargeStates();
    f.SetAllChargeStates(Z);
    const int column = l.TargetBlock()->GetFirstColumn() + BLOCK_Cible::kSecondaryReactionColumn;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        TransportFragment(f, nullptr, nullptr, 0, 1, 0);
        EXPECT_NEAR(f.GetValue(Ccalc::kCrossSectionTarget), kMarker_mb * factor, 1e-9 * kMarker_mb * factor);
        EXPECT_TRUE(f.GetSecondaryReactionFlag());
        EXPECT_EQ(f.GetValue(column), 1.0);
    }
}
