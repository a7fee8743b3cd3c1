#include "dialogs/mechanism/fusion_plots.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "options/s_option.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kFusionCurveWeight = 1.0;   // values drawn as computed
constexpr double kPlotSmallestWaveNumber = 0.00001;   // 1/fm
constexpr const char* kFusionLAxis = "Angular Momentum, hbar";
constexpr const char* kFusionRAxis = "Distance between centers, fm";

// Both L limits as two vertical lines; the half width at least minHalf.
PlotBand lMarks(const FusionPlotReaction& r, double minHalf)
{
    const double Lmax = r.view.Lmax(), Lcrit = r.view.Lcrit;
    return {(Lmax + Lcrit) / 2.0, std::max(std::fabs(Lmax - Lcrit) / 2.0, minHalf)};
}

PlotBand between(double a, double b, double minHalf)
{
    return {(a + b) / 2.0, std::max(std::fabs(b - a) / 2.0, minHalf)};
}

PlotPanelContents panel(const char* title, double left, double right, double xMin, double xMax, double yMin,
                        double yMax, bool yLog, const char* xTitle, const char* yTitle)
{
    PlotPanelContents p;
    p.title = title;
    p.left = left;
    p.top = 1000;
    p.right = right;
    p.bottom = 0;
    p.yScaleMode = 1;
    p.xMin = xMin;
    p.xMax = xMax;
    p.yMin = yMin;
    p.yMax = yMax;
    p.yLog = yLog;
    p.xTitle = xTitle;
    p.yTitle = yTitle;
    return p;
}

// Adds a curve to the window and shows it on the panel.
void attach(PlotWindowContents& w, PlotPanelContents& p, distribution values, const std::string& legend)
{
    w.curves.push_back(std::move(values));
    p.curves.push_back({static_cast<int>(w.curves.size()) - 1, legend, kFusionCurveWeight});
}

} // namespace

std::string FusionReactionLabel(const s_option& o, const FusionPlotReaction& r, bool hOmega)
{
    std::string text = StringPrintf("%s(%.1f MeV/u) + ", r.projectileName.c_str(), r.EperA) +
                       StringPrintf("%s -> ", r.targetName.c_str()) +
                       StringPrintf("%s* (E~CM~=%.1f MeV)", r.compoundName.c_str(), r.Ecm);
    if (hOmega)
        text += StringPrintf(";     h_omega=%.1f", o.Fusion_H_omega);
    return text;
}

std::string FusionAngularMomentumLabel(const s_option& o, const FusionPlotReaction& r, int level)
{
    std::string text = StringPrintf("L~crit~=%d;  L~ max~$Graz$=%.1f;  L~ max~$ZEFO$=%.1f", r.view.Lcrit,
                                    r.view.Lgrazing, r.view.LmaxRint);
    if (level >= 1)
        text += StringPrintf(";  Nuclear potential: %s", o.Fusion_Potential == 0 ? "Bass" : "WoodSaxon");
    if (level >= 2 && o.Fusion_Potential != 0)
        text += StringPrintf(";   WS params: %.1f,%.2f,%.2f", o.Fusion_WS_V0, o.Fusion_WS_R0, o.Fusion_WS_a);
    return text;
}

