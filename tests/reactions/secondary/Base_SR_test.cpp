/*
 * Exercises a store of secondary-reaction factor curves, one curve per nucleus over target
 * thickness, while beam, target and options change around it. The store remembers the settings its
 * curves belong to; Validate compares them with the current inputs, and a checked lookup or an Add
 * clears the store when they no longer fit. Tests built on the fixture pass the inputs explicitly,
 * so one setting can be altered between two calls. The session test uses the shorter forms, which
 * take beam, target and options from the installed session. The last test follows the pair of
 * stores and their profiles through creation and destruction.
 */
#include "beamline/line_in_force.h"
#include "reactions/secondary/Base_SR.h"

#include "base/installed.h"
#include "base/missing_value.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zefo;

namespace {

// 238U at 1000 MeV/u on 1 g/cm2 of beryllium, 16 secondary-reaction points (margin 1.15).
struct StoreFixture {
    Options options;
    // Declared after options and so destroyed before it: the installation ends while the options
    // still exist.
    ScopedInstall<Options> installed{options};
    Cproj beam{92, 146, 92, 1000.0, 1.0, Cproj::kPnA};
    Compound target{LayerDefaults{}, 4, 1000.0, 1};   // mg/cm2

    // The settings are read from the options afresh on each call, while beam and target go in as
    // pointers to the fixture's members. A test edits the fixture and calls this again to present
    // the change; the result must not outlive the fixture.
    SecondaryReactionInputs inputs() const
    {
        return {SecondaryReactionSettingsFrom(options), &beam, &target};
    }
};

// A factor curve over [0, t] with 8 slices: 1 + x / 1000 (the factor 2 at 1 g/cm2).
distribution risingCurve(double t_mgcm2)
{
    distribution curve(0.0, t_mgcm2, 8, "trans");
    // Eight slices have nine edges, so the loop includes index 8. For t = 1150 the edges are
    // 143.75 apart and the last value is 1 + 1150 / 1000 = 2.15.
    for (int i = 0; i <= 8; ++i)
        curve.SetBin(i, 1.0 + curve.GetX(i) / 1000.0);
    return curve;
}

const Celement kTin(50, 82, 50, 1);
const Celement kLead(82, 126, 82, 1);

} // namespace

// The margin gains a factor 1.15 at each doubling of 8 points: 15 has none, 16 and 31 have one, 32
// and 40 two, 64 three. The neighbouring pairs 15/16 and 31/32 pin the places where it steps.
TEST(Base_SR, ThicknessMarginGrowsWithThePointCount)
{
    struct Row { int NP; double margin; };
    const Row rows[] = {{0, 1.0},      {8, 1.0},       {15, 1.0},      {16, 1.15},
                        {31, 1.15},    {32, 1.3225},   {40, 1.3225},   {64, 1.15 * 1.15 * 1.15}};
    for (const Row& row : rows)
        EXPECT_NEAR(ThicknessMargin(row.NP), row.margin, 1e-12) << row.NP;
}

