/*
 * Holds what a transmission calculation leaves in the target for one fragment, and lets another
 * calculation run there without losing it. SaveTransportState and RestoreTransportState form a
 * pair: distributions are copied out and assigned back, while the kinematics matrix changes hands
 * by pointer. Reset empties the stored results; ResetTransmission runs it after the base's factors
 * and then returns the thickness factor to 1.
 */
#include "beamline/BLOCK_Cible.h"

#include "beamline/BeamLine.h"
#include "nucdata/distrFour.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "beamline/MatrixKinem.h"

#include <algorithm>

namespace zefo {

namespace {
constexpr double kTofResolution_ns = 0.001;
} // namespace

BLOCK_Cible::BLOCK_Cible(const char* name, int Z, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Compound_CS(blockkind::kTarget, name, Z, insertAfter, line),
      m_planeRecords{BLOCK_Cible_Component(line.DistributionPoints()),
                     BLOCK_Cible_Component(line.DistributionPoints())},
      m_sets{std::make_unique<distrFour>(line.OptionsOrDefaults(), distrFour::kCoordinateCount, 0),
             std::make_unique<distrFour>(line.OptionsOrDefaults(), distrFour::kCoordinateCount, 0)},
      m_kinematics(std::make_shared<MatrixKinem>())
{
    SetTofResolution(kTofResolution_ns);
    SetFlag(1);
}

BLOCK_Cible::~BLOCK_Cible() = default;

double BLOCK_Cible::Transmission(double* row)
{
    const double total = BLOCK_Compound::Transmission(row) * m_thicknessFactor;
    if (row) {
        // The base call has already written its own total to column 0, so it is overwritten: 0.5
        // from the base with a factor of 1.2 leaves 0.6.
        WriteColumn(row, 0, total);
        WriteColumn(row, kSecondaryReactionColumn, m_thicknessFactor);
    }
    return total;
}

void BLOCK_Cible::Reset()
{
    const Options& options = Line().CalculationOptions();
    for (auto& record : m_planeRecords)
        record.CreateDistributions(options.CurrentDistributionPoints);
    BLOCK::Reset();
    for (auto& set : m_sets)
        set->Rebuild(options);
    // A matrix that has no storage stays that way; only one already in use is sized again.
    if (m_kinematics->GetNumberOfBins() > 0)
        m_kinematics->Allocate(options.CurrentDistributionPoints);
}

void BLOCK_Cible::ResetTransmission()
{
    BLOCK_Compound::ResetTransmission();
    Reset();
    m_thicknessFactor = 1.0;
}

void BLOCK_Cible::CopyDistributions() { m_sets[1]->Assign(*m_sets[0]); }

namespace {

std::shared_ptr<const distribution> copyOf(const distribution* d)
{
    return d ? std::make_shared<const distribution>(*d) : nullptr;
}

void restoreInto(distribution* d, const std::shared_ptr<const distribution>& saved)
{
    // A missing saved copy leaves the block's distribution as it is rather than emptying it.
    if (d && saved)
        d->Assign(*saved);
}

} // namespace

BLOCK_Cible::TransportState BLOCK_Cible::SaveTransportState()
{
    TransportState state;
    state.distributions = std::make_shared<const distrFour>(*m_sets[0]);
    state.previous = std::make_shared<const distrFour>(*m_sets[1]);
    for (int plane = 0; plane < 2; ++plane) {
        const BLOCK_Cible_Component& record = m_planeRecords[plane];
        TransportState::PlaneState& saved = state.planes[static_cast<std::size_t>(plane)];
        saved.position[0] = record.position[0];
        saved.position[1] = record.position[1];
        for (std::size_t i = 0; i < saved.distributions.size(); ++i)
            saved.distributions[i] = copyOf(record.distributions[i].get());
    }
    for (int i = 0; i < 2; ++i)
        state.momentum[static_cast<std::size_t>(i)] = copyOf(MomentumDistribution(i));
    // Read before the matrix is handed over, since the replacement takes its size from it.
    const int bins = m_kinematics->GetNumberOfBins();
    state.kinematics = m_kinematics;
    // Without a new object the next calculation would write into the saved matrix. References
    // obtained earlier from Kinematics() now point to the saved one.
    m_kinematics = std::make_shared<MatrixKinem>();
    if (bins > 0)
        m_kinematics->Allocate(bins);
    return state;
}

void BLOCK_Cible::RestoreTransportState(const TransportState& state)
{
    // Assigning into the existing set, not replacing it, keeps references from DistributionSet
    // valid.
    if (state.distributions)
        m_sets[0]->Assign(*state.distributions);
    if (state.previous)
        m_sets[1]->Assign(*state.previous);
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Cible_Component& record = m_planeRecords[plane];
        const TransportState::PlaneState& saved = state.planes[static_cast<std::size_t>(plane)];
        record.position[0] = saved.position[0];
        record.position[1] = saved.position[1];
        for (std::size_t i = 0; i < saved.distributions.size(); ++i)
            restoreInto(record.distributions[i].get(), saved.distributions[i]);
    }
    for (int i = 0; i < 2; ++i)
        restoreInto(MomentumDistribution(i), state.momentum[static_cast<std::size_t>(i)]);
    // Block and state share this matrix from here on, so later changes made through the block also
    // show in the state.
    if (state.kinematics)
        m_kinematics = state.kinematics;
}

void BLOCK_Cible::SetThicknessFactor(double factor)
{
    // Zero and negative factors become 1e-99, so the product in Transmission is not forced to
    // exactly 0.
    m_thicknessFactor = std::max(factor, kMinThicknessFactor);
}

} // namespace zefo
