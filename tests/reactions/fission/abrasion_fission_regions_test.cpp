// The abrasion-fission region calculation: how fissioning prefragments are sorted into the three regions,
// and the whole command on a uranium beam as the abrasion-fission dialog starts it.
#include "beamline/line_in_force.h"
#include "reactions/fission/abrasion_fission_regions.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "platform/user_hooks.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/abrasion_fission_run_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <cmath>
#include <numbers>

using namespace zefo;

TEST(AbrasionFissionRegions, LowestZOfTheAbrasionRun)
{
    struct Case { int Z; double coefficient; int lowest; };
    const Case cases[] = {
        {92, 0.8, 73},   // 73.6 truncated
        {50, 0.8, 40},
        {5, 0.8, 4},     // never below 4
        {4, 0.8, 4},
        {2, 0.8, 4},
        {92, 1.0, 92},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbrasionFissionLowestZ(c.Z, c.coefficient), c.lowest) << c.Z << " x " << c.coefficient;
}

TEST(AbrasionFissionRegions, PrefragmentsGoToTheRegionOfTheirExcitation)
{
    struct Case { double E; int region; };
    const Case cases[] = {{10.0, 0}, {39.999, 0}, {40.0, 1}, {100.0, 1}, {179.99, 1}, {180.0, 2}, {500.0, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(AbrasionFissionRegionOf(c.E, 40.0, 180.0), c.region) << c.E;
}

// Two prefragments fission at low excitation, one at exactly the first boundary (middle), none at high
// excitation: the sums, the weighted representative nucleus, the peak of the excitation distribution on
// the geometric grid and an empty high region.
TEST(AbrasionFissionRegions, SortingGivesSumsRepresentativesAndDistributions)
{
    const std::vector<FissioningPrefragment> prefragments = {
        {90, 140, 30.0, 20.0, 4.0},
        {88, 136, 10.0, 22.0, 0.2},   // width raised to 1 MeV
        {86, 130, 0.5, 40.0, 5.0},    // at the boundary: middle, alone there with less than 1 mb
    };
    const double Emin = 7.0, Emax = 700.0;
    const auto regions = SortIntoAbrasionFissionRegions(prefragments, Emin, Emax, 40.0, 180.0);

    const AF_FissileNucleus& low = regions[0].entry;
    EXPECT_DOUBLE_EQ(low.GetCrossSection(), 40.0);
    EXPECT_EQ(low.GetZ(), 90);   // 89.5 + 0.5 truncated
    EXPECT_EQ(low.GetN(), 139);
    // The mean excitation of the region's prefragments weighted by their fission cross sections, not the peak
    // of their distribution.
    EXPECT_DOUBLE_EQ(low.GetExcitationEnergy(), (30.0 * 20.0 + 10.0 * 22.0) / 40.0);
    EXPECT_GT(low.GetRegionValue(), 0.0);
    EXPECT_FALSE(low.IsDefault());

    // A region of less than 1 mb is its prefragment, not a nucleus of half its Z and N.
    const AF_FissileNucleus& middle = regions[1].entry;
    EXPECT_DOUBLE_EQ(middle.GetCrossSection(), 0.5);
    EXPECT_EQ(middle.GetZ(), 86);
    EXPECT_EQ(middle.GetN(), 130);

    const AF_FissileNucleus& high = regions[2].entry;
    EXPECT_DOUBLE_EQ(high.GetCrossSection(), 0.0);
    EXPECT_EQ(high.GetZ(), 1);
    EXPECT_EQ(high.GetN(), 1);
    EXPECT_DOUBLE_EQ(high.GetExcitationEnergy(), 0.0);
    EXPECT_DOUBLE_EQ(high.GetRegionValue(), 0.0);

    // The grid: 33 points from Emin to Emax, each step the same ratio.
    const distribution2& d = regions[0].excitation;
    ASSERT_EQ(d.GetNumberOfBins(), 32);
    EXPECT_DOUBLE_EQ(d.GetGridX(0), Emin);
    EXPECT_NEAR(d.GetGridX(32), Emax, 1e-9);
    EXPECT_NEAR(d.GetGridX(16), std::sqrt(Emin * Emax), 1e-9);
    // At a grid point the value is the sum of the Gaussians there.
    const double x = d.GetGridX(10);
    const double expected = 30.0 / (std::sqrt(2.0 * std::numbers::pi) * 4.0) * std::exp(-0.5 * std::pow((x - 20.0) / 4.0, 2)) +
                            10.0 / std::sqrt(2.0 * std::numbers::pi) * std::exp(-0.5 * std::pow(x - 22.0, 2));
    EXPECT_NEAR(d.GetBin(10), expected, 1e-12 * expected);
}

namespace {

// 238U at 1000 MeV/u on a beryllium target, the abrasion-fission case of the cross-section branches.
struct UraniumBeam {
    UraniumBeam()
    {
        Cproj& beam = *Global().lineSetup.projectile;
        beam.SetZNQ(92, 146, 92);
        beam.SetEnergy(1000.0);
        BLOCK_Cible* target = CurrentBeamLine().TargetBlock();
        target->Material().SetIngredientZ(0, 4, true);
        state.state().calculation.fissileRegion = std::make_unique<AF_FissileRegion>();
    }
    AF_FissileRegion& region() { return *state.state().calculation.fissileRegion; }
    test::InstalledSession state;
};

// The span of Z and N of a region's prefragments and their summed fission cross section.
struct PrefragmentSpan {
    int Zmin = 1000, Zmax = 0, Nmin = 1000, Nmax = 0;
    double sum_mb = 0.0;
    bool Holds(const AF_FissileNucleus& n) const
    {
        return n.GetZ() >= Zmin && n.GetZ() <= Zmax && n.GetN() >= Nmin && n.GetN() <= Nmax;
    }
};

} // namespace

// The whole command: the progress window and its message, entry 3 the projectile's electromagnetic
// fission, entries 0..2 the abrasion regions with representative nuclei between the run's lowest Z and
// the projectile, the user's evaporation settings and the busy count as they were; accepting an entry
// takes it into the region.
TEST(AbrasionFissionRegions, CalculateOnUraniumFillsTheFourEntries)
{
    UraniumBeam f;
    Options& options = f.state.state().options;
    options.values.Evaporation_NPevaporation = 20;
    options.values.Evaporation_TakeAccountUnstable = 1;
    const EvaporationSettingsGroup before = EvaporationSettingsGroupOf(options.values);
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);

    f.region().Calculate(AbrasionFissionRunContextOf(CalculationContextOf(f.state.state())));

    ASSERT_FALSE(hooks.progressCaptions.empty());
    EXPECT_EQ(hooks.progressCaptions.front(), "Abrasion fission");
    EXPECT_NE(std::find(hooks.progressMessages.begin(), hooks.progressMessages.end(), "1st step: EM fission"),
              hooks.progressMessages.end());
    EXPECT_TRUE(EvaporationSettingsGroupOf(options.values) == before);
    EXPECT_EQ(f.state.state().calculation.BusyCount, 0);

    const AF_FissileNucleus* em = f.region().GetCalculated(AF_FissileRegion::kElectromagneticEntry);
    ASSERT_NE(em, nullptr);
    EXPECT_TRUE(em->HasZA(238, 92));
    EXPECT_GT(em->GetCrossSection(), 0.0);
    EXPECT_GT(em->GetExcitationEnergy(), 2.0);
    ASSERT_NE(f.region().GetDistribution(AF_FissileRegion::kElectromagneticEntry), nullptr);

    double total = 0.0;
    for (int i = 0; i < AF_FissileRegion::kRegions; ++i) {
        const AF_FissileNucleus* entry = f.region().GetCalculated(i);
        ASSERT_NE(entry, nullptr) << i;
        ASSERT_NE(f.region().GetDistribution(i), nullptr) << i;
        total += entry->GetCrossSection();
        if (entry->GetCrossSection() > 1.0) {
            EXPECT_GE(entry->GetZ(), 73) << i;
            EXPECT_LE(entry->GetZ(), 92) << i;
            EXPECT_GE(entry->GetExcitationEnergy(), 0.0) << i;
        }
    }
    // Abrasion-fission of uranium on a light target: of the order of a barn.
    EXPECT_GT(total, 100.0);
    EXPECT_LT(total, 5000.0);

    f.region().Accept(1);
    EXPECT_DOUBLE_EQ(f.region().GetRegion(1)->GetCrossSection(), f.region().GetCalculated(1)->GetCrossSection());
}

// ESC during the abrasion run leaves no abrasion entries and the settings as they were.
TEST(AbrasionFissionRegions, EscapeInTheAbrasionRunStoresNoRegions)
{
    UraniumBeam f;
    Options& options = f.state.state().options;
    const EvaporationSettingsGroup before = EvaporationSettingsGroupOf(options.values);
    ScriptedUserHooks hooks;
    hooks.escapeAtPoll = 2;
    ScopedUserHooks scoped(hooks);

    f.region().Calculate(AbrasionFissionRunContextOf(CalculationContextOf(f.state.state())));

    for (int i = 0; i < AF_FissileRegion::kRegions; ++i)
        EXPECT_EQ(f.region().GetCalculated(i), nullptr) << i;
    EXPECT_TRUE(EvaporationSettingsGroupOf(options.values) == before);
    EXPECT_EQ(f.state.state().calculation.BusyCount, 0);
    EXPECT_GT(hooks.progressStops, 0);
}

// Heavy beams at 1 GeV/u on the sample document's beryllium whose abrasion leaves a region of less than 1 mb
// of fissioning prefragments (the middle region of 186W holds 0.34 mb, of 165Ho 0.014 mb; 238U's high
// region, from 690 MeV up, a few prefragments). The hint of such a region is the cross-section weighted
// mean of its prefragments, like any other: it once divided by 1 mb instead of the sum and named 62Mn for
// 186W, 49Ca for 181Ta, 6He for 176Yb, 2H for 165Ho and for 238U, nuclei nobody made, which "use ALL hints"
// then fissioned. "use ALL hints" fissions no other nucleus either: 176Yb and 165Ho leave no low region and
// less than 1e-10 mb of electromagnetic fission, and the low region's defaults (300 mb) no longer stay.
TEST(AbrasionFissionRegions, EveryHintIsANucleusOfItsRegion)
{
    const struct {
        const char* beam;
        int Z, N;
        double boundary1, boundary2;   // MeV
    } rows[] = {
        {"186W", 74, 112, 40.0, 180.0}, {"181Ta", 73, 108, 40.0, 180.0}, {"176Yb", 70, 106, 40.0, 180.0},
        {"165Ho", 67, 98, 40.0, 180.0}, {"238U, boundaries 16 and 690 MeV", 92, 146, 16.0, 690.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.beam);
        test::InstalledSession installed;
        Session& session = installed.state();
        ASSERT_TRUE(test::ReadSampleDocument(session));
        ASSERT_TRUE(session.lineSetup.projectile->SetZNQ(row.Z, row.N, row.Z));
        session.lineSetup.projectile->SetEnergy(1000.0);
        session.options.option.AbrasionFission_Eboundary1 = row.boundary1;
        session.options.option.AbrasionFission_Eboundary2 = row.boundary2;
        if (!session.calculation.fissileRegion)
            session.calculation.fissileRegion = std::make_unique<AF_FissileRegion>();
        AF_FissileRegion& region = *session.calculation.fissileRegion;
        const AbrasionFissionRunContext context = AbrasionFissionRunContextOf(CalculationContextOf(session));

        const std::optional<AbrasionFissionPrefragments> run = RunAbrasionFissionPrefragments(context);
        ASSERT_TRUE(run);
        PrefragmentSpan spans[AF_FissileRegion::kRegions];
        for (const FissioningPrefragment& p : run->prefragments) {
            PrefragmentSpan& span = spans[AbrasionFissionRegionOf(p.excitation_MeV, row.boundary1, row.boundary2)];
            span.Zmin = std::min(span.Zmin, p.Z), span.Zmax = std::max(span.Zmax, p.Z);
            span.Nmin = std::min(span.Nmin, p.N), span.Nmax = std::max(span.Nmax, p.N);
            span.sum_mb += p.crossSection_mb;
        }
        // The case at stake: a region with prefragments of less than 1 mb together.
        EXPECT_TRUE(std::any_of(std::begin(spans), std::end(spans),
                                [](const PrefragmentSpan& s) { return s.sum_mb > 0.0 && s.sum_mb < 1.0; }));

        region.Calculate(context);
        for (int i = 0; i < AF_FissileRegion::kRegions; ++i) {
            SCOPED_TRACE(i);
            const AF_FissileNucleus* hint = region.GetCalculated(i);
            ASSERT_NE(hint, nullptr);
            EXPECT_NEAR(hint->GetCrossSection(), spans[i].sum_mb, 1e-9 * spans[i].sum_mb);
            if (spans[i].sum_mb > 0.0)
                EXPECT_TRUE(spans[i].Holds(*hint))
                    << hint->Name(0) << " outside Z " << spans[i].Zmin << "-" << spans[i].Zmax << ", N "
                    << spans[i].Nmin << "-" << spans[i].Nmax << " (" << spans[i].sum_mb << " mb)";
            else
                EXPECT_TRUE(AF_FissileRegion::IsEmptyEntry(*hint));
        }

        // "use ALL hints": a region that fissions, fissions a nucleus of its prefragments (the low region
        // may take the projectile of the electromagnetic fission when that is the larger part).
        for (int i = 0; i < AF_FissileRegion::kRegions; ++i)
            region.Accept(i);
        for (int i = 0; i < AF_FissileRegion::kRegions; ++i) {
            SCOPED_TRACE(i);
            const AF_FissileNucleus& taken = *region.GetRegion(i);
            if (!(taken.GetCrossSection() > 0.0))
                continue;
            EXPECT_TRUE(spans[i].Holds(taken) || (i == 0 && taken.HasZA(row.Z + row.N, row.Z))) << taken.Name(0);
        }
    }
}
