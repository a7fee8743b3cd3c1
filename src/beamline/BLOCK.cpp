#include "beamline/BLOCK.h"

#include "beamline/BeamLine.h"
#include "nucdata/Celement.h"
#include "options/Options.h"
#include "numerics/distribution.h"

#include <cassert>
#include <cstdio>

namespace zefo {

namespace {
constexpr double kMomentumRange_MeVc = 10000.0;   // upper end of the momentum distributions
constexpr int kPlaneColumns = 5;                  // total, X space, Y space, X angular, Y angular
} // namespace

BLOCK::BLOCK(int kind, const char* name, BLOCK* insertAfter, BeamLine& line)
    : m_x(line.DistributionPoints()), m_y(line.DistributionPoints()), m_line(&line)
{
    assert(!insertAfter || insertAfter->m_line == m_line);
    m_slitPair.Init();
    ClearDoublePair(m_momentumSpread);
    m_line->link(this, insertAfter);
    if (name)
        SetName(name, true);
    m_kind = kind;
    m_category = blockcategory::kNone;
    m_shortName = BlockKindShortName(kind);
    m_longName = BlockKindLongName(kind);
    m_letter = BlockKindLetter(kind);
    RenumberKind(kind);
    m_slitPair.Attach(&m_x.Slit(), &m_y.Slit());
    // Virtual calls reach this class's versions here: the concrete parts do not exist yet.
    CreateDistributions();
    ResetTransmission();
    ClearBeamCharacteristics(m_beamCharacteristics);
    m_enabled = true;
}

double BLOCK::ionMass(const Celement& ion, int q) const
{
    return ion.IonMass(m_line->CalculationNuclearData(), m_line->CalculationOptions().option, q);
}

BLOCK::~BLOCK()
{
    const int kind = m_kind;
    m_kind = -1;
    m_line->forget(this);
    m_line->unlink(this);
    if (!m_line->m_destroying)
        m_line->RenumberKind(kind);
    BLOCK::FreeDistributions();
}

double BLOCK::Transmission(double* row)
{
    const double total = m_x.Transmission() * m_y.Transmission();
    if (row) {
        const double values[kPlaneColumns] = {total, m_x.GetSpaceTransmission(), m_y.GetSpaceTransmission(),
                                              m_x.GetAngularTransmission(), m_y.GetAngularTransmission()};
        for (int i = 0; i < kPlaneColumns; ++i)
            WriteColumn(row, i, values[i]);
    }
    return total;
}

void BLOCK::WriteColumn(double* row, int offset, double value) const
{
    if (m_firstColumn >= 0 && (m_columnCount < 0 || offset < m_columnCount))
        row[m_firstColumn + offset] = value;
}

double BLOCK::ReferenceMomentum(const Celement& ion, double energy, bool searchForward)
{
    return CentralMomentum(ion, energy, searchForward);
}

void BLOCK::Reset()
{
    FreeDistributions();
    CreateDistributions();
    m_x.ResetDistributions(m_line->DistributionPoints());
    m_y.ResetDistributions(m_line->DistributionPoints());
}

double BLOCK::GetLength(bool includeDisabled) const
{
    return IsOptic() && (m_enabled || includeDisabled) ? m_length : 0.0;
}

void BLOCK::SetLength(double length, bool)
{
    if (IsOptic())
        m_length = length;
}

void BLOCK::ResetTransmission()
{
    m_x.ResetTransmission();
    m_y.ResetTransmission();
}

void BLOCK::FreeDistributions()
{
    m_momentum[0].reset();
    m_momentum[1].reset();
}

void BLOCK::CreateDistributions()
{
    for (auto& momentum : m_momentum)
        momentum = std::make_unique<distribution>(0.0, kMomentumRange_MeVc, m_line->DistributionPoints(), "MeV/c",
                                              "i_P");
}

void BLOCK::SetName(const char* text, bool userName)
{
    if (text) {
        m_name = text;
        m_userName = userName;
        return;
    }
    m_name.clear();
    m_userName = false;
    RenumberKind(m_kind);
}

int BLOCK::RenumberKind(int kind) { return m_line->RenumberKind(kind); }

void BLOCK::setDefaultName()
{
    m_name = std::string(m_shortName) + ' ' + std::to_string(m_number);
    m_userName = false;
}

const char* BLOCK::GetId()
{
    std::snprintf(m_id, sizeof m_id, "%c%d", m_letter, m_number);
    return m_id;
}

int BLOCK::IndexAmongKind(const BLOCK* start) const
{
    if (!start)
        return m_number;
    int count = 0;
    for (const BLOCK* b = start; b; b = b->m_next) {
        if (b->m_kind == m_kind)
            ++count;
        if (b == this)
            break;
    }
    return count;
}

void BLOCK::MoveAfter(BLOCK* after)
{
    // The head is the target block, which never moves; a block of another line cannot be a neighbour.
    if (!after || after == this || m_line->head() == this || after->m_line != m_line)
        return;
    m_line->unlink(this);
    m_line->link(this, after);
    m_line->RenumberKind(m_kind);
    if (after->m_kind != m_kind)
        m_line->RenumberKind(after->m_kind);
}

} // namespace zefo
