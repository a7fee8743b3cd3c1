#pragma once
// The event source behind the two-body and fission kinematics plots: a cloud of simulated events in a plane
// of two fragment quantities (velocities, angles, azimuth, energy, or the partner's angles). It is the
// two-body kinematics of the reaction plus the plot settings, an optional sampler of the centre-of-mass
// angle and the axis ranges of the chosen plane. Each NextEvent draws one event and returns its two
// coordinates, or a rejection code.
//
// An event may include the beam energy spread, a random reaction depth in the target material with energy
// loss and straggling before and after the reaction, a smearing of the products' excitation energies, the
// detector resolutions, an angular acceptance gate and an energy window.
//
// Coordinates of an event (index: quantity):
//   0 vx = v sin(theta) cos(phi), 1 vz = v cos(theta), 2 v sin(theta) (cm/ns); 4 theta x, 5 theta y,
//   6 theta (mrad, with resolutions); 7 fragment energy per nucleon (MeV/u); 8 vx again; 9 vz minus the vz of
//   a fragment emitted at 90 degrees in the centre of mass (cm/ns); 11, 12 partner angle in x and y,
//   13 phi, 14 partner polar angle (degrees).
// Plot kinds (x, y): 0 (1, 0); 1 (1, 2); 2 (4, 5); 3 (1, 13); 4 (1, 4); 5 (1, 5); 6 (7, 6); 7 (7, 4);
// 8 (7, 5); 9 (9, 8); 10 (14, 13); 11 (11, 12).
#include "options/kinematics_plot_settings.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"

#include <memory>

namespace zefo {

class RandomGenerator;
class distribution;
class distribution2P;
struct NuclearData;
struct Options;
struct s_option;

class MonteCarloFissionPlot : public ReactionCinematiqueDistribution {
public:
    // Rejection codes of NextEvent (1 is an accepted event).
    static constexpr int kAccepted = 1;
    static constexpr int kNotReady = -1;
    static constexpr int kBeamStopped = -2;           // the beam stops before the reaction depth
    static constexpr int kBeamStraggledOut = -3;      // straggled to no energy
    static constexpr int kFragmentStopped = -4;       // the fragment does not leave the target
    static constexpr int kResolutionOut = -5;         // the detector resolution took its energy to 0
    static constexpr int kFragmentStraggledOut = -51;
    static constexpr int kOutsideGateX = -6;
    static constexpr int kOutsideGateY = -7;
    static constexpr int kOutsideEllipse = -8;
    static constexpr int kOutsideEnergyWindow = -9;
    static constexpr int kBackwardInTarget = -11;     // at or beyond 90 degrees in target mode

    // options, nuclear (not owned; they outlive the plot): the energy-loss and straggling settings and the
    // range tables of target mode. reaction: the two-body kinematics of the plot (copied; its material, when
    // it has one, is the target of target mode: without one, target mode is off). beamEnergy MeV/u.
    // angleDistribution (may be null; not kept): the centre-of-mass angle distribution of the ejectile
    // (degrees), else isotropic.
    MonteCarloFissionPlot(const Options& options, NuclearData& nuclear,
                          const ReactionCinematiqueDistribution& reaction,
                          const s_kinematics_plot_settings& settings, double beamEnergy,
                          const distribution* angleDistribution);
    ~MonteCarloFissionPlot() override;

    // One event from gen, with option's [Fission] "FisEXsigma" and [Mechanism] "EnerStrag_shape".
    int NextEvent(RandomGenerator& gen, const s_option& option, double* x, double* y);

    const s_kinematics_plot_settings& Settings() const { return settings; }
    const distribution2P* Sampler() const { return sampler.get(); }

    // The x and y coordinate indexes of a plot kind (kind 7 for an unknown one).
    static void KindCoordinates(int kind, int& xIndex, int& yIndex);

    int plotKind = 7;
    bool ready = false;
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;   // axis ranges of the plane
    double beamEnergy = 0.0;                                 // MeV/u

private:
    static constexpr int kCoordinates = 15;
    void computeRanges();

    const Options& m_options;
    NuclearData& m_nuclear;
    s_kinematics_plot_settings settings;
    std::unique_ptr<distribution2P> sampler;
};

} // namespace zefo
