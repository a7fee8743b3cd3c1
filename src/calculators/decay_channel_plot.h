#pragma once
// The evaporation calculator's decay-channel chart, without its window: for every nucleus the last run
// reached, one cross-section flow of one decay channel (s_decay_channel_choice), as a value or as a ratio
// to a reference flow of the same nucleus.
//
// Per nucleus and channel c (10: the initial population):
//   quantity 0 "S parent"        what came in through c (the initial cross section for 10)
//            1 "S residue"       the part of it that stays as residue
//            2 "S evap"          the part of it that decays on (0 at least)
//            3 "(So total) evap" what left the nucleus through c, fed by every incoming channel
//   reference 0 "S parent" (quantity 0), 1 "Si total" (all incoming, initial included), 2 "Sr total" (the
//            residue), 3 "So total" (all outgoing channels).
// Cross sections in mb.
#include "calculators/evaporation_calculator_plots.h"
#include "options/calculator_memory.h"

#include <functional>
#include <string>

namespace zefo {

class AbraAbla;
class Celement;
class ManagementAbrationAblation;

// A reference below this is no reference: the ratio is the missing marker -777 and the nucleus is not drawn.
inline constexpr double kDecayChannelSmallestReference = 1e-50;

// The flows of a nucleus; channel 0..10, quantity and reference 0..3 (others give 0).
double DecayChannelQuantity(const AbraAbla& nucleus, int channel, int quantity);
double DecayChannelReference(const AbraAbla& nucleus, int channel, int reference);
// "So total": every outgoing channel, break-up included.
double DecayChannelOutgoingTotal(const AbraAbla& nucleus);

// The chart: a point per nucleus of the run's list, in list order (x = N, y = Z, half-widths 0.5); in ratio
// mode a reference below 1e-50 gives -777, which the chart leaves out. The edges start at the initial
// nucleus's neighbourhood (Z +- 1, N +- 1) and take in every nucleus +- 0.5. Title: the description; unit
// "mb", or " " for a ratio. progress (may be empty) gets the share walked, 0..99 %.
EvaporationChart BuildDecayChannelPlot(const ManagementAbrationAblation& engine, const s_decay_channel_choice& choice,
                                       const std::string& description, const Celement& initial,
                                       const std::function<void(int)>& progress = {});

} // namespace zefo
