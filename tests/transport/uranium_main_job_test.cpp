// The main job for a 238U beam at 1000 MeV/u on 1 g/cm2 of 9Be through the dipole - wedge - dipole
// separator, with charge states: fragmentation (208Pb), Coulomb fission and the three abrasion-fission
// regions (132Sn, 100Zr), as the one-nucleus command runs them. The fission products take their cross
// sections from the fission calculations the cross-section branches fill on first use.
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/fission_fragment_properties.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/abrasion_fission_run_context.h"
#include "transport/charge_states_transmission.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace zefo;

namespace {

struct UraniumSeparator : test::SeparatorFixture {
    UraniumSeparator()
    {
        Session& s = state();
        EXPECT_TRUE(s.lineSetup.projectile->SetZNQ(92, 146, 92));
        s.lineSetup.projectile->SetEnergy(1000.0);
        s.options.option.Display_ChargeState = 1;
        s.options.option.Fission_FisPostScissionEvaporation = 0;   // keeps the test short
        s.calculation.abrasionRange.callerMode = 3;
        if (!s.calculation.fissileRegion)
            s.calculation.fissileRegion = std::make_unique<AF_FissileRegion>();
        s.calculation.fissileRegion->Rebuild();
    }

    // The stored entries of the nucleus, one per mechanism calculated.
    std::vector<const Ccalc*> Calculate(int Z, int N, int mechanism)
    {
        state().options.option.Mechanism_Reaction = mechanism;
        TuneTo(Z, N);
        Creglage nucleus(state().options.option, Celement(Z, N, Z, 1));
        nucleus.SetChargeStatesFromOptions();
        CalculateChargeStatesTransmission(nucleus, 0, 0);
        std::vector<const Ccalc*> entries;
        CalculatedFragmentStore& store = CalculatedFragments();
        for (int i = 0; i <= store.Top(); ++i)
            if (store.Entry(i).GetZ() == Z && store.Entry(i).GetN() == N)
                entries.push_back(&store.Entry(i));
        return entries;
    }

    // Every block's transmission a fraction; the rate the beam's particles times the production factor of
    // target and stripper times the total transmission.
    void ExpectConsistent(const Ccalc& f)
    {
        BeamLine& line = CurrentBeamLine();
        for (BLOCK* b = line.head(); b; b = NextEnabledBlock(b)) {
            SCOPED_TRACE(b->GetName());
            const double t = f.GetValue(b->GetFirstColumn());
            EXPECT_GE(t, 0.0);
            EXPECT_LE(t, 1.0);
        }
        const double T = f.GetValue(Ccalc::kTotalTransmission);
        EXPECT_GE(T, 0.0);
        EXPECT_LE(T, 1.0);
        const double pps = state().lineSetup.projectile->GetPps();
        const double X = line.TargetBlock()->Material().AtomsPerMillibarn() * f.GetValue(Ccalc::kCrossSectionTarget)
                         + line.StripperBlock()->Material().AtomsPerMillibarn()
                               * f.GetValue(Ccalc::kCrossSectionStripper);
        const double rate = pps * X * T;
        EXPECT_NEAR(f.GetValue(Ccalc::kProductionRate), rate, 1e-12 * rate);
    }
};

} // namespace

