#include "calculators/rutherford_scattering_plot.h"

#include "base/number_text.h"
#include "numerics/distribution2.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace zefo {

namespace {

constexpr double kRadPerDegree = std::numbers::pi / 180.0;
constexpr double kSmallestDeflection_rad = 1e-5;
constexpr double kLargestDeflection_deg = 179.999;
constexpr double kFirstAngle = 0.05, kLastCmAngle = 179.9;
constexpr double kLabRangeShare = 0.9999;   // the lab curves stop just below the maximum angle
constexpr double kLowestGrazingLab = 0.0099;
constexpr double kMarkerHalfWidth = 0.01;
constexpr double kLargestImpactShown = 10000.0;   // fm
constexpr int kCurves = 5;

// Curve k: 0 the centre of mass, 1 and 2 C from 0 and from 180 degrees, 3 and 4 D likewise.
int productOf(int k) { return k <= 2 ? 0 : 1; }
int branchOf(int k) { return k == 1 || k == 3 ? 0 : 1; }

struct Extremes {
    double low = 1e50, high = -1e50;
    void add(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

} // namespace

double RutherfordImpactParameter(double theta_deg, double a_fm)
{
    double theta = theta_deg * kRadPerDegree;
    if (std::fabs(theta) < kSmallestDeflection_rad)
        theta = kSmallestDeflection_rad;
    return a_fm / std::tan(theta / 2.0);
}

double RutherfordClosestApproach(double theta_deg, double b_fm)
{
    const double theta = std::min(theta_deg, kLargestDeflection_deg) * kRadPerDegree;
    return b_fm * std::cos(theta / 2.0) / (1.0 - std::sin(theta / 2.0));
}

RutherfordScatteringPlot BuildRutherfordPlot(ReactionCinematiqueDistribution& k, double E,
                                             const FusionSettings& settings, const CurvePlotControl* control)
{
    RutherfordScatteringPlot result;
    const int n = k.IsIdenticalPair() ? kRutherfordMottPoints : kRutherfordPoints;
    result.points = n;
    const Celement& A = k.Projectile();
    const Celement& B = k.Target();
    const Celement& C = k.Ejectile();
    const Celement& D = k.Residue();

    const std::array<double, kCurves> highest = {kLastCmAngle, kLabRangeShare * k.fragThetaMax,
                                                 kLabRangeShare * k.fragThetaMax, kLabRangeShare * k.resThetaMax,
                                                 kLabRangeShare * k.resThetaMax};
    const std::array<const char*, kCurves> dimension = {"CM", "Lab3", "Lab3", "Lab4", "Lab4"};
    std::array<std::unique_ptr<distribution>, kCurves> sigma, impact;
    for (int c = 0; c < kCurves; ++c) {
        sigma[c] = std::make_unique<distribution>(kFirstAngle, highest[c], n, "deg", dimension[c]);
        impact[c] = std::make_unique<distribution>(kFirstAngle, highest[c], n, "deg", dimension[c]);
    }
    auto closest = std::make_unique<distribution2>(kFirstAngle, kLastCmAngle, n, "deg", "CM-Closest");

    CurveWindow& w = result.window;
    w.title = "Rutherford scattering";
    w.kind = 8;
    w.displayMode = 1;
    w.sizeFlag = 0;
    w.maximised = true;

    const ReactionNew reaction(settings, A, B, E, true);   // quick: the Coulomb quantities only
    result.a = reaction.a;
    result.grazing = reaction.thetaClassic;

    Extremes sigmaRange, impactRange;
    for (int i = 0; i <= n; ++i) {
        if (control && control->Stop()) {
            w.stopped = true;
            return result;
        }
        if (control && i % 100 == 0)
            control->Progress(100 * i / n);
        const double theta = sigma[0]->GetX(i);
        const double s0 = std::max(k.CmCrossSectionDeg(theta), 0.0);
        const double b0 = RutherfordImpactParameter(theta, result.a);
        sigma[0]->SetBin(i, s0);
        impact[0]->SetBin(i, b0);
        closest->SetPoint(i, b0, RutherfordClosestApproach(theta, b0));
        const bool inside = theta > 1.0 && theta < 179.0;
        if (inside) {
            sigmaRange.add(s0);
            impactRange.add(b0);
        }
        for (int c = 1; c < kCurves; ++c) {
            const int product = productOf(c);
            const double thetaCm = std::max(k.CmAngleFromLab(sigma[c]->GetX(i), product, branchOf(c)), kFirstAngle);
            const double s = k.CmCrossSectionDeg(thetaCm) * k.FrameFactor(thetaCm, product);
            const double b = RutherfordImpactParameter(thetaCm, result.a);
            sigma[c]->SetBin(i, s);
            impact[c]->SetBin(i, b);
            if (thetaCm > 1.0 && thetaCm < 179.0) {
                sigmaRange.add(s);
                impactRange.add(b);
            }
        }
    }
    for (int c = 0; c < kCurves; ++c) {
        sigma[c]->ResetStatistics();
        impact[c]->ResetStatistics();
    }
    closest->SyncRange();
    closest->ResetStatistics();
    if (control)
        control->Progress(100);
    if (sigmaRange.low <= 0.0)
        sigmaRange.low = 0.001;

    w.panels.resize(3);
    CurvePanel& p1 = w.panels[0];
    CurvePanel& p2 = w.panels[1];
    CurvePanel& p3 = w.panels[2];
    p3.xMin = 0.0, p3.xMax = 1000.0, p3.yMin = 0.0, p3.yMax = 1000.0;

    std::string label1 = StringPrintf("Projectile Energy at the reaction place: %.2f MeV/u", E);
    label1 += StringPrintf("        Grazing angle :  CMS = %.2f deg", result.grazing);
    result.grazingLab = k.Value(result.grazing, 0);
    if (result.grazingLab > kLowestGrazingLab) {
        result.grazingMarks = true;
        const double L = result.grazingLab, g = result.grazing;
        label1 += StringPrintf(";  Lab = %.2f deg ~(vertical lines)~ ", L);
        for (CurvePanel* p : {&p1, &p2}) {
            p->xMarker = (g + L) / 2.0;
            p->xMarkerHalfWidth = std::fabs(g - L) / 2.0;
        }
        const double sg = std::max(sigma[0]->Interpolate(g, 3, false), 0.0);
        const double bg = std::max(impact[0]->Interpolate(g, 3, false), 0.0);
        const double rg = closest->InterpolateAt(bg, 3, false, true);
        result.grazingCrossSection = sg;
        result.grazingImpact = bg;
        result.grazingApproach = rg;
        p1.yMarker = sg;
        p1.yMarkerHalfWidth = kMarkerHalfWidth;
        p2.yMarker = bg;
        p2.yMarkerHalfWidth = kMarkerHalfWidth;
        p3.xMarker = bg;
        p3.xMarkerHalfWidth = kMarkerHalfWidth;
        p3.yMarker = rg;
        p3.yMarkerHalfWidth = kMarkerHalfWidth;
        // Below the grazing impact parameter the nuclei touch: the curve ends at the grazing collision.
        for (int i = 0; i <= n; ++i)
            if (closest->GetGridX(i) < bg)
                closest->SetPoint(i, bg, rg);
        closest->SyncRange();
        closest->ResetStatistics();
        p3.xMin = std::max(bg - 2.0, 0.0), p3.xMax = std::max(bg + 20.0, 30.0);
        p3.yMin = std::max(rg - 10.0, 0.0), p3.yMax = std::max(rg + 20.0, 30.0);
    }
    w.labels[1] = label1;

    const std::string nameC = C.Name(), nameD = D.Name();
    const std::array<std::string, kCurves> series = {"CM", "Lab (0->) " + nameC, "Lab (0<-) " + nameC,
                                                     "Lab (0->) " + nameD, "Lab (0<-) " + nameD};

    p1.frame = {0, 1000, 500, 0};
    p1.yRangeMode = 1;
    p1.xMin = 0.0, p1.xMax = 180.0, p1.yMin = 0.9 * sigmaRange.low, p1.yMax = sigmaRange.high;
    p1.yLog = true;
    for (int c = 0; c < kCurves; ++c)
        p1.add(std::move(sigma[c]), series[c]);
    p1.display = {1, true, 0, false};
    p1.xTitle = "Angle [deg]";
    p1.yTitle = "dSigma/dOmega [mb/sr]";
    p1.title = "Cross section";

    p2.frame = {500, 600, 1000, 0};
    p2.yRangeMode = 1;
    p2.xMin = 0.0, p2.xMax = 180.0;
    p2.yMin = 0.9 * impactRange.low, p2.yMax = std::min(impactRange.high, kLargestImpactShown);
    p2.yLog = true;
    for (int c = 0; c < kCurves; ++c)
        p2.add(std::move(impact[c]), series[c]);
    p2.display = {1, true, 1, false};
    p2.xTitle = "Angle [deg]";
    p2.yTitle = "Impact parameter [fm]";
    p2.title = "Impact parameter";

    p3.frame = {500, 1000, 1000, 600};
    p3.yRangeMode = 1;
    p3.tabulated = true;
    p3.add(std::move(closest), "CM closest approach ");
    p3.display = {1, true, 1, true};
    p3.xTitle = "Impact parameter [fm]";
    p3.yTitle = "Closest approach [fm]";
    p3.title = "Closest approach";

    w.labels[0] = A.Name(10) + " + " + B.Name(10) + " => " + C.Name(10) + " + " + D.Name(10);
    w.labels[2] = StringPrintf("%s(", B.Name(10).c_str()) + StringPrintf("%s,", A.Name(10).c_str()) +
                  StringPrintf("%s)", C.Name(10).c_str()) + D.Name(10) +
                  StringPrintf("       Use Mott's scattering =%s", k.relativistic ? "Yes" : "No");
    return result;
}

} // namespace zefo
