/*
 * Builds windows of curves about fission: cross sections against beam energy, fragment yields at
 * fixed excitation energies, excitation functions of fragments, and the potential at the barrier.
 * The two fragment plots share a pattern: for each energy above the barrier they take a weight, 1
 * or a value from the electromagnetic-fission spectrum, let a fragment source compute its yields
 * and read them out. The source keeps state, so its energy is set first, then MassYields and
 * FillMatrices run, and only then are yields read. A stop request, a failed step or a missing
 * cross section ends these builds with the window marked as stopped.
 */
#include "resultplots/fission_cross_section_plots.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/s_fission_shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace zefo {

namespace {

// The steps are uneven, so each point gets its own abscissa through SetX. The plot counts these
// entries with its own kBins = 6, which has to change with the table.
constexpr double kBeamEnergies_MeVu[7] = {20.0, 50.0, 100.0, 300.0, 700.0, 1500.0, 3000.0};
// Added to the fission barrier, as are the offsets below. The loop over them has its length of 6
// written out.
constexpr double kYieldOffsets_MeV[6] = {1.0, 3.0, 7.0, 15.0, 30.0, 70.0};
// The first and last offsets, 1 and 110, appear again as the range of the curves in
// BuildFissionFragmentExcitationFunctions, next to its bin count of 11; keep them in step.
constexpr double kExcitationOffsets_MeV[12] = {1.0, 3.0, 6.0, 9.0, 11.0, 15.0, 23.0, 30.0, 40.0, 60.0, 80.0, 110.0};
constexpr double kNoWeight = 1e-20;   // an interpolated spectrum below this gives weight 0

// The weight of excitation E from the electromagnetic-fission spectrum W (0 outside its range).
double spectrumWeight(distribution& W, double E)
{
    const double w = W.Interpolate(E, 3, true);
    // Negative results of the interpolation end here too. An exact 0 lets the callers skip the
    // yield calculation for this energy.
    return w < kNoWeight ? 0.0 : w;
}

// Labels 0 (normalisation 1 only), 1 and 2 of the fragment plots.
void fragmentLabels(CurveWindow& window, const FissionPlotRequest& request)
{
    if (request.normalization == 1)
        window.labels[0] = ReactionLabel(request.projectileWithEnergy, request.target);
    window.labels[1] = "Fissile nucleus:  " + request.projectileName + "       Setting fragment:  " + request.fragmentName;
    window.labels[2] = FissionPlotNote(request.normalization);
}

// One plot of the fragment cross sections: its abscissa range, titles and markers by mode.
struct FragmentAxis {
    int lo, hi;
    const char* summaryTitle;
    const char* partialTitle;
    const char* shortName;
    // The neutron, proton or mass number held fixed on the panel in partial mode, as its title
    // shows.
    int value;
    // Where the setting fragment lies on the abscissa: at its N, Z or A in the summary, at its Z
    // or N once value is fixed.
    int summaryMarker, partialMarker;
};

} // namespace

const char* FissionPlotYTitle(int normalization)
{
    // With normalisation 0 the weight is 1 and the yields stay in mb; otherwise they are
    // multiplied by a spectrum per MeV of excitation energy.
    return normalization == 0 ? "Cross section (mb)" : "d(CS)/d(Ex) [mb/MeV]";
}

const char* FissionPlotNote(int normalization)
{
    return normalization == 0 ? "Total fission cross section is normalized to 1 mb"
                              : "Normalized to fission deexcitation channel of EM excitation";
}

