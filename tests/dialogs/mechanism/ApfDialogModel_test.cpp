// The rules of the prefragment and evaporation dialog: the dimension choice, protected channels, which
// controls the evaporation mode and the channels enable, the break-up floors, what Cancel restores, and the
// AUTO-mode barrier correction.
#include "dialogs/mechanism/ApfDialogModel.h"

#include "nucdata/coulomb_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zefo;

TEST(ApfDialogModel, DimensionChoiceIsTheFirstNotBelowTheStoredValue)
{
    // A value above the largest dimension falls back to index 1, not to the last entry: 1024 still
    // gets index 6, while 1025 and 2048 both get 1. The pair 32 and 33 fixes entry 1 at exactly
    // 32, and zero or negative values take the first entry because it is already not below them.
    const struct {
        int stored, index;
    } rows[] = {{48, 2}, {2048, 1}, {16, 0}, {32, 1}, {33, 2}, {1024, 6}, {1025, 1}, {1, 0}, {0, 0}, {-8, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        EXPECT_EQ(EvaporationDimensionIndex(r.stored), r.index);
    }
    // Ties the index to the real table: 48 is not a dimension itself and is rounded up to 64.
    EXPECT_EQ(kEvaporationDimensions[EvaporationDimensionIndex(48)], 64);
}

TEST(ApfDialogModel, ProtectedModeImposesAndLocksEightChannels)
{
    // With every switch at 0 first, a 1 found later comes either from the three lines that follow
    // or from the protection. The deuteron is a free channel, so its 1 must survive; 2n and gamma
    // are locked ones, so the protection overrules whatever is set here.
    Options o;
    for (short& s : o.values.EvaporationChannelSwitches)
        s = 0;
    o.values.EvaporationChannelSwitches[kChannel2n] = 1;
    o.values.EvaporationChannelSwitches[kChannelGamma] = 1;
    o.values.EvaporationChannelSwitches[kChannelDeuteron] = 1;
    o.values.Evaporation_ProtectedChannels = 1;
    ApplyChannelProtection(o);
    // The imposed pattern is mixed, not all on: of the six ones, five are forced and the
    // deuteron's is the value set above. Triton and helion are free too and simply keep their 0.
    const short expected[kDecayChannelCount] = {1, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0};   // d stays as it was
    for (int k = 0; k < kDecayChannelCount; ++k)
        EXPECT_EQ(o.values.EvaporationChannelSwitches[k], expected[k]) << kChannelNames[k];

    const ApfControlStates locked = ApfControlStatesOf(o);
    for (int k = 0; k < kDecayChannelCount; ++k) {
        const bool free = k == kChannelDeuteron || k == kChannelTriton || k == kChannelHelion;
        EXPECT_EQ(locked.channelBoxes[static_cast<std::size_t>(k)], free) << kChannelNames[k];
    }
    o.values.Evaporation_ProtectedChannels = 0;   // debugging mode frees all and changes nothing
    // The loop runs over a data member of the returned temporary, which keeps the whole object
    // alive until the loop ends. Going through a function that returns a reference would not
    // extend its life before C++23.
    for (bool enabled : ApfControlStatesOf(o).channelBoxes)
        EXPECT_TRUE(enabled);
}

TEST(ApfDialogModel, ModeTunnellingAndChannelsEnableTheirControls)
{
    // Manual mode opens the density radios and the tunnelling box and closes the AUTO button. The
    // deltas need manual mode and a density mode other than 0; dR needs manual mode and
    // tunnelling, whatever the density mode. The break-up cells and the dissipation follow their
    // own channel alone, so they stay open in AUTO mode as well.
    const struct {
        const char* what;
        int manual, mode, tunnelling, breakup, fission;
        bool radios, tunnellingBox, autoButton, deltas, dR, breakupCells, dissipation;
    } rows[] = {
        {"auto", 0, 2, 1, 1, 1, false, false, true, false, false, true, true},
        {"manual, mode C, tunnelling", 1, 2, 1, 1, 1, true, true, false, true, true, true, true},
        {"manual, mode A: no deltas", 1, 0, 1, 1, 1, true, true, false, false, true, true, true},
        {"manual, tunnelling off: no dR", 1, 1, 0, 1, 1, true, true, false, true, false, true, true},
        {"break-up off", 1, 1, 1, 0, 1, true, true, false, true, true, false, true},
        {"fission off", 0, 1, 1, 1, 0, false, false, true, false, false, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Options o;
        o.values.Evaporation_Mode_manual = r.manual;
        o.values.Evaporation_State_density_mode = static_cast<short>(r.mode);
        o.values.Evaporation_Tunnelling = r.tunnelling;
        o.values.EvaporationChannelSwitches[kChannelBreakup] = static_cast<short>(r.breakup);
        o.values.EvaporationChannelSwitches[kChannelFission] = static_cast<short>(r.fission);
        const ApfControlStates s = ApfControlStatesOf(o);
        EXPECT_EQ(s.stateDensityRadios, r.radios);
        EXPECT_EQ(s.tunnelling, r.tunnellingBox);
        EXPECT_EQ(s.autoSettings, r.autoButton);
        EXPECT_EQ(s.oddEvenDeltas, r.deltas);
        EXPECT_EQ(s.dR, r.dR);
        EXPECT_EQ(s.breakupCells, r.breakupCells);
        EXPECT_EQ(s.dissipation, r.dissipation);
        // A locked cell shows one space, not an empty string and not the stale number. 5.7 is what
        // untouched Options give, since no row changes the value itself.
        EXPECT_EQ(DeltaRCellText(o), r.dR ? "5.7" : " ");
    }
}

TEST(ApfDialogModel, BreakupValuesKeepTheirFloors)
{
    // Comparisons with NaN are false, so a floor made as "if below, replace" would let it through.
    // The order of arguments matters too: std::max(floor, v) yields the floor for NaN, std::max(v,
    // floor) yields NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double typed, stored;
        double typedDiffuseness, storedDiffuseness;
    } rows[] = {
        {"zero", 0.0, 0.01, 0.0, 0.001},
        {"negative", -3.0, 0.01, -1.0, 0.001},
        {"at the floor", 0.01, 0.01, 0.001, 0.001},
        {"ordinary", 6.5, 6.5, 0.2, 0.2},
        {"not a number", nan, 0.01, nan, 0.001},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Options o;
        // One typed number goes into all three temperatures, so a floor missing from a single
        // field fails its own check. The diffuseness has a separate, ten times lower floor.
        StoreBreakupValues(o, {r.typed, r.typed, r.typed}, r.typedDiffuseness);
        EXPECT_EQ(o.option.Evaporation_BreakupTemperature050, r.stored);
        EXPECT_EQ(o.option.Evaporation_BreakupTemperature150, r.stored);
        EXPECT_EQ(o.option.Evaporation_BreakupTemperature250, r.stored);
        EXPECT_EQ(o.option.Evaporation_BreakupDiffuseness, r.storedDiffuseness);
    }
}

TEST(ApfDialogModel, StoredValuesOutsideTheRangesAreRepairedWhenRead)
{
    Options o;
    // The return value tells whether anything was changed, so settings already in range must give
    // false.
    EXPECT_FALSE(RepairApfSettings(o));   // the defaults are in range
    o.option.Evaporation_BreakupTemperature150 = 0.0;
    o.option.Evaporation_BreakupDiffuseness = -0.5;
    o.values.Evaporation_State_density_mode = 7;
    o.values.Evaporation_Mode_manual = 3;
    o.values.EvaporationChannelSwitches[kChannelTriton] = -2;
    EXPECT_TRUE(RepairApfSettings(o));
    EXPECT_EQ(o.option.Evaporation_BreakupTemperature150, kBreakupTemperatureFloor_MeV);
    EXPECT_EQ(o.option.Evaporation_BreakupDiffuseness, kBreakupDiffusenessFloor_MeV);
    // Out-of-range modes go to the nearest end, 7 to 2, and not back to the default or to 0.
    EXPECT_EQ(o.values.Evaporation_State_density_mode, 2);
    EXPECT_EQ(o.values.Evaporation_Mode_manual, 1);
    // A switch is judged by being nonzero: -2 becomes 1, where limiting it to 0..1 would have
    // turned the channel off.
    EXPECT_EQ(o.values.EvaporationChannelSwitches[kChannelTriton], 1);
    EXPECT_EQ(o.option.Evaporation_BreakupTemperature050, 8.0);   // the others untouched
}

TEST(ApfDialogModel, RestoreUndoesEveryLiveSettingButNotTheOkOnlyOnes)
{
    Options o;
    const ApfKeptSettings kept = KeepApfSettings(o);
    // A full copy beside the kept settings, because comparing two kept records cannot reveal a
    // field that the record itself lacks.
    const Options before = o;
    o.values.Evaporation_MethodSearchApf = 1;
    o.values.Evaporation_State_density_mode = 0;
    o.values.Evaporation_Tunnelling = 0;
    o.values.Evaporation_Mode_manual = 1;
    o.values.Evaporation_ProtectedChannels = 0;
    o.values.Evaporation_R_Evaporation = 3.3;
    o.values.Evaporation_DeltaOddEven = 1.0;
    o.values.Evaporation_DeltaOddEvenFission = 2.0;
    StoreBreakupValues(o, {1.0, 2.0, 3.0}, 0.4);
    o.option.Evaporation_DissipationKramers = 1;
    o.option.Evaporation_DissipationStepFunction = 0;
    o.option.Evaporation_DissipationBeta = 9.0;
    // Flipping with 1 - s changes each switch whatever its default, provided it holds 0 or 1; a
    // fixed value would leave some of them untouched and their restoring untested.
    for (short& s : o.values.EvaporationChannelSwitches)
        s = static_cast<short>(1 - s);
    o.values.Evaporation_NPevaporation = 128;   // written only by OK: not the dialog's to restore
    // Shows that the edits reached the kept fields; without a difference here the equality after
    // the restore would prove nothing.
    EXPECT_NE(KeepApfSettings(o), kept);
    RestoreApfSettings(kept, o);
    EXPECT_EQ(KeepApfSettings(o), kept);
    EXPECT_EQ(o.values.Evaporation_NPevaporation, 128);
    EXPECT_EQ(o.option.Evaporation_BreakupDiffuseness, before.option.Evaporation_BreakupDiffuseness);
    EXPECT_EQ(o.values.Evaporation_R_Evaporation, before.values.Evaporation_R_Evaporation);
}

TEST(ApfDialogModel, NecessaryChannelsAreNeutronProtonAndAlpha)
{
    const struct {
        int channel;
        bool warns;
    } rows[] = {{kChannel1n, true}, {kChannel1p, true}, {kChannelAlpha, true}, {kChannel2n, false},
                {kChannelFission, false}, {kChannelBreakup, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(kChannelNames[r.channel]);
        Options o;
        // With default options all the necessary channels are on, so the warning below comes from
        // the one switch turned off, and one is enough.
        EXPECT_FALSE(NecessaryChannelOff(o));
        o.values.EvaporationChannelSwitches[r.channel] = 0;
        EXPECT_EQ(NecessaryChannelOff(o), r.warns);
    }
}

TEST(ApfDialogModel, ModeTextNamesTheMechanismInFull)
{
    EXPECT_EQ(ZefoModeText(0), "ZEFO mode: Projectile Fragmentation");
    EXPECT_EQ(ZefoModeText(1), "ZEFO mode: Fusion -> Residual");
    // An index without a mechanism name leaves the bare prefix, trailing space included.
    EXPECT_EQ(ZefoModeText(40), "ZEFO mode: ");
}

// The AUTO-mode barrier correction dR(Ax) = a0 + a1 Ax^(1/3) + a2 Ax^(2/3), fm.
TEST(AutoModeDR, CubeRootPolynomialOfTheMass)
{
    // Worked for 125, whose cube root is 5: -0.61392 + 5 x 0.44559 + 25 x 0.12008 = 4.61603. The
    // rows for 27 and 8 set a coefficient to zero to separate the linear from the quadratic term:
    // 8 gives 0.5 + 2 x 2 = 4.5.
    const struct {
        double Ax, a0, a1, a2, dR;
    } rows[] = {
        {125.0, -0.61392, 0.44559, 0.12008, 4.61603},   // x = 5 with the default coefficients
        {1.0, 1.0, 2.0, 3.0, 6.0},
        {27.0, 0.0, 1.0, 0.0, 3.0},
        {8.0, 0.5, 0.0, 1.0, 4.5},
        {0.0, 0.7, 5.0, 5.0, 0.7},                      // no nucleus: the constant term
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Ax);
        // A tolerance is needed because 1/3 has no exact binary form, so a computed cube root of
        // 125 may miss 5 in the last digits.
        EXPECT_NEAR(MassCubeRootPolynomial(r.Ax, r.a0, r.a1, r.a2), r.dR, 1e-9);
    }
}
