// The fast line calculation of one fragment.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "transport/physline_calculation.h"

#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/reaction_blocks.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "reactions/fusion/reaction_cross_sections.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/Ccalc.h"
#include "transport/D2calc.h"
#include "transport/P2calc.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace zefo;

namespace {
constexpr double kNsPerMetre = 3.335640951981521;

BLOCK* drift(double length_m)
{
    auto* block = static_cast<BLOCK_Drift*>(CreateBlock(blockkind::kDrift, nullptr, nullptr));
    block->SetLength(length_m, false);
    return block;
}

s_physline_request requestFor(Creglage& fragment, double E, double dE, BLOCK* at)
{
    s_physline_request r;
    ClearPhysLineRequest(r);
    r.fragment = &fragment;
    r.E = E;
    r.dE = dE;
    r.rfPeriods = 1;
    r.tofStart = CurrentBeamLine().head();
    r.tofStop = at;
    r.energyBlock = at;
    return r;
}
} // namespace

TEST(CalculatePhysLineForFragment, EnergyAndTimeBehindAFoil)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    BLOCK* d1 = drift(4.0);
    auto* foil = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, nullptr, nullptr));
    foil->SetThickness(300.0, 0);   // micron of silicon
    BLOCK* d2 = drift(6.0);
    BLOCK* end = drift(1.0);
    (void)d1;
    (void)d2;

    const double E = 80.0;
    s_physline_request r = requestFor(fragment, E, 0.0, end);
    CalculatePhysLineForFragment(r);
    const double after = EnergyAfterCompound(fragment, E, foil->Material());
    ASSERT_LT(after, 0.99 * E);
    EXPECT_NEAR(r.energy, after, 1e-9 * E);
    // The straggling in the foil is the only spread: at least the floor of 1e-6 of the energy.
    EXPECT_GT(r.energySpread, 0.0);
    EXPECT_GT(r.energyStragglingRoot, 0.0);
    EXPECT_NEAR(r.betaAtEnergyBlock, BetaFromEnergyPerNucleon(after), 1e-12);
    EXPECT_NEAR(r.brho, BrhoFromEnergy(after, fragment.GetIonMass(CurrentNuclearData(),
                                                                  CurrentOptions().option), fragment.GetQ()), 1e-12);

    // The time of flight of the mean energy: 4 m before the foil, 6 m behind it.
    const double t = (4.0 / BetaFromEnergyPerNucleon(E) + 6.0 / BetaFromEnergyPerNucleon(after)) * kNsPerMetre;
    EXPECT_NEAR(r.tof, t, 1e-3 * t);
    EXPECT_EQ(r.tofHF, r.tof);   // times are not folded into the RF period by default
    EXPECT_GE(r.dTOFKinematic, 1e-8 * r.tof);
    EXPECT_NEAR(r.tofResolution, 0.001, 1e-15);   // no detector resolution: the floor
    EXPECT_NEAR(r.AoverQ, fragment.GetIonMass(CurrentNuclearData(), CurrentOptions().option) / 20.0, 1e-12);
    EXPECT_NEAR(r.Aminus2Q, fragment.GetIonMass(CurrentNuclearData(), CurrentOptions().option) - 40.0, 1e-12);
}

TEST(CalculatePhysLineForFragment, AtTheStripperTheStartValuesAreReported)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    drift(5.0);
    BLOCK* stripper = CurrentBeamLine().StripperAsBlock();
    s_physline_request r = requestFor(fragment, 50.0, 0.5, stripper);
    r.survivalProduct = 7.0;
    r.energyStragglingRoot = 3.0;
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.energy, 50.0);
    EXPECT_EQ(r.energySpread, 0.5);
    EXPECT_NEAR(r.brho, BrhoFromEnergy(50.0, fragment.GetIonMass(CurrentNuclearData(),
                                                                 CurrentOptions().option), 20), 1e-12);
    EXPECT_EQ(r.energyStragglingRoot, 0.0);
    EXPECT_EQ(r.survivalProduct, 1.0);
    EXPECT_EQ(r.blockSurvival, 0.0);
    EXPECT_EQ(r.tof, -777.0);   // the TOF stop is never reached behind the stripper
    EXPECT_EQ(r.AoverQ, 0.0);   // untouched
}

