#include "beamline/BLOCK_Cible.h"

#include "nucdata/distrFour.h"
#include "options/Options.h"
#include "beamline/MatrixKinem.h"

#include <algorithm>

namespace zefo {

namespace {
constexpr double kTofResolution_ns = 0.001;
}

BLOCK_Cible::BLOCK_Cible(const char* name, int Z, BLOCK* insertAfter, BeamLine* line)
    : BLOCK_Compound_CS(blockkind::kTarget, name, Z, insertAfter, line),
      m_sets{std::make_unique<distrFour>(distrFour::kCoordinateCount, 0),
             std::make_unique<distrFour>(distrFour::kCoordinateCount, 0)},
      m_kinematics(std::make_unique<MatrixKinem>())
{
    SetTofResolution(kTofResolution_ns);
    SetFlag(1);
}

BLOCK_Cible::~BLOCK_Cible() = default;

double BLOCK_Cible::Transmission(double* row)
{
    const double total = BLOCK_Compound::Transmission(row) * m_thicknessFactor;
    if (row) {
        WriteColumn(row, 0, total);
        WriteColumn(row, kSecondaryReactionColumn, m_thicknessFactor);
    }
    return total;
}

void BLOCK_Cible::Reset()
{
    for (auto& record : m_planeRecords)
        record.CreateDistributions();
    BLOCK::Reset();
    for (auto& set : m_sets)
        set->Rebuild();
    if (m_kinematics->GetNumberOfBins() > 0)
        m_kinematics->Allocate(CurrentOptions().CurrentDistributionPoints);
}

void BLOCK_Cible::ResetTransmission()
{
    BLOCK_Compound::ResetTransmission();
    Reset();
    m_thicknessFactor = 1.0;
}

void BLOCK_Cible::CopyDistributions() { m_sets[1]->Assign(*m_sets[0]); }

BLOCK_Cible::TransportState BLOCK_Cible::SaveTransportState() const
{
    return {std::make_shared<const distrFour>(*m_sets[0])};
}

void BLOCK_Cible::RestoreTransportState(const TransportState& state)
{
    if (state.distributions)
        m_sets[0]->Assign(*state.distributions);
}

void BLOCK_Cible::SetThicknessFactor(double factor)
{
    m_thicknessFactor = std::max(factor, kMinThicknessFactor);
}

} // namespace zefo
