#include "resultplots/decay_half_life_chains.h"

#include "nucdata/Celement.h"
#include "nucdata/alpha_decay.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/spontaneous_fission.h"

#include <cstdio>

namespace zefo {

namespace {

// Spontaneous-fission half-lives below this are not resolved by the systematics (s).
constexpr double kShortestFission_s = 1e-20;
constexpr int kBarrierSystematics = 5;   // the fission systematics that depends on the barrier model

} // namespace

const std::vector<std::string>& DecayHalfLifeModels(DecayHalfLifeFamily family)
{
    static const std::vector<std::string> kAlpha = {
        "0 - database: P.Divovi", "1 - B.A.Zozid, PRC 46(1992)", "2 - A.H.Ravudud et al.,1959",
        "3 - K.A.Vivore et al,Z.Phys.255", "4 - Experimental half-lives"};
    static const std::vector<std::string> kFission = {
        "formula 1 [NPA759(05)64]", "formula 2 [NPA759(05)64]", "formula 3-1 [NPA759(05)64]",
        "formula 3-2 [NPA759(05)64]", "max of all above NPA759 formulas", "Vuvuzi,Roriruvev,IJMPE21(12)1250013"};
    return family == DecayHalfLifeFamily::Alpha ? kAlpha : kFission;
}

int DecayHalfLifeAllIndex(DecayHalfLifeFamily family) { return family == DecayHalfLifeFamily::Alpha ? 5 : 6; }

int DecayHalfLifeDataKind(DecayHalfLifeFamily family) { return family == DecayHalfLifeFamily::Alpha ? 3 : 4; }

std::string DecayHalfLifeTitle(DecayHalfLifeFamily family, const ChainMapRequest& request)
{
    std::string title =
        family == DecayHalfLifeFamily::Alpha ? "Alpha decay half-life" : "Spontaneous fission half-life";
    if (request.difference && request.first < DecayHalfLifeAllIndex(family))
        title += "  (difference between models)";
    return title;
}

std::string FissionBarrierModelName(int model)
{
    static constexpr const char* kNames[7] = {
        "0 - \"Barfit\" - Z.E.Rediz, PRC33(1986)2039",   "1 - \"FisRot\" - R.Udazi et al.,An.P 82(1974)",
        "2 - LDM - W.Zevoz & W.Didaridod,NP81(1966)",     "3 - FILE: A.Rudezer et al,NPA679(2001)337",
        "4 - FILE: Experimental barriers",                "5 - FILE: P.Divovi et al.,LANL-UR-08-4190",
        "6 - FILE: P.Divovi et al., PRC91(2015)024310"};
    return model >= 0 && model < 7 ? kNames[model] : "";
}

DecayHalfLifeService DecayHalfLifeModelsInForce(DecayHalfLifeFamily family)
{
    if (family == DecayHalfLifeFamily::Alpha)
        return [](const Celement& nucleus, int model) { return AlphaDecayHalfLife(nucleus, model); };
    return [](const Celement& nucleus, int model) { return SpontaneousFissionHalfLife(nucleus, model); };
}

ChainMapPlot DecayHalfLifeChains(DecayHalfLifeFamily family, const ChainMapRequest& request,
                                 const DecayHalfLifeService& halfLife, int barrierModel,
                                 const ChartColourFiles& files, const ChainMapProgress& progress)
{
    const std::vector<std::string>& models = DecayHalfLifeModels(family);
    const int allIndex = DecayHalfLifeAllIndex(family);
    const bool fission = family == DecayHalfLifeFamily::SpontaneousFission;
    ChainMapRequest r = request;
    const bool all = r.first >= allIndex;
    if (all)
        r.difference = false;

    ChainMapRules rules;
    rules.allMode = all;
    rules.dataSetCount = static_cast<int>(models.size());
    rules.dataSetLabels = models;
    rules.subtractSecond = true;
    rules.value = [&halfLife, &models](const Celement& nucleus, int model) {
        ChainValue v;
        if (model >= 0 && model < static_cast<int>(models.size()))
            v.value = halfLife(nucleus, model);
        return v;
    };
    rules.chainSource = r.option ? kChainDecayData : kChainStatusGrid;
    if (fission) {
        rules.positiveMinimum = true;
        rules.minimumFloor = kShortestFission_s;
    }

    ChainMapPlot plot = BuildChainMap(r, rules, progress);
    if (plot.stopped)
        return plot;
    plot.title = DecayHalfLifeTitle(family, r);
    plot.graphKind = ChainMapGraphKind(r);
    plot.units = "sec";
    if (plot.map) {
        plot.yRangeMode = 2;
        plot.xTitle = ChainLongName(r.chainKind);
        plot.yTitle = ChainLongName(r.positionKind);
        if (plot.graphKind == 35) {
            plot.isoFile = files.isoFile;
            plot.isolistFile = files.isolistFile;
        }
    } else {
        plot.yMin = 0.7 * plot.yMin;
        plot.yMax += 5.0;
        plot.yLog = true;
        plot.yRangeMode = 1;
        plot.curveMode = 4;
        plot.xTitle = ChainShortName(r.positionKind);
        plot.yTitle = plot.title + ", sec";
    }

    const auto label = [&models](int i) {
        return i >= 0 && i < static_cast<int>(models.size()) ? models[static_cast<std::size_t>(i)] : std::string();
    };
    plot.labels[0] = DataSetLabel(all ? "All methods" : label(r.first), label(r.second), r.difference);
    std::string notes;
    if (plot.map && r.externalBoard)
        notes = ColourBoardText(files.isoFile, files.isolistFile);
    if (plot.sigma > 0.0) {
        char text[64];
        std::snprintf(text, sizeof text, "sigma=%.3f     Npoints=%d", plot.sigma, plot.compared);
        notes += (notes.empty() ? "" : ";   ") + std::string(text);
    }
    plot.labels[2] = notes;
    if (fission && (all || r.first == kBarrierSystematics || (r.difference && r.second == kBarrierSystematics)))
        plot.labels[2] = "Fission Barrier model : " + FissionBarrierModelName(barrierModel);
    return plot;
}

} // namespace zefo
