// What the stripper-foil calculator's cells show for one calculation: edit cells from the settings, the
// result cells with their marks and sentinels, the spot block per shape and the controls shown per time
// structure; nothing inf or NaN for a beam without intensity.
#include "utilities/foil_lifetime_cells.h"

#include "utilities/foil_file.h"
#include "utilities/foil_lifetime_calculation.h"
#include "foil_fixture.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

FoilResultCells FoilCellsOf(const FoilLifetimeSettings& settings, const FoilBeamInputs& in,
                            const std::string& file = ".foil")
{
    FoilLifetimeCalculation c;
    c.Recalculate(settings, in);
    return FoilResultCellTexts(c, {"40Ar", "C", "1000 pnA", "0.2 mg/cm2", file});
}

bool FoilCellsFinite(const FoilCellTexts& texts)
{
    for (const auto& [id, text] : texts)
        if (text.find("inf") != std::string::npos || text.find("nan") != std::string::npos)
            return false;
    return true;
}

TEST(FoilCells, EditCellsFromTheSettings)
{
    FoilLifetimeSettings s;
    s.PulseDuration = 0.0025;
    s.InitialTemperature = 300.5;
    s.ZEFOcoef = 1.7;
    const FoilCellTexts texts = FoilEditCellTexts(s);
    EXPECT_EQ(texts.size(), 15u);
    EXPECT_EQ(FoilCellText(texts, kFoilPulseLength), "2.5e-3");
    EXPECT_EQ(FoilCellText(texts, kFoilInitialTemperature), "300.5");
    EXPECT_EQ(FoilCellText(texts, kFoilZefoCoef), "1.7");
    EXPECT_EQ(FoilCellText(texts, kFoilAlphaStationary), "7.83e+10");
    EXPECT_EQ(FoilCellText(texts, kFoilK11), "-0.07");
    EXPECT_EQ(FoilCellText(texts, kFoilK1), "50");
}

TEST(FoilCells, ResultCellsOfAStationaryBeam)
{
    FoilLifetimeSettings s;
    const FoilResultCells cells = FoilCellsOf(s, test::ArgonThroughCarbon());
    ASSERT_TRUE(cells.complete);
    const FoilCellTexts& t = cells.texts;
    // With the k1(Z) function: 50 exp(-0.07 x 18) = 14.18.
    EXPECT_TRUE(cells.k1FromFunction);
    EXPECT_EQ(FoilCellText(t, kFoilK1), "14.2");
    EXPECT_EQ(FoilCellText(t, kFoilDutyPercent), "100");
    EXPECT_EQ(FoilCellText(t, kFoilCentralFlux), "3.98");
    EXPECT_EQ(FoilCellText(t, kFoilPowerDensity), "1.6e+03");
    EXPECT_EQ(FoilCellText(t, kFoilPowerLost), "15.9");
    EXPECT_EQ(FoilCellText(t, kFoilEnergy), "10.0 MeV/u");
    EXPECT_EQ(FoilCellText(t, kFoilProjectileName), "40Ar");
    EXPECT_EQ(FoilCellText(t, kFoilWarmUpTemperature).find("*!*"), std::string::npos);
    EXPECT_EQ(FoilCellText(t, kFoilFileName), " ");
    EXPECT_EQ(FoilCellText(t, kFoilReducedPulse), "");   // not updated for a stationary beam
    EXPECT_NE(FoilCellText(t, kFoilTemperatureLegend).find("[a]  T0 = 293.0K"), std::string::npos);
    EXPECT_FALSE(cells.pulseControls);
    EXPECT_FALSE(cells.rotationControls);
    EXPECT_FALSE(cells.reducedControls);
    EXPECT_TRUE(FoilCellsFinite(t));

    s.SelectK1 = 0;
    s.foil_k1 = 33.0;
    const FoilResultCells own = FoilCellsOf(s, test::ArgonThroughCarbon(), "/x/files/run.foil");
    EXPECT_FALSE(own.k1FromFunction);
    EXPECT_EQ(FoilCellText(own.texts, kFoilK1), "");   // the cell keeps what the user typed
    EXPECT_EQ(FoilCellText(own.texts, kFoilFileName), "run.foil");
}

TEST(FoilCells, TimeStructuresShowTheirControlsAndMarks)
{
    struct Case {
        int structure;
        bool pulse, rotation, reduced, marked;
    };
    const Case cases[] = {
        {0, false, false, false, false},
        {1, true, false, true, true},     // 10 ms at 5 Hz: duty factor 0.05
        {2, false, true, true, true},
        {3, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.structure);
        FoilLifetimeSettings s;
        s.fluxStructure = c.structure;
        const FoilResultCells cells = FoilCellsOf(s, test::ArgonThroughCarbon());
        EXPECT_EQ(cells.pulseControls, c.pulse);
        EXPECT_EQ(cells.rotationControls, c.rotation);
        EXPECT_EQ(cells.reducedControls, c.reduced);
        const std::string warm = FoilCellText(cells.texts, kFoilWarmUpTemperature);
        EXPECT_EQ(warm.size() > 4 && warm.compare(warm.size() - 4, 4, " *!*") == 0, c.marked) << warm;
    }
    FoilLifetimeSettings pulsed;
    pulsed.fluxStructure = 1;
    EXPECT_EQ(FoilCellText(FoilCellsOf(pulsed, test::ArgonThroughCarbon()).texts, kFoilDutyPercent), "5");
    EXPECT_EQ(FoilCellText(FoilCellsOf(pulsed, test::ArgonThroughCarbon()).texts, kFoilReducedPulse), "0.01");
}

