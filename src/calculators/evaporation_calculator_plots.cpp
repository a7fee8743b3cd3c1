/*
 * Turns the outcome of an evaporation run into plot data and hands that data to a TMyPlot. For the
 * charts, EvaporationChartOf walks the run's list of nuclei and collects one cell per positive
 * value, and ApplyEvaporationChart then draws them. For the excitation plot,
 * EvaporationExcitationPanels gathers the distributions of the watched nucleus into four panels,
 * and ApplyExcitationPanel draws one of them. The panels hold bare pointers into the run, so the
 * run and its distributions must outlive them. EvaporationPlotLabels stands apart and builds its
 * text from its inputs alone.
 */
#include "calculators/evaporation_calculator_plots.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/nuclide_chains.h"
#include "numerics/distribution2.h"
#include "plot/TMyPlot.h"
#include "reactions/evaporation/EvaporationRun.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// Describes one chart: its heading, its unit and the function that picks the quantity from a
// nucleus. The lambdas in the table capture nothing, which lets them convert to a plain function
// pointer.
struct ChartKind {
    const char* title;
    const char* unit;
    double (*value)(const AbraAbla&);
};

// The enum value is the index into the table, so the entries must stay in the order of
// EvaporationChartQuantity. A new quantity needs its entry at the same place, as the index is not
// checked.
const ChartKind& chartKind(EvaporationChartQuantity quantity)
{
    static const ChartKind kKinds[] = {
        {"Final Evaporation Residue cross-sections (ZefFus)", "mb", [](const AbraAbla& a) { return a.residualCS; }},
        {"Temperature (from average excitation energy excluding break-up)", "MeV",
         [](const AbraAbla& a) { return a.temperature; }},
        {"Average fission excitation energy", "MeV", [](const AbraAbla& a) { return a.fissionExcitationMean; }},
        {"Fission channel cross-sections", "mb", [](const AbraAbla& a) { return a.daughterCS[kChannelFission]; }},
        {"Break-up channel cross-sections", "mb", [](const AbraAbla& a) { return a.daughterCS[kChannelBreakup]; }},
    };
    return kKinds[static_cast<int>(quantity)];
}

// The particle channels' legends: "1n" ... "3He", the decay heads of the calculator.
constexpr const char* kParticleTitles[kParticleChannelCount] = {"1n", "2n", "1p", "2p", "alpha", "d", "t", "3He"};

// A null title and an empty one both give the fallback.
std::string titleOf(const distribution2& d, const char* fallback)
{
    const char* title = d.GetTitle();
    return title && *title ? std::string(title) : std::string(fallback);
}

// Accepts a null distribution and drops it, so callers can pass slots the run never filled. Curve
// and legend are appended together, which keeps the two vectors parallel; ApplyExcitationPanel
// depends on that.
void addCurve(ExcitationPanel& panel, const distribution2* d, std::string legend)
{
    if (!d)
        return;
    if (legend.size() > 24)   // legends are kept short in the plot's key
        legend.resize(24);
    panel.curves.push_back(d);
    panel.legends.push_back(std::move(legend));
}

// Sets the ranges from the curves already in the panel, so it has to run after the last addCurve.
// Peaks of 50 and 2 give yMax 50 and yMin 0.001, half of a thousandth of the smaller peak. A
// largest x of 100 gives xMax 105.
void rangeOf(ExcitationPanel& panel)
{
    // A panel without a curve above 0 keeps x 0..1, y 1e-3..1: it has nothing to scale by. Curves that are
    // 0 everywhere do not pull the logarithmic y axis down to 0.
    double top = 0.0, bottom = 1e45, end = 0.1;
    for (const distribution2* d : panel.curves) {
        auto& curve = const_cast<distribution2&>(*d);   // the maximum is cached on first use
        const double peak = curve.MaxValue();
        // Taken before the peak test, so a curve that is 0 everywhere still widens the x range if
        // another curve is positive.
        end = std::max(end, curve.MaxX());
        // Written as a negation so that a peak that is not a number is skipped too.
        if (!(peak > 0.0))
            continue;
        top = std::max(top, peak);
        bottom = std::min(bottom, peak * 0.001);
    }
    if (!(top > 0.0))
        return;
    panel.yMax = top;
    panel.yMin = bottom / 2.0;
    panel.xMin = -0.1;
    panel.xMax = 1.05 * end;
}

} // namespace

