#include "nucdata/Ctarget.h"

#include "snapshot_changes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {
// 100 micron of silicon (2.33 g/cm3) tilted by 60 degrees, in the eight units:
// normal micron, mg/cm2, tilted micron, tilted mg/cm2, then the same in mm and g/cm2.
constexpr double kSilicon60[8] = {100.0, 23.3, 200.0, 46.6, 0.1, 0.0233, 0.2, 0.0466};

Ctarget siliconLayer()
{
    Ctarget layer(LayerDefaults{}, 100.0, 0);
    layer.SetDensity(2.33);
    return layer;
}
} // namespace

TEST(Ctarget, SiliconThicknessInEveryUnit)
{
    Ctarget layer = siliconLayer();
    EXPECT_DOUBLE_EQ(layer.ThicknessInUnit(0), 100.0);
    EXPECT_NEAR(layer.ThicknessInUnit(1), 23.3, 1e-12);
    EXPECT_NEAR(layer.ThicknessInUnit(4), 0.1, 1e-15);
    EXPECT_NEAR(layer.ThicknessInUnit(5), 0.0233, 1e-15);
    EXPECT_NEAR(layer.ThicknessInUnit(3), 23.3, 1e-12);   // no tilt: along the beam = normal

    layer.SetAngle(60.0);   // the normal thickness (the current unit) is held
    for (int unit = 0; unit < 8; ++unit) {
        SCOPED_TRACE(unit);
        EXPECT_NEAR(layer.ThicknessInUnit(unit), kSilicon60[unit], 1e-10 * kSilicon60[unit]);
    }
}

TEST(Ctarget, EachUnitKeepsItsValueExactlyAndGivesTheOthers)
{
    for (int unit = 0; unit < 8; ++unit) {
        SCOPED_TRACE(unit);
        Ctarget layer = siliconLayer();
        layer.SetAngle(60.0);
        layer.SetThickness(kSilicon60[unit], unit);
        EXPECT_EQ(layer.UnitIndex(), unit);
        EXPECT_EQ(layer.GetThickness(), kSilicon60[unit]);   // exactly as set
        for (int other = 0; other < 8; ++other)
            EXPECT_NEAR(layer.ThicknessInUnit(other), kSilicon60[other], 1e-10 * kSilicon60[other]) << other;
    }
    Ctarget layer = siliconLayer();
    layer.SetThickness(46.6, 3 + 8);   // unit codes are masked to 0..7
    EXPECT_EQ(layer.UnitIndex(), 3);
    EXPECT_EQ(layer.GetThicknessUnit3(), 46.6);
}

TEST(Ctarget, DensityAndAngleHoldTheCurrentUnit)
{
    Ctarget layer = siliconLayer();
    layer.SetThickness(23.3, 1);
    layer.SetDensity(0.0);
    EXPECT_EQ(layer.GetDensity(), 1.0);
    EXPECT_EQ(layer.ThicknessInUnit(1), 23.3);
    EXPECT_NEAR(layer.ThicknessInUnit(0), 233.0, 1e-10);
    layer.SetDensity(-3.0);
    EXPECT_EQ(layer.GetDensity(), 1.0);

    // At 90 degrees the tilt is bounded: every unit stays finite.
    layer.SetAngle(90.0);
    for (int unit = 0; unit < 8; ++unit)
        EXPECT_TRUE(std::isfinite(layer.ThicknessInUnit(unit))) << unit;
    EXPECT_EQ(layer.ThicknessInUnit(1), 23.3);

    // Changing only the unit index converts nothing.
    layer.SetUnitIndex(5);
    EXPECT_EQ(layer.GetThickness(), layer.ThicknessInUnit(5));
    EXPECT_EQ(layer.ThicknessInUnit(1), 23.3);
}

