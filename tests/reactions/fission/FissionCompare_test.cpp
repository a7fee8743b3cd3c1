/*
 * Checks when fission results computed once may be reused. A key takes a snapshot of the options,
 * beam, target, mass table and fissioning nucleus, and Matches later compares that snapshot with
 * inputs gathered afresh from the fixture. Most tests therefore run in the same order: build the
 * fixture, set the mechanism, construct the key, Take a nucleus, change something, ask Matches.
 * The second argument of Matches matters to this order, because with true a failing comparison may
 * also renew the key.
 */
#include "reactions/fission/FissionCompare.h"

#include "base/installed.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zefo;

namespace {

// 238U at 1000 MeV/u on 1 g/cm2 of beryllium, the options at their defaults.
struct KeyFixture {
    // Declaration order counts: the options are installed before the beam and target are built,
    // and stay installed until both are destroyed.
    Options options;
    ScopedInstall<Options> installed{options};
    Cproj beam{92, 146, 92, 1000.0, 1.0, Cproj::kPnA};
    Compound target{LayerDefaults{}, 4, 1000.0, 1};   // mg/cm2
    int massTable = 10000;

    // Called again for each Take or Matches, so that a change to the fixture reaches the key. The
    // result points into the fixture and must not outlive it.
    FissionKeyInputs inputs() { return {options, &beam, &target, massTable}; }
};

// The fissioning nucleus the cached results were made for: 236U at 12 MeV, 1500 mb.
const AF_FissileNucleus kUranium(92, 144, 1500.0, 12.0, 0.0);

} // namespace

TEST(FissionCompare, ConstructorTakesTheRegionDefaultsAndTheCurrentSettings)
{
    KeyFixture f;
    // Set before the key is built, because the constructor already reads the mechanism.
    f.options.option.Mechanism_Reaction = 3;
    FissionCompare key(f.inputs());
    EXPECT_TRUE(key.GetCheck());
    EXPECT_TRUE(key.HasZA(237, 92));   // the low region: one neutron removed
    EXPECT_TRUE(key.IsDefault());
    EXPECT_EQ(key.GetCrossSection(), 300.0);
    EXPECT_EQ(key.GetProjectileA(), 238);
    EXPECT_EQ(key.GetMechanism(), 3);
    EXPECT_EQ(key.GetBeamEnergy(), 1000.0);
    EXPECT_EQ(key.GetThickness(), 1000.0);
    // Stops the test here on null, since the next line dereferences the copy.
    ASSERT_NE(key.GetTargetCopy(), nullptr);
    EXPECT_TRUE(key.GetTargetCopy()->SameComposition(f.target));
    // Only the four compared values of the shells are taken; the width stays at the record's default.
    EXPECT_EQ(key.GetShell(0).N, 83);
    EXPECT_EQ(key.GetShell(1).cpol, 0.55);
    EXPECT_EQ(key.GetShell(0).width, 1.0);

    // Taken without energy, the beam energy is -1; a given nucleus replaces the base record.
    key.Take(&kUranium, false, f.inputs());
    EXPECT_EQ(key.GetBeamEnergy(), -1.0);
    EXPECT_TRUE(key.HasZA(236, 92));
    EXPECT_FALSE(key.IsDefault());
    EXPECT_EQ(key.GetExcitationEnergy(), 12.0);
}

