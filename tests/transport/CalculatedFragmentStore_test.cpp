// The store of calculated fragments: storing, look-ups in the five matching modes, removal, the Monte
// Carlo list, the limits of the tables and the transmission summed over the production mechanisms.
#include "transport/CalculatedFragmentStore.h"

#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "numerics/DistributionDebugLog.h"
#include "options/mechanism_mask.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/s_gamma_detector.h"
#include "session/Session.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace zefo;

namespace {

// A calculated fragment with its rate (entry 0), mechanism and charge state behind the one rigidity block.
Ccalc fragment(int Z, int N, double rate, int mechanism, int q = -1)
{
    Ccalc f(Z, N);
    f.SetValue(Ccalc::kProductionRate, rate);
    f.SetMechanism(mechanism);
    f.SetChargeState(0, q < 0 ? Z : q);
    return f;
}

// Stores the fragment as the transport does, under its own mechanism as the current one.
int store(const Ccalc& f)
{
    Global().options.option.Mechanism_Reaction = f.GetMechanism();
    return StoreCalculatedFragment(f);
}

// Fills a table directly with copies, as far as a test needs it full.
void fill(std::vector<std::unique_ptr<Ccalc>>& table, const Ccalc& f, int count)
{
    for (int i = 0; i < count; ++i)
        table.push_back(std::make_unique<Ccalc>(f));
}

} // namespace

TEST(StoreCalculatedFragment, SameFragmentTwiceGivesOneEntry)
{
    ScopedSession state;
    CalculatedFragmentStore& s = CalculatedFragments();
    EXPECT_EQ(s.Top(), -1);
    EXPECT_EQ(store(fragment(50, 82, 10.0, 0)), 0);
    EXPECT_EQ(store(fragment(50, 82, 99.0, 0)), 0);        // the stored entry keeps its values
    EXPECT_EQ(s.Top(), 0);
    EXPECT_EQ(s.Entry(0).GetValue(Ccalc::kProductionRate), 10.0);
    EXPECT_DOUBLE_EQ(s.rateSum, 10.0);

    EXPECT_EQ(store(fragment(50, 82, 5.0, 4)), 1);         // another mechanism: a second entry
    EXPECT_EQ(store(fragment(50, 82, 2.0, 0, 49)), 2);     // other charge states: a third
    EXPECT_EQ(s.Top(), 2);
    EXPECT_DOUBLE_EQ(s.rateSum, 17.0);
    EXPECT_EQ(s.Entry(1).GetMechanism(), 4);
}

TEST(StoreCalculatedFragment, EndsTheDistributionDebuggingForANewEntryOnly)
{
    ScopedSession state;
    Session& s = state.state();
    store(fragment(6, 6, 1.0, 0));
    s.numerics.distributionDebugEnded = false;
    s.options.option.distributionDebug = true;
    store(fragment(6, 6, 1.0, 0));
    EXPECT_FALSE(s.numerics.distributionDebugEnded);
    EXPECT_TRUE(DistributionDebugOn(s.options, s.numerics));
    store(fragment(6, 7, 1.0, 0));
    EXPECT_TRUE(s.numerics.distributionDebugEnded);
    EXPECT_FALSE(DistributionDebugOn(s.options, s.numerics));
    EXPECT_TRUE(s.options.option.distributionDebug);   // the session switches the option off
}

TEST(StoreCalculatedFragment, FullTableRefusesAndKeepsTheRateSum)
{
    ScopedSession state;
    CalculatedFragmentStore& s = CalculatedFragments();
    fill(s.fragments, fragment(6, 6, 0.0, 0), CalculatedFragmentStore::kCapacity - 1);
    EXPECT_EQ(store(fragment(8, 8, 3.0, 0)), CalculatedFragmentStore::kCapacity - 1);   // the last slot
    EXPECT_DOUBLE_EQ(s.rateSum, 3.0);
    EXPECT_EQ(store(fragment(10, 10, 7.0, 0)), -1);
    EXPECT_EQ(s.Top(), 39999);
    EXPECT_DOUBLE_EQ(s.rateSum, 3.0);
    EXPECT_EQ(store(fragment(8, 8, 3.0, 0)), 39999);   // a stored fragment is still found
}

