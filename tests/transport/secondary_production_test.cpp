// Production of nuclei in a secondary-target block from the fragments recorded there: which nuclei are
// made, their rates and energies with each secondary-target method, the production filter, and the
// settings and projectile that the production changes only for its own duration.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "transport/secondary_production.h"

#include "base/installed.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "nucdata/Cproj.h"
#include "nucdata/distrFour.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "options/s_ST_option.h"
#include "session/Session.h"
#include "transport/CalculationContext.h"
#include "support/installed_session.h"
#include "transport/D2calc.h"
#include "transport/P2calc.h"
#include "transport/fragment_kinematics.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>
#include <set>

using namespace zefo;

namespace {

constexpr double kArrivalEnergy_MeVu = 120.0;
constexpr double kArrivalRate_pps = 1e6;

// A 1 g/cm2 beryllium block behind the line, and 36S arriving at it with 1e6 pps at 120 MeV/u: angles of
// 5 mrad, positions of 2 mm and an energy spread of 1 MeV/u (sigmas), as the transport records them.
class SecondaryProduction : public ::testing::Test {
protected:
    void SetUp() override
    {
        block = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, "ST", nullptr));
        block->Material().SetIngredientZ(0, 4, true);
        block->Material().SetThickness(1000.0, 3);
    }

    s_ST_option& st() { return session.state().options.secondaryTarget; }

    // The arrival record for the method in force, stored in the block's list.
    P2calc& arrive(int Z = 16, int N = 20)
    {
        P2calc record(Creglage(session.state().options.option, Z, N, Z), 0, 0, st());
        record.rate = kArrivalRate_pps;
        record.E_in = kArrivalEnergy_MeVu;
        record.dE_in = 1.0;
        record.sigma_x = record.sigma_y = 2.0;
        distribution d(0.0, 1.0, 32);
        const struct {
            int index;
            double mean, sigma;
        } coordinates[] = {{Trans2block::kAngleX, 0.0, 5.0}, {Trans2block::kAngleY, 0.0, 5.0},
                           {Trans2block::kX, 0.0, 2.0},      {Trans2block::kY, 0.0, 2.0},
                           {Trans2block::kEnergy, kArrivalEnergy_MeVu, 1.0}};
        for (const auto& c : coordinates) {
            d.SetGauss(-3.0 * c.sigma, 3.0 * c.sigma, c.mean, c.sigma);
            record.transfer.SetCoordinate(d, c.index);
        }
        if (record.transfer.set)
            fillSet(*record.transfer.set, record);
        return arrivals.Add(record);
    }

    // The full set over X from -6 to 6 mm: a Gaussian intensity of 2 mm, energy rising by 0.5 MeV/u per mm.
    void fillSet(distrFour& set, const Celement& nucleus)
    {
        set.SetAxis(distrFour::kX, false);
        set.Spectrum(distrFour::kX).SetRange(-6.0, 6.0);
        set.AlignAll();
        set.ClearAll();
        for (int b = 0; b <= set.Bins(); ++b) {
            const double x = set.Spectrum(distrFour::kX).GetGridX(b);
            set.Spectrum(distrFour::kIntensity).SetBin(b, std::exp(-x * x / 8.0));
            set.Spectrum(distrFour::kEnergy).SetBin(b, kArrivalEnergy_MeVu + 0.5 * x);
            set.Spectrum(distrFour::kEnergyDown).SetBin(b, 0.5);
            set.Spectrum(distrFour::kEnergyUp).SetBin(b, 0.5);
        }
        set.Fragment().Assign(nucleus);
        set.MomentumFromEnergy(session.state().options, session.state().nuclear, false);
    }

    int produce(P2calc& q)
    {
        return ProduceFragmentsInBlock(CalculationContextOf(session.state()), produced, q, *block);
    }

    test::InstalledSession session;
    BLOCK_Compound* block = nullptr;
    P2calcArray arrivals;
    D2calcArray produced;
};