TEST(Base_SR, ValidateNamesTheFirstSettingThatChanged)
{
    struct Row {
        const char* what;
        std::function<void(StoreFixture&)> change;
        // A code of 1 means the curves still fit; a negative code identifies the setting that
        // rules them out. Only the target below the shrink limit gives the two stores different
        // codes.
        int shrinkStore, noShrinkStore;   // codes of the store with the shrink check on and off
    };
    // The factor is captured by value because the returned closure runs later, in the row loop,
    // when this call has ended.
    const auto energy = [](double factor) { return [factor](StoreFixture& f) { f.beam.SetEnergy(1000.0 * factor); }; };
    const auto thickness = [](double t) { return [t](StoreFixture& f) { f.target.SetThickness(t, 1); }; };
    // The filter codes are -20 plus the result of SR_filter::Compare: nBot is its seventh field,
    // so -7 becomes -27, and use0 gives -21. The shrink limit works out at about 826 mg/cm2, which
    // is why 830 still fits and 820 does not.
    const Row rows[] = {
        {"nothing", [](StoreFixture&) {}, 1, 1},
        {"beam energy +5 %", energy(1.05), 1, 1},
        {"beam energy -5 %", energy(0.95), 1, 1},
        {"beam energy +15 %", energy(1.15), -6, -6},
        {"beam energy -15 %", energy(0.85), -5, -5},
        {"mechanism", [](StoreFixture& f) { f.options.option.Mechanism_Reaction = 3; }, -1, -1},
        {"point count", [](StoreFixture& f) { f.options.values.SecReactions_NPsecondary_reactions = 32; }, -2,
         -2},
        {"projectile", [](StoreFixture& f) { f.beam.SetZNQ(92, 143, 92); }, -3, -3},
        {"target element", [](StoreFixture& f) { f.target.SetIngredientZ(0, 6, true); }, -4, -4},
        // The curves cover 1150 mg/cm2 (1.15 x 1000); the shrink check starts below 0.95 x 1150 / 1.3225.
        {"thicker, inside the margin", thickness(1140.0), 1, 1},
        {"thicker than the margin", thickness(1160.0), -8, -8},
        {"thinner, above the shrink limit", thickness(830.0), 1, 1},
        {"thinner than the shrink limit", thickness(820.0), -7, 1},
        {"cross-section model", [](StoreFixture& f) { f.options.option.Mechanism_CrossSection = 4; }, -9, -9},
        {"secondary cross-section model",
         [](StoreFixture& f) { f.options.option.SecReactions_CrossSectionSR = 0; }, -10, -10},
        {"fragmentation filter nBot", [](StoreFixture& f) { f.options.values.SecReactions_frag_NdeltaBot = 7; },
         -27, -27},
        {"fragmentation filter use0", [](StoreFixture& f) { f.options.values.SecReactions_frag_FilterUse0 = 1; },
         -21, -21},
        {"the fission filter is not used by fragmentation",
         [](StoreFixture& f) { f.options.values.SecReactions_fiss_NdeltaBot = 7; }, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new fixture and new stores for each row keep one row's change out of the next, so a
        // code comes from a single altered setting.
        StoreFixture f;
        Base_SR shrink(1), noShrink(0);
        shrink.TakeSettings(f.inputs());
        noShrink.TakeSettings(f.inputs());
        // The change has to follow TakeSettings; made earlier, it would be among the remembered
        // settings and Validate would find no difference.
        row.change(f);
        EXPECT_EQ(shrink.Validate(f.inputs()), row.shrinkStore);
        EXPECT_EQ(noShrink.Validate(f.inputs()), row.noShrinkStore);
    }
}

TEST(Base_SR, CheckClearsAStoreThatNoLongerFits)
{
    StoreFixture f;
    Base_SR store(1);
    EXPECT_EQ(store.GetMechanismIndex(), -1);
    // Passing false skips the check against the inputs, so the check inside the following Add is
    // the first one and meets the mechanism index -1.
    EXPECT_EQ(store.FindNucleus(kTin, false, f.inputs()), -1);   // empty, nothing checked
    EXPECT_EQ(store.Add(kTin, risingCurve(1150.0), f.inputs()), 0);
    EXPECT_EQ(store.GetValidity(), Base_SR::kOtherMechanism);     // the first check took the settings
    EXPECT_EQ(store.GetMechanismIndex(), 0);
    // Thickness and step count come from the added curve, not from the target, which is only 1000
    // mg/cm2 thick.
    EXPECT_DOUBLE_EQ(store.GetStoredThickness(), 1150.0);
    EXPECT_EQ(store.GetThicknessSteps(), 8);

    // 5 % more energy keeps the curves, 15 % clears them at the next check.
    f.beam.SetEnergy(1050.0);
    EXPECT_EQ(store.FindNucleus(kTin, true, f.inputs()), 0);
    EXPECT_EQ(store.GetValidity(), 1);
    f.beam.SetEnergy(1150.0);
    // The check runs before the search, so the lookup already sees the emptied store and returns
    // -1, the answer for an empty store.
    EXPECT_EQ(store.FindNucleus(kTin, true, f.inputs()), -1);
    EXPECT_EQ(store.GetValidity(), Base_SR::kBeamEnergyHigher);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.Validate(f.inputs()), 1);   // the settings were taken anew

    // Invalidate: the next check rebuilds.
    EXPECT_EQ(store.Add(kTin, risingCurve(1150.0), f.inputs()), 0);
    // Invalidate empties the store at once and sets the mechanism index to -777, which differs
    // from the current mechanism 0. The next check, here through RefreshedCount, therefore reports
    // kOtherMechanism and takes the settings again.
    store.Invalidate();
    EXPECT_EQ(store.GetMechanismIndex(), -777);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.RefreshedCount(f.inputs()), 0);
    EXPECT_EQ(store.GetValidity(), Base_SR::kOtherMechanism);
    EXPECT_EQ(store.GetMechanismIndex(), 0);
}