CurveWindow BuildEMCrossSectionsVsEnergy(const FissionPlotRequest& request, FissionPlotModels& models,
                                         const CurvePlotControl& control)
{
    CurveWindow window;
    window.title = "Electromagnetic & EM Fission cross sections";
    window.displayMode = 0;
    window.sizeFlag = 1;
    const double Bf = models.FissionBarrier(request.Zp, request.Np);

    constexpr int kBins = 6;
    const double last = kBeamEnergies_MeVu[kBins];
    const auto curve = [&] { return std::make_unique<distribution2>(kBeamEnergies_MeVu[0], last, kBins); };
    // Both panels are made before references to them are taken, since adding one later could move
    // them and leave cs and ex dangling.
    window.panels.resize(2);
    CurvePanel& cs = window.panels[0];
    CurvePanel& ex = window.panels[1];
    cs.frame = {0, 1000, 500, 0};
    ex.frame = {500, 1000, 1000, 0};
    for (CurvePanel* p : {&cs, &ex}) {
        p->tabulated = true;
        p->xMin = 0.0;
        p->xMax = last + 100.0;
        p->display = {1, true, 3, true};
        p->xTitle = "Projectile Energy (MeV/u)";
    }
    distribution& total = cs.add(curve(), "total EM");
    distribution& fission = cs.add(curve(), "EM Fission");
    distribution& mean = ex.add(curve(), "<Ex> fission");
    distribution& width = ex.add(curve(), "sigma (d_Ex)");
    cs.yTitle = "Cross section (mb)";
    cs.title = "cross sections";
    ex.yTitle = "Average fission deexcitation energy (MeV)";
    ex.title = "Average fission deexcitation energy";

    // The range 0..1 only holds the place until the models fill in the spectra.
    distribution F(0.0, 1.0, 16), T(0.0, 1.0, 16);
    double min0 = 1e50, max0 = -1e50, min1 = 1e50, max1 = -1e50;
    for (int i = 0; i <= kBins; ++i) {
        if (control.Stop()) {
            window.stopped = true;
            return window;
        }
        control.Progress(100 * i / kBins);
        const double e = kBeamEnergies_MeVu[i];
        // The cast holds because all four curves were made by the lambda above as distribution2,
        // though add returns them as distribution.
        for (distribution* d : {&total, &fission, &mean, &width})
            static_cast<distribution2*>(d)->SetX(i, e);
        if (!models.EMFissionSpectrum(F, e, 60.0, false)) {
            window.stopped = true;
            return window;
        }
        models.EMExcitationSpectrum(T, e, 60.0);
        const double t = T.IntegralSimpson(), f = F.IntegralSimpson();
        // A negative mean is drawn as 0 rather than pulling the curve below the axis.
        const double m = std::max(F.Mean(), 0.0), s = F.Sigma();
        total.SetBin(i, t);
        fission.SetBin(i, f);
        mean.SetBin(i, m);
        width.SetBin(i, s);
        // The lower limit of this panel follows the fission curve and the upper one the total, of
        // which fission is a part. The other panel takes its lower limit from the widths and its
        // upper one from the means.
        if (f >= 0.0)
            min0 = std::min(min0, f);
        max0 = std::max(max0, t);
        if (s >= 0.0)
            min1 = std::min(min1, s);
        max1 = std::max(max1, m);
    }
    const YRange y0 = ValidYRange(min0, 1.1 * max0), y1 = ValidYRange(min1, max1 + 1.0);
    cs.yMin = y0.low;
    cs.yMax = y0.high;
    ex.yMin = y1.low;
    ex.yMax = y1.high;
    cs.xMarker = Bf;
    window.labels[1] = ReactionLabel(request.projectileName, request.target);
    return window;
}