// Each method makes the same nuclei with the same cross sections (the energy treatment differs), never the
// arriving nucleus itself, only nuclei that exist, each entry pointing at the stored record, above the
// threshold, with energies below the arrival's and a position spread taken from it.
TEST_F(SecondaryProduction, EveryMethodMakesLighterExistingNuclei)
{
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        st().method = method;
        produced.Flush();
        P2calc& q = arrive();
        const int made = produce(q);
        EXPECT_GT(made, 30);
        EXPECT_EQ(q.produced, made);
        EXPECT_EQ(produced.TotalEntries(), made);
        EXPECT_EQ(produced.Find(q), nullptr);
        for (int i = 0; i < produced.GetCount(); ++i) {
            D2calc& d = produced[i];
            EXPECT_GT(IsotopeStatus(d), 0) << d.Name();
            EXPECT_LE(d.GetZ(), 16);
            EXPECT_LE(d.GetN(), 20);
            ASSERT_EQ(d.entries.size(), 1u);
            const P2D& entry = d.entries.front();
            EXPECT_EQ(entry.parent, &q);
            EXPECT_GT(entry.rate, st().threshold);
            EXPECT_GT(entry.E, 0.0) << d.Name();
            EXPECT_LT(entry.E, kArrivalEnergy_MeVu) << d.Name();
            EXPECT_GT(entry.dE, 0.0);
            EXPECT_EQ(entry.transfer.Statistics(Trans2block::kX), q.transfer.Statistics(Trans2block::kX));
            // Angles: q's widened by the reaction and the straggling.
            EXPECT_GT(entry.transfer.Statistics(Trans2block::kAngleX).sigma,
                      q.transfer.Statistics(Trans2block::kAngleX).sigma);
        }
        // 35S and 32S are there; the rate is that of the cross section on the block's atoms.
        const D2calc* s35 = produced.Find(Celement(16, 19, 16, 1));
        ASSERT_NE(s35, nullptr);
        const double atoms = block->Material().AtomsPerMillibarn();
        EXPECT_NEAR(s35->entries.front().rate, kArrivalRate_pps * s35->entries.front().sigma * atoms,
                    1e-9 * s35->entries.front().rate);
        EXPECT_NE(produced.Find(Celement(16, 16, 16, 1)), nullptr);
    }
}

// Without a full set the full-set method makes nothing; with method 2 a nucleus is kept only where it leaves
// the block, and the entries carry the set of the produced nucleus.
TEST_F(SecondaryProduction, FullSetEntriesCarryTheNucleusSet)
{
    st().method = 2;
    P2calc& q = arrive();
    ASSERT_TRUE(q.transfer.set);
    ASSERT_GT(produce(q), 0);
    const D2calc* s34 = produced.Find(Celement(16, 18, 16, 1));
    ASSERT_NE(s34, nullptr);
    const distrFour& set = *s34->entries.front().transfer.set;
    EXPECT_TRUE(set.Fragment().SameNucleus(*s34));
    EXPECT_EQ(set.AxisCoordinate(), distrFour::kX);
    // Energies follow q's over the axis: q's 0.5 MeV/u per mm, spread further by the layer, in which the
    // faster ions lose less (behind 1 g/cm2 of beryllium about 0.7 MeV/u per mm).
    const distribution2& energy = set.Spectrum(distrFour::kEnergy);
    const double slope = (energy.GetBin(set.Bins()) - energy.GetBin(0)) / 12.0;
    EXPECT_GT(slope, 0.5);
    EXPECT_LT(slope, 1.0);

    q.transfer.set.reset();
    produced.Flush();
    EXPECT_EQ(produce(q), 0);
}

