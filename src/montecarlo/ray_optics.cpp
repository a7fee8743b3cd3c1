#include "montecarlo/ray_optics.h"

#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/s_slit_one.h"
#include "nucdata/kinematics.h"
#include "numerics/BEAM.h"
#include "numerics/units.h"
#include "nucdata/velocity_of_energy.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

using mcray::kMinVz;
using mcray::kMinReference;
using mcray::kMrad;
constexpr double kMinSpeed = 1e-10;       // m/ns
constexpr double kMaxAngle_mrad = 1050.0; // beyond it the tangent explodes
constexpr double kMinHalfWidth_mm = 1e-5;
constexpr double kMinHalfAngle_mrad = 1e-20;
constexpr double kMillimetresPerMetre = 1000.0;
constexpr int kBoundPoints = 10;          // the block is tested at 0, 1/10, ..., 10/10 of its length

double angle_mrad(double v, double vz) { return kMrad * std::atan(v / std::max(vz, kMinVz)); }

// Relative momentum (or for an electrostatic dipole half the relative electric rigidity) deviation, %.
double deviation_percent(const McRay& ray, const BLOCK& block)
{
    const McBlockValues& v = block.MonteCarloValues();
    switch (block.GetKind()) {
    case blockkind::kShift:
        return 0.0;
    case blockkind::kElecDip: {
        const double er = ElectricRigidityFromEnergy(ray.energy_MeVu, ray.mass_u, std::max(ray.q, 1));
        const double er0 = std::max(v.referenceErho_JC, kMinReference);
        return 50.0 * (er - er0) / er0;
    }
    default: {
        const double p0 = std::max(v.referenceMomentum_MeVc, kMinReference);
        return 100.0 * (ray.Momentum_MeVc() - p0) / p0;
    }
    }
}

bool insideEllipse(double x, double cx, double hx, double y, double cy, double hy)
{
    const double u = (x - cx) / hx;
    const double w = (y - cy) / hy;
    return u * u + w * w <= 1.0;
}

} // namespace

double McRay::Momentum_MeVc() const
{
    const double gamma = kinematics::Gamma(energy_MeVu);
    return mass_u * units::kAmu_MeV * std::sqrt(std::max(gamma * gamma - 1.0, 0.0));
}

int TransportThroughOptics(McRay& ray, BLOCK& block, int order)
{
    BLOCK_Optic* optic = AsOptic(&block);
    if (!optic)
        return 1;
    BEAM in(ray.x_mm, angle_mrad(ray.vx, ray.vz), ray.y_mm, angle_mrad(ray.vy, ray.vz), 0.0,
            deviation_percent(ray, block));
    BEAM out;
    const OPTICAL_MATRIX& R = optic->OwnMatrix();
    if (order <= 1) {
        for (int i = 0; i < kOpticCoordinates; ++i) {
            double sum = 0.0;
            for (int j = 0; j < kOpticCoordinates; ++j)
                sum += R(i, j) * in(j, 0);
            out(i, 0) = sum;
        }
    } else if (order == 2) {
        MATRIX::ApplySecondOrderMap(out, in, optic->OwnSecondOrder(), &R);
    } else {
        const HighOrderElementList& list = optic->HighOrderElements();
        MATRIX::ApplyHighOrderMap(out, in, list.Items(), optic->OwnSecondOrder(), &R, order);
    }
    if (block.GetKind() == blockkind::kWien) {
        // A velocity filter disperses each ion by its own rigidity: the ion's dispersion replaces the one
        // the matrix holds for the setting fragment in the selection plane, none in the other plane.
        const BLOCK_Wien& wien = static_cast<const BLOCK_Wien&>(block);
        const int selected = wien.GetSelectionPlane() != 0 ? kCoordY : kCoordX;
        const int other = selected == kCoordY ? kCoordX : kCoordY;
        const double d = in(kCoordD, 0);
        const double own = ray.mass_u > 0.0
                               ? block.MonteCarloValues().ionDispersionPerChargeOverMass * std::max(ray.q, 1) / ray.mass_u
                               : 0.0;
        out(selected, 0) += (own - R(selected, kCoordD)) * d;
        out(other, 0) -= R(other, kCoordD) * d;
    }
    if (block.GetKind() == blockkind::kShift) {
        const BLOCK_Shift& shift = static_cast<const BLOCK_Shift&>(block);
        out(kCoordX, 0) -= shift.GetShiftX();
        out(kCoordA, 0) -= shift.GetAngleX();
        out(kCoordY, 0) -= shift.GetShiftY();
        out(kCoordB, 0) -= shift.GetAngleY();
    }
    const double s_m = block.GetLength(false) - out(kCoordL, 0) / kMillimetresPerMetre;
    ray.x_mm = out(kCoordX, 0);
    ray.y_mm = out(kCoordY, 0);
    ray.z_m += s_m;
    const double speed = ray.Speed();
    if (speed < kMinSpeed)
        return kOpticsTooSlow;
    ray.time_ns += s_m / speed;
    ray.path_m += s_m;
    const double tx = std::tan(std::clamp(out(kCoordA, 0), -kMaxAngle_mrad, kMaxAngle_mrad) / kMrad);
    const double ty = std::tan(std::clamp(out(kCoordB, 0), -kMaxAngle_mrad, kMaxAngle_mrad) / kMrad);
    ray.vz = speed / std::sqrt(1.0 + tx * tx + ty * ty);
    ray.vx = tx * ray.vz;
    ray.vy = ty * ray.vz;
    return 1;
}