TEST(CalculatePhysLineForFragment, NegativeEnergyStartsFromTheSettingFragmentCalculation)
{
    test::InstalledSession state;
    Session& s = state.state();
    s.calculation.workFragment = std::make_unique<Ccalc>(Creglage(state.state().options.option, 18, 28, 18));
    Creglage* setting = s.lineSetup.settingFragment.get();
    ASSERT_NE(setting, nullptr);
    const Creglage before(*setting);
    Creglage fragment(state.state().options.option, 18, 26, 18);   // 44Ar from the 48Ca beam
    ASSERT_FALSE(fragment.SameIon(before));
    BLOCK* stripper = CurrentBeamLine().StripperAsBlock();

    s_physline_request r = requestFor(fragment, -1.0, 0.5, stripper);
    CalculatePhysLineForFragment(r);
    // The start comes from the target and stripper steps run for the request's fragment: entries 7 and 8
    // of the current calculated fragment.
    const Ccalc& work = *s.calculation.workFragment;
    EXPECT_GT(r.energy, 50.0);
    EXPECT_LT(r.energy, s.lineSetup.projectile->GetEnergy());
    EXPECT_GT(r.energySpread, 0.0);
    EXPECT_EQ(r.energy, work.GetValue(Ccalc::kEnergyAfterTarget));
    EXPECT_EQ(r.energySpread, work.GetValue(Ccalc::kEnergyDeviation));
    // The line's setting fragment is the one it was, in the same record.
    EXPECT_EQ(s.lineSetup.settingFragment.get(), setting);
    EXPECT_TRUE(setting->SameIon(before));

    // For the setting fragment itself it is the energy the line is set for.
    {
        SettingFragmentScope scope(s.lineSetup, fragment);
        const EnergyBehindStripper expected = CalculateSettingFragmentAfterTarget(0);
        EXPECT_EQ(r.energy, expected.mean_MeVu);
        EXPECT_EQ(r.energySpread, expected.sigma_MeVu);
    }
    EXPECT_TRUE(setting->SameIon(before));
}

TEST(CalculatePhysLineForFragment, UnsupportedRequestsChangeNothing)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    BLOCK* end = drift(5.0);
    s_physline_request r = requestFor(fragment, 60.0, 1.0, end);
    r.mechanism = 10;   // made in a secondary target that is not in the line
    r.tof = 12.0;
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.tof, 12.0);
    EXPECT_EQ(r.energy, 0.0);

    r.mechanism = 0;
    r.fragment = nullptr;
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.tof, 12.0);
}

TEST(CalculatePhysLineForFragment, BuncherChangesTheEnergy)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    drift(3.0);
    auto* buncher = static_cast<BLOCK_Buncher*>(CreateBlock(blockkind::kRFbuncher, nullptr, nullptr));
    buncher->Rf().SetPhaseShift(30.0);
    BLOCK* end = drift(2.0);

    const double E = 12.0;
    s_physline_request r = requestFor(fragment, E, 0.0, end);
    CalculatePhysLineForFragment(r);
    // Without a spread the three tracks coincide: the energy of the ion arriving after the 3 m drift.
    Creglage copy(fragment);
    const double expected = buncher->TrackIon(copy, E, 3.0 / BetaFromEnergyPerNucleon(E) * kNsPerMetre);
    ASSERT_GT(std::fabs(expected - E), 1e-3);
    EXPECT_NEAR(r.energy, expected, 1e-12);

    // A buncher that stops the ion leaves it standing: no time of flight behind it.
    buncher->SetVoltage(-1e6);
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.energy, 0.0);
    EXPECT_EQ(r.tof, -777.0);
    EXPECT_EQ(r.AoverQ, -777.0);
}

