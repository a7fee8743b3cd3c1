/*
 * Presents one FissionCS through the FissionPropertySource interface by forwarding every question
 * to its tables and getters. Only a reference is kept, so the FissionCS must outlive the adapter,
 * and table changes show up in the next call.
 */
#include "resultplots/fission_property_sources.h"

#include "nucdata/Celement.h"
#include "reactions/fission/FissionCS.h"

#include <algorithm>

namespace zefo {

namespace {

// A table that is not allocated reads as 0 instead of dereferencing a null pointer.
double cell(const std::unique_ptr<FissionCSmatrix>& m, int Z, int N) { return m ? m->Get(Z, N, true) : 0.0; }

} // namespace

FissionCSPropertySource::FissionCSPropertySource(FissionCS& source, Kinematics kinematics)
    : m_source(source), m_kinematics(std::move(kinematics))
{
}

// A stopped fill reads -777: no cross section.
double FissionCSPropertySource::FinalCS(int Z, int N) { return std::max(0.0, m_source.FragmentCS(Z, N, false)); }
double FissionCSPropertySource::ExcitedCS(int Z, int N) { return std::max(0.0, m_source.FragmentCS(Z, N, true)); }
double FissionCSPropertySource::MassLossIn(int Z, int N) { return cell(m_source.meanMassLossMatrix, Z, N); }
double FissionCSPropertySource::NeutronLossIn(int Z, int N) { return cell(m_source.meanNeutronLossMatrix, Z, N); }
double FissionCSPropertySource::MassLossOut(int Z, int N) { return cell(m_source.evaporatedMassMatrix, Z, N); }
double FissionCSPropertySource::NeutronLossOut(int Z, int N) { return cell(m_source.evaporatedNeutronMatrix, Z, N); }

void FissionCSPropertySource::PairExcitation(int Z, int N, double& E1, double& E2)
{
    // Zeroed first, so the caller has defined energies even if the model writes neither.
    E1 = E2 = 0.0;
    m_source.FragmentExcitation(Celement(Z, N, Z, 0), &E1, &E2);
}

FissionPairMotion FissionCSPropertySource::PairKinematics(int Z, int N)
{
    // Calling an empty std::function would throw; the default result has valid false, which marks
    // the pair as having no motion.
    return m_kinematics ? m_kinematics(m_source, Z, N) : FissionPairMotion{};
}

double FissionCSPropertySource::ExcitationEnergy() const { return m_source.GetExcitationEnergy(); }
double FissionCSPropertySource::FissionCrossSection() const { return m_source.GetCrossSection(); }

} // namespace zefo
