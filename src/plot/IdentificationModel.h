#pragma once
// The events of a started identification window: for every calculated fragment (and, with the time of
// flight taken from the RF, every RF period) the fragment is carried through the line, and for each bin of
// its momentum distribution at the later axis block the bin is followed back upstream block by block to
// find its energies, velocities, positions and times there. The two axis quantities of each bin, with a
// spread and a detector resolution per axis, make one item of a MonteCarloPlot sampler from which the
// window's batches draw events.
//
// Quantity codes as in plot/identification_window.h. Units: energies MeV/u (E1, E2) or MeV (losses),
// momenta MeV/c, positions mm, times ns.
#include "base/missing_value.h"
#include "beamline/s_physline_request.h"

#include <functional>
#include <memory>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;
class Ccalc;
class Creglage;
class MonteCarloPlot;
class distribution;
class distribution2;
struct ObmenStruct;

// The working values a block holds for the bin being walked.
struct IdentificationBinValues {
    double x = 0.0, y = 0.0;          // mm
    double p = 0.0;                   // MeV/c
    double E1 = 0.0, E2 = 0.0;        // MeV/u: of p, and of p plus the momentum width
    double loss = 0.0;                // MeV lost in a matter block at E1
    double lossDifference = 0.0;      // MeV, |loss at E2 - loss at E1|
    double beta1 = 0.0, beta2 = 0.0;
    double time = 0.0;                // ns accumulated from the rate block upstream
    double timeSpread = 0.0;          // ns
    double AoverQ1 = 0.0, AoverQ2 = 0.0;   // at E1 and E2 (stop block)
};

struct IdentificationSettings {
    int xQuantity = 3, yQuantity = 1;
    s_physline_request blocks;        // detectors, TOF start and stop, plotBlocks[0] the rate block,
                                      // plotBlocks[2] the walk's end, plotBlocks[3] and [4] the axis blocks
    bool rfMode = false;              // time of flight taken from the RF
    int turns = 1;                    // RF periods shown ("HF diviser"); 1 without RF mode
    double rfPeriod_ns = 1000.0;      // 1000 / f
    double rfShift_ns = 0.0;          // "Shift of TOF for RF"
    double bunchSigma_ns = 0.0;       // the bunch length as a sigma (RF start resolution)
    double rangeUnitFactor = 1.0;     // range detector: its unit per mg/cm2
};

// One item: fragment index and RF period, its weights in the three tables.
struct IdentificationItem {
    int fragment = 0;
    int turn = 0;
    double weights[3] = {};
};

// What the build made of one item (kept for tests and the window's statistics).
struct IdentificationItemResult {
    std::vector<double> weights;      // the item's momentum bins after the walk (zeroed bins 0)
    std::vector<double> x, y;         // the two axis quantities per bin
    double xSpread = 0.0, ySpread = 0.0, xResolution = 0.0, yResolution = 0.0;
    double medianX = kMissingValue, medianY = kMissingValue;   // of the samplers; missing without them
};

class IdentificationModel {
public:
    // Carries the fragment through the line into the exchange record (whose watched block is the rate
    // block); false when nothing arrives there.
    using Transport = std::function<bool(Ccalc& fragment, ObmenStruct& exchange)>;

    IdentificationModel(BeamLine& line, IdentificationSettings settings);
    ~IdentificationModel();

    // The items of a store of a fragments: index i stands for fragment i mod a in period i div a, taken when
    // selected(fragment) (empty: all); weight 0 the fragment's rate at the rate block (rate(index)),
    // weights 1 and 2 its isomer and total share from the rates of the item's peak (peakRates: one per
    // peak of the plot, in item order; no more items than peaks; may be empty). Rates not above 1e-90
    // weigh 0.
    struct PeakRates {
        double rate = 0.0, isomerRate = 0.0, totalRate = 0.0;
    };
    std::vector<IdentificationItem> Items(int fragments, const std::function<bool(int)>& selected,
                                          const std::function<double(int)>& rate,
                                          const std::vector<PeakRates>& peakRates) const;

    // Builds the sampler: each item with a positive weight 0 walked and added. fragment(index) is the
    // stored fragment; progress(percent) may stop the build (false): null is returned then.
    std::unique_ptr<MonteCarloPlot> Build(const std::vector<IdentificationItem>& items,
                                          const std::function<Ccalc&(int)>& fragment, const Transport& transport,
                                          const std::function<bool(int)>& progress);

    // The results of the last Build, one per item.
    const std::vector<IdentificationItemResult>& Results() const { return m_results; }

    // A rotation of the frame by angle (degrees): 90 swaps x and y, 180 negates both, -90 does both.
    static void RotatePosition(double angle_deg, double& x, double& y);
    // The time of flight read from the RF: folded into one period after the shift, in period turn.
    static double RfTimeOfFlight(double t_ns, double shift_ns, double period_ns, int turn);

private:
    struct Chain;
    bool walkBin(Creglage& ion, int bin, const ObmenStruct& exchange, int turn, double& xValue, double& yValue);
    double quantityAt(int q, int turn) const;
    // The spread and resolution terms of quantity q, from the working values the last bin left; values:
    // the item's distribution on that axis.
    void widths(int q, distribution2& values, double& spread, double& resolution) const;
    double tofResolution() const;   // ns

    BeamLine& m_line;
    IdentificationSettings m_settings;
    std::unique_ptr<Chain> m_chain;
    std::vector<IdentificationItemResult> m_results;
    // The reference values of the central trajectory for the item being built.
    double m_beta0 = 0.0, m_dE0 = 0.0, m_zConstant = 0.0, m_meanTof = 0.0;
    const Creglage* m_ion = nullptr;   // the ion of the item being built
};

} // namespace zefo
