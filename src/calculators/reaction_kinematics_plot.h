#pragma once
// The kinematic curves of a two-body reaction A + B => C + D (or of the break-up A => C + D) in one window
// "Reaction's Kinematics" of four plots: the laboratory angles of C and D against the centre-of-mass angle
// of C, the laboratory angle of D against that of C, the laboratory energies against the centre-of-mass
// angle and against the laboratory angles. Marker pairs show the user's detectors; three labels give the
// reaction, the energy at the reaction place with the grazing angle, and the Q value with the excitations.
// Energies are those after the reaction or, on request, those the products keep after crossing the rest of
// the target on their straight path.
//
// Units: angles degrees, energies per nucleon MeV/u (a neutron or photon projectile: MeV), excitation
// energies and Q MeV, the target's thickness mg/cm2 along the beam.
#include "nucdata/Celement.h"
#include "resultplots/curve_window.h"

namespace zefo {

class Compound;
struct NuclearData;
struct Options;

inline constexpr int kReactionKinematicsBins = 1000;
inline constexpr double kQMissing = -777.0;   // a mass excess of the reaction is missing

enum class KinematicsProjectile { kHeavyIon = 0, kNeutron = 1, kGamma = 2 };

// The plot's arguments after the parent window, in their order.
struct ReactionKinematicsArgs {
    double E = 0.0;   // projectile energy at the reaction place
    Celement A, B, C, D;   // projectile, target nucleus, fragment, residue (photon: gamma)
    double exA = 0.0, exB = 0.0, exC = 0.0, exD = 0.0;
    const Compound* target = nullptr;   // needed for energy option 1 only; not owned
    int place = 0;   // 0 entrance, 1 middle, 2 exit of the target
    int energyOption = 0;   // 0 after the reaction, 1 at the entrance of the detectors
    bool breakUp = false;   // A => C + D
    double Q = 0.0;   // kQMissing when a mass excess is missing
    // The selected detector and the two detectors of C and D: half widths and centres. A marker pair is
    // drawn only for a positive half width.
    double cmHalfWidth = 0.0, cmCentre = 0.0;
    double labHalfWidth = 0.0, labAngle = 0.0;
    double labHalfWidthC = 0.0, labAngleC = 0.0;
    double labHalfWidthD = 0.0, labAngleD = 0.0;
    double energyHalfWidth = 0.0, energy = 0.0;   // MeV/u
};

struct ReactionKinematicsPlot {
    CurveWindow window;
    KinematicsProjectile projectile = KinematicsProjectile::kHeavyIon;
    bool massExcessMissing = false;   // reported once; the curves are those of Q = 0
    double thetaMax = 0.0;   // angle range: min(180, 1.1 x the larger maximum lab angle)
    double fragThetaMax = 0.0;   // the largest laboratory angles of C and D
    double resThetaMax = 0.0;
};

// Builds the window. The bin count of the options' distributions is 1000 while the kinematics are made
// and restored afterwards. A missing mass excess plays "laughter.wav" and tells the user once.
ReactionKinematicsPlot BuildReactionKinematicsPlot(
    const ReactionKinematicsArgs& args, Options& options, NuclearData& data);

// The axis title with name written over its blanks from the tenth character on.
std::string TitleWithName(const char* title, const std::string& name);

}   // namespace zefo
