/*
 * Turns a beam spot's sizes and current into an area and a central flux, and an area back into a
 * Gaussian sigma. Ellipses and rectangles count as uniformly filled; other shapes become a round
 * Gaussian whose sigma is the geometric mean of the two sizes. Both directions use
 * RadiusOfFraction to link the enclosed percentage to a radius in sigma.
 */
#include "utilities/beam_spot.h"

#include "numerics/distribution.h"
#include "numerics/gaussian_spot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zefo {

namespace {
constexpr double kSpotPi = 3.14159265358979;
constexpr double kSpotInversePi = 0.318309886183791;
constexpr double kSpotTwoPi = 6.28318530717958;
constexpr double kSpotCentralRadius_sigma = 0.02;   // the centre's flux is averaged within 0.02 sigma
constexpr double kSpotMinArea_cm2 = 1e-10;

// NaN also becomes 0, because the comparison is then false.
double SpotNonNegative(double v) { return v > 0.0 ? v : 0.0; }
} // namespace

double GaussianSurfaceDensity(double r, double sigma, double N) { return N * GaussianSurfaceDensity(r, sigma); }

double FluxProfileIntegral(double x, double sigma, double N)
{
    const double f = GaussianSurfaceDensity(x, sigma, N);
    return f > 0.0 ? f * x * kSpotTwoPi : 0.0;
}

double RadiusOfFraction(double p) { return GaussianSpotRadius_sigma(p > 0.0 ? std::min(p, 1.0) : 0.0); }

FoilBeamSpot ComputeFoilBeamSpot(int shape, double X_mm, double Y_mm, double I_pnA, double percent)
{
    const double X = SpotNonNegative(X_mm), Y = SpotNonNegative(Y_mm), I = SpotNonNegative(I_pnA);
    FoilBeamSpot spot;
    spot.spotWidth = 2.0 * X;
    if (shape == kFoilSpotEllipse || shape == kFoilSpotRectangle) {
        // X and Y are half-sizes in mm and 0.01 converts mm2 to cm2: a rectangle with X = 2, Y = 3
        // gives 0.24 cm2.
        spot.spotArea = shape == kFoilSpotEllipse ? X * kSpotPi * Y * 0.01 : X * 4.0 * Y * 0.01;
        spot.centralFlux = spot.spotArea > kSpotMinArea_cm2 ? I * 0.001 / spot.spotArea : 0.0;
        return spot;
    }
    const double xy = X * Y;
    spot.reducedRadius = xy != 0.0 ? std::sqrt(xy) : 0.0;
    // Stops before the flux divides by a vanishing disc area; only the width and reduced radius
    // are filled in.
    if (spot.reducedRadius < 1e-10) {
        spot.complete = false;
        return spot;
    }
    // The current within 0.02 sigma of the centre over that disc's area: the density at the centre.
    thread_local distribution profile = GaussianRadialTable();
    const double r0 = kSpotCentralRadius_sigma * spot.reducedRadius;   // mm
    const double q = profile.IntegralBetween(0.0, kSpotCentralRadius_sigma, false);
    // 0.001 turns pnA into particle microamperes, 100 turns 1/mm2 into 1/cm2.
    spot.centralFlux = q * I * 0.001 / (kSpotPi * r0 * r0) * 100.0;
    const double m = RadiusOfFraction(percent * 0.01);
    spot.spotArea = kSpotPi * (spot.reducedRadius * m) * (spot.reducedRadius * m) * 0.01;
    return spot;
}

std::string FoilSpotAreaLabel(int shape, double percent)
{
    if (shape == kFoilSpotEllipse || shape == kFoilSpotRectangle)
        return "Area =";
    char text[64];
    std::snprintf(text, sizeof text, "Area (%.1f%%) =", percent);
    return text;
}

double SigmaFromInteractionArea(double area_cm2, double percent)
{
    // The negated tests make NaN return 0 too.
    if (!(area_cm2 >= 1e-20) || !(percent >= 5.0 && percent <= 99.9))
        return 0.0;
    // The result is in mm: 1 cm2 is a disc of radius 5.64 mm, divided by its radius in sigma.
    return std::sqrt(area_cm2 * 100.0 * kSpotInversePi) / RadiusOfFraction(percent * 0.01);
}

} // namespace zefo
