// Isomeric gamma lines of stored fragments: reading the isomer table, the share of decays inside the
// acquisition gate, the isomer table of the store and the reference line of the gamma plots.
#include "transport/Cisomer.h"

#include "transport/s_gamma_detector.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "platform/DBF.h"
#include "session/Session.h"
#include "support/nuclear_data_fixture.h"
#include "support/test_support.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// Records 1..6 in key order: 12C with bad and blank cells; 177Hf; 178Hf three lines (records 3..5); 180Ta.
const std::vector<std::vector<std::string>> kRecords = {
    test::IsomerRecord(12060000, "4438", "abc", "", "-5"),
    test::IsomerRecord(177720000, "208.4", "30", "1.1", "90"),
    test::IsomerRecord(178720000, "1000", "50", "10", "80"),
    test::IsomerRecord(178720001, "500", "50", "10", "40"),
    test::IsomerRecord(178720002, "200", "", "2", ""),
    test::IsomerRecord(180730000, "100", "10", "0.5", "100"),
};

// A state with the isomer table installed and a detector counting every gamma (both factors off).
class IsomerTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::InstallIsomerTable(m_dir / "isomer.dbf", kRecords));
        m_detector.UseEnergy = 0;
        m_detector.UseGeom = 0;
    }
    DBF* isomerTable() { return m_state.state().nuclear.isomerTable.get(); }
    static Ccalc storedFragment(int Z, int N, double totalRate)
    {
        Ccalc f(Z, N);
        f.SetValue(Ccalc::kRateAllReactions, totalRate);
        return f;
    }

    ScopedSession m_state;
    test::TempDir m_dir;
    s_gamma_detector& m_detector = GlobalGammaDetector();
};

} // namespace

TEST_F(IsomerTable, GateFractionOfTheDecaysAfterFlightAndDelay)
{
    one_isomer_state state(isomerTable(), m_detector, 3, 1000.0);   // 10 us, seen 1 us after production, gate 20 us
    const double gate = std::exp(-0.0693) - std::exp(-1.4553);
    EXPECT_NEAR(state.GetGateFraction(), gate, 1e-12);
    EXPECT_EQ(state.GetGammaEnergy_keV(), 1000.0);
    EXPECT_EQ(state.GetHalfLife_us(), 10.0);
    EXPECT_DOUBLE_EQ(state.GetRatioTimesIntensity(), 0.4);
    EXPECT_EQ(state.GetEfficiency(), 1.0);
    EXPECT_DOUBLE_EQ(state.GetProduct(), 0.4 * gate);
    EXPECT_DOUBLE_EQ(state.GetFlightTime_us(), 1.0);
    EXPECT_EQ(state.GetRecord(), 3);

    // A delay of 5 us and a gate of 10 us: decays between 6 and 16 us after production.
    m_detector.start = 5.0;
    m_detector.gate = 10.0;
    EXPECT_NEAR(state.Compute(m_detector, 1000.0),
                0.4 * (std::exp(-0.0693 * 6.0) - std::exp(-0.0693 * 16.0)), 1e-12);

    // The detector's efficiency at the line's energy: [B] alone with its defaults.
    m_detector = s_gamma_detector{};
    state.Compute(m_detector, 1000.0);
    EXPECT_NEAR(state.GetEfficiency(), 1.39905 * std::pow(1000.0 + 5.9211988, -0.69523), 1e-12);
}

TEST_F(IsomerTable, MissingOrNonPositiveValuesTakeDefaults)
{
    struct Row { int record; double energy, ratio, halfLife, intensity; };
    const Row rows[] = {
        {5, 200.0, 1.0, 2.0, 1.0},     // blank ratio and intensity: every decay gives the gamma
        {1, 4438.0, 1.0, 0.001, 1.0},  // a word, a blank half-life and a negative intensity
        {99, 0.0, 1.0, 0.001, 1.0},    // no such record
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record);
        const one_isomer_state state(isomerTable(), m_detector, row.record, 0.0);
        EXPECT_EQ(state.GetGammaEnergy_keV(), row.energy);
        EXPECT_EQ(state.GetIsomericRatio(), row.ratio);
        EXPECT_EQ(state.GetHalfLife_us(), row.halfLife);
        EXPECT_EQ(state.GetGammaIntensity(), row.intensity);
    }
}