TEST(StoreCalculatedFragment, ValuesNearOneBecomeOne)
{
    ScopedSession state;
    // Entries 9 and up are the target's columns of the start-up line.
    struct Row { int entry; double value; double stored; };
    const Row rows[] = {
        {Ccalc::kTotalTransmission, 0.9995, 1.0}, {7, 0.999, 1.0},   {8, 1.00009, 1.0}, {9, 0.998, 0.998},
        {10, 1.0001, 1.0001},                     {11, 0.5, 0.5},    {13, 0.99999, 1.0},
        {Ccalc::kCrossSectionStripper, 0.9995, 0.9995},   // global entries before the transmissions stay
    };
    Ccalc f = fragment(92, 146, 1.0, 0);
    for (const Row& row : rows)
        f.SetValue(row.entry, row.value);
    const int i = store(f);
    ASSERT_GE(i, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(CalculatedFragments().Entry(i).GetValue(row.entry), row.stored);
    }
}

TEST(StoreCalculatedFragment, RerunOfTheStoredObjectIsSnappedInPlace)
{
    ScopedSession state;
    const int i = store(fragment(20, 28, 1.0, 0));
    Ccalc& entry = CalculatedFragments().Entry(i);
    entry.SetValue(Ccalc::kTotalTransmission, 0.9999);
    EXPECT_EQ(store(entry), i);
    EXPECT_EQ(entry.GetValue(Ccalc::kTotalTransmission), 1.0);
}

// Entries: 0 12C q6 FA rate 1; 1 12C q5 FA rate 4; 2 16O q8 FA; 3 12C q6 FR rate 4; 4 12C q6 AL rate 3.
class StoreLookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const Ccalc& f : {fragment(6, 6, 1.0, 0), fragment(6, 6, 4.0, 0, 5), fragment(8, 8, 9.0, 0),
                                fragment(6, 6, 4.0, 1), fragment(6, 6, 3.0, 4)})
            CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
    }
    ScopedSession m_state;
    const Ccalc m_carbon = fragment(6, 6, 0.0, 0);
    const Celement* beam() { return m_state.state().lineSetup.projectile.get(); }
};

TEST_F(StoreLookups, FindAndCountInEachMode)
{
    struct Row { const char* what; int mode, mechanism, found, count; };
    const Row rows[] = {
        {"same nucleus", 0, 7, 0, 4},
        {"same charge states", 1, 7, 0, 3},
        {"same nucleus and mechanism 1", 2, 1, 3, 1},
        {"same nucleus and mechanism 0", 2, 0, 0, 2},
        {"charge states and mechanism 4", 3, 4, 4, 1},
        {"charge states and mechanism 0", 3, 0, 0, 1},
        {"charge states and mechanism 2", 3, 2, -1, 0},
        {"largest rate, the first of a tie", 4, 0, 1, 0},
        {"another mode", 5, 0, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FindCalculatedFragment(m_carbon, row.mode, row.mechanism), row.found);
        EXPECT_EQ(CountCalculatedFragments(CalculatedFragments(), m_carbon, row.mode, row.mechanism, beam()), row.count);
    }
    EXPECT_EQ(FindCalculatedFragment(fragment(7, 7, 0.0, 0), 4, 0), -1);
    EXPECT_EQ(FindCalculatedNucleus(Celement(8, 8, 0, 0)), 2);
    EXPECT_EQ(FindCalculatedNucleus(Celement(8, 9, 0, 0)), -1);
}

