// Electromagnetic excitation of a fast projectile: photon numbers, the resonance cross sections and their
// sum, the excitation spectrum and the electromagnetic fission cross section of 238U, against a
// measurement.
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/prefragment/electromagnetic_excitation.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/fission_barriers.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zefo;

namespace {

Compound Element(const char* name)
{
    Compound material(LayerDefaults{}, 82, 1000.0, 0);
    material.SetIngredientName(0, name, true);
    return material;
}

const Celement kUranium(92, 146, 92, 0);

// 238U at 1000 MeV/u on lead in an installed session: the reaction of the fission tests.
struct UraniumOnLead {
    test::InstalledSession state;
    Options& options = state.state().options;
    Cproj uranium{92, 146, 92, 1000.0, 1.0, Cproj::kPnA};
    Compound lead = Element("208Pb");
    EvaporationReaction reaction;
    UraniumOnLead()
    {
        reaction.partners.beam = &uranium;
        reaction.partners.target = &lead;
        reaction.options = &options;
        reaction.nuclear = &state.state().nuclear;
    }
    UraniumOnLead(const UraniumOnLead&) = delete;
    UraniumOnLead& operator=(const UraniumOnLead&) = delete;
};

} // namespace

TEST(ElectromagneticExcitation, ModesOutsideTheResonancesAndZeroEnergies)
{
    ScopedSession state;
    const Compound lead = Element("208Pb");
    struct Row { const char* what; double E, energy; int mode; double expected; };
    const Row rows[] = {
        {"mode 4", 12.0, 1000.0, 4, -777.0},
        {"mode -1", 12.0, 1000.0, -1, -777.0},
        {"excitation 0", 0.0, 1000.0, 0, 0.0},
        {"beam at rest", 12.0, 0.0, 3, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(EMDifferentialCrossSection(row.E, kUranium, lead, row.energy, row.mode), row.expected);
    }
    double xi = -1.0;
    EXPECT_EQ(EMPhotonNumber(0.0, kUranium, lead, 1000.0, kE1, xi), 0.0);
    EXPECT_EQ(xi, 0.0);
}

TEST(ElectromagneticExcitation, SumOfModesAndLorentzianPeak)
{
    ScopedSession state;
    const Compound lead = Element("208Pb");
    for (double E : {3.0, 8.0, 13.9, 25.0, 40.0}) {
        SCOPED_TRACE(E);
        double sum = 0.0;
        for (int mode = 0; mode < 3; ++mode) {
            const double part = EMDifferentialCrossSection(E, kUranium, lead, 1000.0, mode);
            EXPECT_GT(part, 0.0);
            sum += part;
        }
        EXPECT_NEAR(EMDifferentialCrossSection(E, kUranium, lead, 1000.0, kAllResonances), sum, 1e-12 * sum);
        EXPECT_NEAR(EMDifferentialCrossSectionSum(E, kUranium, lead, 1000.0), sum, 1e-12 * sum);
    }
    // At the dipole resonance energy the Lorentzian is 1: dsigma/dE = S n / E with S = 2.5 A mb.
    const double ER = EMResonanceEnergy(kGiantDipole, 238.0);
    EXPECT_NEAR(ER, 40.3 * std::pow(238.0, -0.2), 1e-12);
    double xi = 0.0;
    const double n = EMPhotonNumber(ER, kUranium, lead, 1000.0, kE1, xi);
    EXPECT_NEAR(EMDifferentialCrossSection(ER, kUranium, lead, 1000.0, kGiantDipole), 2.5 * 238.0 * n / ER,
                1e-9);
    // Quadrupole modes: strength 0.00022 Z A^(2/3) E^2 times Z/A (isoscalar), normalised by 2/(pi Gamma).
    const double EQ = EMResonanceEnergy(kIsoscalarQuadrupole, 238.0);
    const double nE2 = EMPhotonNumber(EQ, kUranium, lead, 1000.0, kE2, xi);
    const double width = 17.5 / std::cbrt(238.0);
    const double peak = 2.0 / (std::numbers::pi * width) * 0.00022 * 92.0 * std::pow(238.0, 2.0 / 3.0) * EQ * EQ
                        * 92.0 / 238.0;
    EXPECT_NEAR(EMDifferentialCrossSection(EQ, kUranium, lead, 1000.0, kIsoscalarQuadrupole), peak * nE2 / EQ,
                1e-9 * peak);
}

TEST(ElectromagneticExcitation, PhotonNumbersFallWithAdiabaticity)
{
    ScopedSession state;
    const Compound lead = Element("208Pb");
    // Photon numbers of a heavy target grow like Zt^2 and fall off above xi ~ 1; slower beams reach lower
    // photon energies only.
    double xiLow = 0.0, xiHigh = 0.0;
    const double low = EMPhotonNumber(5.0, kUranium, lead, 1000.0, kE1, xiLow);
    const double high = EMPhotonNumber(60.0, kUranium, lead, 1000.0, kE1, xiHigh);
    EXPECT_LT(xiLow, xiHigh);
    EXPECT_GT(low, high);
    EXPECT_NEAR(xiLow, EMAdiabaticity(5.0, kUranium, lead, 1000.0), 1e-15);
    double xiSlow = 0.0;
    EXPECT_LT(EMPhotonNumber(60.0, kUranium, lead, 100.0, kE1, xiSlow), high);
    EXPECT_GT(xiSlow, xiHigh);
    // Beyond the three multipolarities there is nothing.
    EXPECT_EQ(EMPhotonNumber(10.0, kUranium, lead, 1000.0, 3, xiLow), 0.0);
    // E2 photons outnumber E1 photons at relativistic energies only slightly, at low energies a lot.
    double xi = 0.0;
    EXPECT_GT(EMPhotonNumber(10.0, kUranium, lead, 100.0, kE2, xi), EMPhotonNumber(10.0, kUranium, lead, 100.0, kE1, xi));
    const Compound carbon = Element("12C");
    EXPECT_NEAR(EMPhotonNumber(10.0, kUranium, lead, 1000.0, kM1, xi) / EMPhotonNumber(10.0, kUranium, carbon, 1000.0, kM1, xi),
                82.0 * 82.0 / 36.0, 0.5 * 82.0 * 82.0 / 36.0);
}

TEST(ElectromagneticExcitation, SpectrumRangeReachesAtLeastTenMeV)
{
    ScopedSession state;
    const Compound lead = Element("208Pb");
    distribution d(0.0, 1.0, 16);
    EMExcitationSpectrum(d, kUranium, lead, 1000.0, 8.0);
    EXPECT_DOUBLE_EQ(d.GetXMin(), 2.0);
    EXPECT_DOUBLE_EQ(d.GetXMax(), 10.0);
    EMExcitationSpectrum(d, kUranium, lead, 1000.0, 30.0);
    EXPECT_DOUBLE_EQ(d.GetXMax(), 30.0);
    EXPECT_NEAR(d.GetBin(5), EMDifferentialCrossSection(d.GetX(5), kUranium, lead, 1000.0, kAllResonances), 1e-12);
}

// Electromagnetic fission of 238U at 1000 MeV/u on lead. Measured: about 1.5 b for a Pb target at
// 1000 MeV/u (Z. Phys. A 353 (1996) 197). The model (Lorentzian resonances, equivalent
// photons from the grazing distance, statistical fission) is expected within a factor 1.5.
TEST(ElectromagneticExcitation, FissionOfUraniumOnLeadAgainstMeasurement)
{
    UraniumOnLead u;
    Options& options = u.options;
    EvaporationReaction& reaction = u.reaction;
    const EvaporationSettingsGroup before = EvaporationSettingsGroupOf(options.values);
    options.values.Evaporation_NPevaporation = 24;   // a user's value, to be restored

    distribution d(2.0, 50.0, 12);
    ASSERT_TRUE(FissionProbabilityVsExcitation(nullptr, d, 1000.0, 70.0, options, reaction));
    const double Bf = FissionBarrier(238, 92, 0, -1.0, -1, false);
    EXPECT_DOUBLE_EQ(d.GetXMin(), Bf);
    EXPECT_DOUBLE_EQ(d.GetXMax(), 70.0);
    const double sigma_mb = d.IntegralSimpson();
    EXPECT_GT(sigma_mb, 1500.0 / 1.5);
    EXPECT_LT(sigma_mb, 1500.0 * 1.5);
    // Fission follows the giant dipole resonance: the mean excitation lies near its energy.
    EXPECT_NEAR(d.Mean(), EMResonanceEnergy(kGiantDipole, 238.0), 4.0);

    EvaporationSettingsGroup expected = before;
    expected.NPevaporation = 24;
    EXPECT_EQ(EvaporationSettingsGroupOf(options.values), expected);

    // An upper limit below the barrier plus 2 MeV spans [Bf, Bf + 2].
    ASSERT_TRUE(FissionProbabilityVsExcitation(nullptr, d, 1000.0, 4.0, options, reaction));
    EXPECT_DOUBLE_EQ(d.GetXMin(), Bf);
    EXPECT_DOUBLE_EQ(d.GetXMax(), Bf + 2.0);
    EXPECT_EQ(EvaporationSettingsGroupOf(options.values), expected);
}

TEST(ElectromagneticExcitation, EscapeStopsTheFissionRunsAndRestoresTheSettings)
{
    UraniumOnLead u;
    Options& options = u.options;
    EvaporationReaction& reaction = u.reaction;
    const EvaporationSettingsGroup before = EvaporationSettingsGroupOf(options.values);
    ScriptedUserHooks hooks;
    hooks.escapeAtPoll = 3;
    ScopedUserHooks installed(hooks);
    bool aborted = false;
    const EvaporationRunControl window{false, &aborted};
    distribution d(2.0, 50.0, 12);
    EXPECT_FALSE(FissionProbabilityVsExcitation(&window, d, 1000.0, 70.0, options, reaction));
    EXPECT_TRUE(aborted);
    EXPECT_EQ(hooks.progressCaptions.size(), 1u);
    EXPECT_EQ(hooks.progressStops, 1);
    // Two points were calculated before ESC; the rest stay empty.
    EXPECT_EQ(d.GetBin(5), 0.0);
    EXPECT_EQ(EvaporationSettingsGroupOf(options.values), before);
    // Without beam or target nothing is calculated.
    EXPECT_FALSE(FissionProbabilityVsExcitation(nullptr, d, 1000.0, 70.0, options, EvaporationReaction{}));
}
