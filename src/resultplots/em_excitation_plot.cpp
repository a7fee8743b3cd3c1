/*
 * Fills the four panels of the window in one loop over excitation energy. At each point the models
 * give the resonance cross sections and the photon numbers; the summed cross section S then starts
 * one evaporation run, whose channels go into panel C and, divided by S, into panel D. Each run
 * works under the settings in force at the call, so the channels are forced before the loop and
 * the point count is set just before Deexcite. The axis limits come from the extremes met in the
 * loop, and the labels from integrals of the finished curves.
 */
#include "resultplots/em_excitation_plot.h"

#include "numerics/distribution.h"
#include "options/ProgramOptionValues.h"
#include "reactions/evaporation/decay_widths.h"
#include "options/EvaporationSettingsGuard.h"

#include <algorithm>
#include <cstdio>

namespace zefo {

namespace {

// One less than the number of points: a curve of 32 bins is filled at indices 0 to 32, both ends
// included.
constexpr int kBins = kEMExcitationPoints - 1;
constexpr double kStep_MeV = (kEMExcitationHigh_MeV - kEMExcitationLow_MeV) / kBins;   // 1.125 MeV
constexpr const char* kResonanceNames[4] = {"GDR", "GQR-IS", "GQR-IV", "Sum"};
constexpr const char* kPhotonNames[3] = {"E1   ", "M1   ", "E2   "};
constexpr const char* kDeexcitationNames[5] = {"fission  ", "1n", "2n", "3n", "4n"};

std::unique_ptr<distribution> curve(double low, double high)
{
    return std::make_unique<distribution>(low, high, kBins, "MeV");
}

// The channels that the runs of the plot let open: 1n, 1p, fission and gamma.
void forceChannels(EvaporationSettingsGuard& guard)
{
    // Channels outside the four are forced off, not left alone, so the user's own choice of
    // channels has no effect on the runs.
    for (int k = 0; k < kDecayChannelCount; ++k)
        guard.forceChannel(k, k == kChannel1n || k == kChannel1p || k == kChannelFission || k == kChannelGamma);
}

// The result refers into window.panels, so the caller must reserve room for every panel before
// keeping it.
CurvePanel& panel(CurveWindow& window, std::array<double, 4> frame, double xMin, double xMax, bool yLog,
                  CurveDisplay display, const char* xTitle, const char* yTitle, const char* title)
{
    CurvePanel& p = window.panels.emplace_back();
    p.frame = frame;
    p.yRangeMode = 1;
    p.xMin = xMin;
    p.xMax = xMax;
    p.yLog = yLog;
    p.display = display;
    p.xTitle = xTitle;
    p.yTitle = yTitle;
    p.title = title;
    return p;
}

} // namespace

int EMEvaporationPoints(double E_MeV, double Bf_MeV)
{
    const double above = E_MeV - Bf_MeV;
    // With a barrier of 6 MeV, E = 9 is exactly 3 above and still gets 32 points, while E = 9.875
    // gets 16.
    return above > 50.0 ? 4 : above > 20.0 ? 8 : above > 3.0 ? 16 : 32;
}

CurveWindow BuildEMExcitationPlot(const EMExcitationRequest& request, EMExcitationModels& models,
                                  ProgramOptionValues& values, const CurvePlotControl& control)
{
    CurveWindow window;
    window.title = "Electromagnetic excitation";
    window.kind = 1;
    window.displayMode = 1;
    window.sizeFlag = 0;
    window.maximised = true;

    // Must exist before the first write to values, so that what it puts back is the user's
    // settings, on the early return as well.
    EvaporationSettingsGuard guard(values);
    values.Evaporation_NPevaporation = 16;
    forceChannels(guard);

    const double Bf = models.FissionBarrier();
    double Xlo = models.Adiabaticity(kEMExcitationLow_MeV);
    double Xhi = models.Adiabaticity(kEMExcitationHigh_MeV);
    // Written as a negation so that a NaN from either call also takes this branch.
    if (!(Xhi > Xlo)) {   // no adiabaticity (no target): the photon numbers over the energy axis instead
        Xlo = kEMExcitationLow_MeV;
        Xhi = kEMExcitationHigh_MeV;
    }

    const CurveDisplay first{1, true, 1, false}, other{0, true, 1, false};
    window.panels.reserve(4);   // the references below stay valid
    CurvePanel& A = panel(window, {0, 1000, 500, 500}, kEMExcitationLow_MeV, kEMExcitationHigh_MeV, true, first,
                          "Energy (MeV)", "dSigma/dE (mb/MeV)", "Diff. cross section");
    CurvePanel& B = panel(window, {0, 500, 500, 0}, Xlo, Xhi, true, other, "X= E*R / G*h_bar*v", "N",
                          "equivalent photons number");
    CurvePanel& C = panel(window, {500, 1000, 1000, 500}, kEMExcitationLow_MeV, kEMExcitationHigh_MeV, true, other,
                          "Energy (MeV)", "dSigma/dE (mb/MeV)", "deexcitation channels");
    CurvePanel& D = panel(window, {500, 500, 1000, 0}, kEMExcitationLow_MeV, kEMExcitationHigh_MeV, false, other,
                          "Energy (MeV)", "Pf  or  Pxn", "deexcitation probabilities");
    for (const char* name : kResonanceNames)
        A.add(curve(kEMExcitationLow_MeV, kEMExcitationHigh_MeV), name);
    for (const char* name : kPhotonNames)
        B.add(curve(Xlo, Xhi), name);
    for (const char* name : kDeexcitationNames)
        C.add(curve(kEMExcitationLow_MeV, kEMExcitationHigh_MeV), name);
    C.add(curve(kEMExcitationLow_MeV, kEMExcitationHigh_MeV), "dSigma/dE");
    for (const char* name : kDeexcitationNames)
        D.add(curve(kEMExcitationLow_MeV, kEMExcitationHigh_MeV), name);

    double minA = 1e50, maxA = -1e50, minB = 1e50, maxB = -1e50;
    for (int i = 0; i <= kBins; ++i) {
        if (control.Stop()) {
            window.stopped = true;
            return window;
        }
        control.Progress(100 * i / kBins);
        const double E = kEMExcitationLow_MeV + kStep_MeV * i;
        double S = 0.0;
        for (int j = 0; j < 4; ++j) {
            const double v = models.ExcitationCrossSection(E, j);
            // Zero has no place on a logarithmic axis, so only positive values may set the lower
            // limit.
            if (v > 0.0)
                minA = std::min(minA, v);
            maxA = std::max(maxA, v);
            A.curves[j]->SetBinNonNegative(i, v);
            if (j == 3)
                S = v;
        }
        for (int k = 0; k < 3; ++k) {
            const double n = models.PhotonNumber(E, k);
            if (n > 0.0)
                minB = std::min(minB, n);
            maxB = std::max(maxB, n);
            B.curves[k]->SetBin(i, n);
        }
        C.curves[5]->SetBinNonNegative(i, S);

        values.Evaporation_NPevaporation = EMEvaporationPoints(E, Bf);
        // A quarter step each way makes the windows half a step wide, so neighbouring runs do not
        // overlap: 1.72 to 2.28 MeV, then 2.84 to 3.41.
        const EMDeexcitation run = models.Deexcite(E - kStep_MeV / 4.0, E + kStep_MeV / 4.0, S);
        C.curves[0]->SetBinNonNegative(i, run.fission);
        for (int m = 1; m <= 4; ++m)
            C.curves[m]->SetBinNonNegative(i, run.neutrons[m - 1]);
        // Read back from panel C, which must be filled for this point first. With S = 40 and 10 in
        // fission the probability is 0.25.
        for (int b = 0; b < 5; ++b)
            D.curves[b]->SetBin(i, S > 0.0 ? C.curves[b]->GetBin(i) / S : 0.0);
    }
    const YRange rangeA = ValidYRange(0.9 * minA, 1.1 * maxA);
    const YRange rangeB = ValidYRange(minB, maxB);
    // Equal limits let a height in C be read directly against the sum in A.
    for (CurvePanel* p : {&A, &C}) {
        p->yMin = rangeA.low;
        p->yMax = rangeA.high;
    }
    B.yMin = rangeB.low;
    B.yMax = rangeB.high;
    // The ratio of A's limits: cross sections from 2 to 90 give 1.8 / 99, about 0.018. If the
    // limits of A do not form a range, its checked lower limit is used instead.
    D.yMin = 0.9 * minA < 1.1 * maxA ? rangeA.low / rangeA.high : rangeA.low;
    D.yMax = 1.0;
    for (CurvePanel* p : {&A, &C, &D})
        p->xMarker = Bf;
    D.yMarker = 1.0;

    char text[256];
    window.labels[0] = ReactionLabel(request.projectileWithEnergy, request.target);
    // The factor turns mb into barn, 2500 mb printing as 2.500. The integral covers only the 2 to
    // 38 MeV of the plot.
    std::snprintf(text, sizeof text, "Total EM excitation cross section: %.3f barn",
                  0.001 * C.curves[5]->IntegralSimpson());
    window.labels[1] = text;
    distribution& fission = *C.curves[0];
    const double mean = fission.Mean();
    std::snprintf(text, sizeof text,
                  "Fission ==>  CS: %.1f mb       <E>: %.1f MeV       sigma(E): %.1f MeV       Barrier(%s): %.1f MeV",
                  fission.IntegralSimpson(), mean < 0.0 ? 0.0 : mean, fission.Sigma(), request.projectileName.c_str(),
                  Bf);
    window.labels[2] = text;
    return window;
}

} // namespace zefo
