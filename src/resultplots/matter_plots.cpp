/*
 * Computes the curves and frame of four plots that compare physics models for an ion passing
 * through a material. ComputeMatterPlot picks one of four builders; each loops over its models,
 * samples a model on an energy grid and appends the curve through addCurve. The builder then
 * derives the y range from the curves, and ComputeMatterPlot adds the title. The range plot
 * selects stopping and straggling models by changing the shared s_option for a while, whereas the
 * other builders pass the model or method as an argument or call it directly.
 */
#include "resultplots/matter_plots.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/charge_states.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "nucdata/stopping_power.h"
#include "numerics/distribution_bin_scaling.h"
#include "numerics/scoped_restore.h"
#include "options/s_option.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

// Tested in the builders whose results depend on thickness: when set, values in mg/cm2 stay as
// they are, otherwise the density converts them to microns.
constexpr unsigned short kArealUnitFlag = 1;     // the thickness unit is areal (mg/cm2), not a length
constexpr double kBeyondAnyRange_mgcm2 = 1e20;   // a layer in which every ion stops

// The format must hold exactly two %s, filled in the order a, b. Longer results are cut to 199
// characters by snprintf rather than overrunning the buffer.
std::string formatted(const char* format, const std::string& a, const std::string& b)
{
    char text[200];   // the titles were always built in 200 characters
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
}

// A curve over the range tables' energies with value(E) at each, negative values stored as 0, each then
// multiplied by factor (a unit conversion).
template <class Value>
distribution2 curveOnGrid(Value value, double factor)
{
    const auto& energies = EnergyGrid();
    // A distribution has one bin fewer than it has points, so 268 energies make 267 bins. SetGrid
    // then puts the points at the table's own energies.
    distribution2 curve(energies.front(), energies.back(), kEnergyGridPoints - 1, "MeV/u", " ");
    curve.SetGrid(energies.data());
    for (int i = 0; i < kEnergyGridPoints; ++i) {
        // The clamp comes before the unit factor, so a negative model result is 0 in either unit.
        curve.SetBinNonNegative(i, value(energies[static_cast<std::size_t>(i)]));
        if (factor != 1.0)
            ScaleDistributionBin(curve, i, factor);
    }
    return curve;
}

// Appends to the three vectors together, since a curve, its legend and its weight are matched by
// index. The curve is taken by value so that callers can move it in.
void addCurve(MatterPlot& plot, distribution2 curve, const char* legend)
{
    plot.curves.push_back(std::move(curve));
    plot.legends.emplace_back(legend);
    plot.weights.push_back(1.0);
}

