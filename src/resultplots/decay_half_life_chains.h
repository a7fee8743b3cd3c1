#pragma once
// Model half-lives of the radioactivity calculators over chains of nuclei or the chart of nuclides: the
// alpha-decay models and the spontaneous-fission systematics, one model, all of them, or the difference
// of two with its root-mean-square.
#include "resultplots/nuclide_chain_maps.h"

#include <functional>
#include <string>

namespace zefo {

enum class DecayHalfLifeFamily { Alpha, SpontaneousFission };

// The models of a family, in their order ("0 - database: P.Divovi", ...), the index that takes them all
// (5 alpha, 6 fission), the plot's title and the data-set kind of its plot-type question (3, 4).
const std::vector<std::string>& DecayHalfLifeModels(DecayHalfLifeFamily family);
int DecayHalfLifeAllIndex(DecayHalfLifeFamily family);
std::string DecayHalfLifeTitle(DecayHalfLifeFamily family, const ChainMapRequest& request);
int DecayHalfLifeDataKind(DecayHalfLifeFamily family);

// Names of the fission-barrier models 0..6 ("0 - \"Barfit\" - ...").
std::string FissionBarrierModelName(int model);

// The half-life (s) of the nucleus by a model of the family; -777 when the model gives none.
using DecayHalfLifeService = std::function<double(const Celement& nucleus, int model)>;
// The calculators' own models (AlphaDecayHalfLife, SpontaneousFissionHalfLife).
DecayHalfLifeService DecayHalfLifeModelsInForce(DecayHalfLifeFamily family);

// The curves or map of the request. barrierModel: the settings' fission-barrier model, named in label 2 of
// a fission plot that uses the barrier-dependent systematics. files: the colour board of a map coloured by
// the ISO files.
ChainMapPlot DecayHalfLifeChains(DecayHalfLifeFamily family, const ChainMapRequest& request,
                                 const DecayHalfLifeService& halfLife, int barrierModel,
                                 const ChartColourFiles& files = {}, const ChainMapProgress& progress = {});

} // namespace zefo