namespace {

constexpr double kAmu_MeV = 931.494061;     // the program's atomic mass unit
constexpr double kC_mPerNs = 0.299792458;

// Velocity (units of c) of kinetic energy T MeV/u: gamma = 1 + T / (u c^2).
double exactBeta(double T)
{
    const double gamma = 1.0 + T / kAmu_MeV;
    return std::sqrt(1.0 - 1.0 / (gamma * gamma));
}

BLOCK_Compound* layer(int Z, double thickness, int unit)
{
    auto* block = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, nullptr, nullptr));
    block->Material().SetIngredientZ(0, Z, true);
    block->Material().SetThickness(thickness, unit);
    return block;
}

void openSlits(BLOCK* block)
{
    block->Plane(0).Slit().SetUsed(false);
    block->Plane(1).Slit().SetUsed(false);
}

// Mean percent momentum deviation of the two inner edge traces from p0, at E -+ w.
double meanDeviation(const Creglage& ion, double E, double w, double p0)
{
    const double pl = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion, E - w, 0.0);
    const double ph = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion, E + w, 0.0);
    return ((pl - p0) + (ph - p0)) / 2.0 / p0 * 100.0;
}

} // namespace

TEST(CalculatePhysLineForFragment, TimeOfFlightAndAOverQAlongTwentyMetres)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);   // 48Ca
    drift(20.0);
    BLOCK* end = drift(1.0);
    const double E = 100.0;
    s_physline_request r = requestFor(fragment, E, 0.0, end);
    CalculatePhysLineForFragment(r);

    const double t = 20.0 / (exactBeta(E) * kC_mPerNs);
    EXPECT_NEAR(r.tof, t, 1e-9 * t);
    EXPECT_GE(r.tofResolution, 0.001);
    EXPECT_NEAR(r.dTOF, std::hypot(r.dTOFKinematic, r.tofResolution), 1e-12);
    EXPECT_GE(r.dTOFKinematic, 1e-8 * r.tof);

    // A/Q as a separator finds it from the rigidity at the stop and the velocity L / TOF.
    const double beta = 20.0 / r.tof / kC_mPerNs;
    const double betaGamma = beta / std::sqrt(1.0 - beta * beta);
    const double AoverQ = r.brho * 299.792458 / (kAmu_MeV * betaGamma);
    EXPECT_NEAR(AoverQ, fragment.GetIonMass(CurrentNuclearData(), CurrentOptions().option) / 20.0,
                1e-6 * AoverQ);
    EXPECT_NEAR(r.AoverQ, fragment.GetIonMass(CurrentNuclearData(), CurrentOptions().option) / 20.0, 1e-12);
    EXPECT_NEAR(r.betaAtTofStop, exactBeta(E), 1e-9);

    // Without a TOF start no time is formed and A/Q keeps its value.
    s_physline_request none = requestFor(fragment, E, 0.0, end);
    none.tofStart = nullptr;
    none.tof = none.tofHF = none.dTOF = none.dTOFKinematic = 5.0;
    none.AoverQ = 2.5;
    CalculatePhysLineForFragment(none);
    EXPECT_EQ(none.tofHF, -777.0);
    EXPECT_EQ(none.dTOF, -777.0);
    EXPECT_EQ(none.tof, -777.0);
    EXPECT_EQ(none.dTOFKinematic, -777.0);
    EXPECT_EQ(none.AoverQ, 2.5);
}

