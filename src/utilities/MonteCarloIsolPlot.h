#pragma once
// The catcher Monte Carlo: single beam particles followed through the set-up of an o_isol_catcher, event by
// event. Each event ends at the reaction point in the target (place 0), where the produced fragment stops
// (place 1) or where the projectile stops (place 2); Draw returns that point in the axis pair of the model's
// plot value and Run turns the counters into the efficiency, the survival and the fragment rate.
//
// Coordinates: z along the beam from the source (mm); velocities in mm/ns (beta x 299.792458).
// Axis pairs (x, y) by plot value: 0 (z, R(XY)), 1 (z, R(XYZ)), 2 (z, x), 3 (z, y), 4 (x, y).
//
// The physics that depends on the program's models comes in through CatcherPhysics, which the caller fills
// with the explicit forms of those models for the catcher's projectile and material: nothing here changes
// the program's current projectile, target or options. Everything an event uses is made at construction;
// an event allocates nothing.
#include "options/Options.h"
#include "utilities/o_isol_catcher.h"
#include "numerics/Vector3.h"

#include <array>
#include <functional>
#include <memory>

namespace zefo {

class CatcherStepTables;
class LayerEnergyLoss;
class RandomGenerator;
class distribution;
class distribution2;
class distribution2P;
struct NuclearData;

struct CatcherPhysics {
    // Production cross section (mb) of the model's fragment by the projectile (at the target entrance
    // energy, MeV/u) on the target material, with the model's reaction (0 fragmentation, 1 fusion). Empty: 0.
    std::function<double(const Cproj& projectile, const Compound& target, const Celement& fragment, int reaction)>
        productionCrossSection;
    // Fusion cross section (mb) of the ion on the material at E (MeV/u): what absorbs particles in matter.
    // Empty: FusionCrossSectionOnCompound.
    std::function<double(const Celement& ion, const Compound& material, double E)> fusionCrossSection;
    // Fragment velocity over the projectile's at E (MeV/u). Empty: 1.
    std::function<double(const Celement& projectile, const Celement& fragment, const Compound& target, int reaction,
                         double E)>
        velocityRatio;
    // Transverse momentum width (MeV/c) of the fragment; longitudinal receives the longitudinal one. Empty: 0.
    std::function<double(const Celement& fragment, int reaction, double& longitudinal)> momentumWidth;
};

class MonteCarloIsolPlot {
public:
    // Codes of Draw besides 1 (a point to plot).
    static constexpr int kGeometricLoss = -1;     // outside a radius, not moving forward, not ready, or removed
                                                  // by a reaction in the catcher
    static constexpr int kStoppedBeforeTarget = -10;
    static constexpr int kStoppedBeforeReaction = -12;   // place 0
    static constexpr int kNoReactionEnergy = -30;
    static constexpr int kFragmentWithoutEnergy = -31;
    // Codes of CrossLayer and CrossStep.
    static constexpr int kNoMotion = -776;
    static constexpr int kRemovedByReaction = -777;
    static constexpr int kStoppedInStep = -2;
    static constexpr int kStraggledToRest = -73;

    // Which particle an event follows.
    enum class Particle { Projectile, Fragment };

    // model: copied. options: copied (its Monte Carlo straggling switches, energy-straggling shape,
    // ion-mass option and bin count are read). data: the nuclear data (not owned, outlives this).
    MonteCarloIsolPlot(const o_isol_catcher& model, const Options& options, NuclearData& data,
                       CatcherPhysics physics = {});
    ~MonteCarloIsolPlot();
    MonteCarloIsolPlot(const MonteCarloIsolPlot&) = delete;
    MonteCarloIsolPlot& operator=(const MonteCarloIsolPlot&) = delete;

    // One event: 1 with the point in x, y, else a negative code (the point (0, 0) when not ready).
    int Draw(RandomGenerator& gen, double* x, double* y);
    // Efficiency and survival (%) and the fragment rate (1/s) of the events so far; all 0 before any event.
    void Run();

    // The map from physical z to plotted z (mm); a copy is kept. Without one the plotted z is z.
    void SetZMap(const distribution2& map);

