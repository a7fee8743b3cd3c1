#pragma once
// The fission model's source (one fissioning nucleus at one excitation energy, its tables filled) seen by
// the fission-fragment property chains.
#include "resultplots/fission_property_chains.h"

#include <functional>

namespace zefo {

class FissionCS;

class FissionCSPropertySource : public FissionPropertySource {
public:
    // The pair's motion for the kinetic energy; without it no fragment has a kinetic energy.
    using Kinematics = std::function<FissionPairMotion(FissionCS& source, int Z, int N)>;

    explicit FissionCSPropertySource(FissionCS& source, Kinematics kinematics = {});

    double FinalCS(int Z, int N) override;
    double ExcitedCS(int Z, int N) override;
    double MassLossIn(int Z, int N) override;
    double NeutronLossIn(int Z, int N) override;
    double MassLossOut(int Z, int N) override;
    double NeutronLossOut(int Z, int N) override;
    void PairExcitation(int Z, int N, double& E1, double& E2) override;
    FissionPairMotion PairKinematics(int Z, int N) override;
    double ExcitationEnergy() const override;
    double FissionCrossSection() const override;

private:
    FissionCS& m_source;
    Kinematics m_kinematics;
};

} // namespace zefo
