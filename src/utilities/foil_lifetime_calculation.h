#pragma once
// The stripper-foil lifetime calculator's results for one beam, foil and set of settings: the beam spot,
// the reduced time structure of a pulsed beam or rotating target, the powers deposited in the foil, the
// radiation-damage and sublimation lifetimes, the characteristic heating and cooling times and the time
// steps the pulsed-beam simulation (utilities/pulsed_beam.h) walks. The calculator window shows them;
// Recalculate derives them all again after every change.
#include "numerics/distribution.h"
#include "options/s_foil_lifetime.h"
#include "utilities/beam_spot.h"

#include <array>

namespace zefo {

class Compound;
class Cproj;
class NuclearData;
struct Options;

// The beam and the foil as the models see them.
struct FoilBeamInputs {
    int projectileZ = 0;
    double projectileMass_u = 0.0;       // bare ion
    double energy_MeVu = 0.0;
    double energyAfterFoil_MeVu = 0.0;   // behind the foil (along the beam)
    double current_pnA = 0.0;            // particle current
    double power_kW = 0.0;               // beam power
    double rate_pps = 0.0;               // particle rate
    int foilZ = 0;                       // the foil's (first) element
    double foilMass_u = 0.0;
    double foilThickness_mm = 0.0;       // along the beam
    double foilArealDensity_gcm2 = 0.0;  // along the beam
    double halfX_mm = 0.0;               // the beam's half sizes on the foil
    double halfY_mm = 0.0;
};

// The inputs of a projectile, the foil's first ingredient and the beam's half sizes; the energy behind
// the foil from the range tables (the foil's thickness in mg/cm2 along the beam).
FoilBeamInputs MakeFoilBeamInputs(const Options& options, NuclearData& data, const Cproj& projectile,
                                  const Compound& foil, double halfX_mm, double halfY_mm);
// The same with the projectile's mass given and the energy behind the foil left 0.
FoilBeamInputs FoilBeamInputsOf(const Cproj& projectile, double projectileMass_u, const Compound& foil,
                                double halfX_mm, double halfY_mm);

class FoilLifetimeCalculation {
public:
    // Segments of one pulse cycle in the step plan, then the whole cycle.
    enum Segment : int { kPulseFine = 0, kPulseRest = 1, kPauseFine = 2, kPauseRest = 3, kCycle = 4 };

    // Everything derived again, in this order: the spot (a Gaussian spot without radius ends it there,
    // complete() false), the reduced pulse structure and duty factor, the power densities, k1, the
    // displacement rate, warm-up temperature and damage lifetime, the stationary sublimation lifetime, the
    // characteristic times and the step plan.
    void Recalculate(const FoilLifetimeSettings& settings, const FoilBeamInputs& inputs);

    // From the time-structure settings and spotWidth: reducedPulseLength and reducedRate (nothing for a
    // stationary beam).
    void ReducePulseStructure();
    // Whether the beam hits the foil point at time t (s).
    bool IsBeamOn(double t) const;
    // Fills the plan (pointCount, segmentCount, segmentLength, cycleCount) and returns plotRange.
    double PlanPulsedTimeSteps();
    // The plan can be walked: a continuous beam, or a pulsed one with at least one step per cycle.
    bool PlanUsable() const;

    const FoilLifetimeSettings& settings() const { return m_settings; }
    const FoilBeamInputs& inputs() const { return m_inputs; }
    bool complete() const { return m_complete; }

    FoilBeamSpot spot;
    double dutyFactor = 1.0;
    double reducedPulseLength = 0.0;   // s
    double reducedRate = 0.0;          // 1/s
    double powerDensity = 0.0;         // W/cm2 of the beam at the spot centre
    double particleFluxDensity = 0.0;  // pps/cm2 at the spot centre
    double powerLost = 0.0;            // W/cm2 lost in the foil at the spot centre
    double k1Effective = 0.0;
    double displacementRate = 0.0;     // Kd, 1/s
    double warmUpTemperature = 0.0;    // K
    double damageLifetime = 0.0;       // s
    double sublimationLifetime = 0.0;  // s, or kFoilKeepsHalf / kFoilDoesNotSublimate
    distribution thicknessHistory{0.0, 1.0, 128};   // micron over log10 of time (s)
    double riseTime = 0.0;             // s per K
    double coolingTime = 0.0;
    double plateauTime = 0.0;
    int pointCount = 0;                // step budget N
    std::array<int, 5> segmentCount{};
    std::array<double, 5> segmentLength{};
    int cycleCount = 0;
    double plotRange = 0.0;            // s

private:
    void computeCharacteristicTimes();

    FoilLifetimeSettings m_settings;
    FoilBeamInputs m_inputs;
    bool m_complete = false;
};

} // namespace zefo