MatterPlot rangePlot(const Celement& ion, const Compound& material, s_option& option,
                     const std::function<void(int)>& progress)
{
    MatterPlot plot;
    const bool areal = material.HasFlag(kArealUnitFlag);
    // With the density in g/cm3, 1 mg/cm2 of a material of density 2 is 10 / 2 = 5 microns thick.
    // The density is a divisor for length units and must not be zero.
    const double density = material.GetDensity();
    // mg/cm2 to the plot's unit; lateral spreads come in mm.
    const double lengthFactor = areal ? 1.0 : 10.0 / density;
    // A spread of 1 mm is 1000 microns, or at density 2 it is 100 x 2 = 200 mg/cm2.
    const double lateralFactor = areal ? 100.0 * density : 1000.0;
    // Four range, two straggling and three lateral curves. Their numbers 0 to 8 give progress
    // values from 0 to 88, so the last call is not 100.
    constexpr int kCurves = 9;
    const auto step = [&](int c) {
        if (progress)
            progress(c * 100 / kCurves);
    };

    {
        // RangeInMaterial and RangeStragglingInMaterial take no model argument and follow the
        // options in force, so the models are switched there. The guards put the caller's choices
        // back when this block ends, also when an exception leaves it.
        ScopedRestore<int> energyLoss(option.Mechanism_EnergyLoss);
        ScopedRestore<int> straggling(option.Mechanism_EnergyStraggling);
        static constexpr const char* kRangeLegends[4] = {
            "0 - [He-base] F.Hubert et al, AD&ND Tables 46(1990)1",
            "1 - [H -base] J.F.Ziegler et al, Pergamon Press, NY (low energy)",
            "2 - ATIMA 1.2  LS-theory (recommended for high energy)",
            "3 - ATIMA 1.2  without LS-correction",
        };
        for (int model = 0; model < 4; ++model) {
            step(model);
            option.Mechanism_EnergyLoss = model;
            addCurve(plot, curveOnGrid([&](double E) { return RangeInMaterial(ion, E, material); }, lengthFactor),
                     kRangeLegends[model]);
        }
        // The loop leaves model 3 selected. Without this line both straggling curves would be
        // computed with that model instead of the caller's.
        option.Mechanism_EnergyLoss = energyLoss.saved();
        static constexpr const char* kStragglingLegends[2] = {
            "4 - Range straggling - method [0] - ZEFO",
            "5 - Range straggling - method [1] - Atima",
        };
        for (int method = 0; method < 2; ++method) {
            step(4 + method);
            option.Mechanism_EnergyStraggling = method;
            addCurve(plot,
                     curveOnGrid([&](double E) { return RangeStragglingInMaterial(ion, E, material); }, lengthFactor),
                     kStragglingLegends[method]);
        }
    }
    // The lateral curves are computed outside the block above, so they see the caller's own
    // options. Their method is an argument and needs no switching.
    static constexpr const char* kLateralLegends[3] = {
        "6 - Lateral range - method [0] - ZEFO",
        "7 - Lateral range - method [1] - Atima",
        "8 - Lateral range - method [2] - PDG",
    };
    for (int method = 0; method < 3; ++method) {
        step(6 + method);
        addCurve(plot,
                 curveOnGrid(
                     [&](double E) {
                         // The layer is made thicker than any range, so the spread belongs to an
                         // ion that has come to rest in the material.
                         return LateralStragglingInMaterial(ion, E, material, kBeyondAnyRange_mgcm2, method);
                     },
                     lateralFactor),
                 kLateralLegends[method]);
    }

    // Only the first two range models set the y limits, the first value giving the minimum and the
    // last the maximum, because range grows with energy. Straggling and lateral curves do not
    // widen the frame. The references stay valid because no curve is added after this point.
    const distribution2& hubert = plot.curves[0];
    const distribution2& ziegler = plot.curves[1];
    plot.yMin = std::min(hubert.FirstValue(), ziegler.FirstValue());
    plot.yMax = std::max(hubert.LastValue(), ziegler.LastValue());
    plot.curveMode = 1;
    plot.yTitle = "Range, " + material.UnitName(0);
    plot.labels[1] = "apply ZOOM for details";
    return plot;
}

// Calls the six models directly, so the options are not touched. For length units the factor is a
// tenth of the density: at density 2, one micron holds 0.2 mg/cm2, and 1 MeV per mg/cm2 becomes
// 0.2 MeV per micron.
MatterPlot stoppingPowerPlot(const Celement& ion, const Compound& material, const std::function<void(int)>& progress)
{
    MatterPlot plot;
    // MeV per mg/cm2 to MeV per micron.
    const double factor = material.HasFlag(kArealUnitFlag) ? 1.0 : 0.1 * material.GetDensity();
    using Stopping = double (*)(const Celement&, double, const Compound&);
    // One row per curve: either a function that gives the stopping itself, or null, which sends
    // the row to DedxStoppingInCompound with its option. All the functions must share the Stopping
    // signature.
    struct Model {
        const char* legend;
        Stopping stopping;
        int dedxOption;   // the high-energy model's option when stopping is null
    };
    static constexpr Model kModels[6] = {
        {"0 - [He-base] F.Hubert et al, AD&ND Tables 46(1990)1", &HubertStoppingInCompound, 0},
        {"1 - [H -base] J.F.Ziegler et al, Pergamon Press, NY (low energy)", &ZieglerTotalStoppingInCompound, 0},
        {"2 - ATIMA 1.2  LS-theory (recommended for high energy)", nullptr, 1},
        {"3 - ATIMA 1.2  without LS-correction", nullptr, 0},
        {"4 - electrical component of [1] - J.F.Ziegler et al", &ZieglerStoppingInCompound, 0},
        {"5 - nuclear component of [1] - J.F.Ziegler et al", &NuclearStoppingInCompound, 0},
    };
    double low = 1e50, high = 0.0;
    for (int c = 0; c < 6; ++c) {
        if (progress)
            progress(c * 100 / 6);
        const Model& model = kModels[c];
        distribution2 curve = curveOnGrid(
            [&](double E) {
                // Rows 2 and 3 have no function and differ only in the option, 1 with the LS
                // correction and 0 without it.
                return model.stopping
                           ? model.stopping(ion, E, material)
                           : DedxStoppingInCompound(ion, E, material, static_cast<unsigned char>(model.dedxOption));
            },
            factor);
        // The bound is inclusive because the last point has the index of the bin count. The
        // extremes have to be read here, before the curve is moved into the plot below.
        for (int i = 0; i <= curve.GetNumberOfBins(); ++i) {
            low = std::min(low, curve.GetBin(i));
            high = std::max(high, curve.GetBin(i));
        }
        addCurve(plot, std::move(curve), model.legend);
    }
    plot.yMin = low;
    plot.yMax = high;
    plot.xLog = plot.yLog = true;
    plot.curveMode = 0;
    plot.yTitle = "dE/dx, MeV/" + material.UnitName(0);
    plot.labels[1] = "apply ZOOM for details";
    return plot;
}

