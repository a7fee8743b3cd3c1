#include "utilities/foil_lifetime_plots.h"

#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "utilities/foil_lifetime.h"
#include "utilities/foil_lifetime_calculation.h"
#include "utilities/pulsed_beam.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

struct FoilStandardIon {
    const char* name;
    int Z, N;
};
constexpr FoilStandardIon kFoilStandardIons[5] = {
    {"11B", 5, 6}, {"20Ne", 10, 10}, {"40Ar", 18, 22}, {"58Ni", 28, 30}, {"78Kr", 36, 42}};
constexpr const char* kFoilStructureNames[4] = {"Stationary beam", "Pulsed beam", "Rotating target",
                                                "Pulsed beam + Rotating target"};
constexpr int kFoilMgCm2AlongBeam = 3;
constexpr int kFoilMaxStoredPoints = 10000;
constexpr double kFoilHotLimit = 7000.0;   // temperatures above it are left out of the range

double foilFiniteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// A value range that tracks the points it is given; empty until the first.
struct FoilRange {
    double lo = 1e50, hi = -1e50;
    void take(double v)
    {
        if (!std::isfinite(v))
            return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
};

// The range widened by the fraction f of each end's magnitude, outwards (0.9 lo .. 1.1 hi for positive
// values); an empty or flat range becomes one around its value so that the frame has a height.
void foilWidened(const FoilRange& r, double f, double& lo, double& hi)
{
    if (r.empty()) {
        lo = 0.0;
        hi = 1.0;
        return;
    }
    lo = r.lo - f * std::fabs(r.lo);
    hi = r.hi + f * std::fabs(r.hi);
    if (!(hi > lo)) {
        lo -= 1.0;
        hi += 1.0;
    }
}

std::string foilLeftLabel(const FoilLifetimeCalculation& calc)
{
    const int structure = std::clamp(calc.settings().fluxStructure, 0, 3);
    std::string label = StringPrintf("Left plot:   %s;   On-off Ratio=%.2f%%    ", kFoilStructureNames[structure],
                                     foilFiniteOr0(100.0 * calc.dutyFactor));
    if (structure != 0)
        label += StringPrintf("Red.PulseLength=%.3gsec;   Reduc.Rate=%.2gsec$-1$",
                              foilFiniteOr0(calc.reducedPulseLength), foilFiniteOr0(calc.reducedRate));
    return label;
}

std::string foilEnergyLabel(const FoilLifetimeCalculation& calc, const std::string& foilText)
{
    return StringPrintf("Projectile Energy: %.2f MeV/u       Foil: %s", foilFiniteOr0(calc.inputs().energy_MeVu),
                        foilText.c_str());
}

// log10 of the central flux, or nothing when there is no flux.
bool foilFluxBand(const FoilLifetimeCalculation& calc, double& centre)
{
    const double flux = calc.spot.centralFlux;
    if (!(flux > 0.0) || !std::isfinite(flux))
        return false;
    centre = std::log10(flux);
    return true;
}

void foilSetFrame(FoilPlotPanel& p, std::array<double, 4> place, double xMin, double xMax, double yMin, double yMax)
{
    p.place = place;
    p.xMin = xMin;
    p.xMax = xMax;
    p.yMin = yMin;
    p.yMax = yMax;
}

} // namespace

FoilDamageIon FoilDamageIonOf(const std::string& name, const FoilBeamInputs& in)
{
    FoilDamageIon ion;
    ion.name = name;
    ion.Z = in.projectileZ;
    ion.mass_u = in.projectileMass_u;
    ion.energy_MeVu = in.energy_MeVu;
    ion.energyAfterFoil_MeVu = in.energyAfterFoil_MeVu;
    const double I = in.current_pnA;
    ion.kWPerPnA = I > 0.0 ? in.power_kW / I : 0.0;
    ion.ppsPerPnA = I > 0.0 ? in.rate_pps / I : 0.0;
    return ion;
}

