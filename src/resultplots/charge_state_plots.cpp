/*
 * Computes charge-state curves behind a material and packs them with axes, legends and labels into
 * a ChargeStatePlotModel. Both compute functions lay an energy grid, fill their curves through
 * fractionsAt and put the fragment's energy distribution in curve 0 of the energy plot. To compare
 * the models they write each model number into the caller's options and let ScopedRestore bring
 * the user's choice back, so those options must not be used elsewhere during a call. Curves,
 * legends and weights of a panel are parallel lists, and a curve added to one needs an entry in
 * the other two. The fragment and the material of the input must be set.
 */
#include "resultplots/charge_state_plots.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/charge_states.h"
#include "nucdata/distribution_conversions.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/scoped_restore.h"
#include "options/Options.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr double kBeamEnergyFactor = 1.5;   // the grid reaches 1.5 times the beam energy
constexpr double kSmallestStep_MeVu = 0.01;
constexpr double kAxisShare = 0.95;         // the x axis ends at 0.95 of the grid
constexpr double kShownWeight = 0.1;        // a charge-state curve below it (in % at its peak) is faint
constexpr int kFirstCuttable = 3;           // the bare ion and the next two are always shown
constexpr double kBandHalfWidth = 0.001;
constexpr double kPercent = 100.0;
constexpr double kVisibleFraction_percent = 1e-8;
constexpr int kLeonModel = 1, kGlobalWingerModel = 3, kGlobalLeonModel = 4;

// The position in the table is the number written into Mechanism_ChargeState, so the order must
// follow the model numbers.
const char* const kModelNames[kChargeStateModels] = {"0-Winger",   "1-Leon",     "2-Shima",
                                                     "3-GLOBAL+W", "4-GLOBAL+L", "5-Schiwietz"};
// The energies each model was made for (ChargeStateModelDomainNote), for the plot of all six over energy.
constexpr const char* kModelRangesText =
    "Made for: Winger > 15, Leon > 5, Shima < 5, Schiwietz < 15 MeV/u";

// The fragment's energy distribution behind the material on the grid, normalised to 1 at its peak; true
// when the block's momentum distribution holds a peak to build it from.
bool buildEnergyCurve(const ChargeStatePlotInput& input, distribution& curve)
{
    if (!input.momentum)
        return false;
    // A copy, so that the block's own distribution stays as the transport left it.
    distribution momentum(*input.momentum);
    const double peak = momentum.MaxValue();
    // Written as a negation so that a NaN peak is refused along with zero and negative ones.
    if (!(peak > 0.0))
        return false;
    const double* v = momentum.GetValues();
    const int n = momentum.GetNumberOfBins();
    // A distribution of n bins has n + 1 points, 0 to n, hence the end at v + n + 1.
    const int at = static_cast<int>(std::max_element(v, v + n + 1) - v);
    // A peak at zero momentum gives no energy curve to scale.
    if (momentum.GetX(at) == 0.0)
        return false;
    BuildEnergyDistributionFromMomentum(*input.fragment, momentum, curve);
    curve.NormalizeToMax(false);
    curve.SetUnit("E-Distrib");
    curve.SetDimension("Reglage");
    return true;
}

// Keeps slot 0 of the panel occupied even when buildEnergyCurve fails, so the curves behind it
// keep their indices.
distribution energyCurveTemplate(const ChargeEnergyGrid& grid)
{
    return distribution(ChargeEnergyGrid::kStart_MeVu, grid.top_MeVu, grid.bins, "Energy", "Reglage");
}

// Labels 0 and 1, the same in both plots.
void commonLabels(const ChargeStatePlotInput& input, ChargeStatePlotModel& model)
{
    model.labels[0] = StringPrintf("%s + %s", input.beamLabel.c_str(), input.targetLabel.c_str());
    model.labels[1] = StringPrintf("Calculations for %s ; Material %s",
                                   input.fragment->Name(input.transmitted ? 14 : 10).c_str(),
                                   input.material->FormulaText(-1).c_str());
}

// Element i of the result is the fraction of charge Z - i, so index 0 is the bare ion. The
// incoming charge states are passed as a value-initialised array, and mean may be null when the
// caller has no use for it.
ChargeStateArray fractionsAt(const ChargeStatePlotInput& input, double E, bool forceEquilibrium, double* mean)
{
    static const ChargeStateArray kNoIncoming{};
    const ChargeStateResult r = ChargeStateFractions(kNoIncoming, *input.fragment, E, *input.material,
                                                     forceEquilibrium);
    if (mean)
        *mean = r.mean;
    return r.fractions;
}

} // namespace