TEST_F(StoreLookups, VariantsDifferInChargeStatesOrMechanism)
{
    const CalculatedFragmentStore& store = CalculatedFragments();
    EXPECT_EQ(FindFragmentVariant(store, m_carbon, 1, 0, beam()), 1);
    EXPECT_EQ(FindFragmentVariant(store, fragment(6, 6, 0.0, 0, 5), 1, 0, beam()), 0);
    EXPECT_EQ(FindFragmentVariant(store, m_carbon, 2, 0, beam()), 3);
    EXPECT_EQ(FindFragmentVariant(store, m_carbon, 2, 1, beam()), 0);
    EXPECT_EQ(FindFragmentVariant(store, fragment(8, 8, 0.0, 0), 2, 0, beam()), -1);
    EXPECT_EQ(FindFragmentVariant(store, m_carbon, 3, 0, beam()), -1);
}

TEST_F(StoreLookups, RemovingANucleusMovesTheLastEntriesIn)
{
    CalculatedFragmentStore& s = CalculatedFragments();
    s.fragments.push_back(std::make_unique<Ccalc>(fragment(10, 10, 0.5, 0)));
    EXPECT_EQ(RemoveCalculatedNucleus(Celement(6, 6, 0, 0)), 4);
    ASSERT_EQ(s.Top(), 1);
    EXPECT_EQ(s.Entry(0).GetZ(), 10);   // the last entry took slot 0
    EXPECT_EQ(s.Entry(1).GetZ(), 8);
    EXPECT_DOUBLE_EQ(s.rateSum, 9.5);
    EXPECT_EQ(RemoveCalculatedNucleus(Celement(6, 6, 0, 0)), 0);
}

TEST(CalculatedFragmentStore, EmptyStoreAnswers)
{
    ScopedSession state;
    const Ccalc f = fragment(6, 6, 1.0, 0);
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(FindCalculatedFragment(f, mode, 0), -1);
        EXPECT_EQ(CountCalculatedFragments(CalculatedFragments(), f, mode, 0, nullptr), -1);
    }
    EXPECT_EQ(FindCalculatedNucleus(f), -1);
    EXPECT_EQ(RemoveCalculatedNucleus(f), 0);
    EXPECT_EQ(FindStoredIsomer(f), -1);
    EXPECT_EQ(AllMechanismsTransmission(f, true), -777.0);
    EXPECT_EQ(AllMechanismsTransmissionSimple(f), -777.0);
}

TEST(ClearCalculatedFragments, ClearsTheListsUnlessTheyAreKept)
{
    ScopedSession state;
    const auto fillAll = [] {
        store(fragment(6, 6, 2.0, 0));
        CalculatedFragments().isomers.push_back(
            std::make_unique<Cisomer>(nullptr, GlobalGammaDetector(), Celement(6, 6, 0, 0), 1, 0, 0.0));
        SecondaryTargetLists& lists = CurrentSecondaryTargetLists();
        lists.arrivals[2].Add(P2calc(fragment(6, 6, 0.0, 0), 0, 1, Global().options.secondaryTarget));
        lists.produced[0].Add(D2calc(5, 5));
    };
    fillAll();
    store(fragment(6, 7, 1.0, 0));
    AddToSecondFragmentStore(fragment(6, 6, 1.0, 0));

    state.state().calculation.KeepListsFlag = true;
    ClearCalculatedFragments();
    CalculatedFragmentStore& s = CalculatedFragments();
    EXPECT_EQ(s.Top(), -1);
    EXPECT_EQ(s.rateSum, 0.0);
    EXPECT_EQ(s.IsomerTop(), 0);
    EXPECT_EQ(CurrentSecondaryTargetLists().arrivals[2].GetCount(), 1);

    state.state().calculation.KeepListsFlag = false;
    ClearCalculatedFragments();
    EXPECT_EQ(s.IsomerTop(), -1);
    EXPECT_EQ(CurrentSecondaryTargetLists().arrivals[2].GetCount(), 0);
    EXPECT_EQ(CurrentSecondaryTargetLists().produced[0].GetCount(), 0);
    EXPECT_EQ(s.SecondTop(), 0);   // the Monte Carlo list is not the calculation's
}