CurveWindow BuildFissionFragmentCrossSections(const FissionPlotRequest& request, int mode, FissionPlotModels& models,
                                              const CurvePlotControl& control)
{
    CurveWindow window;
    window.title = "Fission fragment cross sections";
    window.maximised = true;
    const bool partial = mode == 1;
    const int Zp = request.Zp, Np = request.Np, Zf = request.Zf, Nf = request.Nf, Af = Zf + Nf;
    const double Bf = models.FissionBarrier(Zp, Np);
    std::unique_ptr<FissionFragmentSource> source = models.Source();

    // The order of the rows is the order of the panels, and both branches below address them by
    // number. For 238U, with 92 protons and 146 neutrons, the axes end at 144, 144, 91 and 235.
    const FragmentAxis axes[4] = {
        {2, Np - 2, "Neutrons (Initial)", "Protons", "Ninit", Nf, Nf, Zf},
        {2, Np - 2, "Neutrons", "Protons", "N", Nf, Nf, Zf},
        {2, Zp - 1, "Protons", "Neutrons", "Z", Zf, Zf, Nf},
        {4, Np + Zp - 3, "Mass number", "Protons", "A", Af, Af, Zf},
    };
    constexpr std::array<std::array<double, 4>, 4> kFrames{
        {{0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}}};
    std::array<double, 4> largest{-1e50, -1e50, -1e50, -1e50};
    for (int j = 0; j < 4; ++j)
        window.panels.emplace_back().frame = kFrames[j];

    distribution W(0.0, 1.0, 16);
    // The spectrum is computed only for normalisation 1. With 0 the placeholder W stays unread,
    // because the weight is then fixed at 1.
    if (request.normalization == 1 && !models.EMFissionSpectrum(W, request.energy_MeVu, 70.0, true)) {
        window.stopped = true;
        return window;
    }

    // Moves the window out, since a variable captured by reference is not moved by a plain return.
    // The window is spent afterwards, so each call must itself be returned at once.
    const auto stop = [&]() -> CurveWindow {
        window.stopped = true;
        return std::move(window);
    };
    for (int k = 0; k < 6; ++k) {
        if (control.Stop())
            return stop();
        control.Progress(static_cast<int>(k * 100 * (1.0 / 6)));
        const double E = Bf + kYieldOffsets_MeV[k];
        const double w = request.normalization == 0 ? 1.0 : spectrumWeight(W, E);
        const std::string name = StringPrintf("dEx=%-3.0f ", kYieldOffsets_MeV[k]);
        // At weight 0 the source is left alone, but the curves are still added below and filled
        // with zeros, so each panel gets one for every offset.
        if (w > 0.0) {
            source->SetExcitationEnergy(E);
            source->MassYields();
            if (!source->FillMatrices(2, 200))
                return stop();
        }
        std::array<distribution*, 4> curves{};
        // One bin per unit step, and at least one, so that the index of a point is x - lo with
        // both ends included.
        for (int j = 0; j < 4; ++j)
            curves[j] = &window.panels[j].add(
                std::make_unique<distribution>(axes[j].lo, axes[j].hi, std::max(1, axes[j].hi - axes[j].lo), "Excit"),
                name, w);
        // The bins take the yield without the weight, which goes to add together with the curve;
        // only the maximum for the axis includes it. Neutron number 50 on an axis starting at 2
        // lands at index 48.
        const auto store = [&](int j, int x, double v) {
            curves[j]->SetBinNonNegative(x - axes[j].lo, v);
            largest[j] = std::max(largest[j], v * w);
        };
        if (!partial) {
            for (int x = axes[0].lo; x <= axes[0].hi; ++x)
                store(0, x, w > 0.0 ? source->PrimaryNeutronYield(x) : 0.0);
            // Stands between the reading of the primary neutron yields and that of the final ones.
            // A result of false ends the plot.
            if (w > 0.0 && !source->NeutronProjection())
                return stop();
            for (int x = axes[1].lo; x <= axes[1].hi; ++x)
                store(1, x, w > 0.0 ? source->NeutronYield(x) : 0.0);
            for (int x = axes[2].lo; x <= axes[2].hi; ++x)
                store(2, x, w > 0.0 ? source->ProtonYield(x) : 0.0);
            for (int x = axes[3].lo; x <= axes[3].hi; ++x)
                store(3, x, w > 0.0 ? source->MassYield(x) : 0.0);
            continue;
        }
        bool stopped = false;
        // A missing cross section means that the calculation was stopped. The flag ends the
        // running loop and keeps the later ones from starting, so that one return after them is
        // enough.
        const auto fragment = [&](int Z, int N) {
            if (!(w > 0.0))
                return 0.0;
            const double v = source->FragmentCS(Z, N);
            if (IsMissing(v))
                stopped = true;
            return v;
        };
        // The three loops hold one number fixed each: x is Z at the fragment's N, then N at its Z,
        // then Z at its mass. For mass 132, x = 50 stands for 50 protons and 82 neutrons.
        for (int x = axes[1].lo; x <= axes[1].hi && !stopped; ++x)
            store(1, x, fragment(x, Nf));
        for (int x = axes[2].lo; x <= axes[2].hi && !stopped; ++x)
            store(2, x, fragment(Zf, x));
        for (int x = axes[3].lo; x <= axes[3].hi && !stopped; ++x)
            store(3, x, fragment(x, Af - x));
        // The initial fragments: without odd-even corrections and post-scission evaporation.
        if (w > 0.0) {
            source->SetPropertySwitch(false);
            source->SetPostScissionEvaporation(false);
        }
        for (int x = axes[0].lo; x <= axes[0].hi && !stopped; ++x)
            store(0, x, fragment(x, Nf));
        // Both corrections are switched on again because the next energy fills the other three
        // panels with them. This also happens after a stop in the loop above.
        if (w > 0.0) {
            source->SetPropertySwitch(true);
            source->SetPostScissionEvaporation(true);
        }
        if (stopped)
            return stop();
    }

    for (int j = 0; j < 4; ++j) {
        CurvePanel& p = window.panels[j];
        const FragmentAxis& axis = axes[j];
        if (partial) {
            double low = 0.0, high = 0.0;
            // The last curve, at the highest excitation energy, sets the range for the whole
            // panel: non-zero from 28 to 65, it gives 27.5 to 67.5.
            p.curves.back()->NonZeroRange(low, high);
            p.xMin = low - 0.5;
            p.xMax = high + 2.5;
        } else {
            p.xMin = axis.lo - 0.5;
            p.xMax = axis.hi + 0.5;
        }
        // Thirteen decades below the largest value, so that the logarithmic axis starts above zero
        // whenever there is a positive yield.
        double bottom = 1e-13 * largest[j];
        if (!partial && request.normalization == 0) {
            const distribution& first = *p.curves.front();
            // One hundredth of the lowest-energy curve at the middle of the axis, close to the
            // symmetric split. Neutrons from 2 to 144 make 142 bins, so index 71 is N = 73, half
            // of 146.
            bottom = 0.01 * first.GetBin(first.GetNumberOfBins() / 2);
            if (!(bottom > 0.0))   // a zero bottom on the logarithmic axis: as with the other normalisation
                bottom = 1e-13 * largest[j];
        }
        const YRange y = ValidYRange(bottom, largest[j]);
        p.yMin = y.low;
        p.yMax = y.high;
        p.yRangeMode = 1;
        p.yLog = true;
        p.display = partial ? CurveDisplay{1, true, 0, false} : CurveDisplay{1, true, 1, false};
        p.xTitle = partial ? axis.partialTitle : axis.summaryTitle;
        p.yTitle = FissionPlotYTitle(request.normalization);
        // The summary title is put together from p.xTitle, which must be set before this line.
        p.title = partial ? StringPrintf("%s = %d", axis.shortName, axis.value) : "CS versus " + p.xTitle;
        p.xMarker = partial ? axis.partialMarker : axis.summaryMarker;
    }
    fragmentLabels(window, request);
    return window;
}