TEST(CalculatePhysLineForFragment, TofResolutionOfTheStartDetectorOrTheRf)
{
    test::InstalledSession state;
    Session& s = state.state();
    Creglage fragment(state.state().options.option, 20, 28, 20);
    BLOCK_Compound* start = layer(6, 0.001, 1);   // thin carbon foils as timing detectors
    start->Material().SetTofResolution(0.3);
    drift(20.0);
    BLOCK_Compound* stop = layer(6, 0.001, 1);
    stop->Material().SetTofResolution(0.4);
    s.lineSetup.projectile->SetBunchSpread(2.36);   // full width: sigma 1 ns

    struct Case {
        int acquisitionStart;
        double expected;   // ns
    };
    const Case cases[] = {{0, 0.5}, {1, std::hypot(0.4, 1.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acquisitionStart);
        s.options.option.tofReference = c.acquisitionStart;
        s_physline_request r = requestFor(fragment, 100.0, 0.2, stop);
        r.tofStart = start;
        CalculatePhysLineForFragment(r);
        EXPECT_NEAR(r.tofResolution, c.expected, 1e-9);
        EXPECT_NEAR(r.betaResolutionSpread, r.betaAtTofStop * c.expected / r.tof, 1e-12);
    }
}

TEST(CalculatePhysLineForFragment, RfFoldedTimeOfEdgesInTwoPeriodsIsTheEarlier)
{
    test::InstalledSession state;
    Session& s = state.state();
    Creglage fragment(state.state().options.option, 20, 28, 20);
    drift(20.0);
    BLOCK* end = drift(1.0);
    s_physline_request r = requestFor(fragment, 100.0, 1.0, end);
    CalculatePhysLineForFragment(r);
    ASSERT_GT(r.dTOFKinematic, 0.1);

    // Put a period boundary at the mean arrival: the slow edge folds to the start of the period, the fast
    // one to its end.
    const double T = s.lineSetup.projectile->RFPeriod();
    const double offset = std::ceil(r.tof / T) * T - r.tof;
    s.options.option.tofReference = 1;
    s.options.option.tofOffset_ns = offset;
    s_physline_request folded = requestFor(fragment, 100.0, 1.0, end);
    CalculatePhysLineForFragment(folded);
    const double slow = r.tof + r.dTOFKinematic, fast = r.tof - r.dTOFKinematic;
    const double tSlow = std::fmod(slow + offset, T) + T, tFast = std::fmod(fast + offset, T) + T;
    ASSERT_LT(tSlow, tFast);
    EXPECT_NEAR(folded.tofHF, std::max(tSlow, folded.dTOF), 1e-6);
    EXPECT_GE(folded.tofHF, folded.dTOF);
    EXPECT_NEAR(folded.tof, r.tof, 1e-9);
}

TEST(CalculatePhysLineForFragment, XDetectorBehindADipoleSeesItsDispersion)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    auto* dipole = static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, nullptr, nullptr));
    BLOCK* detector = drift(1.0);
    openSlits(dipole);
    openSlits(detector);
    const double E = 100.0, w = 0.3;
    dipole->TuneToMomentum(MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), fragment,
                                                        E - 0.4, 0.0));
    dipole->OwnMatrix()(kCoordX, kCoordD) = 2.5;   // mm/%

    s_physline_request r = requestFor(fragment, E, w, detector);
    r.xDetector = detector;
    r.yDetector = detector;
    CalculatePhysLineForFragment(r);
    const double p0 = dipole->ReferenceMomentum(fragment, E, false);
    const double expected = 2.5 * meanDeviation(fragment, E, w, p0);
    ASSERT_GT(std::fabs(expected), 0.1);
    EXPECT_NEAR(r.xMean, expected, 1e-6);
    EXPECT_NEAR(r.yMean, 0.0, 1e-6);
    EXPECT_GT(r.xWidth, 0.0);
}