TEST_F(IsomerTable, IsomerHoldsOneStatePerRecordUpTo49)
{
    const Celement hf178(72, 106, 0, 0);
    const Cisomer three(isomerTable(), m_detector, hf178, 3, 3, 500.0);
    ASSERT_EQ(three.GetCount(), 3);
    EXPECT_EQ(three.State(2).GetRecord(), 5);
    EXPECT_EQ(three.State(1).GetGammaEnergy_keV(), 500.0);
    EXPECT_DOUBLE_EQ(three.SumOfStateValues(),
                     three.State(0).GetProduct() + three.State(1).GetProduct() + three.State(2).GetProduct());
    EXPECT_GT(three.SumOfStateValues(), 0.0);
    EXPECT_TRUE(three.SameNucleus(hf178));

    for (const int count : {0, -1, 50}) {
        SCOPED_TRACE(count);
        const Cisomer none(isomerTable(), m_detector, hf178, 3, count, 500.0);
        EXPECT_EQ(none.GetCount(), 0);
        EXPECT_EQ(none.SumOfStateValues(), 0.0);
    }
}

TEST_F(IsomerTable, AddFragmentIsomersCodes)
{
    CalculatedFragmentStore& store = CalculatedFragments();
    EXPECT_EQ(AddFragmentIsomers(storedFragment(72, 106, 0.0)), -1);
    EXPECT_EQ(AddFragmentIsomers(storedFragment(74, 104, 1.0)), -3);   // 178W: no records

    EXPECT_EQ(AddFragmentIsomers(storedFragment(72, 106, 1.0)), 0);
    EXPECT_EQ(AddFragmentIsomers(storedFragment(72, 106, 5.0)), 0);    // already in: nothing added
    ASSERT_EQ(store.IsomerTop(), 0);
    EXPECT_EQ(store.isomers[0]->GetFirstRecord(), 3);
    EXPECT_EQ(store.isomers[0]->GetCount(), 3);

    while (store.IsomerTop() < CalculatedFragmentStore::kIsomerCapacity - 1)
        store.isomers.push_back(std::make_unique<Cisomer>(isomerTable(), m_detector, Celement(6, 6, 0, 0), 1, 1, 0.0));
    EXPECT_EQ(AddFragmentIsomers(storedFragment(73, 107, 1.0)), -4);
    EXPECT_EQ(AddFragmentIsomers(storedFragment(72, 106, 1.0)), 0);
    EXPECT_EQ(store.IsomerTop(), 4999);

    d_close(*m_state.state().nuclear.isomerTable);
    EXPECT_EQ(AddFragmentIsomers(storedFragment(73, 107, 1.0)), -2);
    m_state.state().nuclear.isomerTable.reset();
    EXPECT_EQ(AddFragmentIsomers(storedFragment(73, 107, 1.0)), -2);
}

TEST_F(IsomerTable, RebuildFollowsTheDetector)
{
    for (const Ccalc& f : {storedFragment(72, 106, 1.0), storedFragment(6, 8, 1.0), storedFragment(73, 107, 1.0),
                           storedFragment(72, 106, 2.0)})
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
    EXPECT_EQ(RebuildIsomerStore(), 1);
    CalculatedFragmentStore& store = CalculatedFragments();
    EXPECT_EQ(store.isomers[1]->GetZ(), 73);
    const double wide = store.isomers[0]->SumOfStateValues();

    m_detector.gate = 1.0;
    EXPECT_EQ(RebuildIsomerStore(), 1);
    EXPECT_LT(store.isomers[0]->SumOfStateValues(), wide);
    EXPECT_NEAR(store.isomers[1]->SumOfStateValues(), 0.1 * (1.0 - std::exp(-0.693 / 0.5)), 1e-12);
}

TEST_F(IsomerTable, ReferenceLineNeedsRate)
{
    EXPECT_EQ(IsomerReferenceLine(m_state.state().calculation), 0.0);
    CalculatedFragments().rateSum = 1e-3;
    // 100 % everywhere: 1 gamma x 0.00025 x 20 us x 1e-6 x 100 % over 4000 keV.
    EXPECT_NEAR(IsomerReferenceLine(m_state.state().calculation), 2e-3, 1e-15);
    m_detector.GammaPerFragment = 2.0;
    m_detector.gate = 40.0;
    EXPECT_NEAR(IsomerReferenceLine(m_state.state().calculation), 8e-3, 1e-15);
    // Only energies above the threshold are seen.
    m_detector.UseEnergy = 1;
    m_detector.threshold = 5000.0;
    EXPECT_EQ(IsomerReferenceLine(m_state.state().calculation), 0.0);
}