// A curve over the given energies with value(E) at each, negative values stored as 0.
template <class Value>
distribution2 curveOnEnergies(const std::vector<double>& energies, Value value,
                              const std::function<void(int)>& pointDone = {})
{
    // The vector holds one energy more than there are bins and must not be empty. Unlike
    // curveOnGrid, this takes the caller's grid, applies no unit factor and reports each point
    // before computing it.
    const int n = static_cast<int>(energies.size()) - 1;
    distribution2 curve(energies.front(), energies.back(), n, "MeV/u", " ");
    curve.SetGrid(energies.data());
    for (int i = 0; i <= n; ++i) {
        if (pointDone)
            pointDone(i);
        curve.SetBinNonNegative(i, value(energies[static_cast<std::size_t>(i)]));
    }
    return curve;
}

MatterPlot equilibriumThicknessPlot(const Celement& ion, const Compound& material, int points,
                                    const std::function<void(int)>& progress)
{
    MatterPlot plot;
    plot.graphKind = 1;
    const double factor = material.HasFlag(kArealUnitFlag) ? 1.0 : 10.0 / material.GetDensity();
    // Gives points + 1 energies, which is why the loop over the curve below runs up to and
    // including points.
    const std::vector<double> energies = LogarithmicEnergyGrid(1.0, 2000.0, points);
    static constexpr const char* kLegends[2] = {
        "0 - \"Charge\": NIM B142(1998)441",
        "1 - \"GLOBAL\": NIM B142(1998)441",
    };
    double low = 1e50, high = 0.0;
    for (int method = 0; method < 2; ++method) {
        // The models give 0 or -777 outside their ranges: stored as 0, and counted so in the extremes.
        distribution2 curve = curveOnEnergies(
            energies,
            [&](double E) {
                const double t = ChargeStateEquilibriumThickness(method, ion, E, material);
                return t > 0.0 ? t * factor : 0.0;
            },
            [&](int i) {
                // The percentage covers one method, not the plot: it climbs from 0 to 100 for the
                // first curve and starts again at 0 for the second.
                if (progress)
                    progress(i * 100 / points);
            });
        for (int i = 0; i <= points; ++i) {
            low = std::min(low, curve.GetBin(i));
            high = std::max(high, curve.GetBin(i));
        }
        addCurve(plot, std::move(curve), kLegends[method]);
    }
    // A single energy at which one model has no value is enough to bring low to 0. The lower limit
    // then becomes 0.95 x 1e-5.
    if (low == 0.0)
        low = 1e-5;   // a usable y range also when no model has a value here
    // Slight margins keep the end points off the frame: 1 to 2000 MeV/u is drawn from 0.999 to
    // about 2002.
    plot.xMin = 0.999 * energies.front();
    plot.xMax = 1.001 * energies.back();
    plot.yMin = 0.95 * low;
    plot.yMax = 1.05 * high;
    plot.markers = true;
    plot.yTitle = "Equilibrium thickness, " + material.UnitName(0);
    plot.labels = {"apply ZOOM for details", "\"GLOBAL\" works just for projectile with Z > 28 ",
                   "and for energy region 30 < E [MeV/u]< 2000"};
    return plot;
}

