#pragma once
// The reaction kinematics plot (calculators/reaction_kinematics_plot.h) in a plot window of its own, a
// child of the caller's window that stays open.
class QWidget;

namespace zefo {

class Celement;
class Compound;
class Session;
class TGraph;
struct ReactionKinematicsArgs;

// The window made from the arguments, with the session's options, nuclear data and calculation state.
TGraph* PlotReactionKinematics(QWidget* parent, Session& session, const ReactionKinematicsArgs& args);

// The same with the arguments one by one: energy at the reaction place, the four bodies each with its
// excitation energy, the target (for option 1), reaction place, energy option, break-up flag, Q, then the
// detectors' half widths and centres (CM, lab, lab of C, lab of D, energy).
void PlotReactionKinematics(QWidget* parent, Session& session, double E, const Celement& A, double exA,
    const Celement& B, double exB, const Celement& C, double exC, const Celement& D, double exD,
    const Compound* target, int place, int energyOption, bool breakUp, double Q, double cmHalfWidth,
    double cmCentre, double labHalfWidth, double labAngle, double labHalfWidthC, double labAngleC,
    double labHalfWidthD, double labAngleD, double energyHalfWidth, double energy);

}   // namespace zefo
