#include "resultplots/velocity_after_reaction.h"

#include "base/missing_value.h"
#include "nucdata/nuclide_chains.h"

#include <algorithm>
#include <cstdio>

namespace zefo {

namespace {

constexpr int kMaxPartnerZ = 130;
constexpr int kMaxPartnerN = 200;

void store(VelocityPlotData& d, int curve, int i, double v)
{
    d.curves[static_cast<std::size_t>(curve)].SetBinNonNegative(i, v);
    const double stored = std::max(0.0, v);
    d.min = std::min(d.min, stored);
    d.max = std::max(d.max, stored);
}

} // namespace

std::optional<Celement> TwoBodyPartner(const Celement& projectile, const Celement& target, const Celement& fragment)
{
    const int Z = projectile.GetZ() + target.GetZ() - fragment.GetZ();
    const int N = projectile.GetN() + target.GetN() - fragment.GetN();
    if (Z <= 0 || Z > kMaxPartnerZ || N < 0 || N > kMaxPartnerN)
        return std::nullopt;
    return Celement(Z, N, -1, 1);
}

double VelocityCurveValue(VelocityModelSet& models, int curve, const Celement& projectile, const Celement& target,
                          const Celement& fragment, double E)
{
    switch (curve) {
    case 0: return models.Borrel(fragment, E);
    case 1: return models.Rami(fragment, E, false);
    case 2: return models.Rami(fragment, E, true);
    case 3: {
        const std::optional<Celement> partner = TwoBodyPartner(projectile, target, fragment);
        return partner ? models.TwoBody(E, fragment, *partner) : models.TwoBody(E, projectile, target);
    }
    case 4: return models.Convolution(fragment, E).first;
    case 5: return models.Convolution(fragment, E).second;
    case 6: return models.Morrissey(fragment, E);
    default: return models.InUse(fragment, E);
    }
}

std::array<std::string, kVelocityCurves> VelocityLegends(double angleDeg, bool chainPlot)
{
    char twoBody[64];
    std::snprintf(twoBody, sizeof twoBody, "Two-body reaction; AngleLab=%.1f deg", angleDeg);
    return {"V.Borrel et al., Z.Pyhs. A314(1983)191",
            "F.Rami et al., NPA 444(1985)325",
            "F.Rami + prefragment option",
            twoBody,
            "Velocity from Convolution  - max",
            "Velocity from Convolution  - mean",
            "D.Morrissey, PRC 39(1989)460",
            chainPlot ? "velocity being used in calculations of the code" : "velocity of the center-of-mass"};
}

double VelocityEnergyMax(double beamEnergy) { return std::max(beamEnergy, 15.0); }

VelocityPlotData VelocityChainPlot(VelocityModelSet& models, const Celement& projectile, const Celement& target,
                                   const VelocityChain& chain, double E, double angleDeg)
{
    VelocityPlotData d;
    d.legends = VelocityLegends(angleDeg, true);
    const bool empty = chain.end <= chain.first;
    const int bins = empty ? 1 : chain.end - chain.first;
    for (int c = 0; c < kVelocityCurves; ++c) {
        const double shift = c == 7 ? -0.02 : 0.02;
        distribution& curve = d.curves[static_cast<std::size_t>(c)];
        curve = distribution(chain.first + shift, chain.first + bins + shift, bins, c == 7 ? "VV02" : "VV0", "edin");
        if (empty) {
            for (int i = 0; i <= bins; ++i)
                curve.SetBin(i, kMissingValue);
            continue;
        }
        for (int j = 0; j <= bins; ++j) {
            const int code = NuclideInChain(chain.kind, chain.position, chain.value, chain.first + j);
            if (code == kMissingValue) {
                curve.SetBin(j, kMissingValue);
                continue;
            }
            const Celement fragment(code / 1000, code % 1000, -1, 1);
            const double v = c == 7 ? models.InUse(fragment, E) + 0.0003
                                    : VelocityCurveValue(models, c, projectile, target, fragment, E);
            store(d, c, j, v);
        }
    }
    if (empty) {
        // Nothing to show: a frame around the reference position.
        d.xMin = chain.reference - 1.4;
        d.xMax = chain.reference + 1.4;
        d.yMin = 0.0;
        d.yMax = 1.0;
        return d;
    }
    d.xMin = chain.first - 0.4;
    d.xMax = std::min<double>(chain.end, chain.reference + 2.0) + 0.4;
    d.yMin = d.min - 0.02;
    d.yMax = d.max + 0.02;
    return d;
}

VelocityPlotData VelocityEnergyPlot(VelocityModelSet& models, const Celement& projectile, const Celement& target,
                                    const Celement& fragment, double E, int bins, double angleDeg,
                                    double centreOfMassRatio)
{
    VelocityPlotData d;
    d.legends = VelocityLegends(angleDeg, false);
    const double Emax = VelocityEnergyMax(E);
    bins = std::max(bins, 1);
    for (int c = 0; c < kVelocityCurves; ++c) {
        distribution& curve = d.curves[static_cast<std::size_t>(c)];
        curve = distribution(5.0, Emax, bins, "VV0", "energy");
        for (int i = 0; i <= bins; ++i) {
            const double e = curve.GetX(i);
            double v = centreOfMassRatio;
            if (c == 3)
                v = VelocityCurveValue(models, c, projectile, target, fragment, e) + 0.0001;
            else if (c < 7)
                v = VelocityCurveValue(models, c, projectile, target, fragment, e);
            store(d, c, i, v);
        }
    }
    d.xMin = 5.0;
    d.xMax = Emax;
    d.yMin = d.min - 0.02;
    d.yMax = d.max + 0.1;
    return d;
}

std::string VelocityMethodLabel(int method, double angleDeg, bool exceed, bool symmetry)
{
    static const char* const kMethods[] = {"Constant", "Calculation(V.Borrel)", "Calculation(Rami)", "Convolution",
                                           "from 2-body reaction", "Calculation(DJM)"};
    const char* name = method >= 0 && method <= 5 ? kMethods[method] : "?";
    char text[200];
    if (method == 4)
        std::snprintf(text, sizeof text, "Velocity : %s;  Angle (beam-spectrometer) : %.2f deg", name, angleDeg);
    else
        std::snprintf(text, sizeof text, "Velocity : %s;  Flag of Exceeding : %s", name, exceed ? "YES" : "NO");
    return std::string(text) + ";   A_beam/2 symmetry : " + (symmetry ? "YES" : "NO");
}

} // namespace zefo
