#include "montecarlo/event_quantities.h"

#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/McCounterTable.h"
#include "montecarlo/McRay.h"
#include "nucdata/kinematics.h"
#include "numerics/random_numbers.h"
#include "numerics/units.h"
#include "numerics/gauss_random_inline.h"
#include "nucdata/velocity_of_energy.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

using namespace mckind;
using mcray::kMinVz;
using mcray::kMinReference;
using mcray::kMrad;

constexpr double kCmPerNsPerMPerNs = 100.0; // cm/ns in a m/ns
constexpr double kVoltPerMJC = 1e6;
constexpr double kGeVPerMeV = 0.001;
constexpr double kCmPerMm = 0.1;
constexpr double kMinRfFrequency_MHz = 1e-6;
constexpr double kNsPerMicrosecond = 1000.0;

double withSignOf(double magnitude, double sign) { return sign < 0.0 ? -magnitude : magnitude; }

// The ray-file quantity index -> the recorded kind it is taken from (-1: not a recorded kind).
constexpr int kRayFileKind[s_RayFileData::kQuantities] = {
    kX, kXangle, kY, kYangle, kDpP, kRadial, kAngle, kEnergy, kTKE, kMomentum, kBrho, kErho, kLength,
    kTimeOfFlight, kEnergyLoss, kRange, -1, -1, kVelocity, kVelocityZ, kVelocityX, kVelocityY, kVelocityXY,
    kMass, kA, kZ, kN, kq, kZminusQ, kAoverQ, kAminus2q, kAminus3q, -1,
};

const BLOCK_Compound* asMaterial(const BLOCK* block)
{
    return block && block->GetKind() == blockkind::kMaterial ? static_cast<const BLOCK_Compound*>(block)
                                                             : nullptr;
}

// Energy-resolution sigma of the material for a value: in MeV with unit 1, else percent of the value.
double energySigma(const BLOCK_Compound& material, double value)
{
    const Ctarget& layer = material.Material();
    const double resolution = layer.GetEnergyResolutionInUse();
    return layer.GetEnergyResolutionUnit() == 1 ? resolution : std::fabs(value) * resolution / 100.0;
}

// The value recorded for the component in this event; -777 where a block it needs was not reached.
double recordedValue(const TransPlot_component& c)
{
    if (c.kind < 0 || c.kind >= kCount || c.kind == kEnvelope)
        return kMissingValue;
    if (IsDifference(c.kind)) {
        const BLOCK* start = c.Block(TransPlot_component::kStart);
        const BLOCK* stop = c.Block(TransPlot_component::kStop);
        if (!start || !stop || !start->MonteCarloValues().arrived() || !stop->MonteCarloValues().arrived())
            return kMissingValue;
        return std::fabs(stop->MonteCarloValues().kinds[c.kind] - start->MonteCarloValues().kinds[c.kind]);
    }
    const BLOCK* block = c.Block(TransPlot_component::kBlock);
    if (!block || !block->MonteCarloValues().arrived())
        return kMissingValue;
    return block->MonteCarloValues().kinds[c.kind];
}

// Folds a flight time (ns) with the RF period: the time after the last RF trigger, in one of n periods.
double foldWithRf(double time_ns, const McEventSettings& s, RandomGenerator& gen)
{
    const double period = kNsPerMicrosecond / std::max(s.rfFrequency_MHz, kMinRfFrequency_MHz);
    return std::fmod(time_ns + s.rfStartOffset_ns + s.tofDelay_ns, period) +
           std::floor(gen.uniform() * s.rfFraction) * period;
}

