#pragma once
// The request and result record of the fast line calculation of one fragment (transport/physline_calculation.h):
// the fragment with its start energy and width, the blocks at which detectors are placed, and what the
// calculation reports there. A result that could not be formed reads -777; a result whose block is not
// chosen keeps the value it had.
//
// Units: energies per nucleon MeV/u, energies MeV, times ns, positions mm, rigidity Tm.
namespace zefo {

class BLOCK;
class Creglage;


struct s_physline_request {
    // Inputs.
    Creglage* fragment = nullptr;   // not owned; its Q keeps the last charge state the calculation set
    int mechanism = 0;              // 9..11: made in secondary-target block 0..2; else in the target
    double E = 0.0;                 // mean energy after the target and the stripper, MeV/u
    double dE = 0.0;                // its width; with E or dE negative both come from the line's setting
    int rfPeriods = 0;              // whole RF periods added to the RF-folded time of flight

    // Block choices (null: none).
    BLOCK* dEDetector = nullptr;
    BLOCK* dE2Detector = nullptr;
    BLOCK* tkeDetector = nullptr;
    BLOCK* xDetector = nullptr;
    BLOCK* x2Detector = nullptr;
    BLOCK* yDetector = nullptr;
    BLOCK* tofStart = nullptr;
    BLOCK* tofStop = nullptr;
    BLOCK* energyBlock = nullptr;   // where energy, spread, rigidity, straggling and survival are reported
    BLOCK* plotBlocks[5] = {};      // further choices of the plot windows, not read by the calculation

    // Results.
    double TKE = 0.0;                      // MeV, at the TKE detector
    double dTKE = 0.0;
    double energy = 0.0;                   // MeV/u, at the energy block
    double energySpread = 0.0;
    double energyLoss = 0.0;               // MeV, at the dE detector
    double energyLossSpread = 0.0;
    double energyLossSpreadNoBeamSize = 0.0;
    double energyLoss2 = 0.0;              // MeV, at the second dE detector
    double energyLoss2Spread = 0.0;
    double tofHF = 0.0;                    // ns, RF-folded time of flight at the TOF stop
    double dTOF = 0.0;                     // total time spread
    double tof = 0.0;                      // plain time of flight
    double tofResolution = 0.0;
    double dTOFKinematic = 0.0;
    double range = 0.0;                    // at the TKE detector, the material's alternative unit
    double rangeSpread = 0.0;
    double energyStragglingRoot = 0.0;     // MeV/u, root of the summed squares up to the energy block
    double angularStragglingRoot = 0.0;
    double blockEnergyStraggling = 0.0;    // of the energy block itself
    double blockAngularStraggling = 0.0;
    double betaAtTofStop = 0.0;
    double betaKinematicSpread = 0.0;      // beta x dTOF kinematic / TOF
    double betaResolutionSpread = 0.0;     // beta x TOF resolution / TOF
    double betaAtEnergyBlock = 0.0;
    double survivalProduct = 0.0;          // up to the energy block
    double blockSurvival = 0.0;            // in the energy block
    double AoverQ = 0.0;                   // u per charge
    double AoverQSpread = 0.0;
    double Aminus2Q = 0.0;                 // u
    double Aminus2QSpread = 0.0;
    double Aminus3Q = 0.0;
    double Aminus3QSpread = 0.0;
    double xMean = 0.0;                    // mm, at the X detector
    double xWidth = 0.0;
    double x2Mean = 0.0;
    double x2Width = 0.0;
    double yMean = 0.0;
    double yWidth = 0.0;
    double brho = 0.0;                     // Tm, at the energy block
};

// Every field 0, every block choice none.
inline void ClearPhysLineRequest(s_physline_request& request) { request = s_physline_request{}; }

} // namespace zefo
