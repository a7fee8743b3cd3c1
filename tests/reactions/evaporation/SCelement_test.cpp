/*
 * Checks the decay record of an excited nucleus: the separation energies, barriers and width
 * factors fixed at construction, and the channel widths and branching ratios computed by a decay
 * step. The tests install a session, take a settings struct from its options, often edit that
 * copy, and usually hand it to the constructor and again to DecayStep. A step leaves its results
 * in the nucleus, where width, branching and available read them, so the next step on the same
 * object overwrites them and a result needed later is copied or checked first. Expected values
 * come from measured data, closed formulas, or direct calls of the barrier and level density
 * functions.
 */
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/evaporation/SCelement.h"

#include "nucdata/Celement.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/fission_barriers.h"
#include "numerics/units.h"
#include "reactions/evaporation/evaporation_in_force.h"
#include "reactions/evaporation/level_density.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace zefo;

namespace {

// Converts a time in seconds multiplied by a width in MeV into the pure number that an exponential
// decay law needs.
constexpr double kHbar_MeVs = 6.58211889e-22;

// The settings of the session with every channel switched on.
DecayWidthSettings allChannels(const Options& options)
{
    DecayWidthSettings settings = DecayWidthSettingsFrom(options);
    // The loop variable is a reference, so the ones are written into the local copy that is
    // returned; the options passed in keep their own switches.
    for (short& on : settings.channelSwitches)
        on = 1;
    return settings;
}

// Every channel's width of the last decay step.
std::vector<long double> widths(const SCelement& nucleus)
{
    // The values are copied out in channel order, so index k here is channel k. Tests need such a
    // snapshot because the next DecayStep replaces the widths held by the nucleus.
    std::vector<long double> all;
    for (int k = 0; k < kDecayChannelCount; ++k)
        all.push_back(nucleus.width(k));
    return all;
}

} // namespace

// Separation energies from the AME2020 masses, the fission barrier at the angular momentum, the lowest
// thresholds.
TEST(SCelement, SetupTakesThresholdsFromMassesAndBarriers)
{
    // The session comes first and lives to the end of the test, because s is a reference into it
    // and supplies the options and nuclear data for the nuclei built below.
    test::InstalledSession state;
    Session& s = state.state();
    const DecayWidthSettings settings = DecayWidthSettingsFrom(state.state().options);
    const SCelement lead(s.options, s.nuclear, settings, 82, 126, 0);
    // The key is 1000 Z + N: 82 x 1000 + 126 = 82126.
    EXPECT_EQ(lead.GetKey(), 82126);
    // Ref: Chin. Phys. C 45 (2021) 030003 (AME2020): 208Pb Sn 7367.87, S2n 14105.6,
    // Sp 8003.7 keV, Q(alpha) 516.9 keV (the alpha channel's separation energy is -Q).
    EXPECT_NEAR(lead.separation(kChannel1n), 7.3679, 0.002);
    EXPECT_NEAR(lead.separation(kChannel2n), 14.1056, 0.002);
    EXPECT_NEAR(lead.separation(kChannel1p), 8.0037, 0.002);
    EXPECT_NEAR(lead.separation(kChannelAlpha), -0.5169, 0.002);
    // Exact equality is meant: the same function with the same arguments must give the same bits,
    // so a tolerance would hide a different argument.
    EXPECT_EQ(lead.fissionBarrier(), FissionBarrierOf(lead, 0, -1.0, -1, false));
    EXPECT_EQ(lead.coulombBarrier(kChannel1n), 0.0);
    // The barrier grows with the product of the charges, 2 x 80 for the alpha particle against 1 x
    // 81 for the proton.
    EXPECT_GT(lead.coulombBarrier(kChannelAlpha), lead.coulombBarrier(kChannel1p));
    // Separation energies leave out the Coulomb barrier, so the alpha channel at -0.52 MeV is the
    // lowest. With barriers added the order changes: the alpha channel needs a barrier above 7.89
    // MeV to lie higher than the neutron at 7.37 MeV, and the next check relies on that.
    EXPECT_EQ(lead.lowestSeparation(), lead.separation(kChannelAlpha));
    EXPECT_EQ(lead.lowestParticleThreshold(), lead.separation(kChannel1n));
    EXPECT_EQ(lead.lowestThreshold(), lead.separation(kChannel1n)) << "the fission barrier lies far above";
    // The rest energy is the daughter's mass number times the atomic mass unit, without its mass
    // excess: 208 - 4 = 204 after an alpha particle. Fission removes no nucleons here, so it keeps
    // 208.
    EXPECT_EQ(lead.daughterRest(kChannelAlpha), 204 * units::kAmu_MeV);
    EXPECT_EQ(lead.daughterRest(kChannelFission), 208 * units::kAmu_MeV);

    // 238U: the fission barrier lies below the neutron separation energy and is the lowest threshold.
    const SCelement uranium(s.options, s.nuclear, settings, Celement(92, 146, 0, 0), 0);
    EXPECT_LT(uranium.fissionBarrier(), uranium.separation(kChannel1n));
    EXPECT_EQ(uranium.lowestThreshold(), uranium.fissionBarrier());
    EXPECT_EQ(uranium.lowestParticleThreshold(), uranium.separation(kChannel1n));
    // The angular momentum lowers the barrier.
    const SCelement spinning(s.options, s.nuclear, settings, 92, 146, 40);
    EXPECT_EQ(spinning.angularMomentum(), 40);
    // The second argument is the angular momentum, which must be the 40 given to the constructor;
    // passing 0 would give the higher barrier of the nucleus without spin.
    EXPECT_EQ(spinning.fissionBarrier(), FissionBarrierOf(spinning, 40, -1.0, -1, false));
    EXPECT_LT(spinning.fissionBarrier(), uranium.fissionBarrier());

    // Setup with setZN moves the record to the new nucleus.
    SCelement moved(s.options, s.nuclear, settings, 82, 126, 0);
    moved.Setup(s.options, s.nuclear, settings, 92, 146, 0, true);
    EXPECT_EQ(moved.GetKey(), 92146);
    // Equality with a freshly built 238U shows that nothing of the 208Pb thresholds survives the
    // second Setup.
    EXPECT_EQ(moved.separation(kChannel1n), uranium.separation(kChannel1n));
    EXPECT_EQ(moved.lowestThreshold(), uranium.lowestThreshold());
}

