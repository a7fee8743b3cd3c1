#include "beamline/BLOCK_D6.h"

#include "numerics/units.h"

#include <cmath>

namespace zefo {

namespace {
constexpr double kSmallestInclination_deg = 0.001;
} // namespace

BLOCK_D6::BLOCK_D6(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_D(blockkind::kCompDip, name, insertAfter, line), ClassCalculateForBlock(this)
{
    BLOCK_Optic::SetMatrixMode(1);
    StoreLength(0.8);
    DeriveGeometry();
}

void BLOCK_D6::DeriveGeometry()
{
    double angle = m_inclination;
    if (std::fabs(angle) < kSmallestInclination_deg)
        angle = angle < 0.0 ? -kSmallestInclination_deg : kSmallestInclination_deg;
    SetAngle(angle);
    const double theta = angle * units::kDegToRad;
    const double A = std::fabs(std::tan(theta));
    const double S = std::fabs(std::sin(theta / 2.0));
    // The second section seen along the first (a circular face tilts it with the inclination); the
    // chord from the start of the first section to the end of the second subtends the angle theta.
    const double c = m_faceShape == kCircle ? m_L2 * std::cos(theta) : m_L2;
    const double e = m_L1 + c;
    const double dd = c * A;
    SetRadius(std::sqrt(e * e + dd * dd) * 0.5 / S);
    StoreLength(ArcLength());
}

} // namespace zefo