PlotWindowContents PartialCrossSectionPlot(const s_option& o, const FusionPlotReaction& r,
                                           const PartialCrossSections& cs)
{
    PlotWindowContents w;
    w.title = "Partial cross sections";
    PlotPanelContents p = panel("", 0, 1000, -0.2, cs.Ltop + 5.0, cs.lowerLimit, 1.1 * cs.largest + 0.001,
                                cs.lowerLimit > 0.0, "Angular momentum  [hbar]", "Partial cross section [mb]");
    const int bins = static_cast<int>(cs.Ltop);
    for (int c = 0; c < kPartialClassCount; ++c) {
        if (!cs.shown[c])
            continue;
        distribution values(0.0, cs.Ltop, bins, "CS", "mb");
        for (int L = 0; L <= bins; ++L)
            values.SetBin(L, cs.perL[c][static_cast<std::size_t>(L)]);
        attach(w, p, std::move(values), kPartialClassNames[c]);
    }
    const double Lmax = r.view.Lmax(), Lcrit = r.view.Lcrit;
    p.xBand = PlotBand{(Lcrit + Lmax) / 2.0, std::fabs(Lcrit - Lmax) / 2.0};
    w.panels.push_back(std::move(p));
    w.labels[0] = FusionReactionLabel(o, r, false) +
                  StringPrintf(";    [%s P~CN~, Penetration$%s$]", o.Fusion_P_CN != 0 ? "with" : "no",
                               o.Fusion_BarrierShape == 1 ? "Q.M" : "classical");
    w.labels[1] = "Cross Sections[mb] : ";
    for (int c = 0; c < kElastic; ++c)
        if (cs.shown[c])
            w.labels[1] += StringPrintf("%s=%.2e; ", kPartialClassShortNames[c], cs.sums[c]);
    w.labels[2] = FusionAngularMomentumLabel(o, r, 0) +
                  StringPrintf(";  L~B_fis=0~=%d;  Vertical lines correspond to L~crit~ &  L~max~", r.LVanishing);
    return w;
}

PlotWindowContents BarrierPlot(const s_option& o, const FusionPlotReaction& r)
{
    PlotWindowContents w;
    w.title = "Barrier amplitude and position as f(L)";
    const double Lend = std::max(r.view.Lmax() + 15.0, 20.0);
    const int n = static_cast<int>(Lend);
    const char* barrierNames[3] = {"Barrier (R-fixed @ Rint)", "Barrier (R-calc)", "Barrier (Bass, R-fixed @ Rint)"};
    const char* positionNames[4] = {"R - Barrier position", "X - Barrier position", "Y - Barrier position",
                                    "R - max approach"};
    std::vector<distribution> barriers(3, distribution(0.0, Lend, n, "V_B", "MeV"));
    std::vector<distribution> positions(4, distribution(0.0, Lend, n, "R_B", "fm"));
    const double k = std::max(r.view.k_perfm, kPlotSmallestWaveNumber);
    double bMin = 1e50, bMax = -1e50, rMax = -1e50;
    for (int i = 0; i <= n; ++i) {
        const int L = static_cast<int>(barriers[0].GetX(i));
        const auto [value, position] = r.barrierScan(L);
        const double b[3] = {r.total(r.Rint, L), value, r.VBass + r.centrifugal(r.RBass, i)};
        const double X = i / k;
        const double p[4] = {position, X, X > position ? 0.0 : std::sqrt(position * position - X * X),
                             r.closestApproach(r.Ecm, L)};
        for (int c = 0; c < 3; ++c) {
            barriers[static_cast<std::size_t>(c)].SetBin(i, b[c]);
            bMin = std::min(bMin, b[c]);
            bMax = std::max(bMax, b[c]);
        }
        for (int c = 0; c < 4; ++c) {
            positions[static_cast<std::size_t>(c)].SetBin(i, p[c]);
            rMax = std::max(rMax, p[c]);
        }
    }
    PlotPanelContents left = panel("Barrier value", 0, 500, -0.2, Lend, 0.9 * bMin, 1.01 * bMax, false, kFusionLAxis,
                                   "Barrier, MeV");
    PlotPanelContents right = panel("Barrier position", 500, 1000, -0.2, Lend, 0.0, 1.01 * rMax + 2.0, false,
                                    kFusionLAxis, "Barrier position with R-calc, fm");
    for (int c = 0; c < 3; ++c)
        attach(w, left, std::move(barriers[static_cast<std::size_t>(c)]), barrierNames[c]);
    for (int c = 0; c < 4; ++c)
        attach(w, right, std::move(positions[static_cast<std::size_t>(c)]), positionNames[c]);
    left.yBand = PlotBand{r.Ecm, 0.001};
    right.yBand = between(r.Csum, r.Rint, 0.01);
    left.xBand = right.xBand = lMarks(r, 0.01);
    w.panels = {std::move(left), std::move(right)};
    w.labels = {FusionReactionLabel(o, r, true), FusionAngularMomentumLabel(o, r, 2),
                "Vertical lines correspond to L~ critical~  &  L~ maximum~, Horizontal left line to E~ CM~ , H.right "
                "to  (C~ p~ + C~ t ~)  &  R~ interaction~"};
    return w;
}

