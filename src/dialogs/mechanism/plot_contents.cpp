#include "dialogs/mechanism/plot_contents.h"

#include "base/number_text.h"
#include "dialogs/mechanism/ExcitationModels.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "reactions/epax/fragmentation_parametrisations.h"
#include "reactions/evaporation/SCelement.h"
#include "reactions/evaporation/abrasion_removal.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/evaporation/evaporation_in_force.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/prefragment/excitation_models.h"
#include "reactions/prefragment/prefragment_in_force.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zefo {

namespace {

constexpr double kPlotXMax = kLevelDensityMaxEnergy_MeV * 1.01;
constexpr const char* kModelLegends[3] = {"[A]- Equidistant model", "[B]- as [A] + pairing corrections",
                                          "[C]- as [B] + shell corrections"};
constexpr const char* kParameterLegends[3] = {"[A]- Equidistant model", "[B]- as [A] + fission option",
                                              "[C]- as [A] + shell corrections"};

// Largest value and smallest positive value of a quantity over the energy points.
struct Extremes {
    double max = 0.0;
    double minPositive = std::numeric_limits<double>::max();
    void take(double v)
    {
        max = std::max(max, v);
        if (v > 0.0)
            minPositive = std::min(minPositive, v);
    }
    double minOr(double fallback) const { return minPositive == std::numeric_limits<double>::max() ? fallback : minPositive; }
};

PlotBand band(double a, double b) { return {(a + b) / 2.0, std::max(std::fabs(a - b) / 2.0, 0.001)}; }

} // namespace

PlotWindowContents LevelDensityPlotContents(const DecayWidthSettings& decay, const Celement& nucleus,
                                            const std::string& nucleusName)
{
    PlotWindowContents contents;
    contents.title = nucleusName + " level density and temperature";
    contents.labels = {"", "according to A.Iljinov et all, NPA543 (1992) 517", "without collective effects"};
    // Curves 0-2 rho_A..C, 3-5 T_A..C, 6-8 a_A, a_F, a_C.
    contents.curves.reserve(9);
    for (int i = 0; i < 9; ++i)
        contents.curves.emplace_back(0.1, kLevelDensityMaxEnergy_MeV, kLevelDensityBins, "ExEn", "MeV");
    std::array<LevelDensitySettings, 3> models;
    for (int m = 0; m < 3; ++m) {
        models[static_cast<std::size_t>(m)] = decay.levelDensity;
        models[static_cast<std::size_t>(m)].stateDensityMode = static_cast<short>(m);
        models[static_cast<std::size_t>(m)].manualMode = 1;
    }
    Extremes rho, T, a;
    for (int i = 0; i <= kLevelDensityBins; ++i) {
        const double E = contents.curves[0].GetX(i);
        for (int m = 0; m < 3; ++m) {
            const LevelDensitySettings& s = models[static_cast<std::size_t>(m)];
            const double r = static_cast<double>(LevelDensity(s, nucleus, E, false, false));
            const double t = NuclearTemperature(s, nucleus, E, false);
            contents.curves[static_cast<std::size_t>(m)].SetBinNonNegative(i, r);
            contents.curves[static_cast<std::size_t>(3 + m)].SetBinNonNegative(i, t);
            if (E < kLevelDensityMaxEnergy_MeV)
                rho.take(r);
            else if (r > 0.0)
                rho.minPositive = std::min(rho.minPositive, r);
            T.take(t);
        }
        const double params[3] = {LevelDensityParameter(models[0], nucleus, E, false, true),
                                  LevelDensityParameter(models[0], nucleus, E, true, true),
                                  LevelDensityParameter(models[2], nucleus, E, false, true)};
        for (int k = 0; k < 3; ++k) {
            contents.curves[static_cast<std::size_t>(6 + k)].SetBinNonNegative(i, params[k]);
            a.take(params[k]);
        }
    }

    const PlotBand pairing =
        band(PairingShift(models[2], nucleus, false, false), PairingShift(models[2], nucleus, true, false));
    const auto panel = [&](const char* title, double l, double t, double r, double b, double yMin, double yMax,
                           bool yLog, const char* yTitle, int firstCurve, const char* const* legends) {
        PlotPanelContents p;
        p.title = title;
        p.left = l, p.top = t, p.right = r, p.bottom = b;
        p.yScaleMode = 1;
        p.xMin = 0.0, p.xMax = kPlotXMax, p.yMin = yMin, p.yMax = yMax, p.yLog = yLog;
        p.xTitle = "Excitation Energy [MeV]";
        p.yTitle = yTitle;
        for (int k = 0; k < 3; ++k)
            p.curves.push_back({firstCurve + k, legends[k], 1.0});
        p.xBand = pairing;
        return p;
    };
    const double aMin = std::max(0.9 * a.minOr(0.0) - 0.1, 0.0);
    contents.panels.push_back(panel("Level density", 0, 1000, 500, 500, 0.9 * std::min(rho.minOr(1.0), 1.0), rho.max,
                                true, "Level density [1/MeV]", 0, kModelLegends));
    contents.panels.push_back(panel("Level density parameter", 0, 500, 500, 0, aMin, a.max, false,
                                "a - Level density parameter", 6, kParameterLegends));
    contents.panels.push_back(panel("Temperature", 500, 1000, 1000, 0, 0.9 * T.minOr(0.0), T.max, false,
                                "Temperature [MeV]", 3, kModelLegends));
    contents.panels[2].yBand = PlotBand{BreakupTemperature(decay, nucleus.GetA()), 2.0 * decay.breakupDiffuseness_MeV};
    return contents;
}