ChargeEnergyGrid ChargeStateEnergyGrid(int lineBins, int minimumBins, double beam_MeVu)
{
    ChargeEnergyGrid grid;
    grid.bins = std::max(lineBins, minimumBins);
    const double top = kBeamEnergyFactor * beam_MeVu;
    // For a beam of 100 MeV/u and 256 bins the step is (150 - 0.001) / 256, about 0.586. At 1
    // MeV/u it would be about 0.0059 and is raised to 0.01.
    grid.step_MeVu = std::max((top - ChargeEnergyGrid::kStart_MeVu) / grid.bins, kSmallestStep_MeVu);
    // Worked out from the step and not taken from top, because a raised step reaches further: 256
    // bins of 0.01 end at 2.561 where 1.5 was asked for.
    grid.top_MeVu = grid.bins * grid.step_MeVu + ChargeEnergyGrid::kStart_MeVu;
    return grid;
}

const char* ChargeStateModelName(int c) { return c >= 0 && c < kChargeStateModels ? kModelNames[c] : ""; }

std::string OutsideTheirRangeText(double E_MeVu)
{
    std::string names;
    for (int c = 0; c < kChargeStateModels; ++c)
        if (!ChargeStateModelDomainNote(c, E_MeVu).empty())
            names += (names.empty() ? "" : ", ") + std::string(kModelNames[c]);
    return names.empty() ? names : "; outside their range: " + names;
}

// Weights 50, 20, 5, 0.05, 0.3 give 3: the curve at index 3 is faint after strong ones, and the
// later 0.3 no longer counts. With 0.01, 0.02, 0.05, 0.06, 3, 0.02 the result is 5, because faint
// curves ahead of the first strong one do not end the list. A weight of exactly 0.1 neither starts
// nor ends anything.
int ShownChargeStateCurves(const std::vector<double>& weights)
{
    bool seen = false;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] > kShownWeight)
            seen = true;
        if (static_cast<int>(i) >= kFirstCuttable && weights[i] < kShownWeight && seen)
            return static_cast<int>(i);
    }
    return static_cast<int>(weights.size());
}

