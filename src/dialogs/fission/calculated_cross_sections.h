#pragma once
// The cross sections the reaction caches hold for a production mechanism, as the user cross-section file
// dialog copies them: the evaporation run of fragmentation (0) or of the fusion compound (1), the fission
// calculation of fusion-fission (2), Coulomb fission (3) or an abrasion-fission region (4-6). Only a kept
// result that still matches the settings in force and holds results is offered; nothing is recalculated.
#include "dialogs/fission/CsFileDialogModel.h"

namespace zefo {

struct AAcompare;
struct FissionKeyInputs;
struct ReactionCaches;

// now: the evaporation snapshot of the state in force; inputs: what the fission keys compare with. The
// fission fragments are read from the cache while the caches live.
CalculatedCrossSections CalculatedCrossSectionsOf(ReactionCaches& caches, const AAcompare& now,
                                                  const FissionKeyInputs& inputs, int mechanism);

} // namespace zefo