CurveWindow BuildFissionFragmentExcitationFunctions(const FissionPlotRequest& request, int curveMode,
                                                    int isotopeCount, FissionPlotModels& models,
                                                    const CurvePlotControl& control)
{
    CurveWindow window;
    window.title = "Fission fragment excitation functions";
    const int Zf = request.Zf;
    const double Bf = models.FissionBarrier(request.Zp, request.Np);
    std::unique_ptr<FissionFragmentSource> source = models.Source();

    CurvePanel& p = window.panels.emplace_back();
    p.tabulated = true;
    constexpr int kBins = 11;
    std::vector<int> neutrons;
    const auto curve = [&] { return std::make_unique<distribution2>(Bf + 1.0, Bf + 110.0, kBins, "Excit"); };
    if (curveMode != 0) {
        static constexpr const char* kSwitchNames[4] = {"final (corrections+evaporation)", "initial",
                                                        "initial + odd-even corrections", "initial + evaporation"};
        for (const char* what : kSwitchNames) {
            // The same neutron number is entered once for each curve, so that neutrons[j] goes
            // with curve j in both modes.
            neutrons.push_back(request.Nf);
            p.add(curve(), request.fragmentName + " - " + what);
        }
    } else {
        neutrons = FragmentIsotopeSearch(Zf, request.Nf, isotopeCount,
                                         [&](int Z, int N) { return models.IsotopeStatus(Z, N); });
        for (const int N : neutrons)
            p.add(curve(), Celement(Zf, N, Zf, 0).Name(10));
    }

    distribution W(0.0, 1.0, 20);
    if (request.normalization == 1 && !models.EMFissionSpectrum(W, request.energy_MeVu, 100.0, true)) {
        window.stopped = true;
        return window;
    }
    // The switches (odd-even corrections, post-scission evaporation) of curves 1..3 with curveMode != 0.
    constexpr bool kSwitches[4][2] = {{true, true}, {false, false}, {true, false}, {false, true}};
    // Has to follow a change of energy or switches, so that FragmentCS reads matrices made under
    // the new state. The caller must check the result, as false means stop.
    const auto refill = [&] {
        source->MassYields();
        return source->FillMatrices(Zf, Zf + 4);
    };
    double low = 1e50, high = -1e50;
    for (int k = 0; k < 12; ++k) {
        if (control.Stop()) {
            window.stopped = true;
            return window;
        }
        control.Progress(static_cast<int>(k * 100 * (1.0 / 12)));
        const double E = Bf + kExcitationOffsets_MeV[k];
        source->SetExcitationEnergy(E);
        const double w = request.normalization == 0 ? 1.0 : spectrumWeight(W, E);
        // This fill has both corrections on. It serves all the isotopes when curveMode is 0, and
        // only the first curve otherwise.
        if (w > 0.0) {
            source->SetPropertySwitch(true);
            source->SetPostScissionEvaporation(true);
            source->SetFineEvaporationGrid(true);
            if (!refill()) {
                window.stopped = true;
                return window;
            }
        }
        // Points at weight 0 need their abscissa as well, so this does not depend on w.
        for (auto& c : p.curves)
            static_cast<distribution2&>(*c).SetX(k, E);
        for (std::size_t j = 0; j < p.curves.size(); ++j) {
            // Curve 0 uses the fill made above, and each later one needs its own under its
            // switches. That makes four fills per energy in this mode against one for the
            // isotopes.
            if (curveMode != 0 && j >= 1 && w > 0.0) {
                source->SetPropertySwitch(kSwitches[j][0]);
                source->SetPostScissionEvaporation(kSwitches[j][1]);
                if (!refill()) {
                    window.stopped = true;
                    return window;
                }
            }
            double v = 0.0;
            if (w > 0.0) {
                // Unlike in the fragment plot, the weight is multiplied into the stored value
                // here, because it changes from point to point along a curve.
                const double cs = source->FragmentCS(Zf, neutrons[j]);
                if (IsMissing(cs)) {
                    window.stopped = true;
                    return window;
                }
                v = w * cs;
            }
            distribution& c = *p.curves[j];
            // On the curves after the first, a value below the curve's own first point is replaced
            // by the missing value: after 0.02 at the start, a later 0.01 is not passed on.
            if (j >= 1 && c.GetBin(0) > v)
                v = kMissingValue;
            c.SetBinNonNegative(k, v);
            high = std::max(high, v);
            // Leaves zeros and missing values out of the lower limit, which the logarithmic axis
            // could not show.
            if (v > 0.0)
                low = std::min(low, v);
        }
        if (curveMode != 0 && w > 0.0) {
            source->SetPropertySwitch(true);
            source->SetPostScissionEvaporation(true);
        }
    }

    const YRange y = ValidYRange(low, high);
    // Mode 1 alone gets the logarithmic axis; another non-zero mode draws the same four curves on
    // a linear one.
    const bool one = curveMode == 1;
    p.yRangeMode = 1;
    // Starts 1 MeV below the barrier so that its marker is visible, but not below zero excitation
    // energy.
    p.xMin = std::max(Bf - 1.0, 0.0);
    p.xMax = Bf + 111.0;
    p.yMin = y.low;
    p.yMax = y.high;
    p.yLog = one;
    p.display = {one ? 1 : 0, true, 2, one};
    p.xTitle = "Excitation energy (MeV)";
    p.yTitle = FissionPlotYTitle(request.normalization);
    p.xMarker = Bf;
    fragmentLabels(window, request);
    return window;
}

