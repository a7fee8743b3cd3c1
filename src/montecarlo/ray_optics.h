#pragma once
// The ion-optical steps of a Monte Carlo event: carrying the ray through an optical block by the block's
// transfer map, turning its velocity, and the tests against the block's slits, angular acceptance and
// bounds (bore). Each returns a code; the transport turns a failure into a loss with its reason (2 angular
// acceptance, 3 transfer map, 4 slits, 8 bounds). Units: positions mm, angles mrad, lengths m, velocity
// m/ns. Allocation-free: they run once per block and event.
#include "montecarlo/McRay.h"

#include <algorithm>
#include <cmath>

namespace zefo {

class BLOCK;

inline constexpr int kOpticsTooSlow = -60;           // speed below 1e-10 m/ns after the map
inline constexpr int kSlitsTooNarrow = -105;         // elliptic slits with a half width below 1e-5 mm
inline constexpr int kBoundsZeroLengthOutside = -301;

// Through the block's first-order map, or with order 2 its second-order map, or above that its high-order
// elements too (the option HighOrder). The reference momentum and electric rigidity are those the block
// holds for the isotope (McBlockValues); a Wien filter disperses the ray by the ion's own dispersion there,
// scaled to the ray's charge and mass. 1, or kOpticsTooSlow. Positions beyond +-1050 mrad are limited.
int TransportThroughOptics(McRay& ray, BLOCK& block, int order);
// Turns the velocity by the polar angle theta (rad) about its own direction, at azimuth phi (rad), keeping
// its length; returns the speed (m/ns).
double DeflectDirection(McRay& ray, double theta_rad, double phi_rad);
// The same at the azimuth 2 pi u, u uniform in [0, 1) drawn by the caller. Inline (below): every matter
// step of an event turns the ray so.
inline double DeflectRandomAzimuth(McRay& ray, double theta_rad, double u);
// 1 inside; -1 outside the X slit, -2 outside the Y slit, -3 outside the elliptic opening, kSlitsTooNarrow.
// Edges belong to the opening. Elliptic slits with one plane in use act as rectangular ones. A coordinate
// that is not a finite number is outside (-1 for x, -2 for y), with or without slits.
int SlitsAccept(const McRay& ray, const BLOCK& block);
// 1 (no test, or inside), 2 (inside the elliptic acceptance); -1 X angle outside, -2 Y angle outside, -3
// elliptic acceptance of a half angle below 1e-20, -4 outside the ellipse. enabled: the option
// ang_acceptance.
int AngularAcceptanceAccept(const McRay& ray, const BLOCK& block, bool enabled);
// Whether (x, y) lies inside the block's bounds: 1 inside (always for a block that is not optical), 0.
int BlockSlitsAccept(const BLOCK& block, double x_mm, double y_mm);
// The bounds along the block: 2 none in use; a zero-length block tests the ray once, 4 inside or
// kBoundsZeroLengthOutside; else the trace of the event is tested at 0, 0.1, ..., 1 of the length: 3 inside
// everywhere, -(i + 1) outside first at point i. Where the event has no trace in the block (e.g. behind a
// matter block) the ray is tested once at the exit: 3, or -11.
int BoundsAlongBlockAccept(const McRay& ray, BLOCK& block);

namespace raydeflection {

// Below it the sine and cosine of an angle come from their series (the next terms, theta^7 / 7! and
// theta^8 / 8!, are below 1e-16 of the results).
inline constexpr double kSeriesAngle_rad = 0.01;

// Turns the velocity by theta about its own direction at the azimuth whose cosine and sine are given.
inline double Deflect(McRay& ray, double theta, double cosPhi, double sinPhi)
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
inline constexpr int kAzimuths = 1024;
struct AzimuthTable {
    AzimuthTable();
    double cosine[kAzimuths + 1];
    double sine[kAzimuths + 1];
};
extern const AzimuthTable kAzimuthTable;

} // namespace raydeflection

inline double DeflectRandomAzimuth(McRay& ray, double theta, double u)
{
    using raydeflection::kAzimuths;
    const double turns = std::clamp(u, 0.0, 1.0) * kAzimuths;
    const int k = std::min(static_cast<int>(turns), kAzimuths - 1);
    const double rest = (turns - k) * (2.0 * M_PI / kAzimuths);
    const double r2 = rest * rest;
    const double sinRest = rest * (1.0 - r2 / 6.0 * (1.0 - r2 / 20.0));
    const double cosRest = 1.0 - r2 / 2.0 * (1.0 - r2 / 12.0);
    const double c = raydeflection::kAzimuthTable.cosine[k], s = raydeflection::kAzimuthTable.sine[k];
    return raydeflection::Deflect(ray, theta, c * cosRest - s * sinRest, s * cosRest + c * sinRest);
}

} // namespace zefo
