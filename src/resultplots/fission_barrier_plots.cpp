/*
 * Turns a set of callable barrier models into two kinds of plot. For chains of nuclides it writes
 * down rules, above all a value function at angular momentum 0, hands them to the general
 * chain-map builder and then adds titles, limits and notes that depend on the models taking part.
 * For one nucleus it steps through the integer angular momenta itself and fills four curves. Model
 * numbers tie the parts together: 0 to 2 are formulas, 3 to 6 are tables, and 7 as the first data
 * set without a difference asks for all of them.
 */
#include "resultplots/fission_barrier_plots.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/s_option.h"
#include "resultplots/cross_section_chains.h"
#include "resultplots/decay_half_life_chains.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

constexpr int kLegendLength = 49;
// Table models whose all-models legend names the table choice.
constexpr int kFirstNamedTable = 3, kLastNamedTable = 4;
// Room beyond the largest vanishing angular momentum in the plot against L (hbar).
constexpr double kLMargin = 10.0;

// The split between formulas and tables decides which settings the notes of the chain plot
// mention. The number 7 for all models is in neither group, so callers test for that case
// separately.
bool formulaModel(int model) { return model >= 0 && model <= 2; }
bool tableModel(int model) { return model >= 3 && model < kBarrierModelCount; }

const char* yesNo(bool on) { return on ? "yes" : "no"; }

std::string allModelsLegend(int model, int inOutMax)
{
    std::string legend = FissionBarrierShortName(model);
    // Model 3 with choice 2 gets - "max" after its short name; models 5 and 6 are tables too but
    // get no such ending.
    if (model >= kFirstNamedTable && model <= kLastNamedTable)
        legend += std::string(" - \"") + BarrierTableChoiceName(inOutMax) + "\"";
    return legend.substr(0, kLegendLength);
}

} // namespace

const std::vector<std::string>& FissionBarrierModelNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (int m = 0; m < kBarrierModelCount; ++m)
            names.push_back(FissionBarrierModelName(m));
        return names;
    }();
    return kNames;
}

const char* FissionBarrierShortName(int model)
{
    // The array takes its size from the model count. Raising the count without adding a name here
    // would compile and leave a null pointer, which allModelsLegend would then turn into a string.
    static constexpr const char* kNames[kBarrierModelCount] = {
        "\"Barfit\" - Z.E.Rediz",    "\"FisRot\" - RLDM(Vadov)", "LDM (Zevoz & Didaridod)",
        "A.Rudezer et al.,NPA679",   "Experimental barriers",    "P.Divovi ..,LANL-UR-08",
        "P.Divovi ..,PRC91(2015)"};
    return model >= 0 && model < kBarrierModelCount ? kNames[model] : "";
}

const char* BarrierTableChoiceName(int inOutMax)
{
    static constexpr const char* kNames[] = {"in", "out", "max"};
    return inOutMax >= 0 && inOutMax <= 2 ? kNames[inOutMax] : "";
}

BarrierModels BarrierModelsOf(const Options& options, NuclearData& data)
{
    BarrierModels m;
    m.barFit = [](int A, int Z, int L) {
        BarFitValues v;
        BarFitBarrier(A, Z, L, v.barrier, v.groundState, v.vanishingL);
        return v;
    };
    m.barrier = [&options, &data](const Celement& nucleus, int L, int model) {
        return FissionBarrierOf(options, data, nucleus, L, -1.0, model, true);
    };
    m.rotatingVanishingL = [](double A, double Z) { return double(FisRotVanishingL(A, Z)); };
    m.rotatingYrast = [](double A, double Z, double L) { return FisRotYrastEnergy(A, Z, L); };
    return m;
}

BarrierSettings BarrierSettingsOf(const s_option& option)
{
    // Only the value 1 turns a correction on; any other number reads as off.
    return {option.FissionBarrier_Factor, option.FissionBarrier_OddEven == 1, option.FissionBarrier_Shell == 1,
            option.FissionBarrier_InOutMax};
}

std::string BarrierCorrectionsText(const BarrierSettings& settings, const char* gap)
{
    char text[128];
    std::snprintf(text, sizeof text, "Barfac=%.2f%sCorrections [Odd-Even: \"%s\"  Shell: \"%s\"]", settings.factor,
                  gap, yesNo(settings.oddEven), yesNo(settings.shell));
    return text;
}