TEST(CalculatePhysLineForFragment, WienFilterSeparatesIonsByTheirOwnDispersion)
{
    test::InstalledSession state;
    auto* wien = static_cast<BLOCK_Wien*>(CreateBlock(blockkind::kWien, nullptr, nullptr));
    wien->SetElectricField(3000.0);
    wien->SetMagneticField(1500.0);
    wien->SetDispersionCoefficient(2.0);
    wien->ApplyDispersion();
    BLOCK* detector = drift(1.0);
    openSlits(wien);
    openSlits(detector);
    const OPTICAL_MATRIX before = wien->OwnMatrix();

    const double E = 10.0, w = 0.05;
    const s_option& option = state.state().options.option;
    Creglage heavy(option, 20, 28, 20), light(option, 20, 20, 20);   // A/Q 2.4 and 2
    double means[2] = {};
    Creglage* ions[2] = {&heavy, &light};
    for (int k = 0; k < 2; ++k) {
        Creglage& ion = *ions[k];
        const double p0 = wien->ReferenceMomentum(ion, E, false);
        const double D = wien->IonDispersion(ion.IonMass(CurrentNuclearData(), CurrentOptions().option, 20),
                                             20.0, false);
        s_physline_request r = requestFor(ion, E, w, detector);
        r.xDetector = r.yDetector = detector;
        CalculatePhysLineForFragment(r);
        SCOPED_TRACE(k);
        EXPECT_NEAR(r.yMean, D * meanDeviation(ion, E, w, p0), 1e-6);   // vertical selection
        EXPECT_NEAR(r.xMean, 0.0, 1e-6);
        means[k] = r.yMean;
        EXPECT_EQ(wien->OwnMatrix(), before);
    }
    EXPECT_GT(std::fabs(means[0] - means[1]), 1e-3);
}

TEST(CalculatePhysLineForFragment, SurvivalAgainstNuclearReactions)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    BLOCK_Compound* be1 = layer(4, 1000.0, 1);   // 1 g/cm2 of beryllium
    BLOCK_Compound* be2 = layer(4, 1000.0, 1);
    BLOCK_Compound* thick = layer(4, 30000.0, 1);
    BLOCK* end = drift(1.0);
    (void)end;
    const double E = 300.0;

    // The survival in one layer from the reaction cross section at the mean energy in it.
    const auto survivalIn = [&](const BLOCK_Compound* block, double Ein) {
        const Compound& K = block->Material();
        const double Eout = EnergyAfterMaterial(fragment, Ein, K, K.GetThicknessUnit3());
        return std::exp(-FusionCrossSectionOnCompound(CurrentNuclearData(), CurrentOptions().option,
                                                      fragment, K, (Ein + Eout) / 2.0) * K.AtomsPerMillibarn());
    };
    const double f1 = survivalIn(be1, E);
    const double E1 = EnergyAfterMaterial(fragment, E, be1->Material(), 1000.0);
    const double f2 = survivalIn(be2, E1);
    ASSERT_LT(f1, 0.99);

    s_physline_request r = requestFor(fragment, E, 0.0, be1);
    CalculatePhysLineForFragment(r);
    EXPECT_NEAR(r.blockSurvival, f1, 1e-12);
    EXPECT_NEAR(r.survivalProduct, f1, 1e-12);

    r = requestFor(fragment, E, 0.0, be2);
    CalculatePhysLineForFragment(r);
    EXPECT_NEAR(r.blockSurvival, f2, 1e-9);
    EXPECT_NEAR(r.survivalProduct, f1 * f2, 1e-9);

    // A layer that stops the ion lets nothing through.
    r = requestFor(fragment, E, 0.0, thick);
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.energy, 0.0);
    EXPECT_EQ(r.blockSurvival, 0.0);
    EXPECT_EQ(r.survivalProduct, 0.0);
}

TEST(CalculatePhysLineForFragment, RfSeparatorMovesTheEnvelope)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    BLOCK* d1 = drift(3.0);
    auto* kicker = static_cast<BLOCK_Kicker*>(CreateBlock(blockkind::kRFsepar, nullptr, nullptr));
    kicker->Rf().SetPhaseShift(40.0);
    BLOCK* end = drift(2.0);
    for (BLOCK* b : {d1, static_cast<BLOCK*>(kicker), end})
        openSlits(b);
    const double E = 10.0;

    s_physline_request r = requestFor(fragment, E, 0.0, end);
    r.xDetector = r.yDetector = end;
    CalculatePhysLineForFragment(r);
    // Without a spread the envelope arrives at one time: it moves by the deflection of that time.
    Creglage copy(fragment);
    const double t = 3.0 / exactBeta(E) / kC_mPerNs;
    const double k = kicker->Deflection(copy, E, t, 0.0);
    ASSERT_GT(std::fabs(k), 0.1);
    const bool vertical = kicker->GetDeflectionPlane() == 1;
    EXPECT_NEAR(vertical ? r.yMean : r.xMean, k, 1e-6);
    EXPECT_NEAR(vertical ? r.xMean : r.yMean, 0.0, 1e-9);
}

