// The two-solenoid parameter scan: the scanned member and its partner at each point, the values read at
// the utility place against single calculations, the plots and labels of each quantity group, and the
// settings put back afterwards with the results marked stale.
#include "utilities/twinsol_scan.h"

#include "beamline/G_twinsol.h"
#include "support/installed_session.h"
#include "utilities/twinsol_calculation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

constexpr int kFromEnergyAlone = 6;   // "Fragment energy (MeV/u)" with one solenoid used
constexpr int kMatrixXX = 18;
constexpr int kFieldBR = 34;

class TwinsolScan : public testing::Test {
protected:
    TwinsolScan()
    {
        system.beamSigmas = BEAM(1, 20, 1, 20, 0, 0);
        system.initialRay = BEAM(5, 20, -5, 25, 0, 0);
        system.MaxDistance = 2.0;   // 51 bins: a quick scan
        system.UpdateOffsets();
        calc.Calculate(system, TwinsolMode::Interactive);
    }

    // The value a single calculation gives for quantity curve at z after set(system) on a fresh system.
    template <class Set>
    double singleValue(const Set& set, int curve, double z)
    {
        G_twinsol other{LayerDefaults{}};
        other.Assign(system);
        set(other);
        TwinsolCalculation single(state.state().options, state.state().nuclear);
        single.Calculate(other, TwinsolMode::Silent);
        return single.Curve(curve).Interpolate(z, 2, false);
    }

    test::InstalledSession state;
    G_twinsol system{LayerDefaults{}};
    TwinsolCalculation calc{state.state().options, state.state().nuclear};
};

} // namespace

TEST_F(TwinsolScan, FieldScanOfACurrentGivenSolenoidPutsItBackAndMarksResultsStale)
{
    o_solenoid& s = system.solenoid[0];
    s.state = 1;
    s.Current = 59.0;
    system.UpdateOffsets();
    calc.Calculate(system, TwinsolMode::Interactive);
    ASSERT_TRUE(calc.ResultsValid());
    const double field = s.BfieldMax;   // 3.48666 T

    std::vector<int> percents;
    std::vector<double> fields;
    std::vector<int> states;
    const TwinsolScanResult r = RunTwinsolScan(system, calc, {0, 0, 100}, [&](int percent) {
        percents.push_back(percent);
        fields.push_back(s.BfieldMax);
        states.push_back(s.state);
    });
    ASSERT_EQ(percents.size(), 129u);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents[64], 50);
    EXPECT_EQ(percents.back(), 100);
    // While scanning the field is given (state 0) and runs from 0.2 to 4 times its value.
    EXPECT_EQ(states[1], 0);
    EXPECT_NEAR(fields[1], 0.2 * field, 1e-9);
    EXPECT_NEAR(fields.back(), 0.2 * field + 127.0 / 128.0 * 3.8 * field, 1e-9);
    EXPECT_NEAR(r.range.low, 0.2 * field, 1e-12);
    EXPECT_NEAR(r.range.high, 4.0 * field, 1e-12);

    // Afterwards: the current given again, the values as before, the curves no longer the settings'.
    EXPECT_EQ(s.state, 1);
    EXPECT_DOUBLE_EQ(s.Current, 59.0);
    EXPECT_DOUBLE_EQ(s.BfieldMax, field);
    EXPECT_FALSE(calc.ResultsValid());
}