TEST(Ctarget, ThicknessDefect)
{
    Ctarget layer(LayerDefaults{}, 2.0, 0);
    layer.SetThicknessDefect(5.0, 1);   // 5 micron on 2 micron cannot be: 0.1 percent
    EXPECT_TRUE(layer.IsDefectInMicron());
    EXPECT_DOUBLE_EQ(layer.DefectInUnit(0), 0.002);
    EXPECT_DOUBLE_EQ(layer.GetThicknessDefect(), 0.002);

    layer.SetThicknessDefect(150.0, 0);   // above 100 percent: 1 percent
    EXPECT_FALSE(layer.IsDefectInMicron());
    EXPECT_DOUBLE_EQ(layer.GetThicknessDefect(), 1.0);
    EXPECT_DOUBLE_EQ(layer.DefectInUnit(0), 0.02);

    Ctarget silicon = siliconLayer();
    silicon.SetAngle(60.0);
    silicon.SetThicknessDefect(2.0, 1);   // 2 micron on 100: 2 percent in every unit
    for (int unit = 0; unit < 8; ++unit)
        EXPECT_NEAR(silicon.DefectInUnit(unit), 0.02 * kSilicon60[unit], 1e-12) << unit;
    EXPECT_NEAR(silicon.GetSecondThicknessMgCm2(), 0.932, 1e-10);
    silicon.SetThickness(200.0, 0);       // a defect given in micron stays in micron: now 1 percent
    EXPECT_NEAR(silicon.GetThicknessDefect(), 2.0, 1e-12);
    EXPECT_NEAR(silicon.DefectInUnit(2), 0.01 * 400.0, 1e-12);

    silicon.SetThicknessDefect(2.0, 0);   // a defect in percent follows the thickness
    silicon.SetThickness(100.0, 0);
    EXPECT_NEAR(silicon.DefectInUnit(0), 2.0, 1e-12);
    silicon.SetRecomputeFlag(false);      // while clear the defect is not re-derived
    silicon.SetThickness(50.0, 0);
    EXPECT_NEAR(silicon.DefectInUnit(0), 2.0, 1e-12);
    silicon.SetRecomputeFlag(true);
    silicon.RecomputeThickness();
    EXPECT_NEAR(silicon.DefectInUnit(0), 1.0, 1e-12);
}

TEST(Ctarget, DefaultsResolutionsAndCopies)
{
    Ctarget fresh(LayerDefaults{}, 10.0, 1);
    EXPECT_TRUE(fresh.IsSolid());
    EXPECT_EQ(fresh.GasFlag(), 0);
    EXPECT_EQ(fresh.GetDensity(), 0.5);
    EXPECT_TRUE(fresh.IsDefectInMicron());           // fresh defaults: 1 micron
    EXPECT_NEAR(fresh.GetThicknessDefect(), 1.0, 1e-12);
    EXPECT_EQ(fresh.GetEnergyResolutionUnit(), 1);
    EXPECT_EQ(fresh.GetEnergyResolutionInUse(), 0.2);
    EXPECT_EQ(fresh.GetEnergyResolution(0), 0.1);
    EXPECT_EQ(fresh.GetTofResolution(), 0.1);
    EXPECT_EQ(fresh.GetXResolution(), 0.2);
    EXPECT_EQ(fresh.GetYResolution(), 0.2);

    LayerDefaults edited;
    edited.defectInMicron = 0;
    edited.defectPercent = 3.0;
    edited.tofResolution_ns = 0.25;
    Ctarget changed(edited, 10.0, 1);
    EXPECT_FALSE(changed.IsDefectInMicron());
    EXPECT_EQ(changed.GetThicknessDefect(), 3.0);
    EXPECT_EQ(changed.GetTofResolution(), 0.25);

    fresh.SetEnergyResolution(0, -1.0);   // stored as 0
    EXPECT_EQ(fresh.GetEnergyResolution(0), 0.0);
    fresh.SetTofResolution(-1.0);         // refused
    fresh.SetXResolution(-1.0);
    fresh.SetYResolution(0.7);
    EXPECT_EQ(fresh.GetTofResolution(), 0.1);
    EXPECT_EQ(fresh.GetXResolution(), 0.2);
    EXPECT_EQ(fresh.GetYResolution(), 0.7);

    Ctarget source = siliconLayer();
    source.SetAngle(30.0);
    source.SetGas();
    source.SetThickness(5.5, 7);
    source.SetThicknessDefect(2.5, 0);
    source.SetEnergyResolutionUnit(0);
    source.SetEnergyResolution(0, 0.7);
    source.SetXResolution(1.5);
    Ctarget copy(source);
    Ctarget assigned(LayerDefaults{}, 1.0, 0);
    assigned = source;
    for (const Ctarget* target : {&copy, &assigned}) {
        EXPECT_EQ(target->GetFlags(), source.GetFlags());
        EXPECT_TRUE(target->GetFlag8());
        EXPECT_EQ(target->GetAngle(), 30.0);
        EXPECT_EQ(target->GetDensity(), 2.33);
        EXPECT_EQ(target->GetThickness(), 5.5);
        for (int unit = 0; unit < 8; ++unit)
            EXPECT_DOUBLE_EQ(target->ThicknessInUnit(unit), source.ThicknessInUnit(unit)) << unit;
        EXPECT_EQ(target->GetThicknessDefect(), 2.5);
        EXPECT_EQ(target->GetEnergyResolutionInUse(), 0.7);
        EXPECT_EQ(target->GetXResolution(), 1.5);
    }
}

