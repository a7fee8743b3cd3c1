#pragma once
// What the settings dialog of the target-and-wedge optimisation does to its record besides showing it:
// the wedge choices fitted to the line, the ranges and counts made usable on OK, and the default ranges.
#include "options/s_datatw_options.h"

#include <string>

namespace zefo {

class BLOCK_Wedge;
class BeamLine;
class Celement;
class Compound;

// The wedge indices for a line with `wedges` enabled wedges: negative ones become 0; with fewer than two
// wedges both become wedges - 1 (-1 with none, 0 with one); else each is at most wedges - 1.
void FitWedgeIndices(s_datatw_options& s, int wedges);

// One scan range made usable when a settings dialog closes with OK: equal ends make the maximum one
// larger, ends in reverse order are swapped; a count below 1 becomes 1, and a count of 1 makes the
// maximum the minimum (a single point at the minimum).
void FinishScanRange(double& min, double& max, int& points);

// The same rule on the target range and the two wedge ranges.
void FinishTargetWedgeRanges(s_datatw_options& s);

// Whether the dialog can show the ranges as they are: the target range set (both ends positive) and, for
// each wedge of the line up to two, its range set (minimum >= 0, maximum > 0).
bool TargetWedgeRangesSet(const s_datatw_options& s, int wedges);

// The default ranges from the largest useful thicknesses (mg/cm2) of the target's material and of the two
// chosen wedges' materials: target 0.05 .. 0.8 of it, wedges 0.01 .. 0.7; a wedge value below 0 leaves
// that wedge's range alone.
void SetDefaultTargetWedgeRanges(s_datatw_options& s, double target_mgcm2, double wedge1_mgcm2,
                                 double wedge2_mgcm2);

// The thickness (mg/cm2 along the beam) of a target of the material that an ion made at energy_MeVu can
// cross and still get through the matter behind the target (up to a Faraday cup): its range at that energy
// less its range at the least energy that passes those layers; the whole range when nothing is behind;
// 0 when the ion cannot pass them even at that energy.
double MaxTargetThickness(BeamLine& line, const Celement& ion, double energy_MeVu, const Compound& material);

// The shape shown beside a chosen wedge: " " for none, else the shape's short name ("Wedge", "Homogns",
// "Curved", "Custom") and for a plane wedge "-" and its angle mode ("Achr", "Mono", "User").
std::string WedgeShapeText(const BLOCK_Wedge* wedge);

} // namespace zefo
