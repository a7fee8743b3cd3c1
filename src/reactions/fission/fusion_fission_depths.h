#pragma once
// How the fusion compound nucleus decays at the three depths of the target: the fission, break-up and
// light-particle cross sections of a short evaporation run per depth, written into the depth table
// (reactions/fusion/fusion_depth.h). The fusion-fission branch of the cross-section model and the fusion
// dialogs read them.
namespace zefo {

class Celement;
class distribution2;
struct EvaporationReaction;
struct EvaporationRunControl;
struct FusionDepthTable;
struct Options;

// How the compound nucleus decays at the depths of a filled table: for depth 0, 1 or 2 (any other value:
// all three) a short evaporation run of the compound alone, excited around the depth's excitation energy
// with the depth's compound cross section, writes its break-up, fission and light-particle (1n + 1p +
// alpha) cross sections into entries 7, 8 and 9. The run's settings (fission and break-up on, 16 or 32
// points by the energy over the fission barrier) are forced in options for the call and restored after.
// engineArgument is the angular momentum (hbar) of the runs. points, when given (at least 3 points),
// receives the excitation energy and fission cross section of each treated depth as its point of the same
// index. window: the runs' progress parent; null runs silently.
void FissionExcitationPlotData(FusionDepthTable& table, const Celement& compound, const Options& options,
                               const EvaporationReaction& reaction, const EvaporationRunControl* window,
                               int engineArgument, int depth, distribution2* points);

} // namespace zefo