ChargeStatePlotModel ComputeChargeDistributions(const ChargeStatePlotInput& input, Options& options,
                                                const std::function<void(int percent)>& progress)
{
    ChargeStatePlotModel model;
    const Celement& ion = *input.fragment;
    const int Z = ion.GetZ();
    const ChargeEnergyGrid grid = ChargeStateEnergyGrid(input.lineBins, kChargeDistributionMinBins, input.beam_MeVu);
    model.grid = grid;
    model.windowTitle = StringPrintf("%s equil.charge distr-n after %s (%s)", ion.Name(10).c_str(),
                                     input.blockName.c_str(), input.material->FormulaText(-1).c_str());

    // Curve 1 + i: the fraction of charge Z - i against energy.
    std::vector<distribution> charges;
    charges.reserve(static_cast<std::size_t>(Z));
    // One curve for each charge from Z down to 1; the neutral atom has none.
    for (int i = 0; i < Z; ++i)
        charges.emplace_back(ChargeEnergyGrid::kStart_MeVu, grid.top_MeVu, grid.bins,
                             StringPrintf("Z-Q=%d", i).c_str(), "% and MeV/u");
    // Runs to grid.bins inclusive, so the last point lies at top_MeVu.
    for (int j = 0; j <= grid.bins; ++j) {
        progress(100 * j / grid.bins);
        // Equilibrium is forced here whatever the options say, since the plot shows equilibrium
        // fractions.
        const ChargeStateArray f = fractionsAt(input, grid.energy(j), true, nullptr);
        for (int i = 0; i < Z; ++i)
            charges[static_cast<std::size_t>(i)].SetBin(j, std::max(f[static_cast<std::size_t>(i)], 0.0));
    }
    std::vector<double> weights(static_cast<std::size_t>(Z));
    for (int i = 0; i < Z; ++i) {
        distribution& c = charges[static_cast<std::size_t>(i)];
        // The bins were written one by one, so the statistics are reset before the peak is used.
        c.ResetStatistics();
        // The curve is brought to 1 at its peak and the former peak kept as its weight: a largest
        // fraction of 0.42 gives 42.
        weights[static_cast<std::size_t>(i)] = kPercent * c.NormalizeToMax(false);
    }
    const int K = ShownChargeStateCurves(weights);
    model.shownCurves = K;

    ChargeStatePanel energy;
    energy.curves.push_back(energyCurveTemplate(grid));
    // This reference holds until the curve list grows; the push_back calls further down may move
    // the elements, so e must not be used after them.
    distribution& e = energy.curves.front();
    double meanEnergy = 0.0;
    double energyWeight = 0.0;
    if (buildEnergyCurve(input, e)) {
        energyWeight = kPercent;
        meanEnergy = e.Mean();
    }
    // Without a usable energy distribution the models are compared at the beam energy. The negated
    // test also catches a NaN mean.
    if (!(meanEnergy > 0.0))
        meanEnergy = input.beam_MeVu;
    model.meanEnergy_MeVu = meanEnergy;

    // Plot 0: the shown charge states against energy, with the fragment's energy distribution.
    ChargeStatePanel& p0 = energy;
    p0.title = "Fraction versus fragment energy";
    p0.frame = {0, 1000, 500, 0};
    p0.yMarginMode = 0;
    // A logarithmic or linear change of this axis has to keep xMin below xMax, which holds as the
    // grid has at least 256 bins.
    p0.xMin = grid.step_MeVu;
    p0.xMax = kAxisShare * grid.top_MeVu;
    p0.yMin = 0.0;
    p0.yMax = 95.0;
    p0.yLog = true;
    p0.legendMode = 0;
    p0.colored = true;
    p0.curveMode = 1;
    p0.markers = false;
    p0.legends.push_back("E-Distr.");
    p0.weights.push_back(energyWeight);
    for (int i = 0; i < K; ++i) {
        // Moved out, so charges must not be read after this loop; the weights were taken before.
        p0.curves.push_back(std::move(charges[static_cast<std::size_t>(i)]));
        p0.legends.push_back(StringPrintf("Q=%-3d Z-Q=%-3d", Z - i, i));
        p0.weights.push_back(weights[static_cast<std::size_t>(i)]);
    }
    p0.xTitle = "Energy after material (MeV/u)";
    p0.yTitle = "Fraction (%)";
    p0.xBandHalfWidth = kBandHalfWidth;
    // Slot 0 is the energy distribution, so the band sits on the fragment's own peak and not on
    // that of a charge curve.
    p0.xBandCentre = p0.curves.front().PeakCentroid(1);
    p0.yBandHalfWidth = kBandHalfWidth;
    p0.yBandCentre = kPercent;

    // Plot 1: the six models at the mean energy, fractions in percent per charge state.
    s_option& o = options.option;
    ChargeStatePanel p1;
    p1.title = StringPrintf("Fragment energy = %.1f MeV/u", meanEnergy) + OutsideTheirRangeText(meanEnergy);
    // The limits start from the wrong end and close in on the visible fractions; 100 percent is
    // the largest value Vmin can need.
    int Qmin = 1000, Qmax = 0;
    double Vmin = kPercent;
    {
        // The scope closes before the method label is written below, so that the label names the
        // user's model and not the last one of the loop.
        ScopedRestore<int> keepModel(o.Mechanism_ChargeState);
        for (int c = 0; c < kChargeStateModels; ++c) {
            o.Mechanism_ChargeState = c;
            progress(100 * c / kChargeStateModels);
            const ChargeStateArray f = fractionsAt(input, meanEnergy, o.Mechanism_EquilibriumMode != 0, nullptr);
            // Z bins over 0 to Z make the bin index equal to the charge Q.
            distribution curve(0.0, Z, Z, StringPrintf("CM=%d", c).c_str(), "% and MeV/u");
            for (int Q = 1; Q <= Z; ++Q) {
                // The array counts down from the bare ion: for Z=36 the charge 34 is read from
                // index 2.
                const double v = kPercent * f[static_cast<std::size_t>(Z - Q)];
                if (v > 0.0)
                    curve.SetBin(Q, v);
                // Tails of 1e-8 percent and less stay in the curve but do not stretch the axes.
                if (v > kVisibleFraction_percent) {
                    Qmin = std::min(Qmin, Q);
                    Qmax = std::max(Qmax, Q);
                    Vmin = std::min(Vmin, v);
                }
            }
            p1.curves.push_back(std::move(curve));
            p1.legends.push_back(kModelNames[c]);
            p1.weights.push_back(1.0);
        }
    }
    p1.frame = {500, 1000, 1000, 0};
    p1.yMarginMode = 0;
    p1.xMin = Qmin - 1;
    p1.xMax = Qmax + 1;
    // Stays above zero, as a logarithmic axis needs, because Vmin is above the visibility limit.
    p1.yMin = 0.2 * Vmin;
    p1.yMax = 500.0;
    p1.yLog = true;
    p1.legendMode = 1;
    p1.colored = true;
    p1.curveMode = 1;
    p1.markers = true;
    p1.xTitle = "Charge state (Q+)";
    p1.yTitle = "Fraction (%)";
    p1.xBandHalfWidth = kBandHalfWidth;
    p1.xBandCentre = Z;
    p1.yBandHalfWidth = kBandHalfWidth;
    p1.yBandCentre = kPercent;

    model.plots.push_back(std::move(p0));
    model.plots.push_back(std::move(p1));

    commonLabels(input, model);
    // Each family of models adds the setting that shapes it; the remaining ones show the number
    // alone.
    std::string method = StringPrintf("Charge Distribution Method is %d", o.Mechanism_ChargeState);
    if (o.Mechanism_ChargeState == kLeonModel)
        method += StringPrintf("; Coefficient Width=%.2f", options.values.Mechanism_G_LeonD);
    else if (o.Mechanism_ChargeState == kGlobalWingerModel || o.Mechanism_ChargeState == kGlobalLeonModel)
        method += StringPrintf(";    \"GLOBAL\" options:  Upper Boundary=%.1f", o.Mechanism_UB_Global);
    model.labels[2] = method;
    return model;
}

