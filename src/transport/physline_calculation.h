#pragma once
// The fast line calculation of one fragment: its energy, spreads, positions and times at chosen blocks.
#include "beamline/s_physline_request.h"
#include "beamline/BeamLine.h"

namespace zefo {

class BEAM;
class Creglage;
struct CalculationContext;
struct NuclearData;
struct Options;
struct SecondaryTargetLists;

// What the calculation reads besides the request. The energy losses, straggling widths and ranges of the
// matter blocks are taken with options and nuclear, never with those of the session in force.
struct PhysLineEnvironment {
    PhysLineEnvironment(const Options& options, NuclearData& nuclear) : options(options), nuclear(nuclear) {}

    const Options& options;                    // energy-loss, straggling and ion-mass settings
    NuclearData& nuclear;                      // masses and range tables
    BeamLine* line = nullptr;                  // with its beam (half sizes) and, through it, the projectile
    const BEAM* beamOffset = nullptr;          // the beam's offset from the axis, x (0) and y (2) in mm
    int tofReference = 0;                      // "Acquisition start": 1 when times are taken from the RF
    SecondaryTargetLists* lists = nullptr;     // the production lists, for fragments made on the way
    int binCount = 64;                         // the sampling of the slit cuts
    // The fragment's energy behind the stripper as the line calculates it for its setting fragment (the
    // start when the request gives none); without one (null or empty) such a request starts at rest. Not
    // owned: the line's own calculation, which the environment does not copy.
    const BeamLine::StripperEnergyCalculation* energyBehindStripper = nullptr;
};

// Carries the request's fragment from the stripper to the end of the line and fills the results at the
// chosen blocks.
void CalculatePhysLineForFragment(s_physline_request& request, const PhysLineEnvironment& environment);
// The environment of a calculation context: its options, nuclear data, line, beam offset and secondary-target
// lists.
PhysLineEnvironment PhysLineEnvironmentOf(const CalculationContext& context);
// The same in the context's environment.
void CalculatePhysLineForFragment(const CalculationContext& context, s_physline_request& request);

} // namespace zefo