TEST(UraniumMainJob, FragmentationAndFissionProductsGetRatesPerMechanism)
{
    UraniumSeparator line;
    {
        SCOPED_TRACE("208Pb by fragmentation");
        const std::vector<const Ccalc*> lead = line.Calculate(82, 126, 0);
        // One entry per charge state behind the stripper, the fully stripped one first.
        ASSERT_FALSE(lead.empty());
        EXPECT_EQ(lead[0]->GetQ(), 82);
        EXPECT_GT(lead[0]->GetValue(Ccalc::kCrossSectionTarget), 0.0);
        EXPECT_GT(lead[0]->GetValue(Ccalc::kProductionRate), 0.0);
        for (const Ccalc* f : lead) {
            SCOPED_TRACE(f->GetQ());
            EXPECT_EQ(f->GetValue(Ccalc::kMechanism), 0.0);
            line.ExpectConsistent(*f);
        }
    }
    struct Product { const char* what; int Z, N; };
    const Product products[] = {{"132Sn", 50, 82}, {"100Zr", 40, 60}};
    for (const Product& p : products) {
        SCOPED_TRACE(p.what);
        // Coulomb fission, then the abrasion-fission group, which calculates the three regions in turn.
        line.Calculate(p.Z, p.N, 3);
        const std::vector<const Ccalc*> entries = line.Calculate(p.Z, p.N, 4);
        // Per mechanism its charge states; the fully stripped one has a rate.
        std::set<int> mechanisms;
        for (const Ccalc* f : entries) {
            SCOPED_TRACE(testing::Message() << "mechanism " << f->GetValue(Ccalc::kMechanism) << " q " << f->GetQ());
            mechanisms.insert(static_cast<int>(f->GetValue(Ccalc::kMechanism)));
            EXPECT_GT(f->GetValue(Ccalc::kCrossSectionTarget), 0.0);
            if (f->GetQ() == p.Z) {
                EXPECT_GT(f->GetValue(Ccalc::kProductionRate), 0.0);
            }
            line.ExpectConsistent(*f);
        }
        EXPECT_EQ(mechanisms, (std::set<int>{3, 4, 5, 6}));

        // The sum over the mechanisms, with the estimate of the abrasion-fission regions.
        const double all = AllMechanismsTransmission(Celement(p.Z, p.N, p.Z, 0), true);
        EXPECT_GE(all, 0.0);
        EXPECT_LE(all, 100.0);
    }

    // A fragment the status grid of the test lacks is available while a fission source makes it.
    const Celement zirconium(40, 60, 40, 0);
    SetIsotopeStatus(zirconium, kStatusDoesntexist);
    line.state().options.option.Mechanism_Reaction = 4;
    EXPECT_EQ(IsFissionFragmentAvailable(zirconium), 1);
    line.state().options.option.Mechanism_Reaction = 0;
    EXPECT_EQ(IsFissionFragmentAvailable(zirconium), 0);
}

// With the regions calculated for the beam and target and taken over (the low one with the projectile's
// electromagnetic fission), abrasion-fission of 238U still gives 132Sn a rate in every region that has a
// cross section.
TEST(UraniumMainJob, CalculatedAndAcceptedRegionsKeepPositiveRates)
{
    UraniumSeparator line;
    AF_FissileRegion& regions = *line.state().calculation.fissileRegion;
    regions.Calculate(AbrasionFissionRunContextOf(CalculationContextOf(line.state())));
    for (int i = 0; i <= AF_FissileRegion::kElectromagneticEntry; ++i)
        ASSERT_NE(regions.GetCalculated(i), nullptr) << i;
    regions.Accept(0);
    regions.Accept(1);
    regions.Accept(2);
    EXPECT_FALSE(regions.AnyDefault());

    const std::vector<const Ccalc*> entries = line.Calculate(50, 82, 4);
    ASSERT_FALSE(entries.empty());
    int rated = 0;
    for (const Ccalc* f : entries) {
        const int mechanism = static_cast<int>(f->GetValue(Ccalc::kMechanism));
        SCOPED_TRACE(testing::Message() << "mechanism " << mechanism << " q " << f->GetQ());
        if (regions.GetRegion(mechanism - 4)->GetCrossSection() <= 0.0)
            continue;
        EXPECT_GT(f->GetValue(Ccalc::kCrossSectionTarget), 0.0);
        if (f->GetQ() == 50) {
            EXPECT_GT(f->GetValue(Ccalc::kProductionRate), 0.0);
            ++rated;
        }
        line.ExpectConsistent(*f);
    }
    EXPECT_GE(rated, 1);
}