// The barrier has three sources, chosen by the level density mode and the tunnelling switch. Each
// row builds 208Pb with one choice and compares its alpha barrier with a direct call of the
// matching function.
TEST(SCelement, CoulombBarrierOfTheEmittedParticle)
{
    test::InstalledSession state;
    Session& s = state.state();
    // The residue is 208Pb without the alpha particle: Z = 82 - 2 = 80 and N = 126 - 2 = 124.
    const Celement alpha(2, 2, 0, 0), residue(80, 124, 0, 0);
    DecayWidthSettings automatic = DecayWidthSettingsFrom(state.state().options);
    // The variants are copied one from another, so the order of the edits matters. The last one
    // still carries the radius of 4.0 fm, and its row shows that this radius has no effect once
    // tunnelling is off.
    DecayWidthSettings manualTunnelling = automatic;
    manualTunnelling.levelDensity.manualMode = 1;
    manualTunnelling.evaporationRadius_fm = 4.0;
    DecayWidthSettings manualSharp = manualTunnelling;
    manualSharp.tunnelling = 0;
    // Points into the automatic settings, whose three radius coefficients are read when the table
    // is built; the struct must outlive this pointer.
    const double* a = automatic.autoRadius_fm;
    // The row holds a reference to its settings, not a copy, so the three structs above must stay
    // alive and unchanged while the loop runs.
    struct Row { const char* what; const DecayWidthSettings& settings; double expected; };
    const Row rows[] = {
        {"automatic: radius term from the mass polynomial", automatic,
         EvaporationCoulombBarrierWithRadius(alpha, residue, MassCubeRootPolynomial(208, a[0], a[1], a[2]))},
        {"manual with tunnelling: R_Evaporation", manualTunnelling,
         EvaporationCoulombBarrierWithRadius(alpha, residue, 4.0)},
        {"manual without tunnelling: the touching-spheres barrier", manualSharp,
         CoulombBarrier(alpha, residue)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const SCelement lead(s.options, s.nuclear, row.settings, 82, 126, 0);
        EXPECT_EQ(lead.coulombBarrier(kChannelAlpha), row.expected);
        // A threshold is the separation energy plus the Coulomb barrier, which makes it the
        // excitation at which the particle can pass over the barrier.
        EXPECT_EQ(lead.threshold(kChannelAlpha), lead.separation(kChannelAlpha) + row.expected);
    }
}

// A particle channel is open when a daughter with at least one proton and no negative neutron
// number remains and its separation energy is known. Fission, break-up and gamma stay open in all
// rows, even for a single proton.
TEST(SCelement, ChannelsCloseWithoutDaughterOrMasses)
{
    test::InstalledSession state;
    Session& s = state.state();
    const DecayWidthSettings settings = DecayWidthSettingsFrom(state.state().options);
    struct Row { const char* what; int Z, N; bool open[kDecayChannelCount]; };
    // For example 3He, with two protons and one neutron, can emit a deuteron and leave 1H. It
    // cannot emit a triton, which would take two neutrons, nor two protons, which would leave Z =
    // 0.
    const Row rows[] = {
        // 1n 2n 1p 2p a d t 3he Fis Brkup Gamma
        {"208Pb: all open", 82, 126, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"3H: Z = 1 closes every proton-emitting channel", 1, 2, {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {"4He: no daughter with Z = 0", 2, 2, {1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1}},
        {"3He: two neutrons are not there", 2, 1, {1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1}},
        {"1H: no particle channel", 1, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {"N = 501: beyond the mass grid, no separation energy", 100, 501, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const SCelement nucleus(s.options, s.nuclear, settings, row.Z, row.N, 0);
        for (int k = 0; k < kDecayChannelCount; ++k) {
            SCOPED_TRACE(kChannelNames[k]);
            EXPECT_EQ(nucleus.isOpen(k), row.open[k]);
            if (!nucleus.isOpen(k)) {
                EXPECT_EQ(nucleus.coulombBarrier(k), 0.0);
                // For A = 1 the width factors are not set and keep the value 1 even in closed
                // channels, so the zero check applies from A = 2 upwards.
                if (nucleus.GetA() > 1) {
                    EXPECT_EQ(nucleus.widthFactor(k), 0.0) << "no width for a closed channel";
                }
            }
        }
    }
    const SCelement proton(s.options, s.nuclear, settings, 1, 0, 0);
    // With no particle channel open, both particle minima keep the marker kNoThreshold. The
    // overall minimum still has the fission barrier to fall back on, so it stays an ordinary
    // energy.
    EXPECT_EQ(proton.lowestSeparation(), SCelement::kNoThreshold);
    EXPECT_EQ(proton.lowestParticleThreshold(), SCelement::kNoThreshold);
    EXPECT_EQ(proton.lowestThreshold(), proton.fissionBarrier());
}

// Weisskopf-Ewing prefactors g m alpha r0^2 A_d^(2/3) / (pi (hbar c)^2) with Dostrovsky's alpha, r0 = 1.5 fm.
TEST(SCelement, WidthFactorsFollowDostrovskyInverseCrossSections)
{
    test::InstalledSession state;
    Session& s = state.state();
    const DecayWidthSettings settings = DecayWidthSettingsFrom(state.state().options);
    // This is the part shared by all particle channels, r0^2 / (pi (hbar c)^2) with r0 = 1.5 fm.
    // The fm^2 cancel and about 1.84e-5 per MeV^2 remains.
    const double geometric = 1.5 * 1.5 / (std::numbers::pi * units::kHbarC_MeVfm * units::kHbarC_MeVfm);
    const auto expected = [&](int A, int k, double alpha) {
        // The emitted nucleon number serves twice: as the particle's mass in atomic mass units,
        // and to get the daughter's mass number. For a neutron from 124Sb it is 1, so the radius
        // term uses 123^(2/3).
        const int nucleons = kChannelDeltaZ[k] + kChannelDeltaN[k];
        return kChannelSpinWeight[k] * nucleons * units::kAmu_MeV * alpha * geometric *
               std::pow(A - nucleons, 2.0 / 3.0);
    };
    // Charged daughters of Z = 50 (c_p = 0.15), and Z = 50 for dZ = 2 (c_alpha = 0.08); a proton leaves
    // Z = 6 (the 10-20 line extended).
    const SCelement antimony(s.options, s.nuclear, settings, 51, 73, 0);
    const SCelement tellurium(s.options, s.nuclear, settings, 52, 74, 0);
    const SCelement nitrogen(s.options, s.nuclear, settings, 7, 7, 0);
    // Evaluated for the daughter's mass number, 124 - 1 = 123: 0.76 + 2.2 / 4.973 = 1.202. Using
    // the parent's 124 would miss the tolerance below.
    const double alphaN = 0.76 + 2.2 / std::cbrt(123.0);
    struct Row { const char* what; const SCelement& nucleus; int k; double alpha; };
    // The charge corrections shrink with the mass of the emitted particle. For p, d and t they are
    // c_p / A: 0.15, 0.075, 0.05. For alpha, helion and two protons they are 4 c_alpha / A: 0.08,
    // 0.107, 0.16. The nitrogen row gives 1 + 0.50 + 0.088 = 1.588.
    const Row rows[] = {
        {"neutron: 0.76 + 2.2 A_d^(-1/3)", antimony, kChannel1n, alphaN},
        {"two neutrons: the mean of alpha_n and 1", antimony, kChannel2n, (alphaN + 1.0) / 2.0},
        {"proton: 1 + c_p(50)", antimony, kChannel1p, 1.15},
        {"deuteron: c_p / 2", antimony, kChannelDeuteron, 1.075},
        {"triton: c_p / 3", antimony, kChannelTriton, 1.05},
        {"alpha: 1 + c_alpha(50)", tellurium, kChannelAlpha, 1.08},
        {"helion: 4 c_alpha / 3", tellurium, kChannelHelion, 1.0 + 0.32 / 3.0},
        {"two protons: 4 c_alpha / 2", tellurium, kChannel2p, 1.16},
        {"proton on Z = 6: 0.50 + 4 x 0.022", nitrogen, kChannel1p, 1.588},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double F = expected(row.nucleus.GetA(), row.k, row.alpha);
        // The tolerance is relative, since the factors differ in size from channel to channel.
        EXPECT_NEAR(row.nucleus.widthFactor(row.k), F, 1e-6 * F);
    }
    // Fission: the Bohr-Wheeler 1 / (2 pi), times Kramers' factor with dissipation; break-up has none.
    EXPECT_NEAR(antimony.widthFactor(kChannelFission), 0.5 / std::numbers::pi, 1e-15);
    EXPECT_EQ(antimony.widthFactor(kChannelBreakup), 0.0);
    EXPECT_EQ(antimony.widthFactor(kChannelGamma), 1.0);
    DecayWidthSettings kramers = settings;
    kramers.dissipationKramers = 1;
    const SCelement damped(s.options, s.nuclear, kramers, 51, 73, 0);
    // The reduction multiplies the Bohr-Wheeler value already at construction: 0.538970 x 0.159155
    // = 0.08578. The neutron factor of the next check must not feel it.
    EXPECT_NEAR(damped.widthFactor(kChannelFission), 0.538970 * 0.5 / std::numbers::pi, 1e-7);
    EXPECT_EQ(damped.widthFactor(kChannel1n), antimony.widthFactor(kChannel1n));
    // A = 1: the factors are not set and stay 1.
    const SCelement proton(s.options, s.nuclear, settings, 1, 0, 0);
    for (int k = 0; k < kDecayChannelCount; ++k)
        EXPECT_EQ(proton.widthFactor(k), 1.0) << kChannelNames[k];
}

// Runs eight nuclei through six energies, three gamma modes and two sets of switches, 288 steps in
// all. The sum must be 1 even when the total width is 0, because the gamma channel then takes the
// whole population.
TEST(SCelement, BranchingRatiosSumToOne)
{
    test::InstalledSession state;
    Session& s = state.state();
    const DecayWidthSettings defaults = DecayWidthSettingsFrom(state.state().options);
    const DecayWidthSettings all = allChannels(state.state().options);
    struct Nucleus { const char* name; int Z, N; };
    const Nucleus nuclei[] = {{"238U", 92, 146}, {"208Pb", 82, 126}, {"120Sn", 50, 70}, {"56Fe", 26, 30},
                              {"12C", 6, 6},     {"6He", 2, 4},     {"3H", 1, 2},
                              {"5He (unbound)", 2, 3}};
    // Looping over pointers lets the trace message below tell by address which of the two settings
    // is in use.
    for (const DecayWidthSettings* settings : {&defaults, &all}) {
        for (const Nucleus& n : nuclei) {
            // One object serves all 18 steps of a nucleus, so widths left over from an earlier
            // energy or gamma mode would show up in the sums.
            SCelement nucleus(s.options, s.nuclear, *settings, n.Z, n.N, 0);
            for (double E : {0.5, 5.0, 10.0, 30.0, 60.0, 200.0}) {
                for (int gammaMode : {0, 1, 2}) {
                    SCOPED_TRACE(testing::Message() << n.name << " at " << E << " MeV, gamma mode "
                                 << gammaMode << (settings == &all ? ", all channels" : ""));
                    const long double total = nucleus.DecayStep(*settings, E, gammaMode);
                    // The width is a long double; after the cast to double, a value too large for
                    // double would fail here as well.
                    EXPECT_TRUE(std::isfinite(static_cast<double>(total)));
                    EXPECT_GE(total, 0.0L);
                    double sum = 0.0;
                    for (int k = 0; k < kDecayChannelCount; ++k) {
                        EXPECT_GE(nucleus.branching(k), 0.0) << kChannelNames[k];
                        EXPECT_LE(nucleus.branching(k), 1.0) << kChannelNames[k];
                        sum += nucleus.branching(k);
                    }
                    EXPECT_NEAR(sum, 1.0, 1e-12);
                }
            }
        }
    }
}

// Order-of-magnitude checks at E* = 30 MeV with the default settings: in 238U (Bf = 6.1 MeV, below Sn)
// fission takes about half of the decays (0.48 here); in 208Pb (Bf = 26 MeV) it is negligible (3e-12 here).
TEST(SCelement, FissionCompetesInUraniumButNotInLead)
{
    test::InstalledSession state;
    Session& s = state.state();
    const DecayWidthSettings settings = DecayWidthSettingsFrom(state.state().options);
    SCelement uranium(s.options, s.nuclear, settings, 92, 146, 0);
    uranium.DecayStep(settings, 30.0, 2);
    // The limits are wide on purpose: they bracket the 0.48 quoted above and leave room for small
    // changes in the barrier or the level density.
    EXPECT_GT(uranium.branching(kChannelFission), 0.2);
    EXPECT_LT(uranium.branching(kChannelFission), 0.8);
    EXPECT_GT(uranium.branching(kChannel1n), 0.2);
    SCelement lead(s.options, s.nuclear, settings, 82, 126, 0);
    lead.DecayStep(settings, 30.0, 2);
    // At 30 MeV the 26 MeV fission barrier leaves about 4 MeV of excitation, while neutron
    // emission at 7.37 MeV leaves about 22.6 MeV. The level density grows so steeply with energy
    // that fission all but vanishes.
    EXPECT_LT(lead.branching(kChannelFission), 1e-6);
    EXPECT_GT(lead.branching(kChannel1n), 0.99);
}

// The gamma mode passed to DecayStep can override the channel switches. Here all switches are on,
// so the two zero widths in mode 0 come from the mode alone, while the neutron channel stays
// active.
TEST(SCelement, GammaModeZeroHasNeitherPhotonsNorFission)
{
    test::InstalledSession state;
    Session& s = state.state();
    const DecayWidthSettings all = allChannels(state.state().options);
    SCelement uranium(s.options, s.nuclear, all, 92, 146, 0);
    uranium.DecayStep(all, 30.0, 0);
    EXPECT_EQ(uranium.width(kChannelFission), 0.0L);
    EXPECT_EQ(uranium.width(kChannelGamma), 0.0L);
    EXPECT_GT(uranium.width(kChannel1n), 0.0L);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        uranium.DecayStep(all, 30.0, mode);
        EXPECT_GT(uranium.width(kChannelFission), 0.0L);
        EXPECT_GT(uranium.width(kChannelGamma), 0.0L);
    }
    // Gamma mode 2 follows the "Gamma" switch; mode 1 does not.
    DecayWidthSettings noGamma = all;
    noGamma.channelSwitches[kChannelGamma] = 0;
    uranium.DecayStep(noGamma, 30.0, 2);
    EXPECT_EQ(uranium.width(kChannelGamma), 0.0L);
    uranium.DecayStep(noGamma, 30.0, 1);
    EXPECT_GT(uranium.width(kChannelGamma), 0.0L);
}

// 6He: S2n = 0.98 MeV < Sn = 1.71 MeV (5He is neutron-unbound).
TEST(SCelement, NeutronChannelReopensWhenOnlyTwoNeutronsCouldGo)
{
    test::InstalledSession state;
    Session& s = state.state();
    const DecayWidthSettings settings = DecayWidthSettingsFrom(state.state().options);
    // The reopening depends on the two-neutron channel being switched off. The test would check
    // nothing if the default changed, so it stops here in that case.
    ASSERT_FALSE(settings.switchOn(kChannel2n));
    SCelement helium(s.options, s.nuclear, settings, 2, 4, 0);
    ASSERT_LT(helium.separation(kChannel2n), helium.separation(kChannel1n));
    // This energy lies between S2n = 0.98 MeV and Sn = 1.71 MeV: two neutrons could leave, a
    // single one could not. The step then opens the one-neutron channel in place of the disabled
    // pair.
    const double E = 1.3;
    EXPECT_GT(helium.DecayStep(settings, E, 2), 0.0L);
    EXPECT_GT(helium.width(kChannel1n), 0.0L);
    EXPECT_EQ(helium.branching(kChannel1n), 1.0);
    // The energy available is the excitation minus the threshold, so a threshold of 0 leaves the
    // full 1.3 MeV instead of 1.3 - 1.71 = -0.41 MeV.
    EXPECT_EQ(helium.available(kChannel1n), E) << "threshold 0 for this step";
    EXPECT_NEAR(helium.separation(kChannel1n), 1.71, 0.01) << "the set-up threshold is kept";

    // Below S2n nothing opens; with "2n" on, the two-neutron channel takes the population instead.
    EXPECT_EQ(helium.DecayStep(settings, 0.9, 2), 0.0L);
    // With a total width of 0 the population is booked in the gamma channel, which keeps the
    // branching ratios normalised.
    EXPECT_EQ(helium.branching(kChannelGamma), 1.0);
    DecayWidthSettings twoNeutrons = settings;
    twoNeutrons.channelSwitches[kChannel2n] = 1;
    helium.DecayStep(twoNeutrons, E, 2);
    EXPECT_EQ(helium.width(kChannel1n), 0.0L);
    EXPECT_EQ(helium.branching(kChannel2n), 1.0);
}

// Break-up takes a share of the population that rises with temperature around a limit depending on
// the mass. It changes the branching ratios but not the total width returned by the step.
TEST(SCelement, BreakupTakesOverAboveTheLimitingTemperature)
{
    test::InstalledSession state;
    Session& s = state.state();
    DecayWidthSettings settings = DecayWidthSettingsFrom(state.state().options);
    ASSERT_TRUE(settings.switchOn(kChannelBreakup));
    SCelement tin(s.options, s.nuclear, settings, 50, 70, 0);
    // A reference to the same nucleus seen as its base type, not a copy; the temperature functions
    // get it in this form.
    const Celement& plain = tin;
    const double limit = BreakupTemperature(settings, 120.0);
    // A tolerance of 0 demands an exact 0 far below the limit, while the upper row allows for
    // rounding close to 1.
    struct Row { const char* what; double T, breakup, tolerance; };
    const Row rows[] = {
        {"far below: no break-up", limit - 3.0, 0.0, 0.0},
        {"far above: almost everything breaks up", limit + 3.0, 1.0, 1e-12},
    };
    DecayWidthSettings without = settings;
    without.channelSwitches[kChannelBreakup] = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The step takes an energy, not a temperature, so the wanted temperature is first turned
        // into the excitation that produces it.
        const double E = ExcitationForTemperature(settings.levelDensity, plain, row.T, false);
        const long double total = tin.DecayStep(settings, E, 2);
        EXPECT_NEAR(tin.branching(kChannelBreakup), row.breakup, row.tolerance);
        // The comparison runs a second step on the same nucleus and overwrites its branching
        // ratios, so the break-up share has to be read before this line.
        EXPECT_EQ(total, tin.DecayStep(without, E, 2)) << "the total is taken before break-up";
    }
    // At the limiting temperature itself (above the 2 MeV floor) half of the population breaks up:
    // P = 1 / (1 + e^0).
    const double E = 120.0;
    const double T = NuclearTemperature(settings.levelDensity, plain, E, false);
    // All entries of the limit table get the same T, so the limit for mass 120 is T whichever
    // entries are used. The edit must come after the loop above, whose rows rely on the original
    // limits.
    for (double& limitAtA : settings.breakupTemperature_MeV)
        limitAtA = T;
    tin.DecayStep(settings, E, 2);
    ASSERT_GT(T, 2.0);
    EXPECT_NEAR(tin.branching(kChannelBreakup), 0.5, 1e-9);
}

// The parent's level density is 0 when the excitation and the lowest threshold are both at or below
// 1e-10 MeV (5He is neutron-unbound): every width is 0 and the population stays, not a division by 0.
TEST(SCelement, NoWidthsWithoutParentLevelDensity)
{
    test::InstalledSession state;
    Session& s = state.state();
    const DecayWidthSettings all = allChannels(state.state().options);
    SCelement helium(s.options, s.nuclear, all, 2, 3, 0);
    ASSERT_LT(helium.lowestThreshold(), 0.0);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // 5e-11 MeV is half the 1e-10 MeV bound and the lowest threshold is negative, so the
        // parent's level density is 0 in all three gamma modes.
        EXPECT_EQ(helium.DecayStep(all, 5e-11, mode), 0.0L);
        for (int k = 0; k < kDecayChannelCount; ++k)
            EXPECT_EQ(helium.width(k), k == kChannelGamma ? 1.0L : 0.0L) << kChannelNames[k];
        EXPECT_EQ(helium.branching(kChannelGamma), 1.0);
        // The neutron threshold of 5He is negative, so excitation minus threshold is above 0.7 MeV
        // even with almost no excitation. The zero widths therefore do not come from a closed
        // channel.
        EXPECT_GT(helium.available(kChannel1n), 0.7) << "the channel is energetically open";
    }
    // Just above, the neutron goes.
    helium.DecayStep(all, 0.01, 2);
    EXPECT_GT(helium.width(kChannel1n), 0.0L);
}

TEST(SCelement, FissionDelayAndKramersReduction)
{
    test::InstalledSession state;
    Session& s = state.state();
    DecayWidthSettings plain = DecayWidthSettingsFrom(state.state().options);
    // The delay and break-up are both turned off, so that neither of them enters the reference
    // widths taken from this first step.
    plain.dissipationStepFunction = 0;
    plain.channelSwitches[kChannelBreakup] = 0;
    const double E = 60.0;
    SCelement uranium(s.options, s.nuclear, plain, 92, 146, 0);
    uranium.DecayStep(plain, E, 2);
    const std::vector<long double> bohrWheeler = widths(uranium);
    // Sums the widths that compete with fission during the delay; fission itself must be left out,
    // since it has not yet started.
    long double others = 0.0L;
    for (int k = 0; k < kDecayChannelCount; ++k)
        others += k == kChannelFission ? 0.0L : bohrWheeler[k];

    // Transient delay: fission survives the other channels during t_f with exp(-t_f Gamma_others / hbar).
    DecayWidthSettings delayed = plain;
    delayed.dissipationStepFunction = 1;
    uranium.DecayStep(delayed, E, 2);
    const double T = NuclearTemperature(plain.levelDensity, uranium, E, false);
    const double transient_s = FissionTransientTime(uranium.fissionBarrier(), T, plain.dissipationBeta);
    // The faster the other channels and the longer the delay, the less fission survives. For
    // example, 1e-21 s with 0.1 MeV gives exp(-0.152) = 0.859.
    const double survival = std::exp(-transient_s * static_cast<double>(others) / kHbar_MeVs);
    // If survival were practically 1, the ratio check below would pass without any delay being
    // applied; this line makes sure that it tests something.
    EXPECT_LT(survival, 0.999) << "the delay matters at 60 MeV";
    EXPECT_NEAR(static_cast<double>(uranium.width(kChannelFission) / bohrWheeler[kChannelFission]), survival,
                1e-9);
    EXPECT_EQ(uranium.width(kChannel1n), bohrWheeler[kChannel1n]);
    // Switched off "Fis" has no delay to apply and no width.
    delayed.channelSwitches[kChannelFission] = 0;
    uranium.DecayStep(delayed, E, 2);
    EXPECT_EQ(uranium.width(kChannelFission), 0.0L);

    // Kramers: the stationary width is 0.538970 of Bohr-Wheeler's at beta = 2e21 / s.
    DecayWidthSettings kramers = plain;
    kramers.dissipationKramers = 1;
    // A new nucleus is needed here, because Kramers' factor enters the width factor at
    // construction. The delay is read from the settings given to DecayStep, which is why the same
    // uranium object could be reused above.
    SCelement damped(s.options, s.nuclear, kramers, 92, 146, 0);
    damped.DecayStep(kramers, E, 2);
    EXPECT_NEAR(static_cast<double>(damped.width(kChannelFission) / bohrWheeler[kChannelFission]), 0.538970,
                1e-6);
    EXPECT_EQ(damped.width(kChannel1n), bohrWheeler[kChannel1n]);
}

// Above the excitation at which the temperature reaches 20 MeV, a step works with that capped
// excitation. Fifty times the cap must therefore give exactly the same total and widths.
TEST(SCelement, ExcitationIsCappedWhereTheTemperatureReachesTwentyMeV)
{
    test::InstalledSession state;
    Session& s = state.state();
    const DecayWidthSettings settings = allChannels(state.state().options);
    SCelement iron(s.options, s.nuclear, settings, 26, 30, 0);
    const double cap = ExcitationForTemperature(settings.levelDensity, iron, 20.0, false);
    EXPECT_NEAR(NuclearTemperature(settings.levelDensity, iron, cap, false), 20.0, 0.2);
    const long double atCap = iron.DecayStep(settings, cap, 1);
    // Copied before the second step, which would otherwise overwrite the values it is to be
    // compared with.
    const std::vector<long double> capped = widths(iron);
    EXPECT_EQ(iron.DecayStep(settings, 50.0 * cap, 1), atCap);
    EXPECT_EQ(widths(iron), capped);
    // The available energy is also counted from the capped excitation, not from the 50 times
    // larger value passed in.
    EXPECT_EQ(iron.available(kChannel1n), cap - iron.separation(kChannel1n));
}

// Ref: S. F. Mughabghab, Atlas of Neutron Resonances (Elsevier, 2006): mean radiative widths of s-wave
// resonances, 238U + n 23.4 meV, 232Th + n 21.9 meV. The E1 width over the giant dipole resonance without
// spin selection is within a factor of 2 of them (here 32.9 and 33.0 meV).
TEST(SCelement, GammaWidthAtTheNeutronSeparationEnergy)
{
    test::InstalledSession state;
    Session& s = state.state();
    DecayWidthSettings settings = DecayWidthSettingsFrom(state.state().options);
    // The measured widths are in meV, and 1 meV = 1e-9 MeV, so 23.4 meV is entered as 23.4e-9.
    struct Row { const char* what; int Z, N; double measured_MeV; };
    const Row rows[] = {{"239U", 92, 147, 23.4e-9}, {"233Th", 90, 143, 21.9e-9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SCelement nucleus(s.options, s.nuclear, settings, row.Z, row.N, 0);
        const double Sn = nucleus.separation(kChannel1n);
        // A slow neutron captured by 238U or 232Th leaves the compound nucleus excited by about
        // its own neutron separation energy, so the width is taken there and the nuclei have one
        // neutron more than the targets.
        nucleus.DecayStep(settings, Sn, 1);
        const double ratio = static_cast<double>(nucleus.width(kChannelGamma)) / row.measured_MeV;
        EXPECT_GT(ratio, 0.5);
        EXPECT_LT(ratio, 2.0);
        // Into states below the lowest threshold only: from above it a part; below it, all of it.
        const double above = nucleus.lowestThreshold() + 2.0;
        // From 2 MeV above the threshold, photons below 2 MeV lead to states still above it. The
        // full width counts them and the restricted one does not, so it must be smaller yet not 0.
        const long double full = nucleus.GammaWidth(settings, above, false);
        const long double below = nucleus.GammaWidth(settings, above, true);
        EXPECT_GT(below, 0.0L);
        EXPECT_LT(below, full);
        // Starting 0.5 MeV below the threshold, all final states lie below it too, so the
        // restriction removes nothing and the ratio is 1.
        const double under = nucleus.lowestThreshold() - 0.5;
        EXPECT_NEAR(static_cast<double>(nucleus.GammaWidth(settings, under, true) /
                                        nucleus.GammaWidth(settings, under, false)),
                    1.0, 1e-12);
    }
    const SCelement lead(s.options, s.nuclear, settings, 82, 126, 0);
    EXPECT_EQ(lead.GammaWidth(settings, 1e-8, false), 0.0L);
    settings.NP = 0;
    EXPECT_EQ(lead.GammaWidth(settings, 10.0, false), 0.0L);
}

// Without an open particle channel (1H) the photon width is taken at E itself, not at the "no threshold"
// marker 1e50 MeV.
TEST(SCelement, GammaWidthWithoutParticleChannels)
{
    test::InstalledSession state;
    Session& s = state.state();
    DecayWidthSettings settings = allChannels(state.state().options);
    // With fission off and no particle channel open, the photon width is the whole total, so the
    // returned value can be compared with it directly.
    settings.channelSwitches[kChannelFission] = 0;
    SCelement nucleus(s.options, s.nuclear, settings, 1, 0, 0);
    ASSERT_EQ(nucleus.lowestSeparation(), SCelement::kNoThreshold);
    const double E = 10.0;
    const long double total = nucleus.DecayStep(settings, E, 1);
    EXPECT_EQ(total, nucleus.width(kChannelGamma));
    const long double rho0 =
        LevelDensity(settings.levelDensity, nucleus, std::max(E, nucleus.lowestThreshold()), false, false);
    // GammaWidth is not yet divided by the parent's level density, whereas the width stored by a
    // step is. Dividing by rho0 puts both on the same footing.
    EXPECT_NEAR(static_cast<double>(total / (nucleus.GammaWidth(settings, E, false) / rho0)), 1.0, 1e-12);
    EXPECT_EQ(nucleus.branching(kChannelGamma), 1.0);
}

// The short forms take no settings and read the options of the installed session instead. They
// must agree exactly with the explicit forms given settings made from the same options.
TEST(SCelement, NamedFormsReadTheOptionsInForce)
{
    test::InstalledSession state;
    Session& s = state.state();
    Options& options = state.state().options;
    // Both options are changed before the nuclei are built, since Kramers' factor is fixed at
    // construction. The reference above makes the edits reach the installed session itself.
    options.values.EvaporationChannelSwitches[kChannelGamma] = 1;
    options.option.Evaporation_DissipationKramers = 1;
    SCelement named(92, 146, 0);
    SCelement explicitForm(s.options, s.nuclear, DecayWidthSettingsFrom(options), 92, 146, 0);
    EXPECT_EQ(named.widthFactor(kChannelFission), explicitForm.widthFactor(kChannelFission));
    EXPECT_EQ(named.DecayStep(30.0, 2), explicitForm.DecayStep(DecayWidthSettingsFrom(options), 30.0, 2));
    EXPECT_EQ(widths(named), widths(explicitForm));
    EXPECT_GT(named.width(kChannelGamma), 0.0L);
    EXPECT_EQ(named.GammaWidth(12.0, true),
              explicitForm.GammaWidth(DecayWidthSettingsFrom(options), 12.0, true));

    // The named step reads the channel switches anew at each call, so switching fission off after
    // construction still takes effect.
    options.values.EvaporationChannelSwitches[kChannelFission] = 0;
    named.DecayStep(30.0, 2);
    EXPECT_EQ(named.width(kChannelFission), 0.0L);
    const SCelement copy(Celement(92, 146, 0, 0), 0);
    EXPECT_EQ(copy.GetKey(), 92146);
    // Calling this again on a finished nucleus must leave the neutron factor as it was: the
    // factors are set, not multiplied onto the old ones.
    named.SetInverseCrossSectionFactors();
    EXPECT_EQ(named.widthFactor(kChannel1n), explicitForm.widthFactor(kChannel1n));
}