std::vector<FoilDamageIon> FoilDamageIons(const Options& options, NuclearData& data, const Cproj& projectile,
                                          const Compound& foil)
{
    std::vector<FoilDamageIon> ions;
    const double E = projectile.GetEnergy();
    bool projectileIsStandard = false;
    const std::string projectileName = projectile.Name(0);
    for (const FoilStandardIon& standard : kFoilStandardIons) {
        const Cproj ion(standard.Z, standard.N, standard.Z, E, 1.0, Cproj::kPnA);
        ions.push_back(FoilDamageIonOf(ion.Name(10), MakeFoilBeamInputs(options, data, ion, foil, 0.0, 0.0)));
        projectileIsStandard = projectileIsStandard || projectileName == standard.name;
    }
    if (!projectileIsStandard) {
        Cproj ion(projectile);
        ion.SetIntensity(1.0, Cproj::kPnA);
        ions.push_back(FoilDamageIonOf(ion.Name(10), MakeFoilBeamInputs(options, data, ion, foil, 0.0, 0.0)));
    }
    return ions;
}

std::string FoilPlotFoilText(const Compound& foil)
{
    Compound copy(foil);
    copy.SetThickness(foil.ThicknessInUnit(kFoilMgCm2AlongBeam), kFoilMgCm2AlongBeam);
    return copy.FormulaText(3);
}

FoilPlotWindow RadiationDamagePlot(const FoilLifetimeCalculation& calc, const std::vector<FoilDamageIon>& ions,
                                   const std::string& foilText)
{
    const FoilLifetimeSettings& s = calc.settings();
    const FoilBeamInputs& in = calc.inputs();
    FoilPlotWindow w;
    w.title = "Influence of radiation damages";

    FoilPlotPanel lifetimes, temperatures;
    FoilRange lifeRange, tempRange;
    // Drawn multiplied by the weight: the lifetime of the pulsed beam's mean current is longer by the
    // inverse duty factor.
    const double lifetimeWeight = calc.dutyFactor > 0.0 ? 1.0 / calc.dutyFactor : 1.0;
    for (const FoilDamageIon& ion : ions) {
        distribution life(-1.0, 6.0, 60), temp(-1.0, 6.0, 60);
        const double k1 = s.SelectK1 != 0 ? DamageK1(s.foil_k10, s.foil_k11, ion.Z) : s.foil_k1;
        const double E = ion.energy_MeVu;
        const double sigmaD = DisplacementCrossSection(ion.Z, ion.mass_u, E, in.foilZ, in.foilMass_u,
                                                       s.DisplacementEnergy);
        for (int i = 0; i <= 60; ++i) {
            const double j = std::pow(10.0, life.GetX(i));
            const double current = 1000.0 * j;   // particle nA per cm2
            const double power = current * ion.kWPerPnA;
            const double c = E > 0.0 ? (1.0 - ion.energyAfterFoil_MeVu / E) * power * 1000.0 : 0.0;
            const double Kd = current * ion.ppsPerPnA * sigmaD;
            const double T = foilFiniteOr0(StationaryFoilTemperature(c, s.epsilon, s.InitialTemperature));
            const double t = foilFiniteOr0(RadiationDamageLifetime(k1, s.foil_k2, Kd, T));
            life.SetBin(i, t);
            temp.SetBin(i, T);
            lifeRange.take(t);
            if (T < kFoilHotLimit)
                tempRange.take(T);
        }
        lifetimes.curves.push_back(life);
        lifetimes.names.push_back(ion.name);
        lifetimes.weights.push_back(lifetimeWeight);
        temperatures.curves.push_back(temp);
        temperatures.names.push_back(ion.name);
        temperatures.weights.push_back(1.0);
    }

    for (FoilPlotPanel* p : {&lifetimes, &temperatures}) {
        p->yLog = true;
        p->autoRange = true;
        p->xLog = false;
        p->legendMode = 1;
        p->colored = true;
        p->curveMode = 1;
        p->markers = false;
        p->xTitle = "Log10( j / [puA/cm$2$])";
        double centre = 0.0;
        if (foilFluxBand(calc, centre)) {
            p->xBandHalfWidth = 0.001;
            p->xBandCentre = centre;
        }
    }
    double lo = 0.0, hi = 1.0;
    if (!lifeRange.empty()) {
        lo = lifeRange.lo;
        hi = lifeRange.hi > lo ? lifeRange.hi : lo + 1.0;
    }
    foilSetFrame(lifetimes, {0.0, 1000.0, 500.0, 0.0}, -1.0, 6.0, lo, hi);
    lifetimes.yTitle = "Lifetime (sec)";
    lifetimes.title = "Lifetime";
    lo = 0.0;
    hi = 1.0;
    if (!tempRange.empty()) {
        lo = tempRange.lo;
        hi = tempRange.hi > lo ? tempRange.hi : lo + 1.0;
    }
    foilSetFrame(temperatures, {500.0, 1000.0, 1000.0, 0.0}, -1.0, 6.0, lo, hi);
    temperatures.yTitle = "Temperature (K)";
    temperatures.title = "Temperature for stationary beam";
    w.panels.push_back(std::move(lifetimes));
    w.panels.push_back(std::move(temperatures));

    w.labels[0] = foilEnergyLabel(calc, foilText);
    w.labels[1] = foilLeftLabel(calc);
    w.labels[2] = StringPrintf("epsilon=%.2f      Displacement Energy=%.1f      %s=%.1f    k2=%.1f",
                               foilFiniteOr0(s.epsilon), foilFiniteOr0(s.DisplacementEnergy),
                               s.SelectK1 != 0 ? "k1_reduced" : "k1", foilFiniteOr0(calc.k1Effective),
                               foilFiniteOr0(s.foil_k2));
    return w;
}