ChainMapPlot BuildBarrierChainPlot(const ChainMapRequest& request, const BarrierSettings& settings,
                                   const BarrierModels& models, const ChainMapProgress& progress)
{
    // A copy, so that the board can be switched off without touching the caller's request. From
    // here on r is used, not request.
    ChainMapRequest r = request;
    r.externalBoard = false;   // the barrier map is coloured by its own values
    const bool all = r.first == kAllBarrierModels && !r.difference;

    ChainMapRules rules;
    rules.allMode = all;
    rules.dataSetCount = kBarrierModelCount;
    for (int m = 0; m < kBarrierModelCount; ++m)
        rules.dataSetLabels.push_back(allModelsLegend(m, settings.inOutMax));
    rules.subtractSecond = true;
    rules.chainSource = kChainStatusGrid;
    rules.include15 = false;
    rules.mapRoom = kBarrierChainMapRoom;
    rules.value = [&models](const Celement& nucleus, int model) {
        ChainValue v;
        const double b = models.barrier(nucleus, 0, model);
        // A barrier of 0, which a table without the nucleus gives, leaves v as constructed, so it
        // is not entered as a real barrier of 0 MeV.
        if (b > 0.0)
            v.value = b;
        return v;
    };

    ChainMapPlot plot = BuildChainMap(r, rules, progress);
    // A stopped plot goes back as it is, without titles, limits or notes.
    if (plot.stopped)
        return plot;
    plot.title = "Fission barrier";
    plot.graphKind = ChainMapGraphKind(r);
    plot.units = "MeV";
    plot.positiveOnly = false;
    if (plot.map) {
        plot.yRangeMode = 2;
        plot.xTitle = ChainLongName(r.chainKind);
        plot.yTitle = ChainLongName(r.positionKind);
    } else {
        plot.yRangeMode = 1;
        // Barriers from 1.5 to 22 MeV first get limits of -0.5 and 24, and the lower one is then
        // raised to 0. A difference can be negative, so its lower limit is left alone.
        plot.yMin -= 2.0;
        plot.yMax += 2.0;
        if (!r.difference)
            plot.yMin = std::max(plot.yMin, 0.0);
        plot.xTitle = ChainShortName(r.positionKind);
        plot.yTitle = std::string(r.difference ? "d_" : " ") + "Fission barrier, MeV";
    }

    // Gives an empty name for a number outside 0..6 instead of reading past the end of the vector.
    const auto fullName = [](int model) {
        return model >= 0 && model < kBarrierModelCount ? FissionBarrierModelNames()[static_cast<std::size_t>(model)]
                                                        : std::string();
    };
    if (!all)
        plot.labels[0] = (r.difference ? "Difference between: " : "") +
                         DataSetLabel(fullName(r.first), fullName(r.second), r.difference);
    std::string notes;
    // The second model counts only when a difference is drawn. Model 1 minus model 3 therefore
    // gets both this note and the table note below.
    if (all || formulaModel(r.first) || (r.difference && formulaModel(r.second)))
        notes += BarrierCorrectionsText(settings, "   ") + "  ";
    if (all || tableModel(r.first) || (r.difference && tableModel(r.second)))
        notes += std::string("Mode=\"") + BarrierTableChoiceName(settings.inOutMax) + "\"   ";
    if (plot.sigma > 0.0) {
        char text[64];
        std::snprintf(text, sizeof text, "sigma=%.3f   Npoints=%d", plot.sigma, plot.compared);
        notes += text;
    }
    if (plot.mapFull)
        notes += (notes.empty() ? "" : ";   ") + std::string(kChainMapFullText);
    plot.labels[2] = notes;
    return plot;
}

BarrierVersusLPlot BuildBarrierVersusLPlot(const Celement& nucleus, double zivevVanishingL,
                                           double rotatingVanishingL, const BarrierSettings& settings,
                                           const BarrierModels& models, const std::function<void(int)>& progress)
{
    BarrierVersusLPlot plot;
    // Vanishing values of 72.4 and 68 give 82. The floor of 1 on the next line keeps the curves
    // from having no bins.
    const int n = static_cast<int>(std::lround(std::max(zivevVanishingL, rotatingVanishingL) + kLMargin));
    plot.n = std::max(n, 1);
    plot.title = nucleus.Name(10) + " fission barrier properties";
    // The range 0..n in n bins puts one point on each integer, so L itself serves as the index
    // below.
    const double top = plot.n;
    plot.zivev = distribution(0.0, top, plot.n, "MeV", "Barrier");
    plot.rotating = distribution(0.0, top, plot.n, "MeV", "Barrier");
    plot.zivevYrast = distribution(0.0, top, plot.n, "MeV", "Yrast");
    plot.rotatingYrast = distribution(0.0, top, plot.n, "MeV", "Yrast");
    plot.legends = {FissionBarrierModelNames()[0], FissionBarrierModelNames()[1]};

    const int A = nucleus.GetA(), Z = nucleus.GetZ();
    for (int L = 0; L <= plot.n; ++L) {
        // An empty std::function would throw when called. Dividing by n + 1 keeps the figure below
        // 100 at the last L.
        if (progress)
            progress(100 * L / (plot.n + 1));
        const BarFitValues fit = models.barFit(A, Z, L);
        // The fit comes without the settings' factor, so it is applied here; models.barrier
        // already includes it for the other curve.
        const double b0 = fit.barrier * settings.factor;
        plot.zivev.SetBin(L, b0);
        const double b1 = models.barrier(nucleus, L, 1);
        plot.rotating.SetBin(L, b1);
        // Once an L above 0 is stored, later ones do not overwrite it: a barrier that is positive
        // up to 81 and gone from 82 on gives 82.
        if (plot.rotatingVanishingL == 0 && !(b1 > 0.0))
            plot.rotatingVanishingL = L;
        plot.largestBarrier = std::max({plot.largestBarrier, b0, b1});
        // No energy is asked for where the drop has no barrier left; the point is marked as
        // missing instead.
        const double e1 = b1 > 0.0 ? models.rotatingYrast(A, Z, L) : double(kMissingValue);
        const double e0 = fit.groundState > 0.0 ? fit.groundState : double(kMissingValue);
        plot.rotatingYrast.SetBin(L, e1);
        plot.zivevYrast.SetBin(L, e0);
        // The missing value is far below the starting 0, so it cannot raise the maximum.
        plot.largestEnergy = std::max({plot.largestEnergy, e0, e1});
    }

    plot.labels[1] = BarrierCorrectionsText(settings, "     ");
    char text[128];
    // The first number is the argument cut to an integer, 72.9 printing as 72. The second is the L
    // found in the loop, not the argument of the same name, which only helps to set the range.
    std::snprintf(text, sizeof text, "Fission barriers vanish at L=%d (BarFit) & at L=%d (FisRot)",
                  static_cast<int>(zivevVanishingL), plot.rotatingVanishingL);
    plot.labels[2] = text;
    return plot;
}

} // namespace zefo
