#include "beamline/line_in_force.h"
#include "reactions/fission/AF_FissileRegion.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace zefo;

namespace {

Cproj& Beam() { return *Global().lineSetup.projectile; }
Compound& TargetMaterial() { return CurrentBeamLine().TargetBlock()->Material(); }

} // namespace

TEST(AF_FissileRegion, CapturedBeamStateMatchesTheCurrentBeam)
{
    ScopedSession state;
    Beam().SetZNQ(92, 146, 92);   // 238U at 1000 MeV/u on carbon
    Beam().SetEnergy(1000.0);
    TargetMaterial().SetIngredientZ(0, 6, true);

    AF_FissileRegion region;
    region.CaptureBeamState();
    const BeamState& beam = region.CurrentBeam();
    EXPECT_TRUE(beam.IsCurrent());
    EXPECT_TRUE(beam.GetProjectile().HasZA(238, 92));
    EXPECT_DOUBLE_EQ(beam.GetEnergy(), 1000.0);
    EXPECT_EQ(beam.GetTargetZ(), 6);

    // The copy is independent of later changes of the projectile.
    Beam().SetZNQ(82, 126, 82);
    EXPECT_TRUE(beam.GetProjectile().HasZA(238, 92));
    EXPECT_FALSE(beam.IsCurrent());
}