TEST_F(TwinsolScan, ValuesAreThoseOfSingleCalculationsAtThePlace)
{
    // "beam sigma: X" against the first solenoid's field at its end (entry 6, "xF ").
    const int place = 6;
    const double z = system.solenoid[0].BlockEnd(true);
    const TwinsolScanResult r = RunTwinsolScan(system, calc, {0, 0, place}, {});
    EXPECT_NEAR(r.place_m, z, 1e-12);
    ASSERT_EQ(r.window.plots.size(), 3u);
    const TwinsolPlotFrame& chosen = r.window.plots[1];
    ASSERT_EQ(chosen.curves.size(), 1u);
    const distribution2& curve = chosen.curves[0].data;
    ASSERT_EQ(curve.GetNumberOfBins(), kTwinsolScanBins);
    for (int m : {0, 64, 128}) {
        SCOPED_TRACE(m);
        const double v = curve.GetGridX(m);
        const double single = singleValue([&](G_twinsol& o) { o.solenoid[0].BfieldMax = v; },
                                          TwinsolCurveIndex(kTwinsolSigmaGroup, 0), z);
        EXPECT_NEAR(curve.GetBin(m), single, 1e-9);
    }

    // Matrix elements, each plot's curves offset by 0.001 per curve number.
    const TwinsolScanResult matrix = RunTwinsolScan(system, calc, {0, kMatrixXX, place}, {});
    ASSERT_EQ(matrix.window.plots.size(), 4u);
    const double v = matrix.window.plots[0].curves[0].data.GetGridX(64);
    G_twinsol other{LayerDefaults{}};
    other.Assign(system);
    other.solenoid[0].BfieldMax = v;
    other.UpdateOffsets();
    const OPTICAL_MATRIX M = other.GlobalMatrix(z, calc.IonMass(other));
    // Plot 1 holds X/T, X/P, Y/T and P/Y, numbered in row-then-column order.
    const TwinsolPlotFrame& second = matrix.window.plots[1];
    const int elements[4][2] = {{0, 1}, {0, 3}, {2, 1}, {3, 2}};
    ASSERT_EQ(second.curves.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(second.curves[static_cast<std::size_t>(k)].data.GetBin(64),
                    M(elements[k][0], elements[k][1]) + 0.001 * k, 1e-9);
    }
}