ChargeStatePlotModel ComputeMeanChargePlot(const ChargeStatePlotInput& input, Options& options,
                                           const std::function<void(int percent)>& progress)
{
    ChargeStatePlotModel model;
    const Celement& ion = *input.fragment;
    const int Z = ion.GetZ();
    const ChargeEnergyGrid grid = ChargeStateEnergyGrid(input.lineBins, kMeanChargeMinBins, input.beam_MeVu);
    model.grid = grid;
    model.windowTitle = StringPrintf("%s Mean Ionic Charge Q after %s (%s)", ion.Name(10).c_str(),
                                     input.blockName.c_str(), input.material->FormulaText(-1).c_str());

    ChargeStatePanel p;
    p.curves.push_back(energyCurveTemplate(grid));
    p.legends.push_back("E-Distr.");
    // Weight 0 hides the energy curve until it has been built further down.
    p.weights.push_back(0.0);
    for (int c = 0; c < kChargeStateModels; ++c) {
        // Model c sits in slot 1 + c, behind the energy curve.
        p.curves.emplace_back(ChargeEnergyGrid::kStart_MeVu, grid.top_MeVu, grid.bins,
                              StringPrintf("CM=%d", c).c_str(), "% and MeV/u");
        p.legends.push_back(kModelNames[c]);
        p.weights.push_back(1.0);
    }
    s_option& o = options.option;
    {
        ScopedRestore<int> keepModel(o.Mechanism_ChargeState);
        // Energy is the outer loop, so progress follows the grid, and the model option is switched
        // again at every point.
        for (int j = 0; j <= grid.bins; ++j) {
            progress(100 * j / grid.bins);
            for (int c = 0; c < kChargeStateModels; ++c) {
                o.Mechanism_ChargeState = c;
                double mean = 0.0;
                // The fractions are dropped; the call is made for the mean charge it writes.
                fractionsAt(input, grid.energy(j), true, &mean);
                p.curves[static_cast<std::size_t>(1 + c)].SetBin(j, std::max(mean, 0.0));
            }
        }
    }
    // Comes before buildEnergyCurve, which fills and normalises slot 0 afterwards.
    for (distribution& curve : p.curves)
        curve.ResetStatistics();
    // The curve peaks at 1, and weight Z draws it up to the bare charge: for Z=36 it reaches 36 on
    // an axis that ends at 37. Unlike the distributions plot, this one also asks that the fragment
    // got through.
    if (input.transmitted && buildEnergyCurve(input, p.curves.front()))
        p.weights.front() = Z;

    p.frame = {0, 1000, 1000, 0};
    p.yMarginMode = 1;
    p.xMin = ChargeEnergyGrid::kStart_MeVu;
    p.xMax = kAxisShare * grid.top_MeVu;
    p.yMin = 0.0;
    p.yMax = Z + 1;
    p.yLog = false;
    p.legendMode = 1;
    p.colored = true;
    p.curveMode = 1;
    p.markers = false;
    p.xTitle = "Energy after material (MeV/u)";
    p.yTitle = "Qmean";
    p.title = kModelRangesText;
    p.xBandHalfWidth = kBandHalfWidth;
    p.xBandCentre = p.curves.front().PeakCentroid(1);
    p.yBandHalfWidth = kBandHalfWidth;
    p.yBandCentre = Z;
    model.plots.push_back(std::move(p));

    commonLabels(input, model);
    model.labels[2] = StringPrintf("\"GLOBAL\" options:  Upper Boundary=%.1f;  %s", o.Mechanism_UB_Global,
                                   o.Mechanism_EquilibriumMode == 0 ? "Equilibrium Charge state"
                                                                    : "use NonEquilibrium option");
    return model;
}

} // namespace zefo