PlotWindowContents ProbabilityPlot(const s_option& o, const FusionPlotReaction& r,
                                   const DeexcitationChannels& channels)
{
    PlotWindowContents w;
    w.title = "Probabilities as f (L)";
    const double Lend = r.view.Lmax() + 20.0;
    const int n = static_cast<int>(Lend);
    distribution pcn(0.0, Lend, n, "P"), transmission(0.0, Lend, n, "P");
    double lowest = 1.0;
    for (int i = 0; i <= n; ++i) {
        const int L = static_cast<int>(pcn.GetX(i));
        pcn.SetBin(i, r.view.compoundFormation(L));
        transmission.SetBin(i, r.view.transmission(L));
        lowest = std::min({lowest, pcn.GetBin(i), transmission.GetBin(i)});
    }
    const bool leftLog = pcn.GetBin(0) < 0.01 || transmission.GetBin(0) < 0.01;
    double channelLowest = 1.0;
    for (int c = 0; c < kFirstStepChannelCount; ++c)
        channelLowest = std::min(channelLowest, channels.minimum(c));

    PlotPanelContents left = panel("P~CN~, T(L)", 0, 500, -0.2, Lend, 0.9 * lowest, 1.01, leftLog, kFusionLAxis,
                                   "Probability");
    PlotPanelContents right = panel("Compound 1st step de-exctitation", 500, 1000, -0.2, Lend, 0.9 * channelLowest,
                                    1.01, true, kFusionLAxis, "Probability");
    attach(w, left, std::move(pcn), "P_CN(L) - compund formation");
    attach(w, left, std::move(transmission), "T(L) - penetration");
    const char* names[kFirstStepChannelCount] = {"Evaporation", "1st chance Fission", "Breakup"};
    for (int c = 0; c < kFirstStepChannelCount; ++c) {
        distribution values(0.0, channels.N(), channels.N(), "P");
        values.SetValues(channels.values(c).data());
        attach(w, right, std::move(values), names[c]);
    }
    left.xBand = right.xBand = lMarks(r, 0.01);
    left.yBand = right.yBand = PlotBand{1.0, 1e-7};
    w.panels = {std::move(left), std::move(right)};
    w.labels = {FusionReactionLabel(o, r, true), FusionAngularMomentumLabel(o, r, 1),
                "Vertical lines correspond to   L~ critical~  &   L~ maximum~"};
    return w;
}

