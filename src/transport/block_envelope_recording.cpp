#include "transport/block_envelope_recording.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Component.h"
#include "beamline/BeamLine.h"
#include "beamline/block_envelope.h"
#include "nucdata/Celement.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"

namespace zefo {

namespace {

EnvelopeTriple tripleOf(distribution* d, int mechanism)
{
    EnvelopeTriple t;
    if (d && d->MaxValue() > 0.0)
        d->HalfMaxBounds(t.lower, t.mean, t.upper, mechanism);
    return t;
}

EnvelopeTriple energiesOf(const BeamLine& line, const EnvelopeTriple& momentum_MeVc, const Celement& fragment)
{
    if (momentum_MeVc == EnvelopeTriple{})
        return {};
    const Options& options = line.CalculationOptions();
    const NuclearData& nuclear = line.CalculationNuclearData();
    const auto energy = [&](double p_MeVc) {
        return p_MeVc > 0.0 ? EnergyPerNucleonFromMomentum(options, nuclear, fragment, p_MeVc, 0.0) : 0.0;
    };
    return {energy(momentum_MeVc.lower), energy(momentum_MeVc.mean), energy(momentum_MeVc.upper)};
}

} // namespace

void RecordBlockEnvelope(BLOCK& block, BLOCK* previous, const Celement& fragment, int mechanism)
{
    // A block that the transport does not step (a Faraday cup) has no distributions of its own: what
    // entered it leaves it.
    const auto own = [previous](distribution* mine, distribution* before) {
        return (!mine || !(mine->MaxValue() > 0.0)) && previous ? before : mine;
    };
    distribution* none = nullptr;
    BlockEnvelope& e = block.Envelope();
    e = {};
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Component& p = block.Plane(plane);
        BLOCK_Component* q = previous ? &previous->Plane(plane) : nullptr;
        distribution* angleIn = q ? q->AngleDistribution() : none;
        distribution* positionIn = q ? q->PositionAfterSlits() : none;
        const auto quantity = [plane](BlockEnvelope::Quantity x, BlockEnvelope::Quantity y) {
            return plane == 0 ? x : y;
        };
        e[quantity(BlockEnvelope::kAngleXIn, BlockEnvelope::kAngleYIn)] = tripleOf(angleIn, mechanism);
        e[quantity(BlockEnvelope::kAngleXOut, BlockEnvelope::kAngleYOut)] =
            tripleOf(own(p.AngleDistribution(), angleIn), mechanism);
        e[quantity(BlockEnvelope::kXBeforeSlits, BlockEnvelope::kYBeforeSlits)] =
            tripleOf(own(p.PositionBeforeSlits(), positionIn), mechanism);
        e[quantity(BlockEnvelope::kXAfterSlits, BlockEnvelope::kYAfterSlits)] =
            tripleOf(own(p.PositionAfterSlits(), positionIn), mechanism);
    }
    distribution* momentumIn = previous ? previous->MomentumDistribution(BLOCK::kOutgoingMomentum) : none;
    e[BlockEnvelope::kMomentumIn] = tripleOf(momentumIn, mechanism);
    e[BlockEnvelope::kMomentumOut] =
        tripleOf(own(block.MomentumDistribution(BLOCK::kOutgoingMomentum), momentumIn), mechanism);
    e[BlockEnvelope::kEnergyIn] = energiesOf(block.Line(), e[BlockEnvelope::kMomentumIn], fragment);
    e[BlockEnvelope::kEnergyOut] = energiesOf(block.Line(), e[BlockEnvelope::kMomentumOut], fragment);
}

void ClearBlockEnvelopes(BeamLine& line)
{
    for (BLOCK* block = line.head(); block; block = block->GetNext())
        block->Envelope() = {};
}

} // namespace zefo
