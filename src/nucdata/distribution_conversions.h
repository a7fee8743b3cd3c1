#pragma once
// Re-expressing a fragment's longitudinal distribution in another variable. The transport carries it as a
// momentum distribution (MeV/c); blocks, plots and reports need it over kinetic energy per nucleon (MeV/u),
// magnetic rigidity (T m), electric rigidity, velocity (cm/ns), velocity relative to a reference, or the
// relative deviation from a reference (percent). A change of variable makes the contents a density in the new
// variable (with the Jacobian); where the two variables are proportional the axis is only relabelled.
//
// Every function leaves src unchanged and recomputes dst's moments. The ion mass is the fully stripped
// ion's, without excitation energy. The changes of variable normalise dst to a maximum of 1 (all but the
// relative deviation) and start it at 0 or above (all but the relative deviation, which keeps negative
// deviations). An empty (all zero) src gives an empty dst. The ion masses come from the nuclear data and
// options given, or from those in force.
namespace zefo {

class Celement;
class distribution;
struct ChangeOfVariableWorkspace;
struct NuclearData;
struct Options;

// Momentum -> energy per nucleon; the first point is repaired where the Jacobian is singular
// (ExtrapolateFirstBin).
void BuildEnergyDistributionFromMomentum(const Options& options, const NuclearData& data, const Celement& ion,
                                         const distribution& src, distribution& dst);
// Momentum -> energy per nucleon with each energy cell holding the probability of the momenta it comes from.
// A spectrum that reaches down to low momenta keeps its shape there: the Jacobian dp/dE grows as 1/sqrt(E),
// and taken at the grid's first point it would stand for the whole first cell (the first point, not the
// body of the spectrum, would then be its highest). For positions (peak, mean) of a spectrum that starts
// near zero momentum.
void BuildEnergyDistributionKeepingBins(const Options& options, const NuclearData& data, const Celement& ion,
                                        const distribution& src, distribution& dst);
// Energy per nucleon -> momentum; direct evaluates the change of variable by interpolation instead of the
// spline.
void BuildMomentumDistributionFromEnergy(const Options& options, const NuclearData& data, const Celement& ion,
                                         const distribution& src, distribution& dst, bool direct);
// The two with the caller's buffers (numerics/change_of_variable_workspace.h), for callers that convert
// over and over.
void BuildEnergyDistributionFromMomentum(const Options& options, const NuclearData& data, const Celement& ion,
                                         const distribution& src, distribution& dst,
                                         ChangeOfVariableWorkspace& work);
void BuildMomentumDistributionFromEnergy(const Options& options, const NuclearData& data, const Celement& ion,
                                         const distribution& src, distribution& dst, bool direct,
                                         ChangeOfVariableWorkspace& work);
// Magnetic rigidity of charge state Q -> energy per nucleon, first point repaired.
void BuildEnergyDistributionFromBrho(const Options& options, const NuclearData& data, const Celement& ion,
                                     double Q, const distribution& src, distribution& dst);
// Energy per nucleon -> magnetic rigidity of charge state Q.
void BuildBrhoDistributionFromEnergy(const Options& options, const NuclearData& data, const Celement& ion,
                                     double Q, const distribution& src, distribution& dst);
// Momentum -> electric rigidity of charge state Q, first point repaired.
void BuildElectricRigidityDistributionFromMomentum(const Options& options, const NuclearData& data,
                                                   const Celement& ion, double Q, const distribution& src,
                                                   distribution& dst);
// Momentum -> velocity (cm/ns).
void BuildVelocityDistributionFromMomentum(const Options& options, const NuclearData& data,
                                           const Celement& ion, const distribution& src, distribution& dst);
// Momentum -> v / vref; a reference velocity betaRef (v/c) outside (0, 1) counts as 0.9999999.
void BuildVelocityRatioDistributionFromMomentum(const Options& options, const NuclearData& data,
                                                const Celement& ion, double betaRef, const distribution& src,
                                                distribution& dst);
// Any variable x -> 100 (x - ref) / ref percent, negative deviations kept and not normalised; a reference
// ref <= 0 counts as 0.9999999.
void BuildRelativeDeviationDistribution(double ref, const distribution& src, distribution& dst);

// Relabelling between the proportional momentum and magnetic rigidity of charge state Q: dst takes src's
// points (negative values 0) over the converted range. A dst of another bin count first takes src's bin
// count and texts.
void RebinDistributionThroughConverter(double Q, const distribution& src, distribution& dst);   // p -> Brho
void RebinBrhoToMomentum(double Q, const distribution& src, distribution& dst);                 // Brho -> p

// When d starts within 1e-4 of 0 and its points 1 and 2 are positive, point 0 becomes the log-linear
// extrapolation of points 1 and 2.
void ExtrapolateFirstBin(distribution& d);

}   // namespace zefo
