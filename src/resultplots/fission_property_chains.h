#pragma once
// Mean properties of fission fragments along chains of nuclides: the kinetic and excitation energy of the
// fragment (or of the fragment and its partner), the nucleons, neutrons and charge lost by emission on the
// way to the final fragment or from the excited fragment, each averaged over the fragments' production
// cross sections of one or several fission sources. The sources and the chain walk are reached through
// small interfaces so that the averaging does not depend on how the fission model fills its tables.
// Energies in MeV, cross sections in mb.
#include "numerics/distribution.h"
#include "options/plot_chain_records.h"
#include "resultplots/cross_section_chains.h"

#include <span>
#include <string>
#include <vector>

namespace zefo {

inline constexpr int kFissionProperties = 8;   // property index 0..7

// "Kinetic Energy of fragment(s)" ... by property index; "?" outside 0..7.
const char* FissionPropertyTitle(int property);
// "TKE", "TXE", "dA_in", "dN_in", "dZ_in", "dA_out", "dN_out", "dZ_out".
const char* FissionPropertyShortName(int property);
// "MeV", "MeV", "nucl", "neut", "dZ", "nucl", "neut", "dZ".
const char* FissionPropertyUnit(int property);
// "final" for properties 0..4, "excited" for 5..7.
const char* FissionPropertyAxisWord(int property);
// "just ONE fragment" or "sum of BOTH fragments".
const char* FissionFragmentsText(bool both);

// The two bodies of a split seen from the fragment (Z, N): energies per nucleon and the partner.
struct FissionPairMotion {
    bool valid = false;       // the kinematics gave a positive value
    double e1 = 0.0, e2 = 0.0;   // MeV/u of the fragment and of its partner
    int Zc = 0, Nc = 0;          // the partner at scission
};

// One fissioning nucleus at one excitation energy, with its fragment tables (cells that do not exist and
// negative values read as 0).
class FissionPropertySource {
public:
    virtual ~FissionPropertySource() = default;
    virtual double FinalCS(int Z, int N) = 0;        // after post-scission emission
    virtual double ExcitedCS(int Z, int N) = 0;      // at scission
    virtual double MassLossIn(int Z, int N) = 0;     // dA_in of the final fragment
    virtual double NeutronLossIn(int Z, int N) = 0;  // dN_in
    virtual double MassLossOut(int Z, int N) = 0;    // dA_out of the excited fragment
    virtual double NeutronLossOut(int Z, int N) = 0; // dN_out
    // Excitation energies (MeV) of the fragment and of its partner at scission.
    virtual void PairExcitation(int Z, int N, double& E1, double& E2) = 0;
    virtual FissionPairMotion PairKinematics(int Z, int N) = 0;
    // The mass value the energy per nucleon is multiplied with; the mass number unless a table says more.
    virtual double MassValue(int Z, int N) { return Z + N; }
    virtual double ExcitationEnergy() const = 0;       // MeV
    virtual double FissionCrossSection() const = 0;    // mb
};

struct FissionPropertyRequest {
    int property = 0;            // 0..7
    bool bothFragments = true;
    int projectileZ = 0, projectileA = 0;   // the partner rule of properties 2..7
    double tkeSuppression = 1e-6;   // [FisCS_suppression] "TKE": fragments below this share of sigma_f
};

// sigma and P of one source at (Z, N). Property 0 only counts a fragment whose cross section reaches
// tkeSuppression x the source's fission cross section.
struct FissionPropertyTerm {
    double sigma = 0.0, P = 0.0;
};
FissionPropertyTerm FissionPropertyOfSource(FissionPropertySource& source, const FissionPropertyRequest& request,
                                            int Z, int N);

// The sums over the sources: sum(P sigma) and the sum of sigma of the sources with P > 0 (P below 1e-50
// counts as 0); both 0 when the latter is not above 1e-99.
struct FissionPropertySums {
    double PS = 0.0, S = 0.0;
};
FissionPropertySums FissionPropertyAt(std::span<FissionPropertySource* const> sources,
                                      const FissionPropertyRequest& request, int Z, int N);

// The chain walk and the user's stop (ESC).
class FissionChainControl {
public:
    virtual ~FissionChainControl() = default;
    // The first coordinate and the end (last available + 1) of the chain; first >= end for none.
    virtual std::pair<int, int> ChainStretch(int plotType, int functionOf, int chainValue) = 0;
    virtual bool StopRequested() = 0;
    virtual void ClearStop() = 0;
    virtual void Progress(int) {}
};

// The sources of one nucleus: all sources, or per nucleus (the weighted average of regions).
struct FissionPropertyChainRequest {
    s_plot_chain chain;
    s_plot_range range;
    FissionPropertyRequest property;
    bool twoDimensional = false;
};

struct FissionPropertyChainPlot {
    std::vector<int> chainValues;
    std::vector<ChainCurve> curves;          // one per chain; weight 0: not drawn
    std::vector<distribution> weightCurves;  // plot types 5..8: sum of sigma per bin
    double valueMin = 1e15, valueMax = 0.0;
    double coordinateMin = 1000.0, coordinateMax = -1000.0;
    ChainMap map;                            // two-dimensional mode; full past kMaxCrossSectionMapPoints
    std::optional<distribution> summary;     // plot types 5..8: "<TKE>" ... over the chain values
    std::string summaryName;
    double summaryMin = 1e15, summaryMax = 0.0;
    bool stopped = false;                    // a stop after a chain: nothing is shown
};

// summaryThreshold: the cross-section sum below which a chain of the summary gives 0 (property 0: the
// fission cross section x "TKE"; others 1e-20).
FissionPropertyChainPlot FissionPropertyChains(const FissionPropertyChainRequest& request,
                                               std::span<FissionPropertySource* const> sources,
                                               FissionChainControl& control, double summaryThreshold);

// The frame: two-dimensional from the map (Coulomb fission: x from 2, -10 or -70 by plot type to
// referenceX + 1, y from 2 to referenceY + 1), else from the curves or the summary.
ChainPlotFrame FissionPropertyFrame(const FissionPropertyChainRequest& request, const FissionPropertyChainPlot& plot,
                                    bool coulombFission, double referenceX, double referenceY);

// Label 0: "--- just ONE fragment ---      <projectile> + <target> ->  Z=80-84 even".
std::string FissionPropertyLabel0(const FissionPropertyChainRequest& request, const FissionPropertyChainPlot& plot,
                                  const std::string& projectileWithEnergy, const std::string& targetText);

} // namespace zefo