PlotWindowContents PotentialPlot(const s_option& o, const FusionPlotReaction& r)
{
    PlotWindowContents w;
    w.title = "Potential energy plot";
    constexpr int kBins = 128;
    const double R0 = 0.75 * r.Csum, R1 = 1.5 * r.Rint;
    const double Lmax = r.view.Lmax(), Lcrit = r.view.Lcrit;
    struct Curve { const char* name; int kind; double L; bool tracked; };
    // kind 0 nuclear, 1 Coulomb, 2 centrifugal, 3 total
    const Curve leftCurves[] = {{"V_nuclear", 0, 0, true}, {"V_Coulomb", 1, 0, true},
                                {"V_centrifugal at L=20", 2, 20, true}, {"V_centrifugal at Lcrit", 2, Lcrit, true},
                                {"V_centrifugal at Lmax", 2, Lmax, false}};
    const Curve rightCurves[] = {{"V_total at L=0", 3, 0, true},     {"V_total at Lcrit", 3, Lcrit, true},
                                 {"V_total at Lmax", 3, Lmax, false}, {"V_total at L=10", 3, 10, true},
                                 {"V_total at L=20", 3, 20, true},   {"V_total at L=40", 3, 40, true}};
    const auto fill = [&](PlotPanelContents& p, const Curve* curves, int count, const char* unit, double& lo,
                          double& hi) {
        lo = 1e50;
        hi = -1e50;
        for (int c = 0; c < count; ++c) {
            distribution values(R0, R1, kBins, unit, "fm");
            for (int i = 0; i <= kBins; ++i) {
                const double R = values.GetX(i);
                const Curve& curve = curves[c];
                const double V = curve.kind == 0   ? r.nuclear(R)
                                 : curve.kind == 1 ? r.coulomb(R)
                                 : curve.kind == 2 ? r.centrifugal(R, curve.L)
                                                   : r.total(R, curve.L);
                values.SetBin(i, V);
                if (curve.tracked) {
                    lo = std::min(lo, V);
                    hi = std::max(hi, V);
                }
            }
            attach(w, p, std::move(values), curves[c].name);
        }
    };
    PlotPanelContents left = panel("Components", 0, 500, R0, R1, 0, 1, false, kFusionRAxis, "Potential Energy, MeV");
    PlotPanelContents right = panel("Total", 500, 1000, R0, R1, 0, 1, false, kFusionRAxis,
                                    "Total Potential Energy, MeV");
    double lo = 0, hi = 0;
    fill(left, leftCurves, 5, "V", lo, hi);
    left.yMin = lo - 25.0;
    left.yMax = hi + 1.0;
    fill(right, rightCurves, 6, "V2", lo, hi);
    right.yMin = lo - 25.0;
    right.yMax = std::max(hi, r.Ecm) + 1.0;
    left.xBand = right.xBand = between(r.Csum, r.Rint, 0.0);
    left.yBand = PlotBand{0.0, 0.01};
    right.yBand = PlotBand{r.Ecm, 0.001};
    w.panels = {std::move(left), std::move(right)};
    w.labels = {FusionReactionLabel(o, r, false), FusionAngularMomentumLabel(o, r, 2),
                "Vertical lines correspond to  (C~ p~ + C~ t~)  and  R~ interaction ~, Right horizontal line to "
                "E~CM~"};
    return w;
}

namespace {

// A Bass series as a curve over its R points; bin 0 takes bin 1's value (the first grid point overlaps).
distribution bassCurve(const std::vector<double>& R, const std::vector<double>& values, const char* unit)
{
    const int n = std::max(static_cast<int>(R.size()) - 1, 1);
    distribution d(R.empty() ? 0.0 : R.front(), R.empty() ? 1.0 : R.back(), n, unit);
    for (int i = 0; i <= n && i < static_cast<int>(values.size()); ++i)
        d.SetBin(i, values[static_cast<std::size_t>(i)]);
    if (values.size() > 1)
        d.SetBin(0, values[1]);
    return d;
}

} // namespace

