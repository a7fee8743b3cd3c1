#pragma once
// The program's models behind the cross-section plots along chains and the fusion excitation functions:
// the cross-section model with its fission branches, the user file, the status grids and fission
// availability for the chains' stretches, the fusion reaction and one evaporation run per point.
#include "resultplots/cross_section_chains.h"
#include "resultplots/fusion_excitation.h"
#include "reactions/fusion/ReactionNew.h"

#include <memory>

namespace zefo {

class Compound;
class Cproj;
class EPAX;
struct NuclearData;
struct Options;
struct CalculationState;

// Chains: the stop is the calculation's stop flag; the user file is compared with the abrasion-ablation or
// fusion evaporation manager (fragmentation and fusion-residue), the fission branches otherwise.
class CrossSectionChainModelsInForce : public CrossSectionChainModels {
public:
    CrossSectionChainModelsInForce(EPAX& model, CalculationState& state, int mechanism, int region,
                                   int regionMask, bool initial);
    std::pair<int, int> ChainStretch(int plotType, int functionOf, int chainValue, bool fission) override;
    double Model(const Celement& nucleus, int method) override;
    double Fission(double A, double Z, bool initial) override;
    double AbrasionFission(double A, double Z, int region, bool initial) override;
    std::optional<double> FileComparison(int A, int Z) override;
    bool StopRequested() override;
    void ClearStop() override;

private:
    EPAX& m_model;
    CalculationState& m_state;
    int m_mechanism;
    int m_region;
    int m_regionMask;
    bool m_initial;
};

// The fusion of the projectile with the target material's first ingredient, and the evaporation of its
// compound nucleus. The residue is the nucleus whose cross section curve 4 shows (mechanism 2: a fission
// fragment of the compound nucleus). The options' evaporation settings are changed only for each run.
class FusionExcitationModelsInForce : public FusionExcitationModels {
public:
    FusionExcitationModelsInForce(Options& options, NuclearData& data, const Cproj& projectile,
                                  Compound& target,
                                  const Celement& residue, int mechanism, int lowestZ);
    FusionPointValues AtCmEnergy(double Ecm_MeV) override;
    ResidueValues Residue(double excitation_MeV, double sigmaFus_mb) override;
    ReactionNew& reaction() { return m_reaction; }

private:
    Options& m_options;
    NuclearData& m_data;
    const Cproj& m_projectile;
    Compound& m_target;
    Celement m_residue;
    int m_mechanism;
    int m_lowestZ;
    bool m_capture;
    ReactionNew m_reaction;
};

} // namespace zefo