PlotWindowContents DecayWidthPlotContents(const DecayWidthSettings& settings, const Celement& nucleus,
                                          const std::string& nucleusName, double surfaceGamma,
                                          int geometricCorrection)
{
    PlotWindowContents contents;
    contents.title = nucleusName + "  - deexcitation channels";
    SCelement decaying(settings, nucleus, 0);
    std::vector<int> channels;
    for (int k = 0; k < kDecayChannelCount; ++k)
        if (settings.switchOn(k))
            channels.push_back(k);
    const std::size_t n = channels.size();
    contents.curves.reserve(2 * n);
    for (std::size_t c = 0; c < 2 * n; ++c)
        contents.curves.emplace_back(0.0, kLevelDensityMaxEnergy_MeV, kLevelDensityBins);
    std::vector<double> maxRatio(n, 0.0), maxWidth(n, 0.0);
    for (int j = 0; n > 0 && j <= kLevelDensityBins; ++j) {
        const double E = contents.curves[0].GetX(j);
        decaying.DecayStep(settings, E, 2);
        for (std::size_t c = 0; c < n; ++c) {
            const double ratio = decaying.branching(channels[c]);
            const double width = static_cast<double>(decaying.width(channels[c]));
            contents.curves[c].SetBin(j, ratio);
            contents.curves[n + c].SetBin(j, width);
            maxRatio[c] = std::max(maxRatio[c], ratio);
            if (E < kLevelDensityMaxEnergy_MeV)
                maxWidth[c] = std::max(maxWidth[c], width);
        }
    }
    const double smallestRatioMax = n ? *std::min_element(maxRatio.begin(), maxRatio.end()) : 1.0;
    const double largestWidth = n ? *std::max_element(maxWidth.begin(), maxWidth.end()) : 1.0;

    std::optional<PlotBand> thresholds;
    const double separation =
        decaying.lowestSeparation() < 0.0 ? decaying.fissionBarrier() : decaying.lowestSeparation();
    if (separation < SCelement::kNoThreshold && decaying.lowestThreshold() < SCelement::kNoThreshold)
        thresholds = band(separation, decaying.lowestThreshold());

    PlotPanelContents ratios;
    ratios.title = "Wi / Wtotal";
    ratios.left = 0, ratios.top = 1000, ratios.right = 500, ratios.bottom = 0;
    ratios.yScaleMode = 0;
    ratios.xMin = 0.0, ratios.xMax = kPlotXMax;
    ratios.yMin = std::max(0.1 * smallestRatioMax, 1e-12), ratios.yMax = 1.2, ratios.yLog = true;
    ratios.xTitle = "Excitation energy [MeV]";
    ratios.yTitle = "Wi / Wtotal";
    ratios.display = {0, 1, 1, 0};
    ratios.yBand = PlotBand{1.0, 0.0001};
    ratios.xBand = thresholds;
    PlotPanelContents widths = ratios;
    widths.title = "Widths (Wi)";
    widths.left = 500, widths.right = 1000;
    widths.yScaleMode = 1;
    widths.yMin = std::max(n ? contents.curves[2 * n - 1].GetBin(4) : 0.0, 1e-12);
    widths.yMax = largestWidth;
    widths.yTitle = "Width (a.u.)";
    widths.display = {1, 1, 1, 0};
    widths.yBand.reset();
    for (std::size_t c = 0; c < n; ++c) {
        ratios.curves.push_back({static_cast<int>(c), kChannelNames[channels[c]], 1.0});
        widths.curves.push_back({static_cast<int>(n + c), kChannelNames[channels[c]], 1.0});
    }
    contents.panels = {ratios, widths};

    const LevelDensitySettings& l = settings.levelDensity;
    const bool manual = l.manualMode != 0;
    const char* densityText = manual ? (l.stateDensityMode == 0 ? "A" : l.stateDensityMode == 1 ? "B" : "C") : "auto";
    const bool tunnellingOn = manual && settings.tunnelling != 0;
    const char* tunnelling = manual ? (tunnellingOn ? "On" : "Off") : "auto";
    std::string label = StringPrintf("g=%.2f;  St.Density: %s;  Geom.Corr: %s;  Tunnelling: %s", surfaceGamma,
                                     densityText, geometricCorrection ? "On" : "Off", tunnelling);
    if (tunnellingOn)
        label += StringPrintf(";  dR=%.1f fm", settings.evaporationRadius_fm);
    contents.labels[1] = label;
    return contents;
}