TEST(CalculatePhysLineForFragment, TkeAndRangeInTheDetector)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    BLOCK* front = drift(1.0);
    BLOCK_Compound* silicon = layer(14, 5000.0, 0);   // 5 mm of silicon, micron
    silicon->Material().SetEnergyResolutionUnit(0);
    silicon->Material().SetEnergyResolution(0, 1.0);   // percent
    const double E = 50.0;
    const double M = fragment.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);

    s_physline_request r = requestFor(fragment, E, 0.0, silicon);
    r.tkeDetector = silicon;
    CalculatePhysLineForFragment(r);
    EXPECT_NEAR(r.TKE, M * E, 1e-9);
    EXPECT_NEAR(r.dTKE, 0.01 * M * E, 1e-9);
    // The range in the detector's unit: mg/cm2 over the density (g/cm3) times 0.1 gives micron.
    const Compound& K = silicon->Material();
    EXPECT_NEAR(r.range, RangeInMaterial(fragment, E, K) / (K.GetDensity() * 0.1), 1e-9 * r.range);
    EXPECT_GT(r.rangeSpread, 0.0);

    // In front of every matter block there is no material: the energy is reported, the range is not.
    s_physline_request before = requestFor(fragment, E, 0.0, front);
    before.tkeDetector = front;
    before.range = 3.0;
    CalculatePhysLineForFragment(before);
    EXPECT_NEAR(before.TKE, M * E, 1e-9);
    EXPECT_EQ(before.dTKE, 0.0);
    EXPECT_EQ(before.range, 3.0);
}

TEST(CalculatePhysLineForFragment, FragmentMadeInASecondaryTarget)
{
    test::InstalledSession state;
    const s_option& option = state.state().options.option;
    Creglage parent(option, 20, 28, 20), fragment(option, 18, 26, 18);
    drift(2.0);
    BLOCK_Compound* secondary = layer(4, 500.0, 1);
    static_cast<BLOCK_Compound_CS*>(static_cast<BLOCK*>(secondary))->SetFlag(1);
    drift(3.0);
    BLOCK* end = drift(1.0);
    ASSERT_EQ(NthCountedBlock(0), secondary);

    SecondaryTargetLists& lists = CurrentSecondaryTargetLists();
    P2calc& arrival = lists.arrivals[0].Add(P2calc(parent, 0, 0, Global().options.secondaryTarget));
    arrival.E_in = arrival.E_after = 90.0;
    arrival.dE_in = arrival.sigma_after = 0.5;
    D2calc& made = lists.produced[0].Add(D2calc(fragment));
    made.entries.emplace_back(&arrival, 1.0, 70.0, 1.0, 2.0, Global().options.secondaryTarget);
    made.E_mean = 70.0;
    made.E_sigma = 1.0;

    // Before the summary there is no strongest entry: nothing to follow.
    s_physline_request r = requestFor(fragment, -1.0, -1.0, end);
    r.mechanism = 9;
    r.tof = 12.0;
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.tof, 12.0);
    made.best = 0;

    // Up to the production block the parent flies, from the energy it arrives with: its inner edges at
    // 90 -+ 0.5 MeV/u are slowed down in the layer.
    r.energyBlock = secondary;
    CalculatePhysLineForFragment(r);
    const auto parentOut = [&](double Ein) {
        return EnergyAfterMaterial(parent, Ein, secondary->Material(), 500.0);
    };
    EXPECT_NEAR(r.energy, (parentOut(89.5) + parentOut(90.5)) / 2.0, 1e-9);

    // Behind it the fragment, from the production list's energy and width; its time combines both.
    r.energyBlock = end;
    CalculatePhysLineForFragment(r);
    const double w = std::hypot(1.0, 2.0 / 2.356);
    EXPECT_NEAR(r.energy, 70.0, 1e-9);
    EXPECT_NEAR(r.brho, BrhoFromEnergy(70.0, fragment.GetIonMass(CurrentNuclearData(),
                                                                 CurrentOptions().option), fragment.GetQ()), 1e-12);
    const auto flight = [](double Eparent, double Efragment) {
        return (2.0 / exactBeta(Eparent) + 3.0 / exactBeta(Efragment)) / kC_mPerNs;
    };
    EXPECT_NEAR(r.tof, (flight(89.5, 70.0 - w) + flight(90.5, 70.0 + w)) / 2.0, 1e-6 * r.tof);
    EXPECT_NEAR(r.AoverQ, fragment.GetIonMass(CurrentNuclearData(),
                                              CurrentOptions().option) / fragment.GetQ(), 1e-12);
}

