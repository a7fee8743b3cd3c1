#pragma once
// One Monte Carlo event of an isotope through the beam line, in the steps the line's ray transport
// (LineRayTransport) takes: the preparation of the isotope, the reaction that turns the beam ion into the
// fragment, the passage of the ion through matter and the event itself from its source to the last block
// the view needs. Each step works on the isotope's prepared state (McIsotope) and the ray in flight;
// random numbers come from the isotope's generator. After the preparation nothing here allocates.
//
// Units: energies MeV/u, energy losses MeV, thicknesses mg/cm2 along the beam, ranges and lengths mm,
// angles rad unless a name says otherwise, times ns, momenta MeV/c.

namespace zefo {

class BLOCK;
class Celement;
class Compound;
class MC_TransPlot;
class McLayer;
class RandomGenerator;
struct CalculationContext;

// Codes of PassMaterial and PassMaterialStep below 0.
inline constexpr int kMatterReaction = -777;    // lost by a nuclear reaction, or no motion
inline constexpr int kMatterTurnedBack = -377;  // longitudinal velocity not positive after the layer
inline constexpr int kMatterGained = -378;      // the ion gained energy
inline constexpr int kStepTurnedBack = -374;
inline constexpr int kStepStopped = -2;          // stopped by the mean energy loss
inline constexpr int kStepStoppedScattered = -78;
inline constexpr int kStepNoEnergy = -101;       // energy not positive after the step
inline constexpr int kStepNoEnergyStraggled = -102;

// Prepares the isotope for its events with the contexts and the generator of the transport: see
// MC_TransPlot::Prepare for the codes. The line's generation is noted: once the line changes, the events
// return kRayNotReady until the isotope is prepared again.
int PrepareIsotope(MC_TransPlot& entry, const CalculationContext& context, RandomGenerator& gen);

// The energy per nucleon (MeV/u) the fissioning compound of fusion-fission starts its Monte Carlo events with
// at the beam's mean energy E: it moves with the beam's momentum, E (m_beam / m_compound)^2 (bare-ion
// masses, u); E itself when a mass is not positive.
double FusionFissionMeanEnergy(double E, double beamMass_u, double compoundMass_u);

// The reaction at the reaction point: the ray (the beam ion, at its energy there) becomes the fragment,
// with its energy and direction. Energy 0 when the reaction gives no usable fragment. prepare: energy and
// widths without random spreads, the direction kept.
void ApplyReaction(MC_TransPlot& entry, bool prepare);
// A polar angle (rad) of the fragment; unless the option reaction_ang is set the sampler is first built for
// the energy and the two momentum widths.
double SampleReactionAngle(MC_TransPlot& entry, double E, double longitudinal, double transverse);
// The angle sampler from the kinematic factor of the fragment at E with the two widths, over 0.0001 rad up
// to the first angle where the factor falls below 0.001 of its maximum (4 rad when it never does).
void BuildReactionAngleSampler(MC_TransPlot& entry, double E, double longitudinal, double transverse);

// The ion through a layer of thickness t (mg/cm2) of the material: the energy lost (MeV, >= 0) or a code
// (kMatter*, kStep*). chargeMode (ChargeModeForMaterial): bit 0 draws a new charge state, bit 1 checks it
// against the selected one (the ray's q becomes -1 when it differs). rutherford: the unreacted beam, whose
// single Rutherford scatterings are drawn when [Mechanism] Scattering is on.
double PassMaterial(MC_TransPlot& entry, const Celement& ion, const Compound& material, double t,
                    int chargeMode, bool rutherford);
// The ion's range in a layer (mg/cm2), carried from step to step: a step takes its thickness off it and the
// energy behind it follows from the range left, with the correction that makes E(range) the energy the walk
// started with. A step that moves the energy otherwise (its straggling, a Rutherford scattering) leaves an
// energy the walk does not know: the next step starts a new walk there.
struct McRangeWalk {
    double range = 0.0;
    double correction = 0.0;
    double energy = -1.0;   // MeV/u: the energy that range belongs to
    double lnStep = 0.0;    // ln of the steps' thickness (mg/cm2) through the layer
};
// One step of s mg/cm2 through the material, with the ion's tables in it: 1 or a kStep* code.
int PassMaterialStep(MC_TransPlot& entry, const Celement& ion, McLayer& layer, const Compound& material, double s,
                     bool rutherford, McRangeWalk& walk);
// The range (mm) left to the ion in the material, drawn with the range straggling when strag_ene is on.
double RangeInMaterial(MC_TransPlot& entry, const Celement& ion, const Compound& material);
// -1 without charge changes; else 0, 1 (draw), 2 (check) or 3 (both) for the material of the block, which
// may set the ray's charge-state index to the next charge-selecting block's.
int ChargeModeForMaterial(MC_TransPlot& entry, const BLOCK& block);
// Whether an active material lies between the previous charge-selecting block and this block.
bool ActiveMaterialBefore(const BLOCK& block);
// The ray through the block's material of thickness t in slices, filling the isotope's two depth profiles
// with the plot values after each slice. An ion that stops in a slice stops there: the slices after it
// keep its values.
void TraceEnergyDeposition(MC_TransPlot& entry, BLOCK& block, const Compound& material, double t);
// Whether the ion entering the material (thickness as the material holds it) at E survives its nuclear
// reactions in it.
bool SurvivesReactions(MC_TransPlot& entry, const Celement& ion, const Compound& material, double E);

// The event: see TransportRayThroughBlocks for the codes.
int TraceRayThroughLine(MC_TransPlot& entry, double& x, double& y);

} // namespace zefo