// A worker thread of a parallel calculation has no context in force: every method makes there what it makes
// on the calling thread, bit for bit (the full-set method's sets, the arrival's and the work set, once took
// their bin count from the options in force, which stopped the program on a worker).
TEST_F(SecondaryProduction, EveryMethodMakesTheSameOnAWorkerThread)
{
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        st().method = method;
        produced.Flush();
        P2calc& q = arrive();
        ASSERT_GT(produce(q), 0);
        std::vector<std::array<double, 4>> serial;
        for (int i = 0; i < produced.GetCount(); ++i) {
            const P2D& e = produced[i].entries.front();
            serial.push_back({e.rate, e.E, e.dE, e.sigma});
        }
        produced.Flush();
        {
            WorkerThreadScope worker;
            // The arrival's record as the transport makes it there, with the full set of its layout.
            const P2calc record(q, 0, 0, st());
            ASSERT_EQ(record.transfer.set.has_value(), method == Trans2block::kFullSetMethod);
            if (record.transfer.set) {
                EXPECT_EQ(record.transfer.set->Bins(), st().NPforST);
            }
            ASSERT_EQ(produce(q), static_cast<int>(serial.size()));
        }
        for (int i = 0; i < produced.GetCount(); ++i) {
            const P2D& e = produced[i].entries.front();
            EXPECT_EQ((std::array<double, 4>{e.rate, e.E, e.dE, e.sigma}), serial[static_cast<std::size_t>(i)])
                << produced[i].Name();
        }
    }
}

// The production filter keeps only nuclei inside its box; a filter reset to the beam lets everything
// lighter than the projectile through.
TEST_F(SecondaryProduction, FilterLimitsTheProducedElements)
{
    st().regions[s_ST_option::kDaughterRegion].Z0 = 20;   // Z corners 20..10, given the wrong way round
    st().regions[s_ST_option::kDaughterRegion].Z1 = 10;
    P2calc& q = arrive(18, 22);
    ASSERT_GT(produce(q), 0);
    std::set<int> elements;
    for (int i = 0; i < produced.GetCount(); ++i)
        elements.insert(produced[i].GetZ());
    EXPECT_EQ(*elements.begin(), 10);
    EXPECT_EQ(*elements.rbegin(), 18);

    const s_nuclide_region filter = SecondaryTargetFilterFor(*session.state().lineSetup.projectile);
    EXPECT_EQ(filter, (s_nuclide_region{1, 20, 0, 28}));   // 1H .. 48Ca
    EXPECT_TRUE(SecondaryTargetFilterAccepts(filter, 1, 0));
    EXPECT_FALSE(SecondaryTargetFilterAccepts(filter, 21, 0));
    EXPECT_FALSE(SecondaryTargetFilterAccepts(filter, 5, 29));
}

// The velocity, width and mechanism settings and the projectile are what they were after the production,
// also when it leaves early; during it the production models are in force: the two-body velocity model
// gives Borrel's values, the convolution width Goldhaber's, and a fusion mechanism those of fragmentation.
TEST_F(SecondaryProduction, SettingsAndProjectileRestoredOnEveryPath)
{
    st().method = 1;
    s_option& o = session.state().options.option;
    const Cproj before(*session.state().lineSetup.projectile);
    const auto energiesWith = [&](int velocity, int width, int mechanism, double rate) {
        o.Velocity_Method = velocity;
        o.Momentum_Method = width;
        o.Mechanism_Reaction = mechanism;
        produced.Flush();
        P2calc& q = arrive();
        q.rate = rate;
        produce(q);
        const Cproj& after = *session.state().lineSetup.projectile;
        EXPECT_EQ(o.Velocity_Method, velocity);
        EXPECT_EQ(o.Momentum_Method, width);
        EXPECT_EQ(o.Mechanism_Reaction, mechanism);
        EXPECT_TRUE(after.SameNucleus(before));
        EXPECT_EQ(after.GetQ(), before.GetQ());
        EXPECT_EQ(after.GetEnergy(), before.GetEnergy());
        EXPECT_EQ(after.GetPps(), before.GetPps());
        std::vector<double> energies;
        for (int i = 0; i < produced.GetCount(); ++i)
            energies.push_back(produced[i].entries.front().E + 1000.0 * produced[i].entries.front().dE);
        return energies;
    };
    EXPECT_TRUE(energiesWith(4, 3, 0, 0.0).empty());   // no rate: leaves at once
    const std::vector<double> borrel = energiesWith(1, 0, 0, kArrivalRate_pps);
    ASSERT_FALSE(borrel.empty());
    EXPECT_EQ(energiesWith(4, 3, 0, kArrivalRate_pps), borrel);
    EXPECT_EQ(energiesWith(3, 3, 1, kArrivalRate_pps), borrel);
    EXPECT_NE(energiesWith(0, 0, 0, kArrivalRate_pps), borrel);
}

} // namespace