TEST(SecondFragmentStore, CopiesInOrderUpToItsLimit)
{
    ScopedSession state;
    CalculatedFragmentStore& s = CalculatedFragments();
    store(fragment(6, 6, 1.0, 0));
    store(fragment(8, 8, 1.0, 0));
    CopyFragmentsToSecondStore();
    ASSERT_EQ(s.SecondTop(), 1);
    EXPECT_EQ(s.secondFragments[1]->GetZ(), 8);
    CopyFragmentsToSecondStore();   // starts afresh
    EXPECT_EQ(s.SecondTop(), 1);

    fill(s.fragments, fragment(10, 10, 0.0, 0), CalculatedFragmentStore::kSecondCapacity + 3);
    CopyFragmentsToSecondStore();
    EXPECT_EQ(s.SecondTop(), 29999);
    EXPECT_EQ(s.secondFragments[0]->GetZ(), 6);
    AddToSecondFragmentStore(fragment(12, 12, 0.0, 0));
    EXPECT_EQ(s.SecondTop(), 29999);
    ClearSecondFragmentStore();
    EXPECT_EQ(s.SecondTop(), -1);
    AddToSecondFragmentStore(fragment(12, 12, 0.0, 0));
    EXPECT_EQ(s.secondFragments[0]->GetZ(), 12);
}

TEST(FindStoredIsomer, AbsentNucleusIsMinusTwo)
{
    ScopedSession state;
    auto& isomers = CalculatedFragments().isomers;
    s_gamma_detector& detector = GlobalGammaDetector();
    isomers.push_back(std::make_unique<Cisomer>(nullptr, detector, Celement(72, 106, 0, 0), 1, 0, 0.0));
    isomers.push_back(std::make_unique<Cisomer>(nullptr, detector, Celement(82, 130, 0, 0), 4, 0, 0.0));
    EXPECT_EQ(FindStoredIsomer(Celement(82, 130, 0, 0)), 1);
    EXPECT_EQ(FindStoredIsomer(Celement(82, 128, 0, 0)), -2);
    ClearIsomerStore();
    EXPECT_EQ(FindStoredIsomer(Celement(82, 130, 0, 0)), -1);
}

namespace {

// 100Sn from four mechanisms; the nucleus's last entry holds the total rate of all mechanisms, 9 pps.
// Production before the line (entry 0 / entry 6): projectile fragmentation 20 (first entry) or 50
// (strongest), abrasion-fission low 2 with 2 mb, ISOL 1; fusion-residue hardly transmitted.
class AllMechanisms : public ::testing::Test {
protected:
    void SetUp() override
    {
        add(0, 2.0, 0.1, 1.0, 3.0);
        add(0, 5.0, 0.1, 1.0, 3.0);
        add(1, 5.0, 1e-11, 1.0, 3.0);
        add(4, 1.0, 0.5, 2.0, 3.0);
        add(8, 1.0, 1.0, 0.0, 9.0);
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(fragment(50, 51, 1e6, 0)));
    }
    void add(int mechanism, double rate, double transmission, double crossSection_mb, double total)
    {
        Ccalc f = fragment(50, 50, rate, mechanism);
        f.SetValue(Ccalc::kTotalTransmission, transmission);
        f.SetValue(Ccalc::kCrossSectionTarget, crossSection_mb);
        f.SetValue(Ccalc::kRateAllReactions, total);
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
    }
    static double middleRegionOnly(const Celement& nucleus, int region)
    {
        EXPECT_EQ(nucleus.GetA(), 100);
        return region == 1 ? 3.0 : 0.0;
    }
    // The transmission with the middle region's cross section above and the session's mechanism mask.
    double withMiddleRegion(bool estimate)
    {
        Session& g = m_state.state();
        return AllMechanismsTransmission(CalculatedFragments(g.calculation), g.options.MechanismMask, m_sn100,
                                         estimate, &middleRegionOnly);
    }

    ScopedSession m_state;
    const Celement m_sn100{50, 50, 0, 0};
};

} // namespace