MatterPlot angularStragglingPlot(const Celement& ion, const Compound& material, int points,
                                 const std::function<void(int)>& progress)
{
    MatterPlot plot;
    // The angles belong to this layer, and the second label line states the same 1 mg/cm2 as fixed
    // text, so the two have to change together.
    constexpr double kLayer_mgcm2 = 1.0;
    const std::vector<double> energies = LogarithmicEnergyGrid(0.03, 1000.0, points);
    static constexpr const char* kLegends[3] = {
        "0 - R.Anne et al, NIM B34 (1988) 295-308 (default)",
        "1 - Moliere et al. (ATIMA 1.2)",
        "2 - Particle Data Group, Phys.Rev.D66,10001(2002),http://pdg.lbl.gov",
    };
    // The frame takes its top from the first values and its bottom from the last, which fits
    // angles that fall with rising energy. Points in between are not examined.
    double smallestLast = 1e50, largestFirst = 0.0;
    for (int method = 0; method < 3; ++method) {
        if (progress)
            progress(method * 100 / 3);
        distribution2 curve = curveOnEnergies(energies, [&](double E) {
            return AngularStragglingInMaterial(ion, E, material, kLayer_mgcm2, method);
        });
        // Read before the move below, after which the local curve no longer holds its values.
        smallestLast = std::min(smallestLast, curve.LastValue());
        largestFirst = std::max(largestFirst, curve.FirstValue());
        addCurve(plot, std::move(curve), kLegends[method]);
    }
    plot.yMarginMode = 0;
    plot.xMin = 0.99 * energies.front();
    plot.xMax = 1.01 * energies.back();
    plot.yMin = 0.99 * smallestLast;
    plot.yMax = 1.01 * largestFirst;
    plot.yLog = true;
    plot.curveMode = 0;
    plot.yTitle = "Angle, mrad";
    plot.labels = {"Theta$rms$~PLANE~ = 1/sqrt(2) * Theta$rms$~SPACE~",
                   "The thickness of material used in calculations is equal to 1 mg/cm$2$",
                   "apply ZOOM for details"};
    return plot;
}

} // namespace

std::vector<double> LogarithmicEnergyGrid(double low, double high, int n)
{
    // At least one interval, which avoids a division by zero below and guarantees that the result
    // has both a front and a separate back.
    n = std::max(n, 1);
    // Both limits must be positive for the logarithm. From 1 to 1000 with n = 3 the ratio is 10,
    // and the energies are 1, 10, 100 and 1000.
    const double ratio = std::exp(std::log(high / low) / n);
    std::vector<double> energies(static_cast<std::size_t>(n) + 1);
    energies[0] = low;
    // Rounding builds up over the repeated products, so the last energy may differ slightly from
    // high. The builders therefore take their limits from energies.back().
    for (std::size_t i = 1; i < energies.size(); ++i)
        energies[i] = energies[i - 1] * ratio;
    return energies;
}

std::string MatterPlotTitle(MatterPlotKind kind, const Celement& ion, const Compound& material)
{
    const std::string name = ion.Name(10);
    // The curves are properties of the material at any thickness (the straggling plot takes 1 mg/cm2 of it):
    // the title names the material alone, not the target layer's thickness it was copied with.
    const std::string formula = material.FormulaText(-1);
    switch (kind) {
    case MatterPlotKind::Range: return formatted("Plot %s range in %s", name, formula);
    case MatterPlotKind::StoppingPower: return formatted("Plot %s energy loss (dE/dX) in %s", name, formula);
    // The only title that names the material before the ion, so the arguments are swapped.
    case MatterPlotKind::EquilibriumThickness:
        return formatted("Plot of equilibrium thickness of %s for %s", formula, name);
    case MatterPlotKind::AngularStraggling:
        return formatted("Plot %s angular (PLANE) straggling in %s", name, formula);
    }
    // Reached only for a value outside the enumeration, which gets an empty title.
    return {};
}

MatterPlot ComputeMatterPlot(MatterPlotKind kind, const Celement& ion, const Compound& material,
                             s_option& option, int points, const std::function<void(int percent)>& progress)
{
    MatterPlot plot;
    switch (kind) {
    case MatterPlotKind::Range:
    case MatterPlotKind::StoppingPower: {
        plot = kind == MatterPlotKind::Range ? rangePlot(ion, material, option, progress)
                                             : stoppingPowerPlot(ion, material, progress);
        // The range and stopping-power curves share the table grid, so their x limits are set here
        // in one place and without margins. The other two builders set their own.
        const auto& energies = EnergyGrid();
        plot.xMin = energies.front();
        plot.xMax = energies.back();
        break;
    }
    case MatterPlotKind::EquilibriumThickness:
        plot = equilibriumThicknessPlot(ion, material, points, progress);
        break;
    case MatterPlotKind::AngularStraggling:
        plot = angularStragglingPlot(ion, material, points, progress);
        break;
    }
    // Set last because the assignments above replace the whole plot, title included.
    plot.title = MatterPlotTitle(kind, ion, material);
    return plot;
}

} // namespace zefo