FoilPlotWindow StationarySublimationPlot(const FoilLifetimeCalculation& calc, const std::string& projectileName,
                                         const std::string& foilText, const std::function<void(int)>& progress)
{
    const FoilBeamInputs& in = calc.inputs();
    // The scans work on a copy: the calculator's emissivity is never changed.
    FoilLifetimeSettings s = calc.settings();
    const double thickness_cm = in.foilThickness_mm * 0.1;
    FoilPlotWindow w;
    w.title = "Influence of sublimation (Stationary beam [2])";

    distribution Q(-2.0, 6.0, 256), R(0.01, 1.0, 50), work(0.0, 1.0, 256);

    FoilRange epsilonRange;
    for (int i = 0; i <= 50; ++i) {
        s.epsilon = R.GetX(i);
        const double t = StationarySublimationLifetime(s, thickness_cm, calc.powerLost, work);
        if (t > 1e-30 && t < 1e60) {
            R.SetBin(i, std::log10(t));
            epsilonRange.take(std::log10(t));
        }
    }
    s.epsilon = calc.settings().epsilon;

    // The lifetime over the current density: the power lost grows with j in proportion to the calculator's
    // beam. Without a central flux there is nothing to scale.
    FoilRange currentRange, currentX;
    const double flux = calc.spot.centralFlux;
    const bool scalable = flux > 0.0 && std::isfinite(flux);
    for (int i = 0; i <= 256 && scalable; ++i) {
        if (progress)
            progress(i * 100 / 256);
        const double x = Q.GetX(i);
        const double P = std::pow(10.0, x) * calc.powerLost / flux;
        const double t = StationarySublimationLifetime(s, thickness_cm, P, work);
        const double v = t <= 1e-30 ? -30.0 : t >= 1e30 ? 30.0 : std::log10(t);
        Q.SetBin(i, v);
        currentRange.take(v);
        currentX.take(x);
    }
    if (!scalable) {
        currentX.take(-2.0);
        currentX.take(6.0);
    }

    const double c = calc.sublimationLifetime > 0.0 ? std::log10(calc.sublimationLifetime) : 0.0;

    FoilPlotPanel history;
    history.curves.push_back(calc.thicknessHistory);
    history.names.push_back(projectileName);
    history.weights.push_back(1.0);
    FoilRange historyRange;
    for (int i = 0; i <= calc.thicknessHistory.GetNumberOfBins(); ++i)
        historyRange.take(calc.thicknessHistory.GetBin(i));
    double lo = 0.0, hi = 1.0;
    foilWidened(historyRange, 0.1, lo, hi);
    foilSetFrame(history, {0.0, 1000.0, 500.0, 500.0}, calc.thicknessHistory.Low(), calc.thicknessHistory.High(),
                 lo, hi);
    history.curveMode = 1;
    history.xTitle = "Log10( time / sec )";
    history.yTitle = "Thickness (micron)";
    history.xBandHalfWidth = 1e-4;
    history.xBandCentre = c;
    history.yBandHalfWidth = 1e-4;
    history.yBandCentre = 0.5 * in.foilThickness_mm * 1000.0;
    history.title = "Foil thickness";

    FoilPlotPanel overEpsilon;
    overEpsilon.curves.push_back(R);
    overEpsilon.names.push_back(projectileName);
    overEpsilon.weights.push_back(1.0);
    foilWidened(epsilonRange, 0.1, lo, hi);
    foilSetFrame(overEpsilon, {0.0, 500.0, 500.0, 0.0}, 0.0, 1.0, lo, hi);
    overEpsilon.curveMode = 1;
    overEpsilon.xTitle = "epsilon";
    overEpsilon.yTitle = "Log10( time / sec )";
    overEpsilon.xBandHalfWidth = 1e-4;
    overEpsilon.xBandCentre = s.epsilon;
    overEpsilon.yBandHalfWidth = 1e-4;
    overEpsilon.yBandCentre = c;
    overEpsilon.title = "Lifetime(epsilon)";

    FoilPlotPanel overCurrent;
    overCurrent.curves.push_back(Q);
    overCurrent.names.push_back("j = beam power");
    overCurrent.weights.push_back(1.0);
    double xlo = -2.0, xhi = 6.0;
    foilWidened(currentX, 0.01, xlo, xhi);
    foilWidened(currentRange, 0.1, lo, hi);
    foilSetFrame(overCurrent, {500.0, 1000.0, 1000.0, 0.0}, xlo, xhi, lo, hi);
    overCurrent.curveMode = 0;
    overCurrent.xTitle = "Log10( j / [puA/cm$2$]";
    overCurrent.yTitle = "Log10( time / sec )";
    double centre = 0.0;
    if (foilFluxBand(calc, centre)) {
        overCurrent.xBandHalfWidth = 1e-4;
        overCurrent.xBandCentre = centre;
    }
    overCurrent.yBandHalfWidth = 1e-4;
    overCurrent.yBandCentre = c;
    overCurrent.title = "Lifetime(j)";

    for (FoilPlotPanel* p : {&history, &overEpsilon, &overCurrent}) {
        p->yLog = false;
        p->autoRange = true;
        p->xLog = false;
        p->markers = true;
    }
    w.panels.push_back(std::move(history));
    w.panels.push_back(std::move(overEpsilon));
    w.panels.push_back(std::move(overCurrent));

    w.labels[0] = foilEnergyLabel(calc, foilText);
    w.labels[1] = StringPrintf("Left top plot : power lost = %.2g W/cm$2$ corresponds to current = %.2g W/cm$2$  "
                               "or  %.2g puA/cm$2$    ",
                               foilFiniteOr0(calc.powerLost), foilFiniteOr0(calc.powerDensity), foilFiniteOr0(flux));
    w.labels[2] = StringPrintf(" epsilon=%.2f      Method [2] :  alpha=%.2g cm K$1/2$ sec$-1$ ", foilFiniteOr0(s.epsilon),
                               foilFiniteOr0(s.alphaStationary));
    return w;
}

