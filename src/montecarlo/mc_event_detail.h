#pragma once
// Helpers shared by the steps of a Monte Carlo event (mc_event.h); not for use elsewhere.
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/McIsotope.h"
#include "montecarlo/McLayer.h"
#include "transport/CalculationContext.h"

namespace zefo {
class BeamLine;
class Ccalc;
} // namespace zefo

namespace zefo::mcevent {

inline constexpr double kElectronMass_u = 0.000548579909;   // CODATA 2018
inline constexpr double kMmPerM = 1000.0;

inline McIsotope& Iso(MC_TransPlot& entry) { return *entry.isotope; }
inline const CalculationContext& Context(MC_TransPlot& entry) { return *entry.isotope->context; }
inline RandomGenerator& Gen(MC_TransPlot& entry) { return *entry.isotope->gen; }

// The speed follows the energy per nucleon; the direction is kept (along z when the ray stands still).
void SetSpeedFromEnergy(McRay& ray);
// The ray's ion becomes charge q (its mass at that charge state follows the bare mass).
void SetRayCharge(MC_TransPlot& entry, int q);
// The ray carries the nucleus (Z, N) of bare mass mass_u at charge q.
void SetRayIon(MC_TransPlot& entry, const Celement& nucleus, double mass_u, int q);
// The isotope's scratch copy of the material (copied only when another layer was copied last).
Compound& ScratchOf(MC_TransPlot& entry, const Compound& material);
// The isotope's tables of the ion (its beam or fragment) in the material, made on the first passage.
McLayer& LayerOf(MC_TransPlot& entry, const Celement& ion, const Compound& material);
// The optical block's reference values for the ion (its charge state the one it has at the block) at the
// energy: its reference momentum, electric rigidity and, for a Wien filter, the ion's own dispersion.
McIsotope::BlockReference ReferenceOfBlock(const CalculationContext& context, BLOCK& block, const Ccalc& ion,
                                           double energy_MeVu);
// The stripper's reference for the ion's dP/P behind it: the next enabled block's, or the one after it when
// that is a matter block, or the stripper's own when there is none or it is a Faraday cup.
McIsotope::BlockReference ReferenceOfStripper(const CalculationContext& context, BeamLine& line, const Ccalc& ion,
                                              double energy_MeVu);
// Each reference into its block's Monte Carlo values.
void ApplyReferences(const McIsotope& isotope);

} // namespace zefo::mcevent
