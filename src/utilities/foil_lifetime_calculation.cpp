/*
 * Turns one beam, one foil and one set of settings into the calculator's numbers. FoilBeamInputsOf
 * and MakeFoilBeamInputs gather plain values from the projectile and the foil; Recalculate then
 * fills the result fields in a fixed order, each stage reading fields that earlier ones left in
 * the object. The spot gives densities at its centre, the duty factor scales them to means over
 * the pulses, and the lifetimes follow from those means. The characteristic times come last but
 * one, because the step plan takes its step sizes from them.
 */
#include "utilities/foil_lifetime_calculation.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "options/Options.h"
#include "utilities/foil_lifetime.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
// Unit codes for Compound::ThicknessInUnit; they must match the numbering that method uses.
constexpr int kFoilThicknessMmAlongBeam = 6;
constexpr int kFoilThicknessGcm2AlongBeam = 7;
constexpr double kFoilMgPerG = 1000.0;

// NaN also becomes 0, since it fails the comparison.
double FoilCalcNonNegative(double v) { return v > 0.0 ? v : 0.0; }
} // namespace

FoilBeamInputs FoilBeamInputsOf(const Cproj& projectile, double projectileMass_u, const Compound& foil,
                                double halfX_mm, double halfY_mm)
{
    FoilBeamInputs in;
    in.projectileZ = projectile.GetZ();
    in.projectileMass_u = projectileMass_u;
    in.energy_MeVu = projectile.GetEnergy();
    in.current_pnA = projectile.GetPnA();
    in.power_kW = projectile.GetKW();
    in.rate_pps = projectile.GetPps();
    // The displacement rate is computed for this element alone, even when the foil is a compound.
    in.foilZ = foil.GetElementZ(0);
    in.foilMass_u = foil.GetElementValue(0);
    in.foilThickness_mm = foil.ThicknessInUnit(kFoilThicknessMmAlongBeam);
    in.foilArealDensity_gcm2 = foil.ThicknessInUnit(kFoilThicknessGcm2AlongBeam);
    in.halfX_mm = halfX_mm;
    in.halfY_mm = halfY_mm;
    return in;
}

FoilBeamInputs MakeFoilBeamInputs(const Options& options, NuclearData& data, const Cproj& projectile,
                                  const Compound& foil, double halfX_mm, double halfY_mm)
{
    FoilBeamInputs in =
        FoilBeamInputsOf(projectile, projectile.GetBareIonMass(data, options.option), foil, halfX_mm, halfY_mm);
    // The factor 1000 turns g/cm2 into mg/cm2: 0.0002 g/cm2 is passed as 0.2.
    in.energyAfterFoil_MeVu = EnergyAfterMaterial(options, data, projectile, in.energy_MeVu, foil,
                                                  in.foilArealDensity_gcm2 * kFoilMgPerG);
    return in;
}

void FoilLifetimeCalculation::Recalculate(const FoilLifetimeSettings& settings, const FoilBeamInputs& inputs)
{
    // The helpers called below read these members, not the arguments, so both must be stored
    // first.
    m_settings = settings;
    m_inputs = inputs;
    const FoilLifetimeSettings& s = m_settings;

    spot = ComputeFoilBeamSpot(s.beamShape, inputs.halfX_mm, inputs.halfY_mm, inputs.current_pnA, s.procent);
    m_complete = spot.complete;
    // The result fields after the spot keep their earlier values here, so a reader must check
    // complete() before using them.
    if (!m_complete)
        return;

    dutyFactor = 1.0;
    if (s.fluxStructure != 0) {
        ReducePulseStructure();
        // Catches 0 and NaN; IsBeamOn divides by this rate.
        if (!(reducedRate > 0.0))
            reducedRate = 1.0;
        // Pulses of 0.001 s at 100 per second give 0.1. The lower bound keeps 1 / dutyFactor
        // finite in the step plan.
        dutyFactor = std::clamp(reducedPulseLength * reducedRate, 1e-20, 1.0);
    }

    // The spot's central current density per unit of beam current turns the beam's power and rate into
    // densities at the centre.
    const double I = FoilCalcNonNegative(inputs.current_pnA);
    // The factor 0.001 takes the current from pnA to particle microamperes, leaving a share of the
    // beam per cm2; without current the densities are 0.
    const double perCurrent = I > 0.0 ? spot.centralFlux / (I * 0.001) : 0.0;
    powerDensity = perCurrent * FoilCalcNonNegative(inputs.power_kW) * 1000.0;
    particleFluxDensity = perCurrent * FoilCalcNonNegative(inputs.rate_pps);
    const double E = inputs.energy_MeVu;
    // The share of energy lost is also the share of power lost: 10 MeV/u in and 9.9 out gives 1 %.
    // This is the power while the beam is on; the duty factor is applied where a mean is needed.
    powerLost = E > 0.0 ? (1.0 - inputs.energyAfterFoil_MeVu / E) * powerDensity : 0.0;

    k1Effective = EffectiveDamageK1(s, inputs.projectileZ);
    displacementRate = particleFluxDensity * dutyFactor *
                       DisplacementCrossSection(inputs.projectileZ, inputs.projectileMass_u, E, inputs.foilZ,
                                                inputs.foilMass_u, s.DisplacementEnergy);
    warmUpTemperature = StationaryFoilTemperature(powerLost * dutyFactor, s.epsilon, s.InitialTemperature);
    damageLifetime = RadiationDamageLifetime(k1Effective, s.foil_k2, displacementRate, warmUpTemperature);

    // The factor 0.1 turns mm into cm: 0.001 mm is passed as 0.0001 cm.
    sublimationLifetime = StationarySublimationLifetime(s, inputs.foilThickness_mm * 0.1, powerLost * dutyFactor,
                                                        thicknessHistory);

    computeCharacteristicTimes();
    PlanPulsedTimeSteps();
}

