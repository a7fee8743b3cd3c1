/*
 * Guards a plot's calls to its RayTransport: preparation and ray tracing are delegated there, and
 * a missing piece comes back as a status code.
 */
#include "montecarlo/MC_TransPlot.h"

#include "base/missing_value.h"
#include "beamline/BeamLine.h"
#include "montecarlo/McIsotope.h"
#include "numerics/distribution.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "transport/CalculationContext.h"
#include "transport/Ccalc.h"

namespace zefo {

MC_TransPlot::MC_TransPlot(std::unique_ptr<Ccalc> fragment, RayTransport* transport)
    : m_fragment(std::move(fragment)), m_transport(transport)
{
    for (auto& location : locations)
        location.fill(kMissingValue);
}

// Defaulted here, where Ccalc is a complete type, as deleting it through unique_ptr requires.
MC_TransPlot::~MC_TransPlot() = default;

int MC_TransPlot::Prepare()
{
    if (!m_fragment)
        return kPrepareNoFragment;
    if (!m_transport)
        return kPrepareNoTransport;
    return m_transport->Prepare(*this);
}

// Compares generation numbers only; without an isotope or its context the answer is false, so
// false does not prove that Prepare has run.
bool MC_TransPlot::LineChangedSincePrepare() const
{
    return isotope && isotope->context && isotope->lineGeneration != isotope->context->line().Generation();
}

int TransportRayThroughBlocks(MC_TransPlot& entry, double& x, double& y)
{
    // Set before the transport check, so the early return leaves missing values, not stale
    // coordinates.
    x = kMissingValue;
    y = kMissingValue;
    if (!entry.Transport())
        return kRayTransportMissing;
    return entry.Transport()->Trace(entry, x, y);
}

} // namespace zefo