// Collects the cells in list order. The edges start one unit around the initial nucleus, so it
// lies inside the chart even when no cell is added.
EvaporationChart EvaporationChartOf(const ManagementAbrationAblation& run, EvaporationChartQuantity quantity,
                                    const Celement& initial, const std::function<void(int)>& progress)
{
    const ChartKind& kind = chartKind(quantity);
    EvaporationChart chart;
    chart.title = kind.title;
    chart.unit = kind.unit;
    chart.initialN = initial.GetN();
    chart.initialZ = initial.GetZ();
    chart.Zlow = initial.GetZ() - 1.0;
    chart.Zhigh = initial.GetZ() + 1.0;
    chart.Nlow = initial.GetN() - 1.0;
    chart.Nhigh = initial.GetN() + 1.0;
    // Keeps the divisor of the progress share above 0.
    const int total = std::max(run.count, 1);
    int index = 0;
    for (const AbraAbla* a = run.head(); a; a = a->next, ++index) {
        // Integer division: with 8 nuclei the shares are 0, 12, 25 and so on up to 87. The loop
        // header advances the index, so nuclei skipped below count as walked.
        if (progress)
            progress(index * 100 / total);
        const double v = kind.value(*a);
        // Drops zero, negative and not-a-number values alike. A dropped nucleus does not widen the
        // ranges.
        if (!(v > 0.0))
            continue;
        chart.Add(a->GetN(), a->GetZ(), v);
    }
    return chart;
}

// Keeps x, y and value of equal length, as the plot reads them by a common index. With an initial
// Z of 50 the range starts as 49 to 51; a cell at Z=48 lowers it to 47.5, while one at Z=50
// changes nothing.
void EvaporationChart::Add(double N, double Z, double v)
{
    x.push_back(N);
    y.push_back(Z);
    value.push_back(v);
    Zlow = std::min(Zlow, Z - 0.5);
    Zhigh = std::max(Zhigh, Z + 0.5);
    Nlow = std::min(Nlow, N - 0.5);
    Nhigh = std::max(Nhigh, N + 0.5);
}

void ApplyEvaporationChart(TMyPlot& plot, const EvaporationChart& chart)
{
    plot.SetUnits(chart.unit);
    plot.SetFrame(0, 1000, 900, 0, 2, chart.xMin(), chart.xMax(), chart.yMin(), chart.yMax(), false, true, false);
    // One array serves both axes: a cell reaches 0.5 to either side, the same margin Add uses for
    // the ranges.
    const std::vector<double> half(chart.x.size(), 0.5);
    plot.AttachPoints(static_cast<int>(chart.x.size()), chart.x.data(), half.data(), chart.y.data(), half.data(),
                      chart.value.data(), true, kPlotChart, nullptr, nullptr);
    plot.SetAxisTitles("Neutrons (N)", "Protons (Z)");
    plot.SetChainKinds(kChainN, kChainZ);
    // The half-width comes first and the centre second, so the band covers the column of the
    // initial N.
    plot.SetXBand(0.5, chart.initialN);
    plot.SetYBand(0.5, chart.initialZ);
}