TEST_F(TwinsolScan, HalvesKeepTheSolenoidsLengthAndTheDefocusingSolenoidFollowsTheFirst)
{
    system.solenoid[0].FirstHalf = system.solenoid[0].SecondHalf = 0.6;
    system.solenoid[2].UseSolenoid = true;
    system.UpdateOffsets();
    // Entries 6..11 belong to the defocusing solenoid when the second is off.
    const TwinsolScanRange third = MakeTwinsolScanRange(system, 6 + 4);
    EXPECT_EQ(third.solenoid, 2);
    EXPECT_EQ(third.parameter, TwinsolScanParameter::FirstHalf);
    EXPECT_EQ(MakeTwinsolScanRange(system, 12).parameter, TwinsolScanParameter::Energy);

    // "1-st part" of the first solenoid: CoilLength / 2 + 0.01 .. L - CoilLength - 0.1.
    const TwinsolScanRange first = MakeTwinsolScanRange(system, 4);
    EXPECT_NEAR(first.low, 0.5944 / 2 + 0.01, 1e-12);
    EXPECT_NEAR(first.high, 1.2 - 0.5944 - 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(first.present, 0.6);
    std::vector<double> totals, firsts;
    RunTwinsolScan(system, calc, {4, 0, 100}, [&](int) {
        totals.push_back(system.solenoid[0].GetTotalLength());
        firsts.push_back(system.solenoid[0].FirstHalf);
    });
    for (std::size_t m = 1; m < totals.size(); ++m)
        EXPECT_NEAR(totals[m], 1.2, 1e-12) << m;
    EXPECT_NEAR(firsts[1], first.low, 1e-12);
    EXPECT_DOUBLE_EQ(system.solenoid[0].FirstHalf, 0.6);
    EXPECT_DOUBLE_EQ(system.solenoid[0].SecondHalf, 0.6);
    EXPECT_NEAR(system.solenoid[2].Offset, 1.2, 1e-12);
}

TEST_F(TwinsolScan, EnergyScanPutsTheEnergyBack)
{
    std::vector<double> energies;
    const TwinsolScanResult r =
        RunTwinsolScan(system, calc, {kFromEnergyAlone, kFieldBR, 3}, [&](int) { energies.push_back(system.particle.GetEnergy()); });
    EXPECT_EQ(r.range.solenoid, -1);
    EXPECT_NEAR(energies[1], 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(system.particle.GetEnergy(), 10.0);
    // The fields group: one plot of Br and Bz, not maximised.
    EXPECT_FALSE(r.window.maximised);
    ASSERT_EQ(r.window.plots.size(), 1u);
    const TwinsolPlotFrame& p = r.window.plots[0];
    ASSERT_EQ(p.curves.size(), 2u);
    EXPECT_EQ(p.curves[0].label, "35. Field: BR");
    EXPECT_EQ(p.curves[1].label, "36. Field: BZ");
    EXPECT_EQ(p.yTitle, "Field [T]");
    EXPECT_EQ(p.xTitle, "Fragment energy (MeV/u)");
    EXPECT_EQ(r.window.labels[0], "Magentic fileds     from      \"Fragment energy (MeV/u)\"");
    // At the coil centre on the axis-near ray the axial field does not depend on the energy much.
    EXPECT_NEAR(p.curves[1].data.GetBin(64), 2.0, 0.05);
}

TEST_F(TwinsolScan, PlotsTitlesAndLabelsOfEachGroup)
{
    const struct {
        int quantity;
        const char* title;
        std::size_t plots;
        std::vector<std::string> titles, yTitles;
        std::vector<std::size_t> curves;
    } rows[] = {
        {1, "Beam Sigma", 3, {"mm", "02. beam sigma: T (X')", "mrad"}, {"mm", "mrad", "mrad"}, {3, 1, 3}},
        {8, "Matrix Rays", 3, {"mm", "09. beam ray: Y", "mrad"}, {"mm", "mm", "mrad"}, {3, 1, 3}},
        {17, "Trace rays", 3, {"mm", "18. ray trace: A (P&T)", "mrad"}, {"mm", "mrad", "mrad"}, {3, 1, 3}},
        {25, "Matrix coefficients", 4, {"X/X", "X/T [mm/mrad]", "T/X [mrad/mm]", "X/Y"},
         {"X/X", "X/T [mm/mrad]", "T/X [mrad/mm]", "X/Y"}, {4, 4, 4, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        const TwinsolScanResult r = RunTwinsolScan(system, calc, {2, row.quantity, 3}, {});
        EXPECT_TRUE(r.window.maximised);
        EXPECT_EQ(r.window.title, "TwinSol Utility");
        EXPECT_EQ(r.window.labels[0], std::string(row.title) + "     from      \"1-st solenoid: Coil Length\"");
        EXPECT_EQ(r.window.labels[1], "1-st solenoid: xC  ;      Z = 0.297 m");
        // A coil length scanned while the place is in the coil: the places move, the plot's Z does not.
        EXPECT_TRUE(r.coilWarning);
        EXPECT_EQ(r.window.labels[2],
                  "Attention!!!    x1L, x1R, xC, x2L, x2R  on these plots are not equal to shown Z!");
        ASSERT_EQ(r.window.plots.size(), row.plots);
        for (std::size_t p = 0; p < row.plots; ++p) {
            SCOPED_TRACE(p);
            const TwinsolPlotFrame& plot = r.window.plots[p];
            EXPECT_EQ(plot.title, row.titles[p]);
            EXPECT_EQ(plot.yTitle, row.yTitles[p]);
            EXPECT_EQ(plot.xTitle, "1-st solenoid: Coil Length");
            EXPECT_EQ(plot.curves.size(), row.curves[p]);
            // x over the range with 1 % either side, a vertical pair at the present coil length.
            EXPECT_NEAR(plot.xMin, 0.99 * 0.001, 1e-12);
            EXPECT_NEAR(plot.xMax, 1.01 * (0.2972 - 0.001), 1e-12);
            EXPECT_NEAR(plot.xBandCentre, 0.5944, 1e-12);
            EXPECT_EQ(plot.xBandHalfWidth, 1e-5);
            EXPECT_EQ(plot.yBandCentre, 0.0);
        }
    }
    const TwinsolScanResult matrix = RunTwinsolScan(system, calc, {0, kMatrixXX, 3}, {});
    EXPECT_EQ(matrix.window.plots[0].curves[0].label, "matr \"X/X\"    ");
    EXPECT_EQ(matrix.window.plots[0].curves[3].label, "matr \"P/P\"    ");
    EXPECT_FALSE(matrix.coilWarning);   // a field scan moves no place
    EXPECT_EQ(matrix.window.labels[2], "");
    // Outside the coil a length scan has no warning either.
    EXPECT_FALSE(RunTwinsolScan(system, calc, {2, 0, 0}, {}).coilWarning);
}

TEST_F(TwinsolScan, YRangeWithItsMarginsAndItsFloorAtZero)
{
    // Sigma X stays positive: its plot starts at 0 when the margin would take it below.
    const TwinsolScanResult r = RunTwinsolScan(system, calc, {0, 0, 100}, {});
    const TwinsolPlotFrame& p = r.window.plots[1];
    double low = 1e300, high = -1e300;
    for (int m = 0; m <= kTwinsolScanBins; ++m) {
        low = std::min(low, p.curves[0].data.GetBin(m));
        high = std::max(high, p.curves[0].data.GetBin(m));
    }
    ASSERT_GT(low, 0.0);
    const double w = std::max(0.05 * (high - low), 0.1);
    EXPECT_NEAR(p.yMin, low - w < 0.0 ? 0.0 : low - w, 1e-9);
    EXPECT_NEAR(p.yMax, high + w, 1e-9);
}
