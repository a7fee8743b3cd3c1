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
// Below it the sine and cosine of an angle come from their series (the next terms, theta^7 / 7! and
// theta^8 / 8!, are below 1e-16 of the results).
constexpr double kSeriesAngle_rad = 0.01;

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

double McRay::Speed() const { return std::sqrt(vx * vx + vy * vy + vz * vz); }

double McRay::Momentum_MeVc() const
{
    const double gamma = GammaFromEnergyPerNucleon(energy_MeVu);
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

namespace {

// Turns the velocity by theta about its own direction at the azimuth whose cosine and sine are given.
double deflect(McRay& ray, double theta, double cosPhi, double sinPhi)
{
    const double speed = ray.Speed();
    if (!(speed > 0.0))
        return 0.0;
    const double inverse = 1.0 / speed;
    const double e3[3] = {ray.vx * inverse, ray.vy * inverse, ray.vz * inverse};
    // e1 = unit of (0, 1, 0) x e3, or (1, 0, 0) along the y axis.
    double e1[3] = {e3[2], 0.0, -e3[0]};
    double n1 = std::sqrt(e1[0] * e1[0] + e1[2] * e1[2]);
    if (n1 < 1e-10) {
        e1[0] = 1.0;
        e1[2] = 0.0;
        n1 = 1.0;
    }
    e1[0] /= n1;
    e1[2] /= n1;
    // e2 = e3 x e1 (unit, as both are).
    const double e2[3] = {e3[1] * e1[2] - e3[2] * e1[1], e3[2] * e1[0] - e3[0] * e1[2],
                          e3[0] * e1[1] - e3[1] * e1[0]};
    double sinTheta = 0.0, cosTheta = 1.0;
    if (std::fabs(theta) < kSeriesAngle_rad) {
        // The straggling of a step turns by a fraction of a milliradian: the series to the order that double
        // precision resolves there instead of the library's sine and cosine.
        const double t2 = theta * theta;
        sinTheta = theta * (1.0 - t2 / 6.0 * (1.0 - t2 / 20.0));
        cosTheta = 1.0 - t2 / 2.0 * (1.0 - t2 / 12.0 * (1.0 - t2 / 30.0));
    } else {
        sinTheta = std::sin(theta);
        cosTheta = std::cos(theta);
    }
    const double u[3] = {sinTheta * cosPhi, sinTheta * sinPhi, cosTheta};
    ray.vx = speed * (u[0] * e1[0] + u[1] * e2[0] + u[2] * e3[0]);
    ray.vy = speed * (u[0] * e1[1] + u[1] * e2[1] + u[2] * e3[1]);
    ray.vz = speed * (u[0] * e1[2] + u[1] * e2[2] + u[2] * e3[2]);
    return speed;
}

// Cosine and sine of 2 pi k / kAzimuths, k = 0 .. kAzimuths: an azimuth 2 pi U is the nearest lower one
// turned by the rest, whose cosine and sine come from their series (the rest is below 0.0062 rad: the next
// terms are below 1e-14).
constexpr int kAzimuths = 1024;
struct AzimuthTable {
    AzimuthTable()
    {
        for (int k = 0; k <= kAzimuths; ++k) {
            cosine[k] = std::cos(2.0 * M_PI * k / kAzimuths);
            sine[k] = std::sin(2.0 * M_PI * k / kAzimuths);
        }
    }
    double cosine[kAzimuths + 1];
    double sine[kAzimuths + 1];
};
const AzimuthTable kAzimuthTable;

} // namespace

double DeflectDirection(McRay& ray, double theta, double phi)
{
    return deflect(ray, theta, std::cos(phi), std::sin(phi));
}

double DeflectRandomAzimuth(McRay& ray, double theta, double u)
{
    const double turns = std::clamp(u, 0.0, 1.0) * kAzimuths;
    const int k = std::min(static_cast<int>(turns), kAzimuths - 1);
    const double rest = (turns - k) * (2.0 * M_PI / kAzimuths);
    const double r2 = rest * rest;
    const double sinRest = rest * (1.0 - r2 / 6.0 * (1.0 - r2 / 20.0));
    const double cosRest = 1.0 - r2 / 2.0 * (1.0 - r2 / 12.0);
    const double c = kAzimuthTable.cosine[k], s = kAzimuthTable.sine[k];
    return deflect(ray, theta, c * cosRest - s * sinRest, s * cosRest + c * sinRest);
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
