#pragma once
// The radiation-residue calculation: nuclei implanted into a material at given rates for the irradiation
// time IT decay, generation after generation, during the irradiation and for the decay time DT after it.
// A short discovery phase on the chart chain (all chart nuclides, at most 1e-5 s of model time, loose
// tolerances, raised rates) finds the nuclides that can be reached; a residue chain over those only is
// then integrated through the irradiation and the decay with the integrator of the settings.
#include "base/file_support.h"
#include "numerics/distribution2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

struct DecayChainSources;
class IntegrationState;
struct RadiationChains;
class UserHooks;
struct s_option;

// Implantation modes.
enum RadiationMode : int { kImplantOneNucleus = 0, kImplantListFile = 1, kImplantDetector = 2 };

struct RadiationRequest {
    int mode = kImplantOneNucleus;
    int Z = 0, N = 0;                    // mode 0: the implanted nucleus
    std::string listFile;                // mode 1: the stored list name
    std::string filesFolder;             // the user folder's "files", against which the name is resolved
    std::vector<double> detectorRates;   // mode 2: pps per chart-chain slot
    double IrrRate = 1e10;               // pps of the mode-0 nucleus
    double IrrTime = 1.0;                // IT, s
    double DecayTime = 100.0;            // DT, s
};

struct RadiationContexts {
    s_option& settings;              // the calculator's settings; the half-life bounds are written back
    IntegrationState& integration;   // the integrators' step limit, step count and between-call state
    RadiationChains& chains;
    const DecayChainSources& sources;   // used to build the chains
};

struct RadiationResult {
    int code = 0;   // 1, or a negative code of the failure
    std::vector<std::int16_t> residueCodes;   // reached nuclides, chart-chain slot order
    std::vector<distribution2> residueCurves;   // atoms on the result grid, one per residue code ("%d")
    std::unique_ptr<distribution2> activity;    // "Activity", decays per second
    double yieldAtIT = 0.0;                     // mode 0: atoms of the implanted nucleus at IT
    int stiffnessIrradiation = -1;              // output step where the step limit was first reached
    int stiffnessDecay = -1;
    std::string stiffnessLineIrradiation;       // "Stiffness starts @ %d step" (and where it stopped)
    std::string stiffnessLineDecay;
    double relErrUsed = 0.0;
    double absErrUsed = 0.0;
    int irradiationPoints = 0;
    int decayPoints = 0;
    int discoveryPoints = 0;                    // output times of the discovery phase
    double discoveryEnd = 0.0;                  // s: T0 of the discovery
    TimeStamp start, end, elapsed;
    bool ready = false;
    double listTotalRate = 0.0;                 // mode 1: pps read from the list in the discovery
};

// The whole run: the discovery, the residue chain, the irradiation and the decay. The step limit of the
// integrators is 200 during the discovery and is restored on every way out.
RadiationResult RadiationRun(const RadiationRequest& request, RadiationContexts& contexts, UserHooks& hooks);

// The settings' half-life bounds stored as the chains use them (Radiation::HalfLifeBounds), so that the
// settings show what the run used.
void KeepHalfLifeBounds(s_option& settings);

// The phases, for callers that drive them one by one; each returns 1 or a negative code.
int DiscoverChain(const RadiationRequest& request, RadiationContexts& contexts, UserHooks& hooks,
                  RadiationResult& result);
int RunIrradiationAndDecay(const RadiationRequest& request, RadiationContexts& contexts, UserHooks& hooks,
                           RadiationResult& result);

} // namespace zefo