int FoilPulsedStoredPoints(int stepBudget) { return std::clamp(stepBudget, 1, kFoilMaxStoredPoints); }

Result<FoilPlotWindow> PulsedSublimationPlot(const FoilLifetimeCalculation& calc, const std::string& projectileName,
                                             const std::string& foilText, UserHooks& hooks)
{
    const int bins = FoilPulsedStoredPoints(calc.pointCount);
    Result<PulsedFoilRun> result = RunPulsedSimulation(calc, bins, hooks);
    if (!result)
        return Result<FoilPlotWindow>::failure(result.error.code, result.error.message);
    const PulsedFoilRun& run = *result.value;
    const FoilLifetimeSettings& s = calc.settings();
    const double rho0 = calc.inputs().foilArealDensity_gcm2;
    const double t0 = run.startTime;

    distribution2 temperature(t0, calc.plotRange + t0, bins), power(t0, calc.plotRange + t0, bins),
        thickness(t0, calc.plotRange + t0, bins);
    temperature.SetPoint(0, t0, s.InitialTemperature);
    power.SetPoint(0, t0, 100.0);
    thickness.SetPoint(0, t0, 1000.0 * rho0);
    double hottest = 100.0;
    FoilRange thicknessRange;
    thicknessRange.take(1000.0 * rho0);
    for (const PulsedFoilSample& p : run.samples) {
        if (p.index < 0 || p.index > bins)
            continue;
        temperature.SetPoint(p.index, p.time, p.temperature);
        power.SetPoint(p.index, p.time, p.powerPercent);
        thickness.SetPoint(p.index, p.time, p.thickness_mgcm2);
        if (std::isfinite(p.temperature))
            hottest = std::max(hottest, p.temperature);
        thicknessRange.take(p.thickness_mgcm2);
    }
    const double L = run.lifetime;

    FoilPlotWindow w;
    w.title = "Influence of sublimation (Pulsed beam [1])";
    FoilPlotPanel heat;
    heat.tabulated.push_back(temperature);
    heat.tabulated.push_back(power);
    heat.names = {"Temperature (K)", "Power Lost (% to t=0)"};
    heat.weights = {1.0, 1.0};
    foilSetFrame(heat, {0.0, 1000.0, 500.0, 0.0}, -t0, run.axisEnd, 0.0, 1.1 * hottest);
    heat.curveMode = 4;
    heat.xTitle = "Time (sec)";
    heat.yTitle = "Temperature (K)";
    heat.title = "Temperature";

    FoilPlotPanel foil;
    foil.tabulated.push_back(thickness);
    foil.names = {projectileName};
    foil.weights = {1.0};
    double lo = 0.0, hi = 1.0;
    if (!thicknessRange.empty()) {
        lo = std::max(0.0, 0.9 * thicknessRange.lo);
        hi = 1.1 * thicknessRange.hi;
        if (!(hi > lo))
            hi = lo + 1.0;
    }
    foilSetFrame(foil, {500.0, 1000.0, 1000.0, 0.0}, t0, run.axisEnd, lo, hi);
    foil.curveMode = 0;
    foil.xTitle = "Time (sec)";
    foil.yTitle = "Thickness (mg/cm2)";
    foil.yBandHalfWidth = 1e-5 * rho0;
    foil.yBandCentre = 500.0 * rho0;
    foil.title = "Foil thickness";

    for (FoilPlotPanel* p : {&heat, &foil}) {
        p->yLog = false;
        p->autoRange = true;
        p->xLog = false;
        p->markers = false;
        if (L > 0.0) {
            p->xBandHalfWidth = 1e-6;
            p->xBandCentre = L;
        }
    }
    w.panels.push_back(std::move(heat));
    w.panels.push_back(std::move(foil));

    w.labels[0] = StringPrintf("%s Projectile Energy: %.2f MeV/u       Foil: %s", projectileName.c_str(),
                               foilFiniteOr0(calc.inputs().energy_MeVu), foilText.c_str());
    w.labels[1] = foilLeftLabel(calc);
    w.labels[2] = StringPrintf("Beam current = %.2g W/cm$2$  or  %.2g puA/cm$2$;    epsilon=%.2f",
                               foilFiniteOr0(calc.powerDensity), foilFiniteOr0(calc.spot.centralFlux),
                               foilFiniteOr0(s.epsilon));
    if (L > 0.0)
        w.labels[2] += StringPrintf(";   Lifetime  = %.3g sec", L);
    return Result<FoilPlotWindow>::success(std::move(w));
}

} // namespace zefo