namespace raydeflection {

AzimuthTable::AzimuthTable()
{
    for (int k = 0; k <= kAzimuths; ++k) {
        cosine[k] = std::cos(2.0 * M_PI * k / kAzimuths);
        sine[k] = std::sin(2.0 * M_PI * k / kAzimuths);
    }
}

const AzimuthTable kAzimuthTable;

} // namespace raydeflection

double DeflectDirection(McRay& ray, double theta, double phi)
{
    return raydeflection::Deflect(ray, theta, std::cos(phi), std::sin(phi));
}

int SlitsAccept(const McRay& ray, const BLOCK& block)
{
    // A ray without a position (a coordinate that is not a finite number, out of an extreme map or step) is
    // at no opening: lost here whatever the slits, not carried on as a value that passes every comparison.
    if (!std::isfinite(ray.x_mm))
        return -1;
    if (!std::isfinite(ray.y_mm))
        return -2;
    const s_slit_one& sx = block.Plane(0).Slit();
    const s_slit_one& sy = block.Plane(1).Slit();
    if (block.SlitPair().slitShape == s_slit_pair::kEllipse) {
        if (!sx.IsUsed() && !sy.IsUsed())
            return 1;
        if (sx.IsUsed() && sy.IsUsed()) {
            const double hx = sx.GetHalfWidth();
            const double hy = sy.GetHalfWidth();
            if (hx < kMinHalfWidth_mm || hy < kMinHalfWidth_mm)
                return kSlitsTooNarrow;
            return insideEllipse(ray.x_mm, sx.Center(), hx, ray.y_mm, sy.Center(), hy) ? 1 : -3;
        }
    }
    if (sx.IsUsed() && (ray.x_mm < sx.GetLeftEdge() || ray.x_mm > sx.GetRightEdge()))
        return -1;
    if (sy.IsUsed() && (ray.y_mm < sy.GetLeftEdge() || ray.y_mm > sy.GetRightEdge()))
        return -2;
    return 1;
}

int AngularAcceptanceAccept(const McRay& ray, const BLOCK& block, bool enabled)
{
    const bool useX = block.Plane(0).IsAngularAcceptanceUsed();
    const bool useY = block.Plane(1).IsAngularAcceptanceUsed();
    if (!enabled || (!useX && !useY))
        return 1;
    const double xa = angle_mrad(ray.vx, ray.vz);
    const double ya = angle_mrad(ray.vy, ray.vz);
    const double ax = useX ? block.Plane(0).GetAngularAcceptance() : 1e10;
    const double ay = useY ? block.Plane(1).GetAngularAcceptance() : 1e10;
    if (useX && std::fabs(xa) > ax)
        return -1;
    if (useY && std::fabs(ya) > ay)
        return -2;
    const BLOCK_Optic* optic = AsOptic(&block);
    if (!optic || optic->GetAngularAcceptanceShape() != 1)
        return 1;
    if (ax < kMinHalfAngle_mrad || ay < kMinHalfAngle_mrad)
        return -3;
    return insideEllipse(xa, 0.0, ax, ya, 0.0, ay) ? 2 : -4;
}

int BlockSlitsAccept(const BLOCK& block, double x, double y)
{
    if (!block.IsOptic())
        return 1;
    const s_slit_one& sx = block.Plane(0).Slit();
    const s_slit_one& sy = block.Plane(1).Slit();
    const bool useX = sx.IsApertureUsed();
    const bool useY = sy.IsApertureUsed();
    if (block.SlitPair().apertureShape == s_slit_pair::kEllipse && useX && useY) {
        const double hx = std::fabs(sx.GetLimitA() - sx.GetLimitB()) / 2.0;
        const double hy = std::fabs(sy.GetLimitA() - sy.GetLimitB()) / 2.0;
        if (hx < kMinHalfWidth_mm || hy < kMinHalfWidth_mm)
            return 0;
        if (!insideEllipse(x, (sx.GetLimitA() + sx.GetLimitB()) / 2.0, hx, y,
                           (sy.GetLimitA() + sy.GetLimitB()) / 2.0, hy))
            return 0;
    }
    if (useX && (x < sx.GetLimitA() || x > sx.GetLimitB()))
        return 0;
    if (useY && (y < sy.GetLimitA() || y > sy.GetLimitB()))
        return 0;
    return 1;
}

int BoundsAlongBlockAccept(const McRay& ray, BLOCK& block)
{
    if (!block.Plane(0).Slit().IsApertureUsed() && !block.Plane(1).Slit().IsApertureUsed())
        return 2;
    const double length = block.GetLength(false);
    if (!(length > 0.0))
        return BlockSlitsAccept(block, ray.x_mm, ray.y_mm) ? 4 : kBoundsZeroLengthOutside;
    for (int i = 0; i <= kBoundPoints; ++i) {
        const double d = i * length / kBoundPoints;
        const double x = block.ValueAtPosition(d, 0);
        const double y = block.ValueAtPosition(d, 1);
        // No trace of this event in the block: -777 is no position, so only the exit can be tested.
        if (IsMissing(x) || IsMissing(y))
            return BlockSlitsAccept(block, ray.x_mm, ray.y_mm) ? 3 : -(kBoundPoints + 1);
        if (!BlockSlitsAccept(block, x, y))
            return -(i + 1);
    }
    return 3;
}

} // namespace zefo