// Fills panels at fixed places: 0 parent, 1 channels, 2 daughters, 3 emitted particles.
// Distributions the run did not keep are left out, and a panel may end up without curves.
std::array<ExcitationPanel, 4> EvaporationExcitationPanels(EvaporationRun& run)
{
    WatchedNucleusRecord& w = run.watched;
    std::array<ExcitationPanel, 4> panels;
    panels[0].title = "Input parent distr.";
    panels[1].title = "Channels in exc.nucleus";
    panels[2].title = "Output daughter distr.";
    panels[3].title = "Emitted particle energies";
    panels[3].xTitle = "Particle energy [MeV]";
    panels[1].lastFlag = panels[3].lastFlag = true;

    distribution2* fullSum = w.totalWithBreakup.get();
    distribution2* sum = w.total.get();
    // The parent panel shows a single sum: the one including break-up if it exists, otherwise the
    // plain total.
    if (fullSum)
        addCurve(panels[0], fullSum, titleOf(*fullSum, "sum"));
    else if (sum)
        addCurve(panels[0], sum, titleOf(*sum, "sum"));
    if (w.initial)
        addCurve(panels[0], w.initial.get(), titleOf(*w.initial, "initial"));
    // The plain total is named "sum without breakup" only when the full sum exists as its
    // counterpart; alone, it keeps its own title.
    if (sum)
        addCurve(panels[1], sum, fullSum ? std::string("sum without breakup") : titleOf(*sum, "sum"));
    if (w.residue)
        addCurve(panels[1], w.residue.get(), "remain");
    // The same k selects the legend and the four distributions, so kParticleTitles must follow the
    // order of the particle channels.
    for (int k = 0; k < kParticleChannelCount; ++k) {
        const std::string t = kParticleTitles[k];
        addCurve(panels[0], w.parentDistributions[k].get(), t + "-parent");
        addCurve(panels[1], w.channelDistributions[k].get(), t + "-channel");
        addCurve(panels[2], w.daughterDistributions[k].get(), t + "-daughter");
        addCurve(panels[3], w.particleSpectra[k].get(), t + "-particle");
    }
    // Fission and break-up lie outside the particle loop and add a curve to the channel panel
    // only.
    addCurve(panels[1], w.channelDistributions[kChannelFission].get(), "Fission-channel");
    if (distribution2* b = w.channelDistributions[kChannelBreakup].get())
        addCurve(panels[1], b, titleOf(*b, "Break-up"));
    // Comes after all curves are in place, since each range depends on every curve of its panel.
    for (ExcitationPanel& p : panels)
        rangeOf(p);

    // The threshold band: from the lowest decay threshold to the lowest separation energy (to the fission
    // barrier when that is negative).
    const double from = w.threshold;
    // With a threshold of 8 and a separation energy of 10 the band has centre 9 and half-width 1.
    // With a threshold of 2, a negative separation energy and a fission barrier of 6 it has centre
    // 4 and half-width 2.
    const double to = w.lowestSeparation < 0.0 ? w.fissionBarrier : w.lowestSeparation;
    for (int i = 0; i < 2; ++i) {
        panels[i].band = true;
        panels[i].bandCentre = (from + to) / 2.0;
        // The end may lie below the start, hence the absolute value. The lower limit leaves a thin
        // band when the two coincide.
        panels[i].bandHalfWidth = std::max(std::abs(to - from) / 2.0, 0.001);
    }
    // A very narrow band marks zero energy in the daughter panel. The particle panel gets no band.
    panels[2].band = true;
    panels[2].bandCentre = 0.0;
    panels[2].bandHalfWidth = 0.0001;
    return panels;
}

// A panel without curves skips the attachment but still gets its axis titles, title and band.
void ApplyExcitationPanel(TMyPlot& plot, const ExcitationPanel& panel)
{
    if (!panel.curves.empty()) {
        // These are pointers into panel.legends, valid only while those strings stay unchanged.
        std::vector<const char*> names;
        for (const std::string& l : panel.legends)
            names.push_back(l.c_str());
        const std::vector<double> weights(panel.curves.size(), 1.0);
        plot.AttachDistributions2(static_cast<int>(panel.curves.size()), panel.curves.data(), names.data(),
                                  weights.data(), 1, true, 1, panel.lastFlag);
    }
    plot.SetAxisTitles(panel.xTitle.c_str(), panel.yTitle.c_str());
    plot.SetTitle(panel.title);
    if (panel.band)
        plot.SetXBand(panel.bandHalfWidth, panel.bandCentre);
}

// The first line names the mode and its subject, the second summarises the input and the third is
// the evaporation line in every mode. Mode 1 with "48Ca" and "Be" starts with "ABRASION-ABLATION
// -   48Ca + Be".
std::array<std::string, 3> EvaporationPlotLabels(const EvaporationLabelInputs& in)
{
    static const char* const kModeNames[3] = {"EVAPORATION", "ABRASION-ABLATION",
                                              "File with initial set of excited nuclei"};
    std::array<std::string, 3> labels;
    // Keeps the index inside kModeNames: -1 becomes 0 and 7 becomes 2. The branches below use the
    // clamped value, so heading and content agree.
    const int mode = std::clamp(in.mode, 0, 2);
    labels[0] = StringPrintf("%s   -   ", kModeNames[mode]);
    if (mode == 0)
        labels[0] += StringPrintf("Compound nucleus  %s", in.initialName.c_str());
    else if (mode == 1)
        labels[0] += StringPrintf("%s + %s", in.initialName.c_str(), in.targetName.c_str());
    else
        labels[0] += in.listName;
    if (mode == 0) {
        labels[1] = in.fusionSummary;
    } else if (mode == 1) {
        labels[1] = in.reactionSummary;
    } else {
        const s_pickup_statistics& s = in.statistics;
        labels[1] = StringPrintf("CStotal=%.3g;  Ntot=%d;  <Ex.Energy>=%.2fMeV;  <Z>=%.1f;  <N>=%.1f;  Zmax=%d;  Nmax=%d",
                                 s.sum, s.count, s.meanEx, s.meanZ, s.meanN, s.maxZ, s.maxN);
    }
    labels[2] = in.evaporationSummary;
    return labels;
}

} // namespace zefo
