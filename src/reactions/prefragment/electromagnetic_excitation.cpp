/*
 * Computes how the Coulomb field of a target excites a fast projectile, and how much of that
 * excitation ends in fission. The field is treated as a flux of equivalent photons; each giant
 * resonance turns photon number and absorption strength into a cross section per MeV, and the
 * three resonances add up to the spectrum. The fission scan evaluates that sum at each excitation
 * energy above the barrier and hands positive values as initial population to a separate
 * evaporation run, from which it takes the fission sum. Results go into a distribution supplied by
 * the caller.
 */
#include "reactions/prefragment/electromagnetic_excitation.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "numerics/math_functions.h"
#include "options/Options.h"
#include "options/option_calls.h"
#include "platform/user_hooks.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace {

constexpr double kHbar_MeVs = 6.58211889e-22;
// The factor 1e13 converts cm/s to fm/s, so that with radii in fm and hbar in MeV s the
// adiabaticity has no unit.
constexpr double kLightSpeed_fms = 2.99792458e10 * 1e13;
constexpr double kFineStructure = 0.007297352521;
constexpr double kTwoOverPi = 0.636619772367582;
// One lower limit for both the excitation energy (MeV) and the beam energy (MeV/u); below it the
// functions return 0 instead of dividing by a vanishing energy or velocity.
constexpr double kSmallest = 1e-5;
constexpr double kSpectrumLow_MeV = 2.0;
// The smallest upper end of the spectrum: a caller asking for 6 MeV still gets 2 to 10 MeV, one
// asking for 40 gets 2 to 40.
constexpr double kSpectrumHighest_MeV = 10.0;
// Above this energy over the barrier the runs of FissionProbabilityVsExcitation take 8 points, else 16.
constexpr double kCoarseAboveBarrier_MeV = 30.0;
// Keeps the fission range at least this wide when the requested upper limit lies below or just
// above the barrier.
constexpr double kBarrierSpan_MeV = 2.0;

// Equivalent sharp radius (fm) of the droplet model.
// Ref: Nucl. Phys. A 204 (1973) 465; R = 1.28 A^(1/3) - 0.76 + 0.8 A^(-1/3).
double sharpRadius(double A)
{
    const double a13 = std::cbrt(A);
    return 1.28 * a13 - 0.76 + 0.8 / a13;
}

struct TargetNucleus {
    double Z = 0.0;
    double A = 0.0;
};

// Takes ingredient 0 of the compound alone; further ingredients have no influence on the radius or
// the photon numbers.
TargetNucleus targetNucleusOf(const Compound& target)
{
    const int Z = target.GetElementZ(0);
    return {static_cast<double>(Z), static_cast<double>(Z + target.IngredientN(0))};
}

// The settings the electromagnetic-fission runs force: the group's defaults with break-up off and gamma on
// (1n, 1p, alpha, fission and gamma).
EvaporationSettingsGroup electromagneticFissionSettings(int points)
{
    EvaporationSettingsGroup group;
    group.NPevaporation = points;
    group.channelSwitches[kChannelBreakup] = 0;
    group.channelSwitches[kChannelGamma] = 1;
    return group;
}

} // namespace

double EMResonanceEnergy(int mode, double A)
{
    switch (mode) {
    case kGiantDipole: return 40.3 * std::pow(A, -0.2);
    case kIsoscalarQuadrupole: return 64.7 / std::cbrt(A);
    case kIsovectorQuadrupole: return 130.0 / std::cbrt(A);
    default: return 0.0;
    }
}

// Dimensionless xi = E b_min / (hbar gamma beta c), with b_min the sum of both sharp radii. For A
// = 238 on A = 208, b_min is about 7.30 + 6.96 = 14.26 fm; at E = 13.5 MeV and gamma beta = 1, xi
// is about 0.98.
double EMAdiabaticity(double E, const Celement& projectile, const Compound& target, double energy_MeVu)
{
    if (E < kSmallest || energy_MeVu < kSmallest)
        return 0.0;
    const double beta = BetaFromEnergyPerNucleon(energy_MeVu);
    const double gamma = GammaFromBeta(beta);
    const double bMin = sharpRadius(projectile.GetAValue()) + sharpRadius(targetNucleusOf(target).A);
    return E * bMin / (kHbar_MeVs * gamma * beta * kLightSpeed_fms);
}

