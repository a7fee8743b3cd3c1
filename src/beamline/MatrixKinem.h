#pragma once
// The reaction-kinematics matrix of the production target: on a square grid of laboratory angles (thetaX,
// thetaY in mrad, cell (i, j) at i + j (n + 1)) the weight and the energy per nucleon of a two-body
// product on each of its two kinematic branches, with the distributions the transport keeps beside it.
// The target block owns one and re-allocates it when the bin count in force changes; the transport fills it
// and keeps it in step with the fragment: projections onto the angle axes, the energy spectrum rebuilt from
// the grid, angular and energy cuts, energy shifts through layers and momentum changes.
//
// Branch 1 holds the products whose centre-of-mass angle lies below the one of the largest laboratory angle
// (layers 0: weight, 2: energy), branch 2 those above it (layers 1 and 3). A branch selector 0 takes branch 1,
// 1 branch 2, 2 both. Energies MeV/u, angles mrad unless a name says otherwise.
#include "base/in_force_mark.h"
#include "nucdata/Celement.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

class Compound;
class DifCcross;
class FissileNucleus;
class distribution;
struct NuclearData;
struct NumericServices;
struct Options;

// What one fill mode found: the product's energy range over all centre-of-mass angles and the largest
// laboratory angle, at the reaction energy of the fill.
struct s_kinem_summary {
    double minEnergy = 0.0;        // MeV/u; -777 from the start of a fill of this mode until it completed
    double reactionEnergy = 0.0;   // MeV/u
    double maxEnergy = 0.0;        // MeV/u (a value above 1e10 is kept as 100)
    double thetaMax = 0.0;         // mrad
    bool operator==(const s_kinem_summary&) const = default;
};

// What a fill reads of the program state besides its arguments.
struct KinematicsMatrixSetting {
    Celement projectile;              // the beam nucleus: the projectile of a reaction without compound
    double projectileEnergy = 0.0;    // MeV/u: the reaction energy when none is given
    Celement target;                  // the first element of the target material
    const Options* options = nullptr;   // bin count, fission spread and fission-fragment settings; not owned
    NuclearData* nuclear = nullptr;   // known nuclides, fission barriers; not owned, must be given
};

class MatrixKinem {
public:
    static constexpr int kLayers = 4;   // weight of branch 1, of branch 2, energy of branch 1, of branch 2
    static constexpr int kModes = 5;    // fill modes 0 (the matrix) .. 4
    // The largest laboratory angle kept: 90 degrees less 1 mrad. Products beyond it fly backwards.
    static constexpr double kLargestThetaMax_mrad = 1569.7963267948699;

    MatrixKinem();   // no storage: bin count 0
    ~MatrixKinem();
    MatrixKinem(const MatrixKinem&) = delete;
    MatrixKinem& operator=(const MatrixKinem&) = delete;

    // Nothing when n is the current bin count; otherwise the old storage is freed and the four layers of
    // (n + 1)^2 cells (0) and the six distributions (n bins over 0..1) are made.
    void Allocate(int n);
    // Bin count 0; layers and distributions released.
    void Free();

    // What a fill leaves besides the layers and distributions: the summaries of its modes, the bodies and
    // energies of the reaction (for the look-ups at other energies) and the largest laboratory angle. The
    // fill and the look-ups need the reaction models: they are free functions of the transport
    // (transport/kinematics_matrix_fill.h), which reads and writes the matrix through this record.
    struct FillRecord {
        std::array<s_kinem_summary, kModes> summaries;
        Celement primary;                           // before post-scission evaporation
        Celement partner;
        Celement final;
        double excitation = 0.0;                    // of the decaying system, MeV
        double E1 = 0.0;                            // primary-fragment and partner excitations, MeV
        double E2 = 0.0;
        const FissileNucleus* compound = nullptr;   // not owned
        double thetaMax = 0.0;                      // mrad
        double referenceEnergy = 0.0;               // MeV/u
        Celement projectile;                        // the compound, or the beam nucleus
        Celement target;
        double beamEnergy = 0.0;                    // MeV/u of the beam at the fill
        bool decay = false;
    };
    const FillRecord& GetFillRecord() const { return m_fill; }
    void SetFillRecord(const FillRecord& record) { m_fill = record; }

    // Sum of the layer's cells times both axis steps; -777 for an empty matrix or a layer outside 0..3.
    double LayerIntegral(int layer) const;
    // Every cell of the layer times target / current; current <= 0 is replaced by the layer's integral.
    // Nothing for an empty matrix, a layer outside 0..3 or a current that stays <= 0.
    void ScaleLayer(int layer, double target, double current);
    // Energy layer 2 or 3 (else -1, nothing done): energy >= 0 is stored (1); a negative energy stores 0
    // and clears the weight of the cell (0).
    int SetEnergyCell(int energyLayer, int cell, double energy);

