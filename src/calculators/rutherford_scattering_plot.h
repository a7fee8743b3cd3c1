#pragma once
// The elastic Coulomb scattering of the kinematics calculator in one window "Rutherford scattering" of
// three plots: the Rutherford (or Mott) differential cross section against the angle, the impact parameter
// against the angle, and the distance of closest approach against the impact parameter. The first two
// show the centre-of-mass curve and the laboratory curves of the scattered projectile C and of the recoil
// D, each in its two branches (the two centre-of-mass solutions of one laboratory angle). Marker lines
// show the grazing collision.
//
// Units: angles degrees, lengths fm, cross sections mb/sr, energies per nucleon MeV/u.
#include "resultplots/curve_window.h"

namespace zefo {

class ReactionCinematiqueDistribution;
struct FusionSettings;

// The impact parameter of a Coulomb trajectory deflected by theta in the centre of mass:
// b = a / tan(theta / 2), a being half the head-on distance of closest approach (fm). An angle below 1e-5
// rad in magnitude is taken as 1e-5 rad. Ref: Phil. Mag. 21 (1911) 669.
double RutherfordImpactParameter(double theta_deg, double a_fm);
// The distance of closest approach on the trajectory of impact parameter b deflected by theta:
// r = b cos(theta / 2) / (1 - sin(theta / 2)), theta at most 179.999 degrees. With b of the line above it is
// a (1 + 1 / sin(theta / 2)).
double RutherfordClosestApproach(double theta_deg, double b_fm);

inline constexpr int kRutherfordPoints = 1000;
inline constexpr int kRutherfordMottPoints = 4000;   // identical nuclei: the interference oscillates

struct RutherfordScatteringPlot {
    CurveWindow window;
    int points = 0;
    double a = 0.0;            // fm
    double grazing = 0.0;      // centre-of-mass grazing angle, deg
    double grazingLab = 0.0;   // its laboratory image for C
    bool grazingMarks = false;   // the lab image above 0.0099 deg: marks and the cut closest-approach curve
    double grazingCrossSection = 0.0, grazingImpact = 0.0, grazingApproach = 0.0;
};

// The window for the kinematics of the calculator (its tables, maximum angles, Rutherford cross section and
// Mott flag) at the energy E (MeV/u) at the reaction place; the grazing angle from the fusion settings'
// interaction radius. control: progress and stop, may be null.
RutherfordScatteringPlot BuildRutherfordPlot(ReactionCinematiqueDistribution& kinematics, double E,
                                             const FusionSettings& settings,
                                             const CurvePlotControl* control = nullptr);

} // namespace zefo
