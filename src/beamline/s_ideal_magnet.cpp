#include "beamline/s_ideal_magnet.h"

#include "numerics/units.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kSmallestInput = 1e-5;         // lengths, angles, apertures, fields, rigidities
constexpr double kSmallestIndex = 1e-7;         // n of a quadrupole, beta of a sextupole
constexpr double kStraight_per_m = 1e-12;       // curvature of a straight element
constexpr double kSmallestToroidal_m = 1e-12;
constexpr double kKgPerCmToTPerM = 10.0;        // pole-tip field over aperture: kG/cm -> T/m

// The value, or the limit (with the flag) when it is below it.
double atLeast(double value, double limit, int flag, s_ideal_magnet& record)
{
    if (value >= limit)
        return value;
    record.SetFlag(flag);
    return limit;
}

// The pole-tip field's derivative of the given order (1 gradient, 2 sextupole term: B / a^order) over
// B-rho, in 1/m^2 (per m^(order - 1)) from kG, cm and Tm. The field keeps its sign; one below the limit
// in magnitude becomes the limit.
double multipoleStrength(s_ideal_magnet& record, int order)
{
    const double a = atLeast(record.halfAperture, kSmallestInput, s_ideal_magnet::kBadAperture, record);
    const double rigidity = atLeast(record.brho, kSmallestInput, s_ideal_magnet::kBadBrho, record);
    double B = record.poleTipField;
    if (std::fabs(B) < kSmallestInput) {
        record.SetFlag(s_ideal_magnet::kBadField);
        B = kSmallestInput;
    }
    return B / std::pow(a, order) * kKgPerCmToTPerM * (1.0 / rigidity);
}
} // namespace

void s_ideal_magnet::Init()
{
    *this = s_ideal_magnet();
    SetInputMode(kBendingMagnet);
}

int s_ideal_magnet::SetInputMode(int type)
{
    flags = 0;
    magnetType = type;
    switch (type) {
    case kBendingMagnet:
        ComputeRadius();
        ComputeCurvature();
        ComputeFocusing();
        break;
    case kQuadrupole:
        beta = 0.0;
        ComputeFocusing();
        ComputeCurvature();
        break;
    case kSextupole:
        n = 0.0;
        ComputeFocusing();
        ComputeCurvature();
        break;
    case kElectrostaticDipole:
        ComputeRadius();
        ComputeFocusing();
        break;
    default: break;
    }
    return flags;
}

double s_ideal_magnet::ComputeRadius()
{
    if (magnetType == kBendingMagnet) {
        const double bend = atLeast(std::fabs(angle), kSmallestInput, kBadAngle, *this);
        radius = length / (bend * units::kDegToRad);
    } else if (magnetType == kElectrostaticDipole) {
        electrodeRadius = std::max(electrodeRadius, kSmallestInput);
        length = std::fabs(angle) * units::kDegToRad * electrodeRadius;
        radius = electrodeRadius;
    }
    return radius;
}

double s_ideal_magnet::ComputeCurvature()
{
    switch (magnetType) {
    case kBendingMagnet:
        // Signed: a negative angle bends the other way.
        h = angle * units::kDegToRad / atLeast(length, kSmallestInput, kBadLength, *this);
        break;
    case kQuadrupole:
        // A quadrupole as the straight limit of a bend whose field index gives its strength: |n| h^2 = |kx2|.
        if (std::fabs(n) >= kSmallestIndex) {
            h = std::sqrt(std::fabs(kx2 / n));
        } else {
            h = kStraight_per_m;
            SetFlag(kBadN);
        }
        break;
    case kSextupole:
        if (std::fabs(beta) >= kSmallestIndex) {
            h = std::cbrt(std::fabs(ks / beta));
        } else {
            h = kStraight_per_m;
            SetFlag(kBadBeta);
        }
        break;
    default: break;
    }
    return h;
}

double s_ideal_magnet::ComputeFocusing()
{
    switch (magnetType) {
    case kBendingMagnet:
        // Ref: Adv. Part. Phys. 1 (1968) 71: kx^2 = (1 - n) h^2, ky^2 = n h^2.
        kx2 = (1.0 - n) * h * h;
        ky2 = n * h * h;
        ks = 0.0;
        return kx2;
    case kQuadrupole:
        kx2 = multipoleStrength(*this, 1);
        ky2 = -kx2;
        ks = 0.0;
        return kx2;
    case kSextupole:
        ks = multipoleStrength(*this, 2);
        kx2 = ky2 = 0.0;
        return ks;
    case kElectrostaticDipole: {
        if (std::fabs(secondElectrodeRadius) < kSmallestToroidal_m)
            secondElectrodeRadius = kSmallestToroidal_m;
        switch (electrodeShape) {
        case kCylindrical: n = 0.0, c1 = -7.0 / 3.0, c2 = 0.0; break;
        case kSpherical: n = 1.0, c1 = -1.0, c2 = -0.5; break;
        case kToroidal:
            // A mid-plane field linear in x (c1) continued off the plane by Laplace's equation: the
            // vertical force then has the coupling x y of coefficient -(2 + 5n) / r^3, half of which
            // is c2 (as -1 of the sphere and 0 of the cylinder are).
            n = electrodeRadius / secondElectrodeRadius;
            c1 = 2.0 * (n - 1.0);
            c2 = -(2.0 + 5.0 * n) / 2.0;
            break;
        default: break;
        }
        // Ref: H. Wollnik, Optics of Charged Particles (Academic Press, 1987) ch. 5: electrostatic sector
        // field, kx^2 = (2 - beta^2 - n) / r^2, ky^2 = n / r^2.
        const double r2 = electrodeRadius * electrodeRadius;
        kx2 = (2.0 - velocity * velocity - n) / r2;
        ky2 = n / r2;
        return kx2;
    }
    default: return 0.0;
    }
}

} // namespace zefo