TEST(AF_FissileRegion, BeamStateToleratesTenPercentInEnergy)
{
    ScopedSession state;
    struct Row { const char* what; double captured_MeVu, current_MeVu; bool current; };
    const Row rows[] = {
        {"5 % more", 500.0, 525.0, true},
        {"stored at 0.9 times the beam", 450.0, 500.0, true},
        {"stored at 1.1 times the beam", 550.0, 500.0, true},
        {"12 % more", 500.0, 560.0, false},
        {"12 % less", 500.0, 440.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Beam().SetEnergy(row.captured_MeVu);
        AF_FissileRegion region;
        region.CaptureBeamState();
        Beam().SetEnergy(row.current_MeVu);
        EXPECT_EQ(region.CurrentBeam().IsCurrent(), row.current);
    }
}

TEST(AF_FissileRegion, AnotherTargetElementIsAnotherBeamState)
{
    ScopedSession state;
    AF_FissileRegion region;   // captures on construction
    ASSERT_TRUE(region.CurrentBeam().IsCurrent());
    TargetMaterial().SetIngredientZ(0, 82, true);
    EXPECT_FALSE(region.CurrentBeam().IsCurrent());
    region.CaptureBeamState();
    EXPECT_TRUE(region.CurrentBeam().IsCurrent());
    EXPECT_EQ(region.CurrentBeam().GetTargetZ(), 82);
}

TEST(AF_FissileRegion, LoadKeepsThePreviousBeamAndTakesTheSettings)
{
    ScopedSession state;
    Beam().SetEnergy(345.0);
    AF_FissileRegion region;

    // A settings file is read: the beam state before it is kept, the new one captured after it.
    Beam().SetEnergy(600.0);
    region.Load(nullptr);
    region.CaptureBeamState();
    EXPECT_DOUBLE_EQ(region.SavedBeam().GetEnergy(), 345.0);
    EXPECT_DOUBLE_EQ(region.CurrentBeam().GetEnergy(), 600.0);
    EXPECT_EQ(region.GetRegionMask(), 7);   // without an option record nothing else changes

    struct Row { int mechanism; int subMechanism; };
    const Row rows[] = {{4, 0}, {5, 1}, {6, 2}, {0, 0}, {11, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mechanism);
        s_option options;
        options.Mechanism_Reaction = row.mechanism;
        options.AbrasionFission_HML = 5;
        region.Load(&options);
        EXPECT_EQ(region.GetSubMechanism(), row.subMechanism);
        EXPECT_EQ(region.GetRegionMask(), 5);
    }
}

namespace {

// 238U at 1000 MeV/u on the session's target.
void UraniumBeam()
{
    Beam().SetZNQ(92, 146, 92);
    Beam().SetEnergy(1000.0);
}

// The three regions as (Z, A, cross section, energy, width, defaults flag).
struct RegionValues {
    int Z, A;
    double crossSection_mb, excitation_MeV, width_MeV;
    bool isDefault;
    bool operator==(const RegionValues&) const = default;
};
std::array<RegionValues, 3> valuesOf(const AF_FissileRegion& r)
{
    std::array<RegionValues, 3> v{};
    for (int i = 0; i < 3; ++i) {
        const AF_FissileNucleus& n = *r.GetRegion(i);
        v[static_cast<std::size_t>(i)] = {n.GetZ(), n.GetA(), n.GetCrossSection(), n.GetExcitationEnergy(),
                                          n.GetRegionValue(), n.IsDefault()};
    }
    return v;
}

} // namespace

TEST(AF_FissileRegion, UpdateResetsTheRegionsWhenTheBeamMovedTooFar)
{
    ScopedSession state;
    UraniumBeam();
    struct Row { const char* what; double energy_MeVu; int mode; bool current; bool reset; };
    const Row rows[] = {
        {"5 % more, mode 1", 1050.0, 1, true, false},
        {"12 % more, mode 1", 1120.0, 1, false, true},
        {"12 % less, mode 1", 880.0, 1, false, true},
        {"12 % more, mode 0 only reports", 1120.0, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Beam().SetEnergy(1000.0);
        AF_FissileRegion region;
        region.Region(0)->SetValues(450.0, 30.0, 6.0);
        region.SetCalculated(1, AF_FissileNucleus(90, 140, 900.0, 90.0, 8.0), nullptr);
        Beam().SetEnergy(row.energy_MeVu);
        EXPECT_EQ(region.Update(row.mode), row.current);
        EXPECT_EQ(region.GetRegion(0)->IsDefault(), row.reset);
        EXPECT_EQ(region.GetRegion(0)->GetCrossSection(), row.reset ? 300.0 : 450.0);
        EXPECT_EQ(region.GetCalculated(1) == nullptr, row.reset);
        if (row.reset) {
            EXPECT_TRUE(region.Update(1));   // the new beam state is current
            EXPECT_EQ(region.SavedBeam().GetEnergy(), 1000.0);
            EXPECT_EQ(region.GetSaved(0)->GetCrossSection(), 450.0);   // the regions before the reset
        }
    }
}

TEST(AF_FissileRegion, AcceptTakesCalculatedEntries)
{
    ScopedSession state;
    UraniumBeam();
    const AF_FissileNucleus abrasion(92, 145, 200.0, 30.0, 4.0);
    const AF_FissileNucleus electromagnetic(92, 146, 600.0, 14.0, 3.0);

    AF_FissileRegion region;
    region.Accept(0);   // nothing calculated: nothing changes
    EXPECT_TRUE(region.GetRegion(0)->IsDefault());

    region.SetCalculated(0, abrasion, nullptr);
    region.Accept(0);   // the electromagnetic entry is missing
    EXPECT_TRUE(region.GetRegion(0)->IsDefault());

    region.SetCalculated(AF_FissileRegion::kElectromagneticEntry, electromagnetic, nullptr);
    region.Accept(0);
    const AF_FissileNucleus& low = *region.GetRegion(0);
    EXPECT_DOUBLE_EQ(low.GetCrossSection(), 800.0);
    EXPECT_DOUBLE_EQ(low.GetExcitationEnergy(), (200.0 * 30.0 + 600.0 * 14.0) / 800.0);   // 18 MeV
    EXPECT_TRUE(low.HasZA(238, 92));   // the larger contribution gives the nucleus
    // The width of both populations: their own variances and the spread of their means about 18 MeV,
    // (200 (4^2 + 12^2) + 600 (3^2 + 4^2)) / 800 = 58.75 MeV^2.
    EXPECT_DOUBLE_EQ(low.GetRegionValue(), std::sqrt(58.75));
    EXPECT_FALSE(low.IsDefault());

    // On a tie the abrasion entry gives the nucleus; with a sum below 1e-10 mb nothing fissions there: the
    // region keeps its nucleus without a cross section.
    region.SetCalculated(AF_FissileRegion::kElectromagneticEntry, AF_FissileNucleus(92, 146, 200.0, 10.0, 3.0),
                         nullptr);
    region.Accept(0);
    EXPECT_TRUE(region.GetRegion(0)->HasZA(237, 92));
    EXPECT_DOUBLE_EQ(region.GetRegion(0)->GetExcitationEnergy(), 20.0);
    region.SetCalculated(0, AF_FissileNucleus(92, 145, 0.0, 30.0, 4.0), nullptr);
    region.SetCalculated(AF_FissileRegion::kElectromagneticEntry, AF_FissileNucleus(92, 146, 0.0, 10.0, 3.0),
                         nullptr);
    region.Accept(0);
    EXPECT_DOUBLE_EQ(region.GetRegion(0)->GetCrossSection(), 0.0);
    EXPECT_TRUE(region.GetRegion(0)->HasZA(237, 92));
    EXPECT_DOUBLE_EQ(region.GetRegion(0)->GetExcitationEnergy(), 20.0);

    // Indexes 1 and 2 copy their own entry when it exists.
    region.Accept(2);
    EXPECT_TRUE(region.GetRegion(2)->IsDefault());
    region.SetCalculated(1, AF_FissileNucleus(90, 140, 900.0, 90.0, 8.0), nullptr);
    region.Accept(1);
    EXPECT_TRUE(region.GetRegion(1)->HasZA(230, 90));
    EXPECT_EQ(region.GetRegion(1)->GetCrossSection(), 900.0);
    EXPECT_TRUE(region.AnyDefault());   // the high region
    region.ClearDefaults();
    EXPECT_FALSE(region.AnyDefault());
}

TEST(AF_FissileRegion, RestoreBringsBackWhatLoadSaved)
{
    ScopedSession state;
    UraniumBeam();
    s_option& options = Global().options.option;

    // Without a Load there is nothing to restore.
    AF_FissileRegion region;
    region.Region(1)->SetValues(700.0, 80.0, 9.0);
    const auto before = valuesOf(region);
    options.Mechanism_Reaction = 0;
    options = region.RestoredOptions(options);
    region.Restore();
    EXPECT_EQ(valuesOf(region), before);
    EXPECT_EQ(options.Mechanism_Reaction, 0);

    struct Row { const char* what; int mechanismAtLoad; int mechanismAfterRestore; };
    const Row rows[] = {
        {"an abrasion-fission variant comes back", 5, 5},
        {"another mechanism stays what it was", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        options.Mechanism_Reaction = row.mechanismAtLoad;
        options.AbrasionFission_HML = 3;
        region.Load(&options);
        // The dialog changes regions, mask, mechanism and beam, then is cancelled.
        region.Region(1)->SetValues(100.0, 10.0, 1.0);
        region.SetCalculated(2, AF_FissileNucleus(88, 138, 50.0, 200.0, 9.0), nullptr);
        options.AbrasionFission_HML = 7;
        options.Mechanism_Reaction = 6;
        Beam().SetEnergy(2000.0);
        region.CaptureBeamState();
        options = region.RestoredOptions(options);
        region.Restore();
        EXPECT_EQ(options.AbrasionFission_HML, 3);
        EXPECT_EQ(options.Mechanism_Reaction, row.mechanismAfterRestore);
        EXPECT_EQ(region.CurrentBeam().GetEnergy(), 1000.0);
        EXPECT_EQ(region.GetRegion(1)->GetCrossSection(), 700.0);
        EXPECT_EQ(region.GetCalculated(2), nullptr);
        EXPECT_FALSE(region.AnyDefault());   // restored regions count as set
        Beam().SetEnergy(1000.0);
    }
}

TEST(AF_FissileRegion, AssignMakesAnIndependentCopy)
{
    ScopedSession state;
    UraniumBeam();
    AF_FissileRegion original;
    distribution2 excitation(0.0, 100.0, 10);
    excitation.SetBin(3, 1.0);
    original.SetCalculated(0, AF_FissileNucleus(92, 145, 200.0, 30.0, 4.0), &excitation);
    original.Load(nullptr);

    AF_FissileRegion copy;
    copy.Assign(original);
    original.Region(0)->SetValues(1.0, 1.0, 1.0);
    original.ClearCalculated();
    ASSERT_NE(copy.GetCalculated(0), nullptr);
    EXPECT_EQ(copy.GetCalculated(0)->GetCrossSection(), 200.0);
    ASSERT_NE(copy.GetDistribution(0), nullptr);
    EXPECT_EQ(copy.GetDistribution(0)->GetBin(3), 1.0);
    EXPECT_EQ(copy.GetDistribution(1), nullptr);
    EXPECT_EQ(copy.GetRegion(0)->GetCrossSection(), 300.0);
    ASSERT_NE(copy.GetSaved(0), nullptr);
}

TEST(AF_FissileRegion, PrefragmentEnergyIsSlowerForLighterPrefragments)
{
    ScopedSession state;
    state.state().nuclear.massNumberMasses = true;
    UraniumBeam();
    AF_FissileRegion region;

    // Slots outside 0..2 hold no prefragment: the energy stays.
    for (int slot : {-1, 3, 7})
        EXPECT_EQ(region.PrefragmentEnergy(slot, 1000.0), 1000.0) << slot;

    // Morrissey's momentum loss (about 8 MeV/c per removed nucleon) slows the prefragment a little, more
    // the more nucleons were removed: 1, 6 and 12 nucleons for the three regions.
    const double low = region.PrefragmentEnergy(0, 1000.0);
    const double middle = region.PrefragmentEnergy(1, 1000.0);
    const double high = region.PrefragmentEnergy(2, 1000.0);
    EXPECT_LT(low, 1000.0);
    EXPECT_LT(middle, low);
    EXPECT_LT(high, middle);
    EXPECT_GT(high, 990.0);

    // The projectile of the beam state counts, not the current beam.
    Beam().SetZNQ(82, 126, 82);
    EXPECT_EQ(region.PrefragmentEnergy(0, 1000.0), low);
}