void FoilLifetimeCalculation::ReducePulseStructure()
{
    // Negative durations, frequencies and radii count as 0.
    FoilLifetimeSettings s = m_settings;
    s.PulseDuration = FoilCalcNonNegative(s.PulseDuration);
    s.RepetitionFrequency = FoilCalcNonNegative(s.RepetitionFrequency);
    s.RotationTargetRadius = FoilCalcNonNegative(s.RotationTargetRadius);
    s.RotationTargetFrequency = FoilCalcNonNegative(s.RotationTargetFrequency);
    switch (s.fluxStructure) {
    case 1:
        reducedPulseLength = s.PulseDuration;
        reducedRate = s.RepetitionFrequency;
        return;
    case 2:
    case 3: {
        const double v = 2.0 * 3.14159265358979 * s.RotationTargetFrequency * s.RotationTargetRadius * 10.0;
        // Time a point of the foil needs to cross the spot. With frequency 10 and radius 5, v is
        // about 3142, so a spotWidth of 3.142 takes about 0.001 s.
        const double tPass = v > 1e-10 ? spot.spotWidth / v : 0.0;
        const double rotationPeriod = 1.0 / std::max(s.RotationTargetFrequency, 1e-10);
        if (s.fluxStructure == 2) {
            reducedPulseLength = std::min(tPass, rotationPeriod);
            reducedRate = s.RotationTargetFrequency;
            return;
        }
        // Pulsed beam on a rotating target: the shorter on-time becomes the pulse, and the rate is
        // chosen so that pulse times rate equals the product of both duty factors. Pulses of 0.001
        // s every 0.01 s and passes of 0.0001 s every 0.1 s give pulse 0.0001 s, rate 1 and duty
        // 0.0001.
        const double a = std::max(s.PulseDuration, 1e-12);
        const double b = std::max(tPass, 1e-12);
        // A period is never taken shorter than its own on-time, so neither duty factor can exceed
        // 1.
        const double beamPeriod = std::max(1.0 / std::max(s.RepetitionFrequency, 1e-10), a);
        const double rotation = std::max(rotationPeriod, b);
        reducedPulseLength = std::min(s.PulseDuration, tPass);
        reducedRate = std::max(a, b) / (beamPeriod * rotation);
        return;
    }
    default:
        return;
    }
}

bool FoilLifetimeCalculation::IsBeamOn(double t) const
{
    if (dutyFactor >= 1.0)
        return true;
    if (!(dutyFactor > 0.0))
        return false;
    // Drops the whole periods before t; each period starts with the beam on. At rate 10 and pulse
    // 0.02 s, t = 0.31 leaves 0.01 (on) and t = 0.35 leaves 0.05 (off). Expects t >= 0, as trunc
    // rounds towards zero.
    const double k = std::trunc(t * reducedRate);
    return t - k / reducedRate <= reducedPulseLength;
}

// Each time is the reciprocal of a heating rate in K/s, hence seconds per kelvin. A vanishing
// rate, as for a foil without areal density, is replaced by one of size 1 so that the plan never
// divides by zero.
void FoilLifetimeCalculation::computeCharacteristicTimes()
{
    const FoilLifetimeSettings& s = m_settings;
    const double rho = m_inputs.foilArealDensity_gcm2;
    double h = FoilHeatingRate(s, s.InitialTemperature, rho, powerLost);
    if (h < 1e-30)
        h = 1.0;
    riseTime = 1.0 / h;
    h = FoilHeatingRate(s, warmUpTemperature, rho, 0.0);
    if (std::fabs(h) < 1e-30)
        h = -1.0;
    coolingTime = 1.0 / std::fabs(h);
    // Taken one kelvin above the warm-up temperature because under a continuous beam the rate at
    // equilibrium itself is close to 0.
    h = FoilHeatingRate(s, warmUpTemperature + 1.0, rho, powerLost);
    if (std::fabs(h) < 1e-30)
        h = 1.0;
    plateauTime = std::fabs(1.0 / h);
}