    // Operations on the filled grid.
    // The layer summed onto the X (axis 0) or Y (1) angle axis; without accumulate the axis is cleared
    // first. Null for an empty matrix or a layer outside 0..3.
    distribution* Project(int layer, int axis, bool accumulate, bool smooth, bool flatten);
    // Gaussian smoothing of one step; flatten also levels a central dip between two rims to their mean.
    void SmoothAndFlatten(distribution& f, bool smooth, bool flatten) const;
    // Rebuilds the energy spectrum from the grid. 1; 0 when zooming finds it empty; -777 for a bad selector,
    // -778 when the energy distribution does not match the grid, -779 for an empty matrix.
    int ApplyToDistribution(int branch, bool smooth, bool flatten, bool zoom);
    // Multiplies the weights column by column (axis 0) or row by row (axis 1) by the angular transmission
    // at the axis angle. Returns the ratio of the weight integrals after and before (0 without wantRatio or
    // when nothing was there); -777 for an empty matrix or a bad selector.
    double ApplyAngularAcceptance(int branch, int axis, distribution& transmission, bool wantRatio);
    // Cuts the weights with an energy window of centre E0 and half width d percent (at least 0.5 %)
    // smeared by the production energy spread; the ratio of the weight sums after and before, 0 when there
    // was nothing; -777 for an empty matrix or a bad selector.
    double ApplyEnergyAcceptance(int branch, double E0, double halfWidthPercent);
    // Moves the energy range and the reference energy by dE; 1 when the range fell below zero and was
    // re-centred, else 0.
    int ShiftEnergyAxis(double dE);
    // dE added to every energy cell (cells that turn negative lose their weight).
    void ShiftEnergies(double dE);
    // Every energy cell becomes the energy behind the stripper layer, with the energy losses of options and
    // nuclear; the spectrum is rebuilt (its result).
    int PassStripper(const Options& options, NuclearData& nuclear, const Celement& ion, double E,
                     const Compound& stripper);
    // When an operation that moves the energies rebuilds the spectrum: at once, or the first time anything
    // reads the spectrum or changes what the rebuild reads (the layers, an angle axis, the spectrum itself).
    // Waiting gives the same spectrum bit for bit, and no rebuild when a refill or a remapping of the
    // energies onto a new range comes first (DropWaitingRebuild, RemapEnergies, PassStripper).
    enum class Rebuild { kNow, kWhenRead };
    // Every energy cell above 0 carried through the table from[k] -> to[k] (count points, from ascending,
    // linear between them, the end values beyond): a cell carried to 0 or below loses its weight (its
    // products stop). The reference energy is carried the same way (to the lowest carried energy when it
    // would stop); the spectrum spans the carried energies, or with carryGrid its own range carried through
    // the table (a shift moves the spectrum as a whole, its bins with it), and is rebuilt (its result; 1
    // when the rebuild waits to be read).
    int CarryEnergies(const double* from, const double* to, int count, bool carryGrid = false,
                      Rebuild when = Rebuild::kNow);
    // For a fill about to write every cell, both angle axes and the spectrum's grid: a rebuild waiting to be
    // read is dropped (nothing could read it any more).
    void DropWaitingRebuild() { m_rebuildWaiting = false; }
    // Every energy cell remapped through the momentum change before[k] -> after[k] (n + 1 momenta each,
    // MeV/c), the ion's mass taken with options and nuclear; the spectrum is rebuilt (its result).
    int RemapEnergies(const Options& options, NuclearData& nuclear, const Celement& ion, const double* before,
                      const double* after);
    ZEFO_IN_FORCE int RemapEnergies(const Celement& ion, const double* before,
                                    const double* after);   // those in force

    // Debugging files in folder: a layer as a two-dimensional spectrum "<stem><counter>.spa" (stems
    // "minten", "minten_b", "menergy", "menergy_b"; with scale mapped onto 0..32767) and the energy
    // spectrum as text "denergy<counter>.txt". counter numbers the file and then grows by one. False when
    // nothing was written (bad layer, empty matrix, file not writable).
    bool WriteSpectrumFile(const std::string& folder, int& counter, int layer, bool scale) const;
    bool WriteEnergyFile(const std::string& folder, int& counter);
    // The same into the user's spectra folder (options) with the counters of the numeric services, only
    // while the distribution debugging switch is on.
    void WriteSpectrumFile(const Options& options, NumericServices& numerics, int layer, bool scale) const;
    void WriteEnergyFile(const Options& options, NumericServices& numerics);
    // The same with the options and numeric services in force.
    ZEFO_IN_FORCE void WriteSpectrumFile(int layer, bool scale) const;
    ZEFO_IN_FORCE void WriteEnergyFile();

    int GetNumberOfBins() const { return m_n; }   // 0 while nothing is allocated
    int CellIndex(int i, int j) const { return i + j * (m_n + 1); }
    // Layer 0..3; empty while nothing is allocated. The writable one does a waiting rebuild first.
    std::vector<double>& Layer(int layer)
    {
        settle();
        return grid(layer);
    }
    const std::vector<double>& Layer(int layer) const { return grid(layer); }