TEST(Base_SR, AddKeepsTheFirstCurveAndRefusesTheNucleusAfterTheLastSlot)
{
    StoreFixture f;
    Base_SR store(1);
    distribution first = risingCurve(1150.0);
    EXPECT_EQ(store.Add(kTin, first, f.inputs()), 0);
    EXPECT_EQ(store.Add(kLead, risingCurve(1150.0), f.inputs()), 1);
    distribution second = risingCurve(1150.0);
    // Scaling makes the second curve differ from the first, so the comparison of the last point
    // below tells which one was kept.
    second.Scale(3.0);
    EXPECT_EQ(store.Add(kTin, second, f.inputs()), 0);   // already stored: its first curve stays
    EXPECT_EQ(store.GetCurve(0)->GetBin(8), first.GetBin(8));
    // A nucleus missing from a store that holds curves gives -2, as distinct from -1 for an empty
    // store.
    EXPECT_EQ(store.FindNucleus(Celement(50, 83, 50, 1), false, f.inputs()), -2);
    EXPECT_TRUE(store.GetNucleus(1)->SameNucleus(kLead));
    EXPECT_EQ(store.GetNucleus(2), nullptr);
    EXPECT_EQ(store.GetNucleus(-1), nullptr);

    // Fill every slot (Z 1..100, N 0..150 are 15100 different nuclei); the 15002nd is refused.
    const distribution flat = risingCurve(1150.0);
    // Add returns the new slot's index, which equals the count before the call. A nucleus already
    // stored returns its earlier, smaller index, so it does not advance the counter.
    int added = store.GetCount();
    for (int Z = 1; Z <= 100 && added < Base_SR::kSlots; ++Z)
        for (int N = 0; N <= 150 && added < Base_SR::kSlots; ++N)
            if (store.Add(Celement(Z, N, Z, 0), flat, f.inputs()) == added)
                ++added;
    ASSERT_EQ(store.GetCount(), 15001);
    // N = 151 lies outside the loops above, so this nucleus cannot be stored already and the
    // refusal comes from the full store.
    EXPECT_EQ(store.Add(Celement(100, 151, 100, 0), flat, f.inputs()), -2);
    EXPECT_EQ(store.GetCount(), 15001);
    EXPECT_EQ(store.Add(kLead, flat, f.inputs()), 1);   // a stored nucleus is still found
}

