#include "dialogs/optics/rf_separator_table.h"

#include "base/missing_value.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BeamLine.h"
#include "beamline/s_physline_request.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/polynomial_fit.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kRfTwoPi = 6.28318530717959;
// Below this energy the separator leaves an ion on the axis (BLOCK_Kicker::Deflection).
constexpr double kRfSmallestEnergy_MeVu = 1e-4;
} // namespace

RfBeamAtBlock RfBeamAtSeparator(BLOCK_Kicker& block, Creglage& fragment)
{
    s_physline_request request;
    ClearPhysLineRequest(request);
    request.fragment = &fragment;
    request.rfPeriods = 1;
    request.E = -1.0;
    request.dE = -1.0;
    request.tofStart = block.Line().head();
    request.tofStop = &block;
    request.energyBlock = &block;
    block.Line().CalculatePhysLine(request);
    RfBeamAtBlock beam;
    beam.E = IsMissing(request.energy) ? 0.0 : request.energy;
    beam.dE = IsMissing(request.energySpread) ? 0.0 : request.energySpread;
    beam.tof = IsMissing(request.tofHF) ? 0.0 : request.tofHF;
    beam.dT = IsMissing(request.dTOF) ? 0.0 : request.dTOF;
    return beam;
}

RfSeparatorTable RfSeparatorEnergies(const RfBeamAtBlock& beam)
{
    RfSeparatorTable t;
    t.E = {std::max(beam.E - beam.dE, 0.0), beam.E, beam.E + beam.dE};
    t.T = {beam.tof + beam.dT, beam.tof, std::max(beam.tof - beam.dT, 0.0)};
    return t;
}

double RfArrivalPhase_deg(double T_ns, double omega, double phaseShift_deg)
{
    double phi = T_ns * 1e-9 * omega - phaseShift_deg * kRfTwoPi / 360.0;
    if (phi < 0.0)
        phi += kRfTwoPi * std::ceil(-phi / kRfTwoPi);
    phi -= kRfTwoPi * std::floor(phi / kRfTwoPi);
    if (phi >= kRfTwoPi)   // rounding of a phase a hair below a whole turn
        phi = 0.0;
    return phi * 360.0 / kRfTwoPi;
}

void FillRfSeparatorTable(RfSeparatorTable& t, BLOCK_Kicker& block, Creglage& fragment, const Options& options,
                          const NuclearData& nuclear)
{
    const double omega = block.AngularFrequency();
    const double shift = block.Rf().GetPhaseShift();
    for (std::size_t k = 0; k < 3; ++k) {
        t.phase_deg[k] = RfArrivalPhase_deg(t.T[k], omega, shift);
        t.position_mm[k] = block.Deflection(fragment, t.E[k], t.T[k], 0.0);
        t.momentum_MeVc[k] = MomentumFromEnergyPerNucleon(options, nuclear, fragment, t.E[k], 0.0);
    }
    t.dispersion_mm_per_percent = RfSeparatorDispersion(t);
}

std::optional<double> RfSeparatorDispersion(const RfSeparatorTable& t)
{
    double p[3], x[3];
    int n = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (!(t.E[k] > kRfSmallestEnergy_MeVu))
            continue;
        p[n] = t.momentum_MeVc[k];
        x[n] = t.position_mm[k];
        ++n;
    }
    if (n < 2)
        return std::nullopt;
    double c[2] = {0.0, 0.0};
    double relative = 0.0, absolute = 0.0;
    if (PolynomialFit(p, x, nullptr, c, n, 1, kFitLinear, relative, absolute) != 1)
        return std::nullopt;
    return c[1] * t.momentum_MeVc[1] * 0.01;
}

} // namespace zefo