    // Null while nothing is allocated.
    distribution* EnergySpread() const { return m_energySpread.get(); }       // centred on 0, MeV/u
    distribution* BeamAngle(int plane) const { return m_beamAngle[plane ? 1 : 0].get(); }   // mrad
    // The spectrum and the angle axes, after a waiting rebuild.
    distribution* GetDistribution()   // product energy, MeV/u
    {
        settle();
        return m_energy.get();
    }
    distribution* AngleAxis(int plane)   // mrad
    {
        settle();
        return m_axis[plane ? 1 : 0].get();
    }

    const s_kinem_summary& Summary(int mode) const { return m_fill.summaries[static_cast<std::size_t>(mode)]; }
    // The minimum energy of the first count mode summaries becomes 0: before a fill that may skip modes.
    void ClearSummaryMinima(int count);
    const Celement& PrimaryFragment() const { return m_fill.primary; }     // before post-scission evaporation
    const Celement& Partner() const { return m_fill.partner; }
    const Celement& FinalFragment() const { return m_fill.final; }
    double GetExcitation() const { return m_fill.excitation; }             // of the decaying system, MeV
    double GetE1() const { return m_fill.E1; }                             // primary-fragment excitation, MeV
    double GetE2() const { return m_fill.E2; }                             // partner excitation, MeV
    double GetCrossSection() const { return m_crossSection; }              // mb, set by the Monte Carlo owner
    void SetCrossSection(double mb) { m_crossSection = mb; }
    const FissileNucleus* GetCompound() const { return m_fill.compound; }
    double GetThetaMax() const { return m_fill.thetaMax; }                 // mrad
    double GetReferenceEnergy() const { return m_fill.referenceEnergy; }   // MeV/u

private:
    bool validBranch(int branch) const { return branch >= 0 && branch <= 2; }
    std::vector<double>& grid(int layer) { return m_layers[static_cast<std::size_t>(layer)]; }
    const std::vector<double>& grid(int layer) const { return m_layers[static_cast<std::size_t>(layer)]; }
    // The rebuild that waits to be read (CarryEnergies with Rebuild::kWhenRead), done.
    void settle()
    {
        if (m_rebuildWaiting) {
            m_rebuildWaiting = false;
            rebuild(2, false, false, true, false);
        }
    }
    double xStep() const;
    double yStep() const;
    // Bilinear interpolation of the four corners of a grid square onto a 4 x 4 sub-grid at thirds.
    static void SubdivideCell(const double corners[4], double sub[16]);
    // Mean and sigma of the sub-grid energies weighted by the sub-grid weights, and the square's probability.
    void CellEnergyMoments(const double w[16], const double e[16], double& mean, double& sigma,
                           double& probability) const;
    void spreadOverEnergy(double probability, double mean, double sigma);
    // ApplyToDistribution; keep: what it read and summed replaces m_lastRebuild (the rebuilds inside the
    // operations that move the energies keep nothing: the next rebuild reads other cells, and the one kept
    // before may serve the matrix's next fill).
    int rebuild(int branch, bool smooth, bool flatten, bool zoom, bool keep);
    // The spectrum's values as the kept rebuild left them before its zoom and smoothing, when that rebuild
    // read exactly what this one reads (true: the values are in place).
    bool takeLastRebuild(int branch);
    void keepRebuild(int branch);
    // The rebuild's zoom onto the spectrum's significant range and its smoothing (ApplyToDistribution's end).
    int finishRebuild(bool smooth, bool flatten, bool zoom);
    std::unique_ptr<distribution> m_energySpread;
    std::array<std::unique_ptr<distribution>, 2> m_beamAngle;
    FillRecord m_fill;
    double m_crossSection = 0.0;
    std::array<std::vector<double>, kLayers> m_layers;
    std::unique_ptr<distribution> m_energy;
    std::array<std::unique_ptr<distribution>, 2> m_axis;
    int m_n = 0;
    std::vector<double> m_gaussScratch;   // n + 1 Gaussian weights of one square's spread (no allocation)
    // What the last rebuild asked for from outside (ApplyToDistribution) read: the branch selector, the
    // spectrum's grid, the angle steps and the four layers, bit for bit; and the values it summed before its
    // zoom and smoothing. A rebuild from the same inputs sums the same values: the target step rebuilds
    // twice from one fill (for the range the fill's spectrum covers, then smoothed on that range), and the
    // tune's reference pass and the transport after it fill the matrix alike for one nucleus.
    struct LastRebuild {
        bool valid = false;
        int branch = -1;
        double energyLow = 0.0, energyStep = 0.0, xStep = 0.0, yStep = 0.0;
        std::array<std::vector<double>, kLayers> layers;
        std::vector<double> values;
    };
    LastRebuild m_lastRebuild;
    // The spectrum is not yet rebuilt from the cells an operation moved: the rebuild (both branches, zoomed,
    // kept nowhere) is done the first time anything reads it or changes what it reads.
    bool m_rebuildWaiting = false;
};

} // namespace zefo