TEST(Base_SR, CurveWithAFlatFirstSliceIsRepaired)
{
    StoreFixture f;
    // The parabola through (0, 1), (2, y2), (3, y3) has the value 1/3 + y2 - y3/3 at x = 1. The
    // first row gives 0.3333 + 1.4 - 0.6333 = 1.1, which replaces the flat point; the last gives
    // 0.3333 + 1.1 - 0.6333 = 0.8, which is not used.
    struct Row { const char* what; double y1, y2, y3; double stored1; };
    const Row rows[] = {
        // Parabola through (0, 1), (2, 1.4), (3, 1.9) at x = 1: 1.1 (step 1 of the abscissa scaled).
        {"flat first slice on a rising curve", 1.0, 1.4, 1.9, 1.1},
        {"second point above 1 stays", 1.05, 1.4, 1.9, 1.05},
        {"not rising after it stays", 1.0, 1.0, 1.9, 1.0},
        {"parabola not above 1 stays", 1.0, 1.1, 1.9, 1.0},   // parabola at x = 1: 0.8
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Add keeps the first curve of a nucleus, so a store shared by the rows would go on
        // returning the first row's curve.
        Base_SR store(1);
        distribution curve(0.0, 1150.0, 8, "trans");
        const double values[9] = {1.0, row.y1, row.y2, row.y3, 2.0, 2.1, 2.2, 2.3, 2.4};
        curve.SetValues(values);
        ASSERT_EQ(store.Add(kTin, curve, f.inputs()), 0);
        EXPECT_NEAR(store.GetCurve(0)->GetBin(1), row.stored1, 1e-12);
    }
}