PlotWindowContents BassPlot(const s_option& o, const FusionPlotReaction& r, const FusionBassRun& classical,
                            const FusionBassRun& quantum)
{
    PlotWindowContents w;
    w.title = "Fusion Cross Section from Bass";
    const double firstR = classical.R.size() > 1 ? classical.R[1] : 0.0;
    const double xMin = std::min(firstR, 0.99 * classical.fusionRadius);
    const double larger = std::max(classical.sigma, quantum.sigma);
    PlotPanelContents left = panel("CS", 0, 500, xMin, 1.3 * r.Rint, 0.0, 2.5 * larger, false, kFusionRAxis,
                                   "Fusion Cross Section, mb");
    attach(w, left, bassCurve(classical.R, classical.crossSection, "CS"), "Classical");
    if (quantum.sigma != classical.sigma)
        attach(w, left, bassCurve(quantum.R, quantum.crossSection, "CS"), "Quantum-Mechanical");
    distribution potential = bassCurve(classical.R, classical.potential, "V");
    double lo = 1e50, hi = -1e50;
    for (int i = 0; i <= potential.GetNumberOfBins(); ++i) {
        lo = std::min(lo, potential.GetBin(i));
        hi = std::max(hi, potential.GetBin(i));
    }
    PlotPanelContents right = panel("Barrier", 500, 1000, xMin, 1.3 * r.Rint, lo - 5.0, hi + 5.0, false, kFusionRAxis,
                                    "Potential Energy, MeV");
    attach(w, right, std::move(potential), "Potential energy (L=0)");
    left.yBand = between(classical.sigma, quantum.sigma, 0.0);
    right.yBand = PlotBand{classical.barrier, 0.01};
    left.xBand = right.xBand = between(classical.fusionRadius, classical.barrierRadius, 0.01);
    w.panels = {std::move(left), std::move(right)};
    w.labels = {FusionReactionLabel(o, r, true),
                StringPrintf("CS~ fusion~$classical$=%.1f mb;    CS~ fusion~$Q-M$=%.1f mb;    B~ fusion~=%.1f MeV;    "
                             "R~ fusion~=%.2f fm;    R~ barrier~=%.2f fm",
                             classical.sigma, quantum.sigma, classical.barrier, classical.fusionRadius,
                             classical.barrierRadius),
                "Vertical lines correspond to R~ fusion~   &   R~ barrier~;   Horizontal: Left plot to CS~ fusion~   &  "
                " Right plot for B~ fusion~"};
    return w;
}

FusionPotentialMaps PotentialMaps(const s_option& o, const FusionPlotReaction& r,
                                  const std::function<void(int row, int percent)>& rowDone)
{
    FusionPotentialMaps m;
    m.Rmin = 0.8 * r.Rsum;
    m.Rmax = r.Rint + 3.0;
    m.step = (m.Rmax - m.Rmin) / (kFusionMapColumns - 1);
    m.Ltop = std::max({static_cast<double>(r.view.Lcrit), r.view.Lmax() + 0.5, 10.0}) + 1.0;
    m.rows = static_cast<int>(m.Ltop + 1.0);
    m.Csum = r.Csum;
    m.Rint = r.Rint;
    m.Lcrit = r.view.Lcrit;
    m.potential.reserve(static_cast<std::size_t>(m.rows) * kFusionMapColumns);
    m.derivative.reserve(m.potential.capacity());
    double dLow = 1e50, dHigh = -1e50;
    for (int L = 0; L < m.rows; ++L) {
        double previous = 0.0;
        for (int j = 0; j < kFusionMapColumns; ++j) {
            const double R = m.Rmin + j * m.step;
            const double V = r.total(R, L);
            m.potential.push_back({R, m.step / 2.0, static_cast<double>(L), V});
            const double dV = j == 0 ? kMissingValue : V - previous;
            m.derivative.push_back({R, m.step / 2.0, static_cast<double>(L), dV});
            if (j > 0) {
                dLow = std::min(dLow, dV);
                dHigh = std::max(dHigh, dV);
            }
            previous = V;
        }
        if (rowDone)
            rowDone(L, static_cast<int>(L * 100 / m.Ltop));
    }
    const double a = r.total(r.Rsum, 0), b = r.total(m.Rmin, r.Lsharp), c = r.total(r.Rint, 0);
    const double low = std::min({a, b, c}), high = std::max({a, b, c});
    m.potentialScale = {low, std::max((high - low) / kFusionScaleSteps, 1.0 / kFusionScaleSteps)};
    if (dHigh > 0.0)
        m.derivativeScale = {0.0, dHigh / kFusionScaleSteps};
    else if (dHigh > dLow)
        m.derivativeScale = {dLow, (dHigh - dLow) / kFusionScaleSteps};
    m.labels = {FusionReactionLabel(o, r, false), FusionAngularMomentumLabel(o, r, 2),
                "Vertical lines correspond to  (C~p~ + C~t~)  and R~interaction~, Horizontal line to L~critical~"};
    return m;
}

} // namespace zefo
