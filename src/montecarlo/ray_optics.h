#pragma once
// The ion-optical steps of a Monte Carlo event: carrying the ray through an optical block by the block's
// transfer map, turning its velocity, and the tests against the block's slits, angular acceptance and
// bounds (bore). Each returns a code; the transport turns a failure into a loss with its reason (2 angular
// acceptance, 3 transfer map, 4 slits, 8 bounds). Units: positions mm, angles mrad, lengths m, velocity
// m/ns. Allocation-free: they run once per block and event.
#include "montecarlo/McRay.h"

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
// The same at the azimuth 2 pi u, u uniform in [0, 1) drawn by the caller.
double DeflectRandomAzimuth(McRay& ray, double theta_rad, double u);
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

} // namespace zefo
