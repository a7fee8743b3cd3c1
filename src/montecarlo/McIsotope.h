#pragma once
// What the line's ray transport prepares once per isotope of a Monte Carlo view and the state of the event
// in flight beyond the ray itself (McRay): the samplers of reaction depth, angle and velocity, the blocks
// the events must reach, the flags derived from the options, the two ions the events carry (beam and
// fragment) and the scratch objects the matter steps reuse, so that an event allocates nothing.
//
// Units: energies MeV/u, energy losses MeV, thicknesses mg/cm2 (along the beam), lengths mm, times ns,
// momenta and momentum widths MeV/c.
#include "base/cache_line.h"
#include "montecarlo/input_rays.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "numerics/distribution.h"
#include "numerics/distribution2P.h"

#include <array>
#include <memory>
#include <vector>

namespace zefo {

class BLOCK;
class Creglage;
class D2matrix_MC;
class McLayer;
struct FragmentModels;
class ReactionCinematique;
class RandomGenerator;
class RuthDistr;
struct CalculationContext;
struct LayerDefaults;

// Read and written at every step of an event: on cache lines of its own, so that the isotopes that the
// lanes of a parallel run trace on their threads never share one.
struct alignas(kCacheLine_bytes) McIsotope {
    // bins: the distributions' bin count of the calculation; defaults: what the scratch layer starts as.
    McIsotope(int bins, const LayerDefaults& defaults);
    ~McIsotope();
    McIsotope(const McIsotope&) = delete;
    McIsotope& operator=(const McIsotope&) = delete;

    // Where the physics comes from (not owned; the transport that prepared the isotope).
    const CalculationContext* context = nullptr;
    RandomGenerator* gen = nullptr;
    unsigned long long lineGeneration = 0;   // of the line when it was prepared

    int bins = 64;
    int mechanism = 0;
    bool ready = false;
    bool twoBody = false;          // mechanisms 2..7: the kinematics decide energy and angle
    bool chargeChange = false;     // charge states calculated and matter changes them (option charge)
    bool fixedCharge = false;      // charge states calculated, matter does not change them
    bool equilibrium = false;      // charge-change with [Mechanism] ChargeState 3 or 4 and EquilibriumMode 1
    bool deposition = false;       // an axis shows the energy deposition (kind 15)
    bool beamItself = false;       // the fragment is the projectile's nucleus with mechanism 0
    // A plot axis, a set gate or the rays file can show the range left in a material (kind 13): the events
    // draw it at every matter block; otherwise it is not worked out (it is recorded as 0).
    bool rangeShown = false;

    std::unique_ptr<D2matrix_MC> samplingMatrix;       // secondary reactions (mechanisms 9..11)
    distribution2P angleSampler;                       // polar angle of the fragment (rad)
    distribution2P velocitySampler;                    // velocity factor of the fragment
    std::unique_ptr<distribution2P> userAngleSampler;  // centre-of-mass angle from the user's dCS/dTheta
    std::unique_ptr<distribution2P> depthSampler;      // reaction depth over target and stripper
    distribution angleSource;                          // f(theta) sin(theta) of the angle sampler
    std::vector<double> angleSums;                     // its running trapezoid sums, for a draw from it
    double angleUpper_rad = 0.0;                       // upper angle of the last angle sampler
    // The angle source's nodes for the last upper angles (the energies of an isotope's events share a few
    // of them): (1 - cos theta)^2, sin^2 theta and sin theta at each, three by three; taken in turn.
    struct AngleNodes {
        double upper_rad = -1.0;
        std::vector<double> nodes;
    };
    std::array<AngleNodes, 4> angleNodes;
    int nextAngleNodes = 0;

    // Widths of the reaction step (longitudinal, transverse; MeV/c) and their means at mid-target with
    // the mean energy there (MeV/u).
    double momentumWidth = 0.0, widthTerm = 0.0;
    // The models' widths of the fragment (they depend on the beam and the models, not on the event),
    // before the event's gamma.
    double rawLongitudinal_MeVc = 0.0, rawTransverse_MeVc = 0.0;
    std::unique_ptr<FragmentModels> models;             // with the fragment's mechanism
    distribution2P convolutionSampler;                  // momentum of the convolution model
    double meanMomentumWidth = 0.0, meanWidthTerm = 0.0, meanEnergy = 0.0;
    double crossSectionTarget_mb = 0.0, crossSectionStripper_mb = 0.0;
    // The energy (MeV/u) the blocks' reference momenta are taken at: of the stripper's central momentum
    // for the fragment; the mean energy of a secondary-target record.
    double referenceEnergy = 0.0;

    // The blocks: the last one an event must reach, the last one it must pass completely, the one into
    // which an energy loss or range is measured (an ion may stop in it), the one of the deposition axis.
    BLOCK* lastNeeded = nullptr;
    BLOCK* farthestPassed = nullptr;
    BLOCK* stopBlock = nullptr;
    BLOCK* depositionBlock = nullptr;
    int sliceCount = 0;
    std::array<std::unique_ptr<distribution>, 2> depthProfiles;   // x and y against depth (deposition)

    // The reference momentum (MeV/c) and electric rigidity (J/C) of each optical block for this isotope, and a
    // Wien filter's dispersion for it (McBlockValues), written into the blocks before each event (another
    // isotope of the view may have left its own).
    struct BlockReference {
        BLOCK* block = nullptr;
        double momentum_MeVc = 0.0;
        double erho_JC = 0.0;
        double dispersionPerChargeOverMass = 0.0;
    };
    std::vector<BlockReference> references;

    // Event state beyond the ray.
    double energyLoss_MeV = 0.0;
    double deposition_MeVmm = 0.0;
    double range_mm = 0.0;
    // Set while the energy-deposition trace passes a layer: no nuclear-reaction losses on the way.
    bool reactionLossesOff = false;
    double rfStartOffset_ns = 0.0;
    BLOCK* currentBlock = nullptr;
    BLOCK* lastReached = nullptr;

    // The ions the events carry: the beam before the reaction, the fragment after it (their Q follows
    // the ray's charge state), with their bare-ion masses (u).
    Celement beamIon;
    Celement ion;
    double beamMass_u = 0.0;
    double fragmentMass_u = 0.0;
    double bareMass_u = 0.0;       // of the ion the ray is now (beam or fragment)
    // The fragment's per-block charge states (input rays change them per ray).
    std::vector<int> chargeStates;
    // The fragment as the RF separators and bunchers track it (they set its charge per block).
    std::unique_ptr<Creglage> rfIon;
    int referenceIonCode = -1;     // Z * 1000 + N of the ion the references were taken for (input rays)
    int referenceIonQ = -1;

    InputRayReader reader;
    s_InputRay inputRay;

    // The one material copy of the matter steps, the layer it was last copied from (so that a layer met
    // again only changes its thickness) and the Rutherford samplers of the beam, one per layer.
    Compound scratch;
    const Compound* scratchSource = nullptr;
    struct Rutherford {
        const Compound* layer = nullptr;
        double step_mgcm2 = 0.0;
        std::unique_ptr<RuthDistr> sampler;
    };
    std::array<Rutherford, 2> rutherford;
    // The tables of the ions in the layers they passed, and the highest energy they cover (MeV/u): twice
    // the beam's, which no product of it reaches.
    std::vector<std::unique_ptr<McLayer>> layers;
    double highestEnergy_MeVu = 0.0;

    // Energy-loss calls of the events so far (EnergyAfterMaterial in the matter steps): a figure for the
    // benchmarks.
    long long energyLossCalls = 0;
};

} // namespace zefo