// Each row changes one input after Take. The paired rows bracket a tolerance: for Coulomb fission
// a beam energy of 1090 MeV/u still matches 1000 and 1110 does not, while a thickness of 1150
// mg/cm2 matches and 1170 does not.
TEST(FissionCompare, MatchesWithinTheToleranceOfEachSetting)
{
    struct Row {
        const char* what;
        int mechanism;
        // Holds plain lambdas as well as the ones made by energy() and thickness(), which carry a
        // factor.
        std::function<void(KeyFixture&)> change;
        bool matches;
        bool renewedByRetake;   // only meaningful when the match fails
    };
    // The factor is captured by value, because the returned lambda runs long after this call has
    // ended.
    const auto energy = [](double factor) { return [factor](KeyFixture& f) { f.beam.SetEnergy(1000.0 * factor); }; };
    const auto thickness = [](double factor) {
        return [factor](KeyFixture& f) { f.target.SetThickness(1000.0 * factor, 1); };
    };
    // The mechanism decides which inputs count, so the same change can appear with opposite
    // results: R_Evaporation breaks the match for mechanism 0 and is ignored for mechanism 3.
    const Row rows[] = {
        {"nothing changed", 3, [](KeyFixture&) {}, true, false},
        {"Coulomb fission, beam energy +9 %", 3, energy(1.09), true, false},
        {"Coulomb fission, beam energy +11 %", 3, energy(1.11), false, false},
        {"Coulomb fission, beam energy -9 %", 3, energy(0.91), true, false},
        {"Coulomb fission, beam energy -11 %", 3, energy(0.89), false, false},
        {"Coulomb fission, thickness +15 %", 3, thickness(1.15), true, false},
        {"Coulomb fission, thickness +17 %", 3, thickness(1.17), false, false},
        {"Coulomb fission, thickness -15 %", 3, thickness(0.85), true, false},
        {"Coulomb fission, thickness -17 %", 3, thickness(0.83), false, false},
        {"fusion-fission, beam energy +11 %", 2, energy(1.11), false, false},
        {"fragmentation ignores the beam energy", 0, energy(1.5), true, false},
        {"fragmentation ignores the thickness", 0, thickness(2.0), true, false},
        {"abrasion-fission ignores the thickness", 5, thickness(2.0), true, false},
        {"width0 alone", 3, [](KeyFixture& f) { f.options.option.Fission_width0 = 0.9; }, true, false},
        {"width1 alone", 4, [](KeyFixture& f) { f.options.option.Fission_width1 = 0.5; }, true, false},
        {"cpol1", 3, [](KeyFixture& f) { f.options.option.Fission_cpol1 = 0.6; }, false, true},
        {"N0", 3, [](KeyFixture& f) { f.options.option.Fission_N0 = 82; }, false, true},
        {"fragmentation, R_Evaporation", 0,
         [](KeyFixture& f) { f.options.values.Evaporation_R_Evaporation = 6.0; }, false, true},
        {"Coulomb fission ignores R_Evaporation", 3,
         [](KeyFixture& f) { f.options.values.Evaporation_R_Evaporation = 6.0; }, true, false},
        {"abrasion-fission, excitation coefficients of method 2", 6,
         [](KeyFixture& f) { f.options.values.Excitation_EnergyCoef_CB1 = 14.0; }, false, true},
        {"abrasion-fission, hole depth unused by method 2", 6,
         [](KeyFixture& f) { f.options.values.Excitation_Hole_Depth = 30.0; }, true, false},
        {"abrasion-fission, another excitation method", 6,
         [](KeyFixture& f) { f.options.values.Excitation_Method = 1; }, false, true},
        {"another projectile", 3, [](KeyFixture& f) { f.beam.SetZNQ(90, 142, 90); }, false, true},
        {"another target material", 3, [](KeyFixture& f) { f.target.SetIngredientZ(0, 6, true); }, false, true},
        {"another mass table", 3, [](KeyFixture& f) { f.massTable = 10100; }, false, true},
        {"post-scission switch", 3,
         [](KeyFixture& f) { f.options.option.Fission_FisPostScissionEvaporation = 0; }, false, true},
        {"barrier factor", 3, [](KeyFixture& f) { f.options.option.FissionBarrier_Factor = 1.1; }, false, false},
        {"odd-even delta", 0, [](KeyFixture& f) { f.options.values.Evaporation_DeltaOddEven = 11.0; }, false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new fixture for each row keeps the changes from adding up.
        KeyFixture f;
        f.options.option.Mechanism_Reaction = row.mechanism;
        FissionCompare key(f.inputs());
        // Replaces the region default stored by the constructor, so that the nucleus agrees and
        // only the row's change can break the match.
        key.Take(&kUranium, true, f.inputs());
        row.change(f);
        // With false the key must stay as it was taken; otherwise the retake below would find
        // nothing left to renew.
        EXPECT_EQ(key.Matches(&kUranium, false, f.inputs()), row.matches);
        if (row.matches)
            continue;
        // A retake renews the key only for the changes the caller recomputes for at once.
        EXPECT_FALSE(key.Matches(&kUranium, true, f.inputs()));
        // The retaking call returns false even when it renews the key, so the renewal shows only
        // in this third call: after the cpol1 change it matches, after an 11 % energy change it
        // still fails.
        EXPECT_EQ(key.Matches(&kUranium, false, f.inputs()), row.renewedByRetake);
    }
}

// Only the nucleus varies here, so a failure cannot come from the settings. The tolerance is
// relative: 7.5 mb off 1500 passes, 30 mb fails, and so does 0.24 MeV off 12.
TEST(FissionCompare, FissioningNucleusMustAgreeWithinOnePercent)
{
    KeyFixture f;
    f.options.option.Mechanism_Reaction = 3;
    FissionCompare key(f.inputs());
    key.Take(&kUranium, true, f.inputs());
    struct Row { const char* what; AF_FissileNucleus nucleus; bool matches; };
    const Row rows[] = {
        {"the same", kUranium, true},
        {"cross section 0.5 % lower", AF_FissileNucleus(92, 144, 1492.5, 12.0, 0.0), true},
        {"cross section 2 % higher", AF_FissileNucleus(92, 144, 1530.0, 12.0, 0.0), false},
        {"excitation 2 % lower", AF_FissileNucleus(92, 144, 1500.0, 11.76, 0.0), false},
        {"another isotope", AF_FissileNucleus(92, 146, 1500.0, 12.0, 0.0), false},
        {"another excitation width", AF_FissileNucleus(92, 144, 1500.0, 12.0, 7.0), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(key.Matches(&row.nucleus, false, f.inputs()), row.matches);
    }
    // With the check on, having no nucleus does not match a key taken for one.
    EXPECT_FALSE(key.Matches(nullptr, false, f.inputs()));
}

// One key and one fixture pass through all the steps, so each step relies on the state left by the
// one before.
TEST(FissionCompare, CheckOffMarkStaleAndManualValues)
{
    KeyFixture f;
    f.options.option.Mechanism_Reaction = 3;
    FissionCompare key(f.inputs());
    key.Take(&kUranium, true, f.inputs());

    // With the check off even another projectile and no nucleus match: a scan reuses its first point.
    key.SetCheck(false);
    f.beam.SetZNQ(82, 126, 82);
    EXPECT_TRUE(key.Matches(nullptr, false, f.inputs()));
    // Switching the check on again does not retake the key. It still holds the 238U beam, so the
    // lead beam fails and the restored uranium beam matches.
    key.SetCheck(true);
    EXPECT_FALSE(key.Matches(&kUranium, false, f.inputs()));
    f.beam.SetZNQ(92, 146, 92);
    EXPECT_TRUE(key.Matches(&kUranium, false, f.inputs()));

    // A stale key fails until it is taken again.
    key.MarkStale();
    // The stored 238 has become -238 - 1, a mass number that no real beam can equal.
    EXPECT_EQ(key.GetProjectileA(), -239);
    EXPECT_FALSE(key.Matches(&kUranium, false, f.inputs()));
    key.Take(&kUranium, true, f.inputs());
    EXPECT_TRUE(key.Matches(&kUranium, false, f.inputs()));

    // The manual Coulomb-fission values are taken and compared (within 5 %) only in the manual mode.
    f.options.option.CoulombFission_FisEXmanually = 30.0;
    key.Take(&kUranium, true, f.inputs());
    EXPECT_EQ(key.GetSettings().manualExcitation_MeV, 0.0);   // not taken outside the manual mode
    // The value 2 selects the manual mode. Take must follow, because the key still holds the 0
    // stored outside that mode.
    f.options.option.CoulombFission_FisDeexcitFunctionPoints = 2;
    key.Take(&kUranium, true, f.inputs());
    EXPECT_EQ(key.GetSettings().manualExcitation_MeV, 30.0);
    struct Row { double excitation_MeV, crossSection_mb; bool matches; };
    // The key holds 30 MeV, so 31.2 lies within 5 % and 31.8 does not. In the last row the
    // excitation agrees exactly and the cross section alone, 6 % under 1000 mb, breaks the match.
    const Row rows[] = {{30.0 * 1.04, 1000.0, true}, {30.0 * 1.06, 1000.0, false}, {30.0, 1000.0 * 0.94, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.excitation_MeV);
        // Both values are set for every row, so nothing is left over from the row before.
        f.options.option.CoulombFission_FisEXmanually = row.excitation_MeV;
        f.options.option.CoulombFission_FisCSmanually = row.crossSection_mb;
        EXPECT_EQ(key.Matches(&kUranium, false, f.inputs()), row.matches);
    }
}

TEST(FissionCompare, LineWithoutTargetIsItsOwnKey)
{
    KeyFixture f;
    f.options.option.Mechanism_Reaction = 2;
    // The inputs are written out because inputs() always passes the fixture's target.
    FissionCompare key(FissionKeyInputs{f.options, &f.beam, nullptr, f.massTable});
    key.Take(&kUranium, true, FissionKeyInputs{f.options, &f.beam, nullptr, f.massTable});
    EXPECT_EQ(key.GetTargetCopy(), nullptr);
    EXPECT_EQ(key.GetThickness(), 0.0);
    EXPECT_TRUE(key.Matches(&kUranium, false, FissionKeyInputs{f.options, &f.beam, nullptr, f.massTable}));
    // Presence of a target is itself compared: the beam, options and nucleus are unchanged, yet
    // the key fails.
    EXPECT_FALSE(key.Matches(&kUranium, false, f.inputs()));   // a target appeared
}

TEST(FissionCompare, CacheOfEachMechanism)
{
    // Indexed by mechanism number. Mechanisms 2 to 6 have a cache of their own, and -1 stands for
    // none.
    const int expected[12] = {-1, -1, kFusionFissionCache, kCoulombFissionCache, kAbrasionFissionLowCache,
                              kAbrasionFissionMiddleCache, kAbrasionFissionHighCache, -1, -1, -1, -1, -1};
    for (int mechanism = 0; mechanism < 12; ++mechanism)
        EXPECT_EQ(FissionCacheOfMechanism(mechanism), expected[mechanism]) << mechanism;
}