    // The steps of an event, public for the tests; they act on the particle being followed.
    int FlyTo(double dz);
    // thickness: unit 3 (mg/cm2 along the beam); layer: 0..5 the model's layers, kTarget, kCatcher.
    double CrossLayer(RandomGenerator& gen, Particle particle, int layer, double thickness);
    int CrossStep(RandomGenerator& gen, Particle particle, Compound& work, double step);
    bool SurvivesReactions(RandomGenerator& gen, const Celement& ion, const Compound& work, double E);
    void Deflect(RandomGenerator& gen, double theta);
    void TurnVelocity(double theta, double phi);
    double SampleReactionEnergy(RandomGenerator& gen, double E);
    void MakeFragment(RandomGenerator& gen);
    double SampleFragmentAngle(RandomGenerator& gen, double E, double w1, double w2);
    void PrepareAngleDistribution(double E, double w1, double w2);

    static constexpr int kTarget = 6;
    static constexpr int kCatcher = 7;

    const o_isol_catcher& Model() const { return m_model; }
    bool ready = false;
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;   // plot range, mm
    double entranceEnergy = 0.0;   // MeV/u at the target's front face
    double crossSection = 0.0;     // mb
    double energy = 0.0;           // MeV/u of the followed particle; 0 once stopped
    double catcherFront = 0.0;     // mm
    Vector3 position;              // mm
    Vector3 velocity;              // mm/ns
    double momentumSpread = 0.0;   // MeV/c
    double widthValue = 0.0;
    double rateSum = 0.0;          // 1/s
    double fragmentRate = 0.0;     // 1/s
    double efficiency = 0.0;       // %
    double survival = 0.0;         // %
    int events = 0;
    int nuclearLosses = 0;
    int geometricLosses = 0;
    int stops = 0;

    const distribution* RateDistribution() const { return m_rate.get(); }
    const distribution* SliceTransmission() const { return m_slice.get(); }

private:
    const Celement& ion(Particle p) const;
    double layerThickness3(int layer) const;
    double fusion(const Celement& ion, const Compound& material, double E) const;
    bool straggleEnergy() const { return m_options.option.MC_options_strag_ene != 0; }
    bool straggleAngle() const { return m_options.option.MC_options_strag_ang != 0; }
    bool straggleLateral() const { return m_options.option.MC_options_strag_lat != 0; }
    void plotPoint(double* x, double* y);
    double mass(const Celement& ion) const;
    // The tables of the particle in the layer; null where none were made.
    const CatcherStepTables* tables(Particle particle, int layer) const
    {
        return m_tables[static_cast<std::size_t>((particle == Particle::Fragment ? 8 : 0) + layer)].get();
    }
    void makeTables();
    // CrossStep and SurvivesReactions with the layer's energy loss and tables (null: the functions).
    int crossStep(RandomGenerator& gen, Particle particle, Compound& work, double step, LayerEnergyLoss& loss,
                  const CatcherStepTables* tables);
    bool survives(RandomGenerator& gen, const Celement& ion, const Compound& work, double E,
                  const CatcherStepTables* tables);
    // A straggling width of a step from the tables, or from the function when they do not cover it.
    // tabulated: the tables' widths (negative where they gave none).
    double stepWidth(const double* tabulated, int kind, const Celement& ion, double E, const Compound& work,
                     double t) const;

    o_isol_catcher m_model;
    Options m_options;
    NuclearData& m_data;
    CatcherPhysics m_physics;
    std::array<std::unique_ptr<Compound>, 8> m_work;   // scratch copies of the layers, target and catcher
    std::unique_ptr<distribution> m_rate;              // null in place 2
    std::unique_ptr<distribution> m_slice;             // null in place 2
    std::unique_ptr<distribution> m_sampleA, m_sampleB;
    std::unique_ptr<distribution2> m_inverse;
    std::unique_ptr<distribution> m_angles;
    std::unique_ptr<distribution2P> m_sampler;         // null in place 2
    std::unique_ptr<distribution2> m_zMap;
    double m_projectileMass = 0.0, m_fragmentMass = 0.0;   // bare-ion masses, u
    double m_catcherDepth = 0.0;                        // mm
    double m_beamMomentum = 0.0;                        // MeV/c of the projectile at the source
    // Per particle (projectile 0..7, fragment 8..15) and layer: what its steps look up.
    std::array<std::unique_ptr<CatcherStepTables>, 16> m_tables;
};

} // namespace zefo
