// The cubic of the reference ray inside a block, between the rays at the previous block's exit and at
// this block's exit.
#include "beamline/block_trajectory.h"
#include "base/missing_value.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"

#include <cmath>

namespace zefo {

namespace {
constexpr double kMmPerM = 1000.0;
constexpr double kRadPerMrad = 0.001;
constexpr double kLengthTolerance = 1.00000001;   // the exit itself belongs to the block
} // namespace

void ResetBlockMarkers(BeamLine& line)
{
    for (BLOCK* b = line.head(); b; b = b->GetNext()) {
        b->GetReferenceRay().x_mm = kMissingValue;
        b->MonteCarloValues().kinds[0] = kMissingValue;
        b->MonteCarloValues().rayFile[0] = kMissingValue;
        b->Trajectory(0).c[0] = kMissingValue;
        b->Trajectory(1).c[0] = kMissingValue;
    }
}

bool BLOCK::fitTrajectory()
{
    if (m_trajectory[0].c[0] != kMissingValue)
        return true;
    const BeamLine& line = *m_line;
    if (!m_referenceRay.IsSet() || this == line.head() || this == line.StripperAsBlock() || IsMatter() ||
        m_kind == blockkind::kFit)
        return false;
    const double L = GetLength(false) * kMmPerM;
    if (!(L > 0.0))
        return false;
    const BLOCK* previous = PreviousEnabledBlockSkipFit(this);
    if (!previous || !previous->m_referenceRay.IsSet())
        return false;

    const ReferenceRay& from = previous->m_referenceRay;
    const double x0[2] = {from.x_mm, from.y_mm};
    const double a0[2] = {from.a_mrad, from.b_mrad};
    const double x1[2] = {m_referenceRay.x_mm, m_referenceRay.y_mm};
    const double a1[2] = {m_referenceRay.a_mrad, m_referenceRay.b_mrad};
    for (int p = 0; p < 2; ++p) {
        double g = std::tan(a0[p] * kRadPerMrad);
        double f = std::tan(a1[p] * kRadPerMrad);
        // A block that turns the ray over in the plane ((x|a) or (y|b) negative) draws it with the slopes
        // turned over too.
        if (IsOptic()) {
            const int c = p == 0 ? kCoordX : kCoordY;
            if (static_cast<const BLOCK_Optic*>(this)->OwnMatrix()(c, c + 1) < 0.0) {
                g = -g;
                f = -f;
            }
        }
        // The cubic with x(0) = x0, x'(0) = g, x(L) = x1, x'(L) = f.
        const double h = (x1[p] - x0[p] - L * g) / (L * L);
        const double l = (f - g) / (2.0 * L);
        TrajectoryPlane& t = m_trajectory[p];
        t.c[3] = 2.0 * (l - h) / L;
        t.c[2] = h - L * t.c[3];
        t.c[1] = g;
        t.c[0] = x0[p];
        t.d[0] = t.c[1];
        t.d[1] = 2.0 * t.c[2];
        t.d[2] = 3.0 * t.c[3];
    }
    return true;
}

double BLOCK::ValueAtPosition(double s, int plane)
{
    if (s < 0.0 || s > GetLength(false) * kLengthTolerance || !fitTrajectory())
        return kMissingValue;
    const TrajectoryPlane& t = m_trajectory[plane ? 1 : 0];
    const double u = s * kMmPerM;
    return t.c[0] + u * (t.c[1] + u * (t.c[2] + u * t.c[3]));
}

double BLOCK::AngleAtPosition(double s, int plane)
{
    if (s < 0.0 || s > GetLength(false) * kLengthTolerance || !fitTrajectory())
        return kMissingValue;
    const TrajectoryPlane& t = m_trajectory[plane ? 1 : 0];
    const double u = s * kMmPerM;
    return std::atan(t.d[0] + u * (t.d[1] + u * t.d[2])) / kRadPerMrad;
}

} // namespace zefo