double FoilLifetimeCalculation::PlanPulsedTimeSteps()
{
    const int N = FoilStepBudget(m_settings.plotMode);
    pointCount = N;
    segmentCount = {100, 300, 100, 300, 0};
    segmentLength = {0.0, 0.0, 0.0, 0.0, 0.0};
    // A fine step is the time for a change of 100 K at the initial rate.
    double hRise = 100.0 * riseTime;
    double hFall = 100.0 * coolingTime;
    double range = 0.0;

    if (dutyFactor >= 1.0) {
        // kCycle stays 0 in this branch. A negative plotMode gets the budget of mode 0 but 2500
        // fine steps, leaving 1000 - 2500; the floor of 10 below covers that.
        segmentCount = {100 * (m_settings.plotMode == 0 ? 5 : 25), 0, 0, 0, 0};
        segmentLength[kPulseFine] = segmentCount[kPulseFine] * hRise;
        segmentCount[kPulseRest] = N - segmentCount[kPulseFine];
        if (segmentCount[kPulseRest] <= 10)
            segmentCount[kPulseRest] = 10;
        segmentLength[kPulseRest] = segmentCount[kPulseRest] * plateauTime;
        range = segmentLength[kPulseFine] + segmentLength[kPulseRest];
        cycleCount = 1;
        plotRange = range;
        return plotRange;
    }

    const double tau = reducedPulseLength;
    double A = segmentCount[kPulseFine] * hRise;
    // A pulse shorter than the 100 fine steps gets smaller steps instead, and no rest segment.
    if (tau < A && tau > 0.0) {
        hRise = tau / segmentCount[kPulseFine];
        A = tau;
    }
    if (A < tau) {
        segmentLength[kPulseFine] = A;
        segmentLength[kPulseRest] = tau - A;
        // The cap is applied in double, before the cast, because the quotient may not fit an int.
        // A rest of 0.04 s at a plateauTime of 0.0001 s would need 400 steps and gets 300.
        segmentCount[kPulseRest] = static_cast<int>(std::min<double>(
            segmentCount[kPulseRest], std::trunc(segmentLength[kPulseRest] / plateauTime)));
    } else {
        segmentCount[kPulseFine] = hRise > 0.0 ? static_cast<int>(std::trunc(tau / hRise)) : 0;
        segmentCount[kPulseRest] = 0;
        segmentLength[kPulseFine] = tau;
        segmentLength[kPulseRest] = 0.0;
    }

    // The period is tau / dutyFactor, so the pause is what remains: duty 0.1 and tau 0.001 s leave
    // 0.009 s. It is split like the pulse, with the cooling time setting the fine step.
    const double off = (1.0 / dutyFactor - 1.0) * tau;
    double B = segmentCount[kPauseFine] * hFall;
    if (off < B && off > 0.0) {
        hFall = off / segmentCount[kPauseFine];
        B = off;
    }
    if (B < off) {
        segmentLength[kPauseFine] = B;
        segmentLength[kPauseRest] = off - B;
        segmentCount[kPauseRest] = static_cast<int>(std::min<double>(
            segmentCount[kPauseRest], std::trunc(segmentLength[kPauseRest] / plateauTime)));
    } else {
        segmentCount[kPauseFine] = hFall > 0.0 ? static_cast<int>(std::trunc(off / hFall)) : 0;
        segmentCount[kPauseRest] = 0;
        segmentLength[kPauseFine] = off;
        segmentLength[kPauseRest] = 0.0;
    }

    // At most 800 steps, fewer than the smallest budget of 1000, so a cycle that has steps fits at
    // least once; a budget of 10000 holds 12 full cycles of 800.
    segmentCount[kCycle] = segmentCount[0] + segmentCount[1] + segmentCount[2] + segmentCount[3];
    segmentLength[kCycle] = segmentLength[0] + segmentLength[1] + segmentLength[2] + segmentLength[3];
    // A cycle without steps (a pulse length of 0) cannot be walked: no cycles, no range.
    cycleCount = segmentCount[kCycle] > 0 ? N / segmentCount[kCycle] : 0;
    range = cycleCount * segmentLength[kCycle];
    plotRange = range;
    return plotRange;
}

bool FoilLifetimeCalculation::PlanUsable() const
{
    // A continuous beam leaves kCycle at 0, so its fine segment is tested instead.
    if (dutyFactor >= 1.0)
        return segmentCount[kPulseFine] > 0;
    return segmentCount[kCycle] > 0 && cycleCount > 0;
}

} // namespace zefo