// Ref: Phys. Rep. 163 (1988) 299, eqs. (2.5.6); photon numbers of a straight-line
// trajectory integrated from the grazing distance b_min.
double EMPhotonNumber(double E, const Celement& projectile, const Compound& target, double energy_MeVu,
                      int multipolarity, double& xi)
{
    // Set before the early return, so the caller gets a defined xi even when no photon number is
    // calculated.
    xi = 0.0;
    if (E < kSmallest || energy_MeVu < kSmallest)
        return 0.0;
    xi = EMAdiabaticity(E, projectile, target, energy_MeVu);
    const double beta = BetaFromEnergyPerNucleon(energy_MeVu);
    const double b2 = beta * beta;
    // K0 and K1 diverge at zero; the limits checked above keep xi positive.
    const double K0 = BesselK0(xi), K1 = BesselK1(xi);
    const double Zt = targetNucleusOf(target).Z;
    const double p = kTwoOverPi * kFineStructure * Zt * Zt;
    const double xiK0K1 = xi * K0 * K1;
    const double squares = 0.5 * xi * xi * (K1 * K1 - K0 * K0);
    // The three expressions coincide at beta = 1. At lower velocity the E2 number grows fastest
    // through 1/beta^4, while M1 has no such factor.
    switch (multipolarity) {
    case kE1: return p / b2 * (xiK0K1 - b2 * squares);
    case kM1: return p * (xiK0K1 - squares);
    case kE2:
        return p / (b2 * b2)
               * ((2.0 - b2) * (2.0 - b2) * xiK0K1 - b2 * b2 * squares + 2.0 * (1.0 - b2) * K1 * K1);
    default: return 0.0;
    }
}

// Lorentzian giant resonances; sum-rule strengths and widths after
// Ref: Phys. Rep. 163 (1988) 299, sect. 3 (GDR and the two GQR).
double EMDifferentialCrossSection(double E, const Celement& nucleus, const Compound& target, double energy_MeVu,
                                  int mode)
{
    // An unknown mode yields the missing-value marker, not 0, and is tested before the energies,
    // so it is reported even at zero energy.
    if (mode < kGiantDipole || mode > kAllResonances)
        return kMissingValue;
    if (E < kSmallest || energy_MeVu < kSmallest)
        return 0.0;
    if (mode == kAllResonances)
        return EMDifferentialCrossSectionSum(E, nucleus, target, energy_MeVu);

    const double A = nucleus.GetAValue(), Z = nucleus.GetZValue(), N = nucleus.GetNValue();
    double xi = 0.0;
    const double n = EMPhotonNumber(E, nucleus, target, energy_MeVu, mode == kGiantDipole ? kE1 : kE2, xi);
    const double ER = EMResonanceEnergy(mode, A);
    const double a23 = std::pow(A, 2.0 / 3.0);
    double width = 0.0, strength = 0.0, fraction = 1.0, norm = 1.0;
    if (mode == kGiantDipole) {
        // The dipole strength is already the peak height, 2.5 A (595 for A = 238), so norm and
        // fraction stay 1. The quadrupole strength is an energy-integrated one, which norm = 2 /
        // (pi width) turns into a peak height.
        width = 0.3 * ER;
        strength = 2.5 * A;
    } else {
        width = mode == kIsoscalarQuadrupole ? 17.5 / std::cbrt(A) : 10.5 - 0.073 * a23 - 0.000174 * a23 * a23;
        strength = 0.00022 * Z * a23 * E * E;
        fraction = (mode == kIsoscalarQuadrupole ? Z : N) / A;
        norm = 2.0 / (std::numbers::pi * width);
    }
    // Zero at E = ER, where the full height is reached; when |E^2 - ER^2| equals E times the
    // width, the cross section has dropped to half.
    const double detuning = (E * E - ER * ER) / (E * width);
    const double sigmaGamma = norm * strength * fraction / (1.0 + detuning * detuning);
    return sigmaGamma * n / E;
}

double EMDifferentialCrossSectionSum(double E, const Celement& nucleus, const Compound& target,
                                     double energy_MeVu)
{
    double sum = 0.0;
    // Passes single modes only, so the mutual call with EMDifferentialCrossSection ends after one
    // level. It relies on the resonance modes being consecutive and kAllResonances following them.
    for (int mode = kGiantDipole; mode < kAllResonances; ++mode)
        sum += EMDifferentialCrossSection(E, nucleus, target, energy_MeVu, mode);
    return sum;
}