// The detector-resolution sigma of the component's value (0: none).
double resolutionSigma(const TransPlot_component& c, double value, const McEventSettings& s)
{
    const BLOCK* block = c.Block(TransPlot_component::kBlock);
    double sigma = 0.0;
    if (s.resolution) {
        if (c.kind == kEnergyLoss) {
            if (const BLOCK_Compound* material = asMaterial(block))
                sigma = energySigma(*material, value);
        } else if (c.kind == kTKE && block) {
            for (const BLOCK* b = NextEnabledBlock(block); b && !b->IsFaradayCup(); b = NextEnabledBlock(b))
                if (const BLOCK_Compound* material = asMaterial(b)) {
                    sigma = energySigma(*material, value);
                    break;
                }
        } else if (c.kind == kTimeOfFlight) {
            const BLOCK_Compound* start = asMaterial(c.Block(TransPlot_component::kStart));
            const BLOCK_Compound* stop = asMaterial(c.Block(TransPlot_component::kStop));
            const double a = start ? start->Material().GetTofResolution() : 0.0;
            const double b = stop ? stop->Material().GetTofResolution() : 0.0;
            sigma = std::sqrt(a * a + b * b);
        }
    }
    if (s.XYresolution && (c.kind == kX || c.kind == kY))
        if (const BLOCK_Compound* material = asMaterial(block))
            sigma = c.kind == kX ? material->Material().GetXResolution() : material->Material().GetYResolution();
    return sigma;
}

// The value of a component as a plot axis or a gate shows it. azqSigma < 0: no A, Z, Q smearing (gates).
double componentValue(const TransPlot_component& c, const MC_TransPlot& entry, bool resolution, double azqSigma,
                      RandomGenerator& gen)
{
    double value = recordedValue(c);
    if (IsMissing(value))
        return value;
    const McEventSettings& s = entry.eventSettings;
    if (c.kind == kTimeOfFlight && c.rfFlag)
        value = foldWithRf(value, s, gen);
    double sigma = resolution ? resolutionSigma(c, value, s) : 0.0;
    if (azqSigma >= 0.0 && c.kind >= kMass && c.kind <= kAminus3q)
        sigma = c.kind == kAoverQ ? azqSigma / std::max(entry.ray.q, 1) : azqSigma;
    return sigma > 0.0 ? GaussRandomInline(gen, value, sigma) : value;
}

} // namespace

void RecordRayAtBlock(MC_TransPlot& entry, BLOCK& block)
{
    const McRay& r = entry.ray;
    const McEventSettings& s = entry.eventSettings;
    McBlockValues& v = block.MonteCarloValues();
    double* k = v.kinds;
    const int q = std::max(r.q, 1);
    const double vz = std::max(r.vz, kMinVz);
    const double transverse = std::hypot(r.vx, r.vy);
    const double beta = kinematics::Beta(r.energy_MeVu);
    const double p_MeVc = r.Momentum_MeVc();
    const double p0 = std::max(v.referenceMomentum_MeVc, kMinReference);
    const double radial = std::hypot(r.x_mm, r.y_mm);
    const double angle = kMrad * std::atan(transverse / vz);

    k[kX] = r.x_mm;
    k[kXangle] = kMrad * std::atan(r.vx / vz);
    k[kY] = r.y_mm;
    k[kYangle] = kMrad * std::atan(r.vy / vz);
    k[kDpP] = 100.0 * (p_MeVc - p0) / p0;
    k[kRadial] = s.radialSign ? withSignOf(radial, r.x_mm) : radial;
    k[kAngle] = s.radialSign ? withSignOf(angle, r.vx) : angle;
    k[kEnergy] = r.energy_MeVu;
    k[kTKE] = r.mass_u * r.energy_MeVu;
    k[kMomentum] = p_MeVc;
    k[kBrho] = BrhoFromEnergy(r.energy_MeVu, r.mass_u, q);
    k[kErho] = ElectricRigidityFromEnergy(r.energy_MeVu, r.mass_u, q) / kVoltPerMJC;
    if (!block.IsMatter()) {   // the matter step records these inside its material
        k[kEnergyLoss] = 0.0;
        k[kRange] = 0.0;
        k[kDeposition] = 0.0;
    }
    k[kEnvelope] = 0.0;
    k[kTimeOfFlight] = r.time_ns;
    k[kLength] = r.path_m;
    k[kVelocity] = beta * units::kSpeedOfLight_cmns;
    k[kVelocityZ] = kCmPerNsPerMPerNs * r.vz;
    k[kVelocityX] = kCmPerNsPerMPerNs * r.vx;
    k[kVelocityY] = kCmPerNsPerMPerNs * r.vy;
    k[kVelocityXY] = withSignOf(kCmPerNsPerMPerNs * transverse, r.vx);
    k[kMass] = r.mass_u;
    k[kA] = r.A;
    k[kZ] = r.Z;
    k[kN] = r.N;
    k[kq] = q;
    k[kZminusQ] = r.Z - q;
    k[kAoverQ] = static_cast<double>(r.A) / q;
    k[kAminus2q] = r.A - 2 * q;
    k[kAminus3q] = r.A - 3 * q;

    ReferenceRay& ref = block.GetReferenceRay();
    ref = ReferenceRay{k[kX], k[kXangle], k[kY], k[kYangle]};
    block.Trajectory(0).c[0] = kMissingValue;   // the trace of this event is fitted anew
    block.Trajectory(1).c[0] = kMissingValue;

    if (!entry.rayFileFlag)
        return;
    double* f = v.rayFile;
    for (int i = 0; i < s_RayFileData::kQuantities; ++i)
        f[i] = kRayFileKind[i] >= 0 ? k[kRayFileKind[i]] : 0.0;
    f[16] = s.mechanism;
    f[17] = s.crossSection_mb;
    f[9] *= kGeVPerMeV;
    if (s.rayFileUnit == 1)
        for (int i : {0, 2, 5, 15})
            f[i] *= kCmPerMm;
    if (s.rayFileMode == 2) {
        f[0] = -f[0];
        f[3] = -f[3];
    } else if (s.rayFileMode == 3) {
        f[1] = -f[1];
        f[3] = -f[3];
    }
    for (std::size_t n = 0; n < entry.locationBlocks.size(); ++n)
        if (entry.locationBlocks[n] == &block)
            std::copy(f, f + s_RayFileData::kQuantities, entry.locations[n].begin());
}