TEST_F(AllMechanisms, SumsTheFirstEntryOfEachMechanism)
{
    EXPECT_DOUBLE_EQ(AllMechanismsTransmission(m_sn100, false), 9.0 / 22.0 * 100.0);
    m_state.state().options.MechanismMask = 0x30;   // regions low and middle selected, only low calculated
    EXPECT_DOUBLE_EQ(withMiddleRegion(false), 9.0 / 22.0 * 100.0);
    // The middle region: 3 mb at the low region's 2 pps per 2 mb.
    EXPECT_DOUBLE_EQ(withMiddleRegion(true), 9.0 / 25.0 * 100.0);
    m_state.state().options.MechanismMask = 0x10;   // every selected region calculated
    EXPECT_DOUBLE_EQ(withMiddleRegion(true), 9.0 / 22.0 * 100.0);
}

TEST_F(AllMechanisms, EstimateNeedsACalculatedRegion)
{
    CalculatedFragmentStore& s = CalculatedFragments();
    s.fragments.erase(s.fragments.begin() + 3);   // the low region's entry
    m_state.state().options.MechanismMask = 0x20;
    EXPECT_DOUBLE_EQ(withMiddleRegion(true), 9.0 / 20.0 * 100.0);
}

TEST_F(AllMechanisms, WithoutAFissionSourceTheEstimateAddsNothing)
{
    m_state.state().options.MechanismMask = 0x70;
    m_state.state().options.option.Mechanism_Reaction = 5;
    EXPECT_DOUBLE_EQ(AllMechanismsTransmission(m_sn100, true), 9.0 / 22.0 * 100.0);
}

TEST_F(AllMechanisms, SimpleFormTakesTheStrongestEntryAndTheBeam)
{
    EXPECT_DOUBLE_EQ(AllMechanismsTransmissionSimple(m_sn100), 9.0 / 53.0 * 100.0);
    EXPECT_EQ(AllMechanismsTransmissionSimple(Celement(50, 52, 0, 0)), -777.0);
}

// A worker thread has no contexts installed: the look-ups by charge states compare beam status against the
// beam they are given, and a set-up's selected fragment made there follows the set-up's options.
TEST(CalculatedFragmentStore, ChargeStateLookUpsOnAThreadWithoutContexts)
{
    ScopedSession state;   // installed on this thread only
    Session& s = state.state();
    s.options.option.blockChargeOffsets = {0, 1};   // two rigidity blocks
    LineSetup& setup = s.lineSetup;
    const Celement* beam = setup.projectile.get();   // 48Ca
    ASSERT_NE(beam, nullptr);
    struct Found { int flagged, plain, count, variant, selectedStates; } found{};
    std::thread worker([&] {
        CalculatedFragmentStore store;
        Ccalc unreacted(setup, 0, 20, 28);
        unreacted.SetBeamFlag(true);
        store.fragments.push_back(std::make_unique<Ccalc>(unreacted));
        store.fragments.push_back(std::make_unique<Ccalc>(Ccalc(setup, 4, 20, 28)));   // 48Ca as a product
        Creglage query(s.options.option, 20, 28, 20);
        query.SetBeamFlag(true);
        found.flagged = FindCalculatedFragment(store, query, 1, 0, beam);
        found.variant = FindFragmentVariant(store, query, 1, 0, beam);
        query.SetBeamFlag(false);
        found.plain = FindCalculatedFragment(store, query, 1, 0, beam);
        found.count = CountCalculatedFragments(store, query, 1, 0, beam);
        setup.settingFragment.reset();
        setup.secondFragment.reset();
        found.selectedStates = SelectedFragment(setup).GetChargeStateCount();
    });
    worker.join();
    EXPECT_EQ(found.flagged, 0);    // the unreacted beam
    EXPECT_EQ(found.variant, 1);    // the product differs in beam status
    EXPECT_EQ(found.plain, 1);
    EXPECT_EQ(found.count, 1);
    EXPECT_EQ(found.selectedStates, 2);
}