void EMExcitationSpectrum(distribution& d, const Celement& projectile, const Compound& target,
                          double energy_MeVu, double upper_MeV)
{
    d.SetRange(kSpectrumLow_MeV, std::max(upper_MeV, kSpectrumHighest_MeV));
    // The upper bound is included: the distribution holds GetNumberOfBins() + 1 points.
    for (int i = 0; i <= d.GetNumberOfBins(); ++i)
        d.SetBin(i, EMDifferentialCrossSection(d.GetX(i), projectile, target, energy_MeVu, kAllResonances));
}

// Stores the fission sum of a run started with cross section sigma, not divided by sigma. Returns
// false without a beam or target, leaving d untouched, or after ESC, when the points not reached
// stay cleared.
bool FissionProbabilityVsExcitation(const EvaporationRunControl* window, distribution& d, double energy_MeVu,
                                    double upper_MeV, const Options& options,
                                    const EvaporationReaction& reaction)
{
    const Cproj* projectile = reaction.partners.beam;
    const Compound* target = reaction.partners.target;
    if (!projectile || !target)
        return false;
    // The runs' own evaporation settings.
    Options run = options;
    // Changes a local copy, so the caller's options survive. It has to precede the barrier
    // calculation, which reads the same copy.
    ApplyEvaporationSettingsGroup(electromagneticFissionSettings(16), run.values);
    const Celement nucleus(projectile->GetZ(), projectile->GetN(), projectile->GetZ(), 0);
    const double Bf = ReactionFissionBarrier(reaction, run, nucleus);
    d.SetRange(Bf, std::max(Bf + kBarrierSpan_MeV, upper_MeV));
    d.Clear();

    const bool showProgress = window && !window->quiet;
    if (showProgress)
        Hooks().progressStart("Electromagnetic fission");
    const int n = d.GetNumberOfBins();
    // Each run is populated over half a bin centred on the point: a step of 0.4 MeV gives Estar -
    // 0.1 to Estar + 0.1.
    const double quarterBin = std::fabs(d.GetStep()) / 4.0;
    bool stopped = false;
    for (int i = 0; i <= n; ++i) {
        // Polled for a quiet window too; quiet suppresses only the progress display.
        if (window && CheckEscapeBreak(options)) {
            if (window->abortFlag)
                *window->abortFlag = true;
            stopped = true;
            break;
        }
        if (showProgress)
            Hooks().progressSetPercent(100 * i / (n + 1));
        const double Estar = d.GetX(i);
        const double sigma = EMDifferentialCrossSection(Estar, nucleus, *target, energy_MeVu, kAllResonances);
        // Written as a negation so that NaN is skipped as well; the point keeps its cleared value.
        if (!(sigma > 0.0))
            continue;
        // Must be set before the run settings are derived from these options below. With a barrier
        // of 6 MeV, 36 MeV still takes 16 points and 36.5 takes 8.
        run.values.Evaporation_NPevaporation = Estar - Bf > kCoarseAboveBarrier_MeV ? 8 : 16;
        EvaporationDriverContext context;
        context.settings = EvaporationRunSettingsFrom(run);
        context.reaction = reaction;
        // Points the reaction at the modified copy instead of the caller's options; the copy is
        // declared outside the loop and so outlives the run.
        context.reaction.options = &run;
        context.driver = EvaporationDriverSettingsFrom(run);
        // The inner run shows no progress and does not poll ESC; both are handled here once per
        // point.
        context.window = nullptr;
        EvaporationRunRequest request;
        request.nucleus = nucleus;
        request.mode = 1;
        // Lets the cascade continue through nuclei that have lost one proton: for Z = 92 the run
        // still treats Z = 91 and stops below it.
        request.lowestZ = nucleus.GetZ() - 1;
        request.excitationLow = std::max(0.0, Estar - quarterBin);
        request.excitationHigh = Estar + quarterBin;
        request.initialCS = sigma;
        request.defaultShape = 1;   // uniform over the window
        // The constructor does the whole calculation, so the sums are ready on the next line. In
        // the rest of the loop body this name hides the options copy.
        const ManagementAbrationAblation run(context, request);
        d.SetBinNonNegative(i, run.channelDaughterSums[kChannelFission]);
    }
    if (showProgress)
        Hooks().progressStop();
    return !stopped;
}

} // namespace zefo
