// The three plot windows of the stripper-foil calculator as data: the ions and weights of the radiation-
// damage window, the scans of the stationary-sublimation window, the stored points and time axes of the
// pulsed window, and what a beam without central flux leaves out.
#include "utilities/foil_lifetime_plots.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "platform/user_hooks.h"
#include "support/installed_session.h"
#include "utilities/foil_lifetime.h"
#include "utilities/foil_lifetime_calculation.h"
#include "utilities/pulsed_beam.h"
#include "foil_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zefo {
namespace {

bool FoilPanelFinite(const FoilPlotPanel& p)
{
    for (const double v : {p.xMin, p.xMax, p.yMin, p.yMax, p.xBandCentre, p.yBandCentre})
        if (!std::isfinite(v))
            return false;
    for (const distribution& d : p.curves)
        for (int i = 0; i <= d.GetNumberOfBins(); ++i)
            if (!std::isfinite(d.GetBin(i)))
                return false;
    for (const distribution2& d : p.tabulated)
        for (int i = 0; i <= d.GetNumberOfBins(); ++i)
            if (!std::isfinite(d.GetBin(i)) || !std::isfinite(d.GetGridX(i)))
                return false;
    return true;
}

TEST(FoilDamageIons, ProjectileNamedLikeAStandardIonIsNotAddedAgain)
{
    test::InstalledSession session;
    Session& s = session.state();
    const Compound carbon{LayerDefaults{}, 6, 0.2, 1};
    struct Case {
        int Z, N;
        std::size_t ions;
        const char* last;
    };
    const Case cases[] = {{18, 22, 5, "Kr"}, {20, 28, 6, "Ca"}, {28, 30, 5, "Kr"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Z);
        const Cproj projectile{c.Z, c.N, c.Z, 10.0, 1000.0, Cproj::kPnA};
        const std::vector<FoilDamageIon> ions = FoilDamageIons(s.options, s.nuclear, projectile, carbon);
        ASSERT_EQ(ions.size(), c.ions);
        EXPECT_EQ(ions.back().name.find(c.last) != std::string::npos, true) << ions.back().name;
        for (const FoilDamageIon& ion : ions) {
            EXPECT_EQ(ion.energy_MeVu, 10.0);
            EXPECT_LT(ion.energyAfterFoil_MeVu, 10.0);
            EXPECT_GT(ion.kWPerPnA, 0.0);
            EXPECT_NEAR(ion.ppsPerPnA, 6.2415e9, 1e7);
        }
    }
}

// The damage window from the ions' inputs at 1 pnA: five standard ions plus 48Ca.
std::vector<FoilDamageIon> FoilPlotsIons(int count)
{
    std::vector<FoilDamageIon> ions;
    const int Zs[6] = {5, 10, 18, 28, 36, 20};
    const double masses[6] = {11.0, 20.0, 40.0, 58.0, 78.0, 48.0};
    for (int k = 0; k < count; ++k) {
        FoilBeamInputs in = test::ArgonThroughCarbon();
        in.projectileZ = Zs[k];
        in.projectileMass_u = masses[k];
        in.current_pnA = 1.0;
        in.power_kW = 1e-3 * masses[k] * 10.0 * 1e-3;   // A x E MeV per ion at 6.24e9 ions/s
        in.rate_pps = 6.2415e9;
        ions.push_back(FoilDamageIonOf("ion" + std::to_string(k), in));
    }
    return ions;
}

TEST(FoilRadiationDamagePlot, CurvesWeightsRangesAndBands)
{
    FoilLifetimeSettings s;
    const FoilLifetimeCalculation c = test::CalculatedFoil(s, test::ArgonThroughCarbon());
    for (const int count : {5, 6}) {
        const FoilPlotWindow w = RadiationDamagePlot(c, FoilPlotsIons(count), "C 0.2 mg/cm$2$");
        ASSERT_EQ(w.panels.size(), 2u);
        for (const FoilPlotPanel& p : w.panels) {
            ASSERT_EQ(p.curves.size(), static_cast<std::size_t>(count));
            EXPECT_EQ(p.curves[0].GetNumberOfBins(), 60);
            EXPECT_EQ(p.xMin, -1.0);
            EXPECT_EQ(p.xMax, 6.0);
            EXPECT_TRUE(p.yLog);
            EXPECT_EQ(p.xBandHalfWidth, 0.001);
            EXPECT_NEAR(p.xBandCentre, std::log10(c.spot.centralFlux), 1e-12);
            EXPECT_TRUE(FoilPanelFinite(p));
        }
    }
    const FoilPlotWindow w = RadiationDamagePlot(c, FoilPlotsIons(6), "C");
    // The damage law at one point of the 40Ar curve (bin 30 of 60 over -1 .. 6, j = 10^2.5 puA/cm2).
    const FoilPlotPanel& life = w.panels[0];
    const FoilPlotPanel& temp = w.panels[1];
    const int i = 30;
    const double x = -1.0 + 7.0 * i / 60.0;
    const double current = 1000.0 * std::pow(10.0, x);
    const FoilDamageIon argon = FoilPlotsIons(3)[2];
    const double lost = 0.01 * current * argon.kWPerPnA * 1000.0;
    const double T = StationaryFoilTemperature(lost, s.epsilon, s.InitialTemperature);
    const double Kd = current * argon.ppsPerPnA *
                      DisplacementCrossSection(18, 40.0, 10.0, 6, 12.0107, s.DisplacementEnergy);
    EXPECT_NEAR(temp.curves[2].GetBin(i), T, 1e-9 * T);
    EXPECT_NEAR(life.curves[2].GetBin(i), RadiationDamageLifetime(DamageK1(50.0, -0.07, 18), 870.0, Kd, T),
                1e-9 * life.curves[2].GetBin(i));
    EXPECT_EQ(life.weights, std::vector<double>(6, 1.0));
    EXPECT_NE(w.labels[2].find("k1_reduced=14.2"), std::string::npos) << w.labels[2];
    EXPECT_EQ(w.labels[1].rfind("Left plot:   Stationary beam;   On-off Ratio=100.00%", 0), 0u) << w.labels[1];

    // A pulsed beam of duty factor 0.1: the lifetimes drawn ten times, the temperatures as they are.
    s.fluxStructure = 1;
    s.PulseDuration = 0.02;
    const FoilLifetimeCalculation pulsed = test::CalculatedFoil(s, test::ArgonThroughCarbon());
    ASSERT_NEAR(pulsed.dutyFactor, 0.1, 1e-12);
    const FoilPlotWindow p = RadiationDamagePlot(pulsed, FoilPlotsIons(6), "C");
    for (const double weight : p.panels[0].weights)
        EXPECT_NEAR(weight, 10.0, 1e-9);
    EXPECT_EQ(p.panels[1].weights, std::vector<double>(6, 1.0));
    EXPECT_EQ(p.panels[0].curves[2].GetBin(i), life.curves[2].GetBin(i));   // no duty factor in the values
    EXPECT_NE(p.labels[1].find("Red.PulseLength=0.02sec"), std::string::npos) << p.labels[1];
}

TEST(FoilStationarySublimationPlot, ScansKeepTheEmissivityAndBoundTheLifetimes)
{
    FoilLifetimeSettings s;
    s.epsilon = 0.37;
    FoilBeamInputs in = test::ArgonThroughCarbon();
    in.current_pnA = 20000.0;   // a hot foil: it sublimates at the beam's current
    in.power_kW = 8.0;
    in.rate_pps = 1.2483e14;
    const FoilLifetimeCalculation c = test::CalculatedFoil(s, in);
    int lastProgress = -1;
    const FoilPlotWindow w = StationarySublimationPlot(c, "40Ar", "C", [&](int p) { lastProgress = p; });
    EXPECT_EQ(c.settings().epsilon, 0.37);
    EXPECT_EQ(lastProgress, 100);
    ASSERT_EQ(w.panels.size(), 3u);
    const distribution& R = w.panels[1].curves[0];
    const distribution& Q = w.panels[2].curves[0];
    EXPECT_EQ(R.GetNumberOfBins(), 50);
    EXPECT_EQ(Q.GetNumberOfBins(), 256);
    // The emissivity scan at the calculator's own emissivity is the calculator's lifetime.
    distribution work(0.0, 1.0, 256);
    FoilLifetimeSettings at = s;
    at.epsilon = R.GetX(10);
    const double t = StationarySublimationLifetime(at, in.foilThickness_mm * 0.1, c.powerLost, work);
    ASSERT_GT(t, 1e-30);
    EXPECT_NEAR(R.GetBin(10), std::log10(t), 1e-12);
    // Low currents do not sublimate (the model's -1 or -2): -30.
    EXPECT_EQ(Q.GetBin(0), -30.0);
    EXPECT_GT(Q.GetBin(256), -30.0);
    EXPECT_LE(w.panels[2].yMin, -30.0);   // the bound lies inside the frame
    EXPECT_NEAR(w.panels[2].xBandCentre, std::log10(c.spot.centralFlux), 1e-12);
    EXPECT_NEAR(w.panels[0].yBandCentre, 0.5, 1e-12);   // half of 1 micron
    EXPECT_EQ(w.panels[1].xBandCentre, 0.37);
    for (const FoilPlotPanel& p : w.panels) {
        EXPECT_TRUE(p.markers);
        EXPECT_TRUE(FoilPanelFinite(p));
    }
}

TEST(FoilPlots, ZeroIntensityDrawsNoFluxBandAndNoNaN)
{
    FoilBeamInputs in = test::ArgonThroughCarbon();
    in.current_pnA = 0.0;
    in.power_kW = 0.0;
    in.rate_pps = 0.0;
    const FoilLifetimeCalculation c = test::CalculatedFoil(FoilLifetimeSettings{}, in);
    ASSERT_EQ(c.spot.centralFlux, 0.0);
    const FoilPlotWindow damage = RadiationDamagePlot(c, FoilPlotsIons(6), "C");
    for (const FoilPlotPanel& p : damage.panels) {
        EXPECT_EQ(p.xBandHalfWidth, 0.0);
        EXPECT_TRUE(FoilPanelFinite(p));
    }
    const FoilPlotWindow stationary = StationarySublimationPlot(c, "40Ar", "C");
    EXPECT_EQ(stationary.panels[2].xBandHalfWidth, 0.0);
    for (const FoilPlotPanel& p : stationary.panels) {
        EXPECT_TRUE(FoilPanelFinite(p));
        EXPECT_LT(p.yMin, p.yMax);
    }
    for (const std::string& label : stationary.labels)
        EXPECT_EQ(label.find("nan"), std::string::npos) << label;
}

TEST(FoilPulsedSublimationPlot, StoredPointsAndTimeAxes)
{
    EXPECT_EQ(FoilPulsedStoredPoints(1000), 1000);
    EXPECT_EQ(FoilPulsedStoredPoints(1000000), 10000);

    // Surroundings at 2000 K keep the foil hot while it thins: the run stops where 95 % of it is gone.
    FoilLifetimeSettings s;
    s.plotMode = 1;
    s.InitialTemperature = 2000.0;
    s.alphaPulsed = 1e16;
    const FoilLifetimeCalculation c = test::CalculatedFoil(s, test::ArgonThroughCarbon());
    UserHooks hooks;
    const Result<PulsedFoilRun> run = RunPulsedSimulation(c, FoilPulsedStoredPoints(c.pointCount), hooks);
    ASSERT_TRUE(run);
    const Result<FoilPlotWindow> plot = PulsedSublimationPlot(c, "40Ar", "C", hooks);
    ASSERT_TRUE(plot);
    const FoilPlotWindow& w = *plot.value;
    ASSERT_EQ(w.panels.size(), 2u);
    const FoilPlotPanel& heat = w.panels[0];
    const FoilPlotPanel& foil = w.panels[1];
    ASSERT_EQ(heat.tabulated.size(), 2u);
    ASSERT_EQ(foil.tabulated.size(), 1u);
    EXPECT_EQ(heat.tabulated[0].GetNumberOfBins(), 10000);
    EXPECT_EQ(heat.xMax, run.value->axisEnd);
    EXPECT_EQ(foil.xMax, run.value->axisEnd);
    EXPECT_EQ(heat.xMin, -run.value->startTime);
    EXPECT_EQ(heat.tabulated[0].GetBin(0), 2000.0);
    EXPECT_EQ(heat.tabulated[1].GetBin(0), 100.0);
    EXPECT_NEAR(foil.tabulated[0].GetBin(0), 0.2, 1e-12);
    EXPECT_NEAR(foil.yBandCentre, 0.1, 1e-12);
    ASSERT_TRUE(run.value->endedEarly);
    EXPECT_LT(run.value->axisEnd, c.plotRange + run.value->startTime);
    ASSERT_GT(run.value->lifetime, 0.0);
    EXPECT_EQ(heat.xBandCentre, run.value->lifetime);
    EXPECT_NE(w.labels[2].find("Lifetime  ="), std::string::npos);
    EXPECT_GE(heat.yMax, 1.1 * 2000.0);
    // The stored points up to the end lie on the time axis; the last one is the step that ended the run.
    const distribution2& thinning = foil.tabulated[0];
    const int last = run.value->samples.back().index;
    EXPECT_EQ(thinning.GetGridX(last), run.value->samples.back().time);
    EXPECT_LT(thinning.GetBin(last), 0.05 * 0.2);
    EXPECT_GE(foil.yMin, 0.0);
    EXPECT_TRUE(FoilPanelFinite(heat));
    EXPECT_TRUE(FoilPanelFinite(foil));
    EXPECT_FALSE(heat.markers);
    EXPECT_EQ(heat.curveMode, 4);
}

TEST(FoilPulsedSublimationPlot, RefusedWithoutAPulse)
{
    FoilLifetimeSettings s;
    s.fluxStructure = 1;
    s.PulseDuration = 0.0;
    const FoilLifetimeCalculation c = test::CalculatedFoil(s, test::ArgonThroughCarbon());
    UserHooks hooks;
    const Result<FoilPlotWindow> plot = PulsedSublimationPlot(c, "40Ar", "C", hooks);
    ASSERT_FALSE(plot);
    EXPECT_EQ(plot.error.message, kPulsedRunNeedsPulseAndFoil);
}

} // namespace
} // namespace zefo