TEST(CalculatePhysLineForFragment, BeamOffsetsShiftBlocksAndSlitsPlaceTheEnvelope)
{
    struct Case {
        const char* name;
        double beamOffset;   // mm
        double axisShift;    // of a shift block in front of the detector, mm
        double slitLow, slitHigh;
        double expectedX;
    };
    const Case cases[] = {
        {"on the axis", 0.0, 0.0, -20.0, 20.0, 0.0},
        {"beam offset", 2.0, 0.0, -20.0, 20.0, 2.0},
        {"axis shifted", 2.0, 3.0, -20.0, 20.0, -1.0},
        // The whole envelope below the slit collapses onto its lower jaw: -0.5, -0.2, +0.2, +0.5 about it.
        {"beyond the slit", 0.0, 0.0, 10.0, 20.0, 10.0},
        {"beyond a 0.4 mm slit", 0.0, 0.0, 10.0, 10.4, 9.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::InstalledSession state;
        state.state().lineSetup.beamOffset(kCoordX, 0) = c.beamOffset;
        BLOCK* cut = drift(1.0);
        cut->Plane(0).Slit().SetEdges(c.slitLow, c.slitHigh, 0, 1);
        cut->Plane(0).Slit().SetUsed(true);
        auto* shift = static_cast<BLOCK_Shift*>(CreateBlock(blockkind::kShift, nullptr, nullptr));
        shift->SetShift(c.axisShift, 0.0, 0.0, 0.0);
        BLOCK* detector = drift(1.0);
        Creglage fragment(state.state().options.option, 20, 28, 20);
        s_physline_request r = requestFor(fragment, 100.0, 0.0, detector);
        r.xDetector = detector;
        CalculatePhysLineForFragment(r);
        EXPECT_NEAR(r.xMean, c.expectedX, 1e-9);
        EXPECT_NEAR(r.energy, 100.0, 1e-9);   // without dispersion the cut says nothing of the momenta
    }
}

TEST(CalculatePhysLineForFragment, MoreRigidityBlocksThanChargeStatesKeepTheLast)
{
    test::InstalledSession state;
    state.state().options.option.blockChargeOffsets = {0, 1};   // two charge states
    Creglage fragment(state.state().options.option, 20, 28, 20);
    fragment.SetChargeState(0, 20);
    fragment.SetChargeState(1, 19);
    BLOCK* blocks[3];
    for (BLOCK*& dipole : blocks) {
        dipole = CreateBlock(blockkind::kDipole, nullptr, nullptr);
        openSlits(dipole);
    }
    BLOCK* end = drift(1.0);
    struct Case {
        BLOCK* energyBlock;
        int Q;
    };
    const Case cases[] = {{blocks[0], 20}, {blocks[1], 19}, {blocks[2], 19}, {end, 19}};
    for (const Case& c : cases) {
        s_physline_request r = requestFor(fragment, 100.0, 0.0, c.energyBlock);
        CalculatePhysLineForFragment(r);
        EXPECT_NEAR(r.brho, BrhoFromEnergy(100.0, fragment.IonMass(CurrentNuclearData(),
                                                                   CurrentOptions().option, c.Q), c.Q), 1e-12) << c.Q;
        EXPECT_EQ(fragment.GetQ(), 19);   // the last charge state set
    }
}

TEST(CalculatePhysLineForFragment, BlockChoicesOutsideTheWalkLeaveTheirResults)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    drift(2.0);
    BLOCK* end = drift(1.0);
    BLOCK* elsewhere = CreateBlock(blockkind::kDrift, nullptr, nullptr);
    elsewhere->SetEnabled(false);
    s_physline_request r = requestFor(fragment, 100.0, 0.5, end);
    r.energyBlock = CurrentBeamLine().head();   // the target, before the stripper
    r.xDetector = elsewhere;                    // a block the walk passes over
    r.tkeDetector = CurrentBeamLine().head();
    r.energy = r.xMean = r.TKE = 4.0;
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.energy, 4.0);
    EXPECT_EQ(r.xMean, 4.0);
    EXPECT_EQ(r.TKE, 4.0);
    EXPECT_GT(r.tof, 0.0);   // the stop was reached
}