// Draws the potential against the neutron number n of one fragment, the partner having N - n. The
// liquid drop gives a parabola around the symmetric split, and the second curve adds the shell
// valleys to it.
CurveWindow BuildFissionBarrierPotential(const std::string& nucleusName, int N, double stiffness_MeV,
                                         const std::array<s_fission_shell, 2>& shells)
{
    CurveWindow window;
    window.title = "Potential energy at fission barrier for " + nucleusName;
    const int nMax = N - 2;
    // One bin per neutron, so n sits at index n - 2: for N = 146 the points run from 2 to 144 in
    // 142 bins. For N = 4 the range would be empty, hence the least values of 1 bin and an upper
    // end of 3.
    const int bins = std::max(1, nMax - 2);
    CurvePanel& p = window.panels.emplace_back();
    distribution& liquidDrop = p.add(std::make_unique<distribution>(2.0, std::max(nMax, 3), bins, "N"), "V(LD)");
    distribution& withShells =
        p.add(std::make_unique<distribution>(2.0, std::max(nMax, 3), bins, "N"), "V(LD+shells)");
    double low = 1e50, high = -1e50;
    for (int n = 2; n <= nMax; ++n) {
        // Cutting towards zero keeps the parabola symmetric for odd N. With N = 145, n = 72 and 73
        // are both half a unit from the middle and both give 0, while n = 75 gives 2.
        const double d = std::trunc(n - 0.5 * N);
        const double V = stiffness_MeV * d * d;
        liquidDrop.SetBin(n - 2, V);
        low = std::min(low, V);
        high = std::max(high, V);
        // Each shell and its complement in the partner fragment deepen the valley where they are negative.
        double shell = 0.0;
        // Each term is a parabola cut off at 0, so a shell acts only near its own number. With dU
        // = -4 and C = 0.5 it adds -4 at P, -3 two neutrons away and nothing from four on.
        for (const s_fission_shell& s : shells)
            for (const int P : {s.N, N - s.N})
                shell += std::min(0.5 * s.C * (n - P) * (n - P) + s.dU, 0.0);
        withShells.SetBin(n - 2, V + shell);
        // Only the lower limit needs this curve: the shell term is never positive, so the liquid
        // drop already sets the upper one.
        low = std::min(low, V + shell);
    }
    const YRange y = ValidYRange(low - 1.0, high);
    p.yRangeMode = 1;
    p.xMin = 1.5;
    p.xMax = nMax + 0.5;
    p.yMin = y.low;
    p.yMax = y.high;
    p.display = {1, true, 1, false};
    p.xTitle = "Neutron Number";
    p.yTitle = "V (MeV)";
    p.xMarker = 0.5 * N;
    p.yMarker = 0.0;
    for (int i = 0; i < 2; ++i)
        window.labels[1 + i] = StringPrintf("shell ~%d:    N = %d;      dU = %.2f MeV;       2C = %.2f MeV", i + 1,
                                       shells[i].N, shells[i].dU, shells[i].C);
    return window;
}

// Gathers the stiffness and the shells from the nucleus and the options, then leaves the drawing
// to the overload above, which works from plain numbers.
CurveWindow BuildFissionBarrierPotential(const Celement& nucleus, Options& options, NuclearData& data)
{
    const FissileNucleus fissile(options, data, nucleus, 0.0, 1.0, true);
    return BuildFissionBarrierPotential(nucleus.Name(10), nucleus.GetN(), fissile.GetAsymmetryStiffness(),
                                        FissionShellsFromOptions(options.option));
}

} // namespace zefo