int ApplyGatesAtBlock(MC_TransPlot& entry, BLOCK& block, RandomGenerator& gen)
{
    if (!entry.counters)
        return 1;
    for (int i = 0; i < 4; ++i) {
        const o_gate& gate = entry.gates[static_cast<std::size_t>(i)];
        LossCounters& record = entry.counters->Gate(i);
        const TransPlot_component& c = gate.Component();
        if (!gate.IsSet() || !record.IsPending() || IsDifference(c.kind) ||
            c.Block(TransPlot_component::kBlock) != &block)
            continue;
        double value = kMissingValue;
        ComputeGateValue(entry, value, i, gen);
        const int code = DecideGate(entry, i, value);
        if (code < 0)
            return code;
    }
    return 1;
}

int DecideGate(MC_TransPlot& entry, int i, double value)
{
    const o_gate& gate = entry.gates[static_cast<std::size_t>(i)];
    LossCounters& record = entry.counters->Gate(i);
    record.Arrive();
    if (IsMissing(value))
        return 1;
    const bool inside = gate.Inside(value);
    int code = 1;
    if (gate.Mode() == o_gate::kAcceptInside && !inside)
        code = kGateOutsideAccept - i;
    else if (gate.Mode() == o_gate::kRejectInside && inside)
        code = kGateInsideReject - i;
    if (code < 0)
        record.Lose(2);
    return code;
}

void ComputeAxisValues(MC_TransPlot& entry, double& x, double& y, bool resolution, RandomGenerator& gen)
{
    const McEventSettings& s = entry.eventSettings;
    x = componentValue(entry.axes[0], entry, resolution, s.AZQ_Xsigma, gen);
    y = componentValue(entry.axes[1], entry, resolution, s.AZQ_Ysigma, gen);
}

void ComputeGateValue(MC_TransPlot& entry, double& value, int gate, RandomGenerator& gen)
{
    if (gate < 0 || gate > 3)
        return;
    const o_gate& g = entry.gates[static_cast<std::size_t>(gate)];
    if (g.Mode() == o_gate::kOff)
        return;
    value = componentValue(g.Component(), entry, true, -1.0, gen);
}

} // namespace zefo