TEST(Base_SR, FactorAtTheTargetThicknessIsAtLeastOne)
{
    StoreFixture f;
    Base_SR store(1);
    EXPECT_EQ(store.FactorAtTargetThickness(kTin, true, f.inputs()), 1.0);   // empty store
    ASSERT_EQ(store.Add(kTin, risingCurve(1150.0), f.inputs()), 0);
    // This curve falls from 1 to 0.6, so its raw value is below 1 at every thickness tried in the
    // rows.
    distribution falling(0.0, 1150.0, 8, "trans");
    for (int i = 0; i <= 8; ++i)
        falling.SetBin(i, 1.0 - 0.05 * i);
    ASSERT_EQ(store.Add(kLead, falling, f.inputs()), 1);

    struct Row { const char* what; double thickness_mgcm2; double tin; };
    const Row rows[] = {
        {"at 1 g/cm2", 1000.0, 2.0},
        {"between grid points (linear curve, exact)", 1050.0, 2.05},
        {"thin target", 100.0, 1.1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The lookups below pass false because 100 mg/cm2 is far under the shrink limit: a check
        // would clear the store and tin would give 1 instead of 1 + 100 / 1000 = 1.1.
        f.target.SetThickness(row.thickness_mgcm2, 1);
        EXPECT_NEAR(store.FactorAtTargetThickness(kTin, false, f.inputs()), row.tin, 1e-9);
        EXPECT_EQ(store.FactorAtTargetThickness(kLead, false, f.inputs()), 1.0);   // below 1 gives 1
        EXPECT_EQ(store.FactorAtTargetThickness(Celement(40, 50, 40, 1), false, f.inputs()), 1.0);
    }
    // Beyond the curve the end value applies (without a check: with one the thicker target clears it).
    EXPECT_NEAR(store.FactorAt(0, 5000.0), 2.15, 1e-9);
    EXPECT_NEAR(store.FactorAt(0, -10.0), 1.0, 1e-9);
    // Slot 2 is the first unused one. The form that takes a slot reports a bad index as
    // kMissingValue, whereas the form that takes a nucleus answers 1 for one it does not hold.
    EXPECT_EQ(store.FactorAt(2, 1000.0), kMissingValue);
    EXPECT_EQ(store.FactorAt(-1, 1000.0), kMissingValue);
    // A NaN in a curve never gives a factor below 1.
    f.target.SetThickness(1000.0, 1);   // Add checks: the thin target would clear the store
    distribution broken = risingCurve(1150.0);
    // Comparisons with NaN are false, so a plain test for a value below 1 would let it through.
    broken.SetBin(6, std::nan(""));
    ASSERT_EQ(store.Add(Celement(40, 50, 40, 1), broken, f.inputs()), 2);
    // 1150 * 6 / 8 = 862.5 is the abscissa of point 6, where the NaN sits.
    EXPECT_GE(store.FactorAt(2, 1150.0 * 6 / 8), 1.0);
}

TEST(Base_SR, SessionStoreAnswersForTheTargetBlock)
{
    ScopedSession state;
    Session& s = state.state();
    Cproj& beam = *s.lineSetup.projectile;
    beam.SetZNQ(92, 146, 92);
    beam.SetEnergy(1000.0);
    // Taken by reference, so the thickness changes below reach the target block that the store
    // reads.
    Compound& target = CurrentBeamLine().TargetBlock()->Material();
    target.SetThickness(1000.0, 1);

    Base_SR& store = SecondaryReactionCurves();
    EXPECT_EQ(store.GetShrinkCheck(), 1);
    EXPECT_EQ(store.FactorAtTargetThickness(kTin, true), 1.0);
    ASSERT_EQ(store.Add(kTin, risingCurve(1150.0)), 0);
    EXPECT_NEAR(store.FactorAtTargetThickness(kTin, true), 2.0, 1e-9);
    EXPECT_EQ(store.FactorAtTargetThickness(kLead, true), 1.0);
    EXPECT_EQ(store.RefreshedCount(SecondaryReactionInputsOf(s.options, s.nuclear)), 1);
    target.SetThickness(600.0, 1);   // much thinner: the shrink check clears the store
    // A store that had kept its curve would give 1 + 600 / 1000 = 1.6 here, so the factor 1 shows
    // that it was cleared.
    EXPECT_EQ(store.FactorAtTargetThickness(kTin, true), 1.0);
    EXPECT_EQ(store.GetValidity(), Base_SR::kTargetMuchThinner);

    // The target optimisation's store has the shrink check off.
    EXPECT_EQ(SecondaryReactionCurvesFor(s.calculation.secondaryReactions, true).GetShrinkCheck(), 0);
}

TEST(SecondaryReactionStores, CreateAndDestroyTheStoresAndProfiles)
{
    SecondaryReactionStores stores;
    // 17 points give profiles of 8 bins, which also match a request for 16 points but not one for
    // 32.
    CreateBaseSR(stores, 17, true);
    ASSERT_TRUE(stores.curves && stores.curvesNoShrink);
    EXPECT_EQ(stores.curves->GetShrinkCheck(), 1);
    EXPECT_EQ(stores.curvesNoShrink->GetShrinkCheck(), 0);
    for (const auto& set : stores.profiles) {
        ASSERT_EQ(set.size(), 5u);
        for (const distribution& profile : set) {
            EXPECT_EQ(profile.GetNumberOfBins(), 8);
            EXPECT_STREQ(profile.GetTitle(), "trans");
            EXPECT_EQ(profile.GetXMax(), 1.0);
        }
    }
    EXPECT_TRUE(ProfilesMatch(stores, 16));
    EXPECT_FALSE(ProfilesMatch(stores, 32));

    // Without the flag only the profiles are made anew; the stores stay.
    const Base_SR* kept = stores.curves.get();
    CreateBaseSR(stores, 32, false);
    EXPECT_EQ(stores.curves.get(), kept);
    EXPECT_TRUE(ProfilesMatch(stores, 32));
    // With false only the profiles go, so they no longer match 32 points; the call with true
    // releases both stores as well.
    DestroyBaseSR(stores, false);
    EXPECT_EQ(stores.curves.get(), kept);
    EXPECT_FALSE(ProfilesMatch(stores, 32));
    DestroyBaseSR(stores, true);
    EXPECT_FALSE(stores.curves);
    EXPECT_FALSE(stores.curvesNoShrink);
}