TEST(CalculatePhysLineForFragment, EnergyLossInTheDeDetectors)
{
    test::InstalledSession state;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    BLOCK_Compound* silicon = layer(14, 300.0, 0);   // micron
    BLOCK_Compound* empty = layer(14, 0.0, 0);
    BLOCK* end = drift(1.0);
    const double E = 100.0, M = fragment.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double after = EnergyAfterMaterial(fragment, E, silicon->Material(), silicon->Material().GetThicknessUnit3());

    s_physline_request r = requestFor(fragment, E, 0.0, end);
    r.dEDetector = silicon;
    r.dE2Detector = empty;
    r.energyLoss2 = r.energyLoss2Spread = 5.0;
    CalculatePhysLineForFragment(r);
    EXPECT_NEAR(r.energyLoss, M * (E - after), 1e-9 * M * E);
    // Straggling alone spreads the loss when the envelope has no width; no beam-size term then.
    EXPECT_GT(r.energyLossSpread, 0.0);
    EXPECT_NEAR(r.energyLossSpread, r.energyLossSpreadNoBeamSize, 1e-12);
    // A layer without thickness loses nothing and spreads nothing.
    EXPECT_EQ(r.energyLoss2, 0.0);
    EXPECT_EQ(r.energyLoss2Spread, 0.0);
    EXPECT_NEAR(r.energy, after, 1e-9 * E);
}

TEST(CalculatePhysLineForFragment, PositionWidthsTakeTheBeamAndTheDetectorResolution)
{
    test::InstalledSession state;
    CurrentBeamLine().Optics().beam(kCoordX, 0) = 1.5;
    CurrentBeamLine().Optics().beam(kCoordY, 0) = 0.5;
    Creglage fragment(state.state().options.option, 20, 28, 20);
    BLOCK* front = drift(1.0);
    BLOCK_Compound* detector = layer(14, 100.0, 0);
    detector->Material().SetXResolution(0.8);
    detector->Material().SetYResolution(1.2);
    openSlits(front);
    openSlits(detector);

    s_physline_request r = requestFor(fragment, 100.0, 0.0, detector);
    r.xDetector = r.x2Detector = r.yDetector = detector;
    CalculatePhysLineForFragment(r);
    EXPECT_NEAR(r.xWidth, std::hypot(1.5, 0.8), 1e-9);
    EXPECT_NEAR(r.x2Width, r.xWidth, 1e-15);
    EXPECT_NEAR(r.yWidth, std::hypot(0.5, 1.2), 1e-9);
    EXPECT_NEAR(r.xMean, 0.0, 1e-9);
}
