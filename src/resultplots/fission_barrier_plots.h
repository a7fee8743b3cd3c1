#pragma once
// Fission barriers of the seven barrier models drawn two ways: at angular momentum 0 along chains of
// nuclides (one model, the difference of two with its root-mean-square, or all models on one chain; as
// curves or as a map over the chart of nuclides), and for one nucleus against angular momentum (the
// barriers of Sierk's fit and of the rotating liquid drop, with their ground-state energies). The models are
// reached through BarrierModels, so that a test can put a made-up one in place of any of them. Barriers and
// energies in MeV, angular momenta in hbar; -777 marks a point without a value.
#include "numerics/distribution.h"
#include "resultplots/nuclide_chain_maps.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class Celement;
struct NuclearData;
struct Options;
struct s_option;

inline constexpr int kBarrierModelCount = 7;
// The first data set that draws every model, one curve each.
inline constexpr int kAllBarrierModels = 7;
// The most points the chain map holds; the map says so when more nuclei had a value.
inline constexpr int kBarrierChainMapRoom = 10000;

// The full names of the models 0..6, in model order.
const std::vector<std::string>& FissionBarrierModelNames();
// The short names of the models 0..6 ("\"Barfit\" - Z.E.Rediz", ...); "" outside.
const char* FissionBarrierShortName(int model);
// The table choice of InOutMax 0..2: "in", "out", "max"; "" outside.
const char* BarrierTableChoiceName(int inOutMax);

// Sierk's fit at one angular momentum.
struct BarFitValues {
    double barrier = -1.0;       // MeV; negative where the fit has no value for (A, Z)
    double groundState = 0.0;    // the rotating ground-state energy, MeV
    double vanishingL = 0.0;     // where the barrier vanishes, hbar
};

struct BarrierModels {
    std::function<BarFitValues(int A, int Z, int L)> barFit;
    // The barrier of model 0..6 at L with the settings' factor and corrections and no fallback for a table
    // without the nucleus (0 then).
    std::function<double(const Celement& nucleus, int L, int model)> barrier;
    // The rotating liquid drop: where its barrier vanishes, and its ground-state energy at L.
    std::function<double(double A, double Z)> rotatingVanishingL;
    std::function<double(double A, double Z, double L)> rotatingYrast;
};

// The program's models, reading the [FissionBarrier] settings of options and the tables of data as they
// are at each call (both must outlive the result).
BarrierModels BarrierModelsOf(const Options& options, NuclearData& data);

// The [FissionBarrier] settings the labels name.
struct BarrierSettings {
    double factor = 1.0;
    bool oddEven = true;
    bool shell = true;
    int inOutMax = 2;
};
BarrierSettings BarrierSettingsOf(const s_option& option);

// "Barfac=1.00   Corrections [Odd-Even: \"yes\"  Shell: \"no\"]" with the given gap before "Corrections".
std::string BarrierCorrectionsText(const BarrierSettings& settings, const char* gap);

// The barriers at L = 0 along the chains of the request (its first data set 7 without the difference: every
// model on the chain of the lower chain value). Map points beyond kBarrierChainMapRoom are not added and
// label 2 says so. progress as in BuildChainMap.
ChainMapPlot BuildBarrierChainPlot(const ChainMapRequest& request, const BarrierSettings& settings,
                                   const BarrierModels& models, const ChainMapProgress& progress = {});

struct BarrierVersusLPlot {
    int n = 0;   // the last angular momentum; one point per integer L from 0
    std::string title;
    // Barriers of Sierk's fit (times the factor, even where the fit has no value) and of the rotating drop;
    // their ground-state energies, -777 where the barrier is not positive.
    distribution zivev{0.0, 1.0, 1}, rotating{0.0, 1.0, 1};
    distribution zivevYrast{0.0, 1.0, 1}, rotatingYrast{0.0, 1.0, 1};
    std::array<std::string, 2> legends;   // the full names of models 0 and 1
    double largestBarrier = 0.0, largestEnergy = 0.0;
    // The first L at which the rotating drop has no barrier left (0: none up to n).
    int rotatingVanishingL = 0;
    std::array<std::string, 3> labels;   // 1 the settings, 2 the vanishing angular momenta
};

// The barriers against angular momentum of the nucleus up to the larger of the two vanishing angular
// momenta + 10. progress gets 100 x L / (n + 1).
BarrierVersusLPlot BuildBarrierVersusLPlot(const Celement& nucleus, double zivevVanishingL,
                                           double rotatingVanishingL, const BarrierSettings& settings,
                                           const BarrierModels& models,
                                           const std::function<void(int)>& progress = {});

} // namespace zefo
