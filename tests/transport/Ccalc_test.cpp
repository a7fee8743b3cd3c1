/*
 * Checks how a calculated fragment keeps its values, mechanism, charge states and beam flag
 * consistent with each other. A fragment made from Z and N alone reads the session in force, so
 * each test installs a ScopedSession first and sets the options before construction. One made from
 * a LineSetup follows the options bound to that set-up instead.
 */
#include "transport/Ccalc.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "options/Options.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(Ccalc, ValuesAndMechanism)
{
    ScopedSession state;
    state.state().options.option.Mechanism_Reaction = 3;
    // Without a mechanism argument the constructor takes the session's current one, so the option
    // has to be set beforehand.
    Ccalc frag(50, 82);
    // The first 9 are the global entries 0 to 8; the columns of the line's blocks follow.
    EXPECT_EQ(frag.GetValueCount(), 9 + 9 + 8);   // the start-up line: target and stripper
    EXPECT_EQ(frag.GetMechanism(), 3);
    EXPECT_EQ(frag.GetQ(), 50);
    frag.SetValuesToOne();
    EXPECT_EQ(frag.GetValue(Ccalc::kCrossSectionTarget), 1.0);
    frag.ClearValues();
    // The mechanism is itself a value entry, so clearing the values resets it to 0.
    EXPECT_EQ(frag.GetMechanism(), 0);
    frag.SetMechanism(7);
    EXPECT_EQ(frag.GetValue(Ccalc::kMechanism), 7.0);
    EXPECT_TRUE(frag.SizeValueArray());
}

TEST(Ccalc, TotalTransmissionOfBlocksWithoutColumnsIsOne)
{
    ScopedSession state;
    Ccalc frag(6, 6);   // entries 0
    for (BLOCK* b = state.state().lineSetup.line->head(); b; b = b->GetNext())
        b->SetColumns(-1, -1);   // as before any layout
    // With no block contributing a factor the product stays 1, and the call also writes it over
    // the stored 0.
    EXPECT_EQ(frag.TotalTransmission(), 1.0);
    EXPECT_EQ(frag.GetValue(Ccalc::kTotalTransmission), 1.0);
}

TEST(Ccalc, BeamFlagMeansMechanismZero)
{
    ScopedSession state;
    state.state().options.option.Mechanism_Reaction = 4;
    Ccalc beam(20, 28);
    beam.SetBeamFlag(true);
    // The flag overrides the 4 taken from the options; it holds here because 48Ca is the session's
    // projectile.
    EXPECT_EQ(beam.GetMechanism(), 0);
    EXPECT_TRUE(beam.IsBeam());
    beam.SetMechanism(2);
    EXPECT_FALSE(beam.IsBeam());   // another mechanism clears the flag
    // Returning to mechanism 0 does not bring the flag back; it must be set again.
    beam.SetMechanism(0);
    EXPECT_FALSE(beam.IsBeam());

    Ccalc notProjectile(6, 6);
    notProjectile.SetBeamFlag(true);
    EXPECT_FALSE(notProjectile.IsBeam());

    Creglage fragment(state.state().options.option, 20, 28, 20);
    fragment.SetBeamFlag(true);
    Ccalc fromFragment(fragment);
    EXPECT_TRUE(fromFragment.IsBeam());
    EXPECT_EQ(fromFragment.GetMechanism(), 0);
}

TEST(Ccalc, CopiesAndComparisons)
{
    ScopedSession state;
    state.state().options.option.blockChargeOffsets = {0, 1};
    Ccalc a(92, 146);
    // Each block's offset is subtracted from Z: 92 - 0 = 92 and 92 - 1 = 91.
    a.SetChargeStatesFromOptions();
    a.SetValue(Ccalc::kProductionRate, 123.0);
    a.SetSecondaryReactionFlag(true);
    Ccalc b(a);
    EXPECT_EQ(b.GetValue(Ccalc::kProductionRate), 123.0);
    EXPECT_TRUE(b.GetSecondaryReactionFlag());
    EXPECT_EQ(b.ChargeStates(), (std::vector<int>{92, 91}));
    EXPECT_TRUE(a.SameChargeStatesAndMechanism(b, a.GetMechanism(), 0));
    b.SetChargeState(1, 89);
    // A last argument of 0 compares every charge state, so 89 against 91 in the second block is
    // enough to differ.
    EXPECT_FALSE(a.SameChargeStatesAndMechanism(b, a.GetMechanism(), 0));
    EXPECT_TRUE(a.SameChargeStatesAndMechanism(b, a.GetMechanism(), 1));   // only the first compared
    EXPECT_FALSE(a.SameNucleusAndMechanism(b, 5));
    EXPECT_TRUE(a.SameNucleusAndMechanism(b, a.GetMechanism()));

    Ccalc c(6, 6);
    c = a;
    EXPECT_EQ(c.GetZ(), 92);
    EXPECT_EQ(c.GetValue(Ccalc::kProductionRate), 123.0);

    c.SetZN(8, 8);
    EXPECT_EQ(c.GetQ(), 8);
    EXPECT_FALSE(c.GetSecondaryReactionFlag());
    c.AssignFromCreglage(Creglage(state.state().options.option, 10, 10, 10), nullptr);
    EXPECT_EQ(c.GetA(), 20);
    EXPECT_EQ(c.GetValue(Ccalc::kProductionRate), 123.0);   // values kept
}

// A calculation's fragment sizes its charge-state table by the options its line is calculated with, not by
// the options in force (a worker's line is bound to the worker's own options).
TEST(Ccalc, FollowsTheOptionsOfItsLine)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    const int inForce = state.state().options.option.rigidityBlockCount();
    Options own;
    // Two blocks more than the session has, so the counts below show which options were followed.
    own.option.blockChargeOffsets.assign(static_cast<std::size_t>(inForce + 2), 1);
    const Options* bound = setup.options;
    setup.options = &own;
    const Creglage loose(state.state().options.option, 20, 28, 20);   // following the session's options
    struct Case {
        const char* made;
        Ccalc fragment;
    } cases[] = {{"from Z and N", Ccalc(setup, 0, 20, 28)}, {"from a fragment", Ccalc(setup, 0, loose)}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.made);
        EXPECT_EQ(c.fragment.GetChargeStateCount(), inForce + 2);
        EXPECT_EQ(Ccalc(c.fragment).GetChargeStateCount(), inForce + 2);   // copies follow the same
        // Construction fills the added states with Z: 20, not 19, although the offset is 1.
        EXPECT_EQ(c.fragment.GetChargeState(inForce + 1), 20);
    }
    // A set-up bound to no options: one charge state, Z, whatever the options in force say.
    setup.options = nullptr;
    state.state().options.option.blockChargeOffsets = {1, 2, 3};
    Ccalc unbound(setup, 0, 20, 28);
    // Following the session here would give three states, 19, 18 and 17.
    unbound.SetChargeStatesFromOptions();
    EXPECT_EQ(unbound.ChargeStates(), std::vector<int>{20});
    // The local options are destroyed before the session, so the set-up gets its own binding back.
    setup.options = bound;
}