TEST(FoilCells, ZeroIntensityShowsZeroAndNoInfinity)
{
    FoilBeamInputs in = test::ArgonThroughCarbon();
    in.current_pnA = 0.0;
    in.power_kW = 0.0;
    in.rate_pps = 0.0;
    for (const int shape : {0, 1, 2}) {
        SCOPED_TRACE(shape);
        FoilLifetimeSettings s;
        s.beamShape = shape;
        const FoilResultCells cells = FoilCellsOf(s, in);
        ASSERT_TRUE(cells.complete);
        EXPECT_EQ(FoilCellText(cells.texts, kFoilCentralFlux), "0");
        EXPECT_EQ(FoilCellText(cells.texts, kFoilFluxDensity), "0");
        EXPECT_EQ(FoilCellText(cells.texts, kFoilPowerLost), "0");
        EXPECT_TRUE(FoilCellsFinite(cells.texts));
    }
}

TEST(FoilCells, SentinelsAndAGaussianSpotWithoutRadius)
{
    // A foil too cold to sublimate: "INF" in seconds and hours.
    FoilBeamInputs cold = test::ArgonThroughCarbon();
    cold.current_pnA = 1e-3;
    cold.power_kW = 4e-7;
    cold.rate_pps = 6.2415e6;
    const FoilResultCells cells = FoilCellsOf(FoilLifetimeSettings{}, cold);
    EXPECT_EQ(FoilCellText(cells.texts, kFoilSublimationSeconds), "INF");
    EXPECT_EQ(FoilCellText(cells.texts, kFoilSublimationHours), "INF");

    FoilBeamInputs point = test::ArgonThroughCarbon();
    point.halfX_mm = 0.0;
    const FoilResultCells none = FoilCellsOf(FoilLifetimeSettings{}, point);
    EXPECT_FALSE(none.complete);
    EXPECT_EQ(FoilCellText(none.texts, kFoilSpotValueY), "0");
    EXPECT_EQ(FoilCellText(none.texts, kFoilCentralFlux), "");
    EXPECT_EQ(FoilCellText(none.texts, kFoilDamageSeconds), "");
}

TEST(FoilCells, SpotBlockPerShape)
{
    struct Case {
        int shape;
        const char *labelY, *valueX, *valueY, *area, *areaLabel;
        bool valueXShown;
    };
    const Case cases[] = {
        {0, "Reduced beam spot\nradius(sigma) =", "", "2", "", "Area (90.0%) =", false},
        {1, "\nseminor axis \"y\" =", "3", "2", "18.85", "Area =", true},
        {2, "\nHeight \"H\" =", "6", "4", "24", "Area =", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        FoilLifetimeSettings s;
        s.beamShape = c.shape;
        FoilBeamInputs in = test::ArgonThroughCarbon();
        in.halfX_mm = c.shape == 0 ? 2.0 : 3.0;
        const FoilResultCells cells = FoilCellsOf(s, in);
        EXPECT_EQ(FoilCellText(cells.texts, kFoilSpotLabelY), c.labelY);
        EXPECT_EQ(FoilCellText(cells.texts, kFoilSpotValueX), c.valueX);
        EXPECT_EQ(FoilCellText(cells.texts, kFoilSpotValueY), c.valueY);
        if (c.shape != 0) {
            EXPECT_EQ(FoilCellText(cells.texts, kFoilSpotArea), c.area);
        }
        EXPECT_EQ(FoilCellText(cells.texts, kFoilSpotAreaLabel), c.areaLabel);
        EXPECT_EQ(cells.spotValueX, c.valueXShown);
        EXPECT_EQ(cells.radiusButton, !c.valueXShown);
    }
}

TEST(FoilCells, TypedMaterialValuesAreClampedForTheModels)
{
    struct Case {
        double epsilon, zefo, epsilonUsed, zefoUsed;
    };
    const Case cases[] = {{1.5, 20.0, 1.0, 10.0}, {-0.5, 0.05, 0.0, 0.1}, {0.8, 1.7, 0.8, 1.7}};
    for (const Case& c : cases) {
        FoilLifetimeSettings s;
        s.epsilon = c.epsilon;
        s.ZEFOcoef = c.zefo;
        ClampFoilMaterialSettings(s);
        EXPECT_EQ(s.epsilon, c.epsilonUsed);
        EXPECT_EQ(s.ZEFOcoef, c.zefoUsed);
    }
}

} // namespace
} // namespace zefo