namespace {

// Places of the six plots (left, top, right, bottom in thousandths).
constexpr double kSixPlaces[6][4] = {{0, 1000, 333, 500},   {0, 500, 333, 0},    {334, 1000, 666, 500},
                                     {334, 500, 666, 0},    {667, 1000, 1000, 500}, {667, 500, 1000, 0}};

PlotPanelContents placed(int index, const char* title, const char* xTitle, const char* yTitle,
                     std::array<int, 4> display)
{
    PlotPanelContents p;
    p.title = title;
    p.left = kSixPlaces[index][0], p.top = kSixPlaces[index][1];
    p.right = kSixPlaces[index][2], p.bottom = kSixPlaces[index][3];
    p.xTitle = xTitle;
    p.yTitle = yTitle;
    p.display = display;
    return p;
}

// The most probable charge of the prefragment of mass A from the projectile (Ap, Zp), at least 1.
int mostProbableZ(int Ap, int Zp, int A)
{
    const double Z = Epax1MostProbableCharge(Ap, Zp, A);
    return Z < 1.0 ? 1 : static_cast<int>(Z);
}

} // namespace

PlotWindowContents ExcitationEnergyPlotContents(const ExcitationContext& c,
                                                const LevelDensitySettings& levelDensity,
                                                const FusionSettings& fusion, const Celement& nucleus,
                                                const ExcitationWorkingValues& working, const std::string& title)
{
    PlotWindowContents contents;
    contents.title = title;
    if (!c.projectile() || !c.fireball.ensureCurrent(*c.partners))
        return contents;
    Fireball& f = c.fireball;
    const Cproj& projectile = *c.projectile();
    const int Ap = projectile.GetA(), Zp = projectile.GetZ();
    if (Ap < 3)
        return contents;

    // Each model as the calculation would take it, as "Excitation Energy in the code" shows the chosen one:
    // the hole-energy models with the spectator's friction on top, every model thermalized with the switch.
    const bool thermalize = f.Parameters().thermalization != 0;
    std::array<PrefragmentExcitationSettings, kExcitationModelCount> models;
    for (int m = 0; m < kExcitationModelCount; ++m)
        models[static_cast<std::size_t>(m)] = ExcitationSettingsOf(working, m, thermalize);

    // The four distributions at the nucleus, normalized to a peak of 1; the former peak is the weight.
    PlotPanelContents distributions = placed(0, "Ex.Energy distribution", "Ex.Energy [MeV]", "a.u.", {1, 1, 3, 0});
    double xLow = std::numeric_limits<double>::max(), xHigh = 0.0, peak = 0.0;
    contents.curves.reserve(4 + 8 + 7);
    for (int m = 0; m < kExcitationModelCount; ++m) {
        AbrasionPrefragmentExcitation(projectile, f, nucleus, models[static_cast<std::size_t>(m)]);
        contents.curves.push_back(f.ExcitationDistribution());
        distribution& d = contents.curves.back();
        xLow = std::min(xLow, d.GetXMin());
        xHigh = std::max(xHigh, d.GetXMax());
        d.NormalizeTo(100.0);
        const double former = d.NormalizeToMax(false);
        peak = std::max(peak, former);
        distributions.curves.push_back({m, kExcitationModelLegends[m], former});   // a weight of 0 is left out
    }
    distributions.xMin = xLow, distributions.xMax = xHigh, distributions.yMin = 0.0, distributions.yMax = peak;

    // Mean excitation and temperature over the prefragment mass, one bin per mass number 1 .. Ap - 1.
    const int energyCurves = static_cast<int>(contents.curves.size());
    for (int i = 0; i < 2 * kExcitationModelCount; ++i)
        contents.curves.emplace_back(1.0, Ap - 1.0, Ap - 2);
    double Emax = 0.0, Tmax = 0.0, Tmin = std::numeric_limits<double>::max();
    for (int m = 0; m < kExcitationModelCount; ++m)
        for (int j = 1; j <= Ap - 1; ++j) {
            const int Zj = mostProbableZ(Ap, Zp, j);
            const Celement prefragment(Zj, j - Zj, 0, 0);
            const double E =
                AbrasionPrefragmentExcitation(projectile, f, prefragment, models[static_cast<std::size_t>(m)])
                    .moments.mean;
            const double T = NuclearTemperature(levelDensity, prefragment, E, false);
            contents.curves[static_cast<std::size_t>(energyCurves + 2 * m)].SetBin(j - 1, E);
            contents.curves[static_cast<std::size_t>(energyCurves + 2 * m + 1)].SetBin(j - 1, T);
            Emax = std::max(Emax, E);
            Tmax = std::max(Tmax, T);
            Tmin = std::min(Tmin, T);
        }
    PlotPanelContents energies = placed(1, "Ex.Energy as f(Apref)", "A prefragment", "Ex.Energy [MeV]", {1, 1, 1, 0});
    energies.xMin = 0.1, energies.xMax = Ap - 0.1, energies.yMin = 0.0, energies.yMax = Emax;
    PlotPanelContents temperatures =
        placed(3, "Temperature", "A prefragment", "Temperature corresp.to E*", {1, 1, 4, 0});
    temperatures.xMin = 0.1, temperatures.xMax = Ap - 0.1;
    temperatures.yMin = std::max(Tmin - 0.1, 0.0), temperatures.yMax = Tmax + 0.1;
    for (int m = 0; m < kExcitationModelCount; ++m) {
        energies.curves.push_back({energyCurves + 2 * m, kExcitationModelLegends[m], 1.0});
        temperatures.curves.push_back({energyCurves + 2 * m + 1, kExcitationModelLegends[m], 1.0});
    }

    // Geometry with and without the corrections: cross sections, impact parameters, angular momenta.
    const int geometry = static_cast<int>(contents.curves.size());
    for (int i = 0; i < 7; ++i)
        contents.curves.emplace_back(1.0, Ap - 1.0, Ap - 2);
    const auto curve = [&](int i) -> distribution& { return contents.curves[static_cast<std::size_t>(geometry + i)]; };
    const double R = f.Rp() + f.Rt();
    const Celement target = c.partners->targetNucleus ? *c.partners->targetNucleus : f.targetNucleus();
    ReactionNew reaction = c.partners->target
                               ? ReactionNew(fusion, projectile, *c.partners->target, projectile.GetEnergy(), true)
                               : ReactionNew(fusion, projectile, target, projectile.GetEnergy(), true);
    const double Lmax = reaction.MaxOfTwoLimits();
    const FireballParameters saved = f.Parameters();
    double sigmaMax = 0.0, sigmaMin = std::numeric_limits<double>::max(), bMax = 0.0, LMax = 0.0;
    const auto impact = [&](int j) {
        const double b = f.ImpactParameter(j);
        const double next = j + 1 == Ap ? R : f.ImpactParameter(j + 1);
        return (b + next) / 2.0;
    };
    for (const int correction : {1, 0}) {
        FireballParameters p = saved;
        p.geomAACorrection = correction;
        f.SetParameters(p);
        f.ensureCurrent(*c.partners);
        for (int j = 1; j <= Ap - 1; ++j) {
            double above = 0.0, at = 0.0;
            const double sigma = f.AbrasionCrossSection(j, above, at);
            const double b = impact(j);
            curve(correction ? 0 : 2).SetBin(j - 1, sigma);
            curve(correction ? 3 : 4).SetBin(j - 1, b);
            if (correction) {
                const int Zj = mostProbableZ(Ap, Zp, j);
                const double sigmaZ = static_cast<double>(
                    AbrasionRemovalProbability(j, Zj, Ap, Zp, target.GetA(), target.GetZ()) * sigma);
                curve(1).SetBin(j - 1, sigmaZ);
                curve(5).SetBin(j - 1, reaction.k * b);
                curve(6).SetBin(j - 1, R > 0.0 ? Lmax / R * b : 0.0);
                if (sigmaZ > 0.0)
                    sigmaMin = std::min(sigmaMin, sigmaZ);
                LMax = std::max({LMax, reaction.k * b, R > 0.0 ? Lmax / R * b : 0.0});
            }
            sigmaMax = std::max(sigmaMax, sigma);
            if (sigma > 0.0)
                sigmaMin = std::min(sigmaMin, sigma);
            bMax = std::max(bMax, b);
        }
    }
    f.SetParameters(saved);
    f.ensureCurrent(*c.partners);

    PlotPanelContents crossSections =
        placed(2, "Geometrical cross section", "A prefragment", "Cross section [mb]", {1, 1, 4, 0});
    crossSections.xMin = 0.9, crossSections.xMax = Ap - 0.1;
    crossSections.yMin = sigmaMin == std::numeric_limits<double>::max() ? 1e-3 : sigmaMin / 2.0;
    crossSections.yMax = sigmaMax, crossSections.yLog = true;
    crossSections.curves = {{geometry, "Sum(Z) with ZEFO corrections", 1.0},
                            {geometry + 2, "Sum(Z) without ZEFO corrections", 1.0},
                            {geometry + 1, "For more probable Z with ZEFO corrections", 1.0}};
    PlotPanelContents impacts = placed(4, "Impact parameter*", "A prefragment", "Impact parameter* [fm]", {1, 1, 5, 1});
    impacts.xMin = 0.1, impacts.xMax = Ap - 0.1, impacts.yMin = 0.0, impacts.yMax = bMax + 0.1;
    impacts.curves = {{geometry + 3, "with ZEFO corrections", 1.0}, {geometry + 4, "without ZEFO corrections", 1.0}};
    PlotPanelContents momenta = placed(5, "Angular momentum", "A prefragment",
                                   "Angular momentum [hbar] (Compound case)", {1, 1, 5, 1});
    momenta.xMin = 0.1, momenta.xMax = Ap - 0.1, momenta.yMin = 0.0, momenta.yMax = LMax + 1.0;
    momenta.curves = {{geometry + 5, "based on wave number (k) ", 1.0}, {geometry + 6, "normalized on L_max", 1.0}};

    contents.panels = {distributions, energies, crossSections, temperatures, impacts, momenta};
    return contents;
}

} // namespace zefo
