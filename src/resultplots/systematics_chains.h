#pragma once
// Four nuclear systematics along chains of nuclides and the fragmentation cross sections against them:
//   0 Qgg: Q of projectile + target -> fragment + complement (the target's first ingredient),
//   1 Qg: ME(projectile) - ME(fragment),
//   2 dBE(Z,N) = max(BE(Z,*)) - BE(Z,N),
//   3 dBEsn(Z,N) = max(BE(Z,*)) - BE(Z,N-1), particle-bound nuclei only.
// Qgg and Qg may take the odd-even (pairing) corrections of neutrons and protons. Energies in MeV, cross
// sections in mb; -777 marks an undefined value.
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "options/plot_chain_records.h"
#include "resultplots/cross_section_chains.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class Celement;
class s_mass;
struct ReactionPartners;

inline constexpr int kSystematicQgg = 0;
inline constexpr int kSystematicQg = 1;
inline constexpr int kSystematicDBE = 2;
inline constexpr int kSystematicDBEsn = 3;

// Texts by mode 0..3.
const char* SystematicTitle(int mode);       // "Q~gg~ systematics (P+T -> F1+F2)", ...
const char* SystematicName(int mode);        // "Q~gg~", "Q~g~", "dBE", "dBEsn"
const char* SystematicAxisTitle(int mode);   // "Q~gg~, MeV", ...

struct SystematicValue {
    double value = -777.0;
    double error = 0.0;
};

// The systematic of the nucleus from the table in use; the partners give the projectile (and target).
SystematicValue SystematicOf(int mode, const ReactionPartners& partners, const Celement& nucleus,
                             bool neutronPairing, bool protonPairing);

// "Database: AME2020 (database)", with " (<file>)" for the user's table, then " + LDM<formula>";
// "Calculation: " and the formula's name for a formula.
std::string MassSourceText(const s_mass& mass);

// The chains' stretch of known nuclei: first and last running coordinate (first > last for none).
using ChainStretchFunction = std::function<std::pair<int, int>(int plotType, int functionOf, int chainValue)>;
// The status grids in force.
std::pair<int, int> KnownChainStretch(int plotType, int functionOf, int chainValue);

struct SystematicsRequest {
    s_plot_chain chain;
    s_plot_range range;   // words 4, 5: neutron and proton odd-even switches
    bool twoDimensional = false;
};

struct SystematicsPlot {
    std::vector<ChainCurve> curves;   // one per chain, weight 1, with errors
    std::vector<int> chainValues;
    double valueMin = 1e45, valueMax = -1e45;
    double coordinateMin = 1000.0, coordinateMax = -1000.0;
    ChainMap map;
    ChainPlotFrame frame;
    std::string labels[3];   // label 2, the formula; the command fills 0 (mass source) and 1 (reaction)
};

// The systematic of mode along the chains of the request, with its frame and label 2. progress gets
// 100 x coordinates done / total.
SystematicsPlot SystematicsChains(int mode, const SystematicsRequest& request, const ReactionPartners& partners,
                                  const ChainStretchFunction& stretch, const std::function<void(int)>& progress = {});
// Labels 1 and 2 of the systematics plot.
std::string SystematicsReactionLabel(int mode, const SystematicsRequest& request, const std::string& projectile,
                                     const std::string& targetElement);
std::string SystematicsFormulaLabel(int mode, const SystematicsRequest& request);

// Cross sections against a systematic: every curve of the cross-section chains with the systematic as x.
struct VersusCurve {
    distribution2 values{0.0, 1.0, 1};
    std::optional<distribution> errors;
    std::string name;
    double weight = 0.0;
};
struct VersusPlot {
    std::vector<VersusCurve> curves;
    CrossSectionChainPlot chains;   // the cross sections as computed
    double qMin = 1000.0, qMax = -1000.0;
    double sigmaMin = 1e15, sigmaMax = 0.0;
    bool stopped = false;
};
// mode 2 is taken as 3. The request is that of the fragmentation chains (its twoDimensional is ignored).
VersusPlot CrossSectionsVersusChains(int mode, const CrossSectionChainRequest& request, CrossSectionChainModels& models,
                                     const std::function<SystematicValue(const Celement&)>& systematic);

} // namespace zefo