TEST(Ctarget, UnitNamesAndThicknessText)
{
    Ctarget layer = siliconLayer();
    struct Row { int variant, unit; const char* name; } names[] = {
        {0, 0, "micron"}, {0, 3, "mg/cm2"}, {0, 6, "mm"}, {0, 7, "g/cm2"},
        {1, 2, "\u00b5m"}, {1, 1, "mg/cm$2$"}, {1, 4, "mm"}, {1, 5, "g/cm$2$"},
    };
    for (const auto& row : names)
        EXPECT_EQ(layer.UnitName(row.variant, row.unit), row.name) << row.unit;
    EXPECT_EQ(layer.UnitName(0), "micron");   // the current unit

    layer.SetAngle(60.0);
    EXPECT_EQ(layer.ThicknessText(0), "200 micron");      // the value along the beam
    EXPECT_EQ(layer.ThicknessText(1, 1), "46.6 mg/cm$2$");
    EXPECT_EQ(layer.ThicknessText(0, 5), "4.66e-2 g/cm2");
    layer.SetThickness(1234.56, 0);
    EXPECT_EQ(layer.ThicknessText(0), "2469.1 micron");
    layer.SetThickness(123456.0, 0);
    EXPECT_EQ(layer.ThicknessText(0), "2e+5 micron");
    layer.SetThickness(0.0, 0);
    EXPECT_EQ(layer.ThicknessText(0), "0 micron");
}

// Snapshots compare every stored value: a copy or an assignment is equal, and each kind of change is seen.
TEST(Ctarget, EqualityComparesEveryStoredValue)
{
    Ctarget source = siliconLayer();
    source.SetAngle(30.0);
    source.SetThicknessDefect(2.5, 1);
    Ctarget assigned(LayerDefaults{}, 7.0, 3);
    assigned = source;
    EXPECT_TRUE(Ctarget(source) == source);
    EXPECT_TRUE(assigned == source);
    // A defect in micron survives a copy onto a layer thinner than the defect.
    Ctarget thin(LayerDefaults{}, 0.5, 0);
    thin = source;
    EXPECT_EQ(thin.GetThicknessDefect(), 2.5);

    const test::SnapshotChange<Ctarget> changes[] = {
        {"thickness", [](Ctarget& t) { t.SetThickness(100.5, 0); }},
        {"unit only", [](Ctarget& t) { t.SetUnitIndex(1); }},
        {"density", [](Ctarget& t) { t.SetDensity(2.34); }},
        {"angle", [](Ctarget& t) { t.SetAngle(31.0); }},
        {"gas", [](Ctarget& t) { t.SetGas(); }},
        {"defect value", [](Ctarget& t) { t.SetThicknessDefect(2.0, 1); }},
        {"defect unit only", [](Ctarget& t) { t.SetFlag16(false); }},
        {"energy resolution", [](Ctarget& t) { t.SetEnergyResolution(1, 0.3); }},
        {"energy resolution unit", [](Ctarget& t) { t.SetEnergyResolutionUnit(0); }},
        {"time of flight resolution", [](Ctarget& t) { t.SetTofResolution(0.3); }},
        {"x resolution", [](Ctarget& t) { t.SetXResolution(0.3); }},
        {"y resolution", [](Ctarget& t) { t.SetYResolution(0.3); }},
    };
    test::ExpectEachChangeSeenAndUndone(source, changes);
}
