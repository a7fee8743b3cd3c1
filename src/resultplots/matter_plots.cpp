#include "resultplots/matter_plots.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/range_energy.h"
#include "nucdata/stopping_power.h"
#include "numerics/distribution_bin_scaling.h"
#include "numerics/scoped_restore.h"
#include "options/s_option.h"

#include <algorithm>
#include <cstdio>

namespace zefo {

namespace {

constexpr unsigned short kArealUnitFlag = 1;     // the thickness unit is areal (mg/cm2), not a length
constexpr double kBeyondAnyRange_mgcm2 = 1e20;   // a layer in which every ion stops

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
    distribution2 curve(energies.front(), energies.back(), kEnergyGridPoints - 1, "MeV/u", " ");
    curve.SetGrid(energies.data());
    for (int i = 0; i < kEnergyGridPoints; ++i) {
        curve.SetBinNonNegative(i, value(energies[static_cast<std::size_t>(i)]));
        if (factor != 1.0)
            ScaleDistributionBin(curve, i, factor);
    }
    return curve;
}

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
    const double density = material.GetDensity();
    // mg/cm2 to the plot's unit; lateral spreads come in mm.
    const double lengthFactor = areal ? 1.0 : 10.0 / density;
    const double lateralFactor = areal ? 100.0 * density : 1000.0;
    constexpr int kCurves = 9;
    const auto step = [&](int c) {
        if (progress)
            progress(c * 100 / kCurves);
    };

    {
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
                         return LateralStragglingInMaterial(ion, E, material, kBeyondAnyRange_mgcm2, method);
                     },
                     lateralFactor),
                 kLateralLegends[method]);
    }

    const distribution2& hubert = plot.curves[0];
    const distribution2& ziegler = plot.curves[1];
    plot.yMin = std::min(hubert.FirstValue(), ziegler.FirstValue());
    plot.yMax = std::max(hubert.LastValue(), ziegler.LastValue());
    plot.curveMode = 1;
    plot.yTitle = "Range, " + material.UnitName(0);
    plot.labels[1] = "apply ZOOM for details";
    return plot;
}

MatterPlot stoppingPowerPlot(const Celement& ion, const Compound& material, const std::function<void(int)>& progress)
{
    MatterPlot plot;
    // MeV per mg/cm2 to MeV per micron.
    const double factor = material.HasFlag(kArealUnitFlag) ? 1.0 : 0.1 * material.GetDensity();
    using Stopping = double (*)(const Celement&, double, const Compound&);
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
                return model.stopping
                           ? model.stopping(ion, E, material)
                           : DedxStoppingInCompound(ion, E, material, static_cast<unsigned char>(model.dedxOption));
            },
            factor);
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

} // namespace

std::string MatterPlotTitle(MatterPlotKind kind, const Celement& ion, const Compound& material)
{
    const std::string name = ion.Name(10);
    const std::string formula = material.FormulaText(0);
    return kind == MatterPlotKind::Range ? formatted("Plot %s range in %s", name, formula)
                                         : formatted("Plot %s energy loss (dE/dX) in %s", name, formula);
}

MatterPlot ComputeMatterPlot(MatterPlotKind kind, const Celement& ion, const Compound& material, s_option& option,
                             const std::function<void(int percent)>& progress)
{
    MatterPlot plot = kind == MatterPlotKind::Range ? rangePlot(ion, material, option, progress)
                                                    : stoppingPowerPlot(ion, material, progress);
    plot.title = MatterPlotTitle(kind, ion, material);
    const auto& energies = EnergyGrid();
    plot.xMin = energies.front();
    plot.xMax = energies.back();
    return plot;
}

} // namespace zefo
