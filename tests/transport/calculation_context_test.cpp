// Calculations handed a context work in that context only: its options, set-up, store and state are read
// and written, never those of the session in force. Each test builds two sessions, the one the calculation
// is given (not in force) and the one in force, set up so that reading the wrong one shows: another
// reaction mechanism, another line, another store.
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/reaction_mechanism.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/block_rates.h"
#include "transport/charge_states_transmission.h"
#include "transport/fragment_values.h"
#include "transport/reference_momenta.h"
#include "transport/s_gamma_detector.h"
#include "transport/transport_in_force.h"
#include "transport/useful_target_thickness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zefo;

namespace {

const Celement kSn132(50, 82, 50, 1);

class GivenContext : public ::testing::Test {
protected:
    GivenContext()
    {
        // The given session's line has a dipole behind the stripper, so its records have more result
        // columns than those of the start-up line in force, and its mechanism is another one.
        Session& g = given();
        m_dipole = new BLOCK_D(blockkind::kDipole, "D1", g.lineSetup.line->StripperBlock(),
                               *g.lineSetup.line);
        g.lineSetup.calcBlock->Recount(*g.lineSetup.line);
        g.options.option.Mechanism_Reaction = 1;
        SetIsotopeStatus(kSn132, kStatusBetam);   // the given session is still in force here
        m_inForce = std::make_unique<ScopedSession>();
        inForce().options.option.Mechanism_Reaction = 0;
        SetIsotopeStatus(kSn132, kStatusBetam);
        given().windows.DocumentModifiedFlag = false;
        inForce().windows.DocumentModifiedFlag = false;
    }

    Session& given() { return m_given.state(); }
    Session& inForce() { return m_inForce->state(); }
    CalculationContext context() { return CalculationContextOf(given()); }

    ScopedSession m_given;                       // built first, then no longer in force
    std::unique_ptr<ScopedSession> m_inForce;
    BLOCK_D* m_dipole = nullptr;                 // owned by the given line
};

} // namespace

TEST_F(GivenContext, RecordFollowsTheColumnsAndLineOfItsSetup)
{
    Ccalc record(context(), 50, 82);
    const Ccalc recordInForce(50, 82);
    ASSERT_GT(record.GetValueCount(), recordInForce.GetValueCount());
    EXPECT_EQ(record.GetValueCount(), given().lineSetup.calcBlock->GetCount());
    EXPECT_EQ(record.GetMechanism(), 1);
    EXPECT_EQ(recordInForce.GetMechanism(), 0);

    // A copy keeps the values; the total transmission walks the given line up to its dipole.
    record.SetValuesToOne();
    record.SetValue(m_dipole->GetFirstColumn(), 0.25);
    Ccalc copy(record);
    EXPECT_EQ(copy.GetValueCount(), record.GetValueCount());
    EXPECT_EQ(copy.TotalTransmission(), 0.25);
    copy.Assign(recordInForce);   // the record keeps its own layout: the shorter source reads as unset
    EXPECT_EQ(copy.GetValueCount(), record.GetValueCount());
    EXPECT_EQ(copy.GetValue(m_dipole->GetFirstColumn()), 0.0);
}

TEST_F(GivenContext, StoreLookUpsAndClearingUseTheGivenState)
{
    Ccalc fragment(context(), 50, 82);
    fragment.SetValue(Ccalc::kProductionRate, 5.0);
    given().options.option.distributionDebug = true;
    EXPECT_EQ(StoreCalculatedFragment(context(), fragment), 0);
    const CalculatedFragmentStore& store = CalculatedFragments(given().calculation);
    EXPECT_EQ(store.Top(), 0);
    EXPECT_EQ(store.Entry(0).GetMechanism(), 1);          // the given mechanism
    EXPECT_DOUBLE_EQ(store.rateSum, 5.0);
    EXPECT_TRUE(given().numerics.distributionDebugEnded);
    EXPECT_FALSE(inForce().numerics.distributionDebugEnded);
    EXPECT_EQ(CalculatedFragments(inForce().calculation).Top(), -1);
    EXPECT_EQ(FindCalculatedFragment(store, fragment, 2, 1, context().beam()), 0);
    EXPECT_EQ(FindCalculatedFragment(fragment, 2, 1), -1);   // the store in force is empty

    // The keep-lists flag of the given state keeps its secondary-target lists.
    given().calculation.KeepListsFlag = true;
    CurrentSecondaryTargetLists(given().calculation).produced[0].Add(D2calc(kSn132));
    ClearCalculatedFragments(given().calculation);
    EXPECT_EQ(store.Top(), -1);
    EXPECT_EQ(CurrentSecondaryTargetLists(given().calculation).produced[0].GetCount(), 1);
    given().calculation.KeepListsFlag = false;
    ClearCalculatedFragments(given().calculation);
    EXPECT_EQ(CurrentSecondaryTargetLists(given().calculation).produced[0].GetCount(), 0);
}

TEST_F(GivenContext, CrossSectionOfASecondaryTargetComesFromTheGivenLists)
{
    D2calc produced(kSn132);
    produced.sigma = 3.5;
    CurrentSecondaryTargetLists(given().calculation).produced[1].Add(produced);
    given().options.option.Mechanism_Reaction = kMechanismFirstSecondaryTarget + 1;
    inForce().options.option.Mechanism_Reaction = kMechanismFirstSecondaryTarget + 1;
    const Creglage fragment(given().options.option, kSn132);
    double target_mb = -1.0, stripper_mb = -1.0;
    ProductionCrossSectionOfFragment(context(), target_mb, stripper_mb, &fragment);
    EXPECT_EQ(target_mb, 3.5);
    EXPECT_EQ(stripper_mb, 0.0);
    ProductionCrossSectionOfFragment(target_mb, stripper_mb, &fragment);
    EXPECT_EQ(target_mb, 0.0);   // the lists in force do not hold it
}

TEST_F(GivenContext, ChargeStateRunFindsTheFragmentInTheGivenStore)
{
    const Creglage fragment(given().options.option, kSn132);
    Ccalc stored(context(), fragment);
    stored.SetMechanism(1);
    CalculatedFragments(given().calculation).fragments.push_back(std::make_unique<Ccalc>(stored));
    EXPECT_EQ(CalculateChargeStatesTransmission(context(), fragment, 0, 0), ChargeStatesOutcome::kAlreadyCalculated);
    EXPECT_EQ(CalculateChargeStatesTransmission(context(), fragment, 2, 0), ChargeStatesOutcome::kNotRun);
}

TEST_F(GivenContext, RatesPositionCodeAndIsomerLineReadTheGivenContext)
{
    const BlockRateContext rates = CurrentBlockRateContext(context(), nullptr);
    EXPECT_EQ(&rates.store, &CalculatedFragments(given().calculation));
    EXPECT_EQ(&rates.line, given().lineSetup.line.get());
    EXPECT_EQ(rates.currentMechanism, 1);
    EXPECT_EQ(rates.workFragment, given().calculation.workFragment.get());

    // A reaction product of mechanisms 2..7 takes the left-right code, anything else the max-mean one.
    given().options.option.Display_BrhoMaxMean = 1;
    given().options.option.Display_BrhoMaxMeanLeftRight = 3;
    given().lineSetup.settingFragment->SetBeamFlag(false);
    EXPECT_EQ(MomentumPositionCode(context()), 1);
    given().options.option.Mechanism_Reaction = 4;
    EXPECT_EQ(MomentumPositionCode(context()), 3);

    // 1 gamma per fragment x 0.00025 x 20 us x 1e-6 x 100 % (both efficiency factors off) over 4000 keV.
    s_gamma_detector& detector = GlobalGammaDetector(given().calculation);
    detector.UseGeom = 0;
    detector.UseEnergy = 0;
    EXPECT_EQ(IsomerReferenceLine(given().calculation), 0.0);   // no rate in the given store yet
    CalculatedFragments(given().calculation).rateSum = 1e-3;
    EXPECT_NEAR(IsomerReferenceLine(given().calculation), 2e-3, 1e-15);
    EXPECT_EQ(IsomerReferenceLine(CurrentCalculationState()), 0.0);   // the installed store has none
}

// The energy losses along a line (the useful target thickness walks target, stripper and the matter behind
// them) take the range tables of the nuclear data bound to the line's set-up: the given session's cache
// gets the tin tables, the cache in force is left as it was.
TEST_F(GivenContext, EnergyLossesAlongTheGivenLineFillItsOwnRangeTables)
{
    const auto ringOf = [](Session& s) {
        return s.nuclear.rangeTables ? s.nuclear.rangeTables->RingIndex() : -1;
    };
    const int inForceRing = ringOf(inForce());
    const int givenRing = ringOf(given());
    (void)MaxUsefulTargetThickness(given().lineSetup, kSn132);   // no masses loaded: the value is moot
    EXPECT_EQ(ringOf(inForce()), inForceRing);
    ASSERT_NE(ringOf(given()), givenRing);
    const RangeTableCache& tables = *given().nuclear.rangeTables;
    bool tin = false;
    for (int i = 0; i < RangeTableCache::kSlots; ++i)
        tin = tin || tables.Slot(i).ionZ == 50;
    EXPECT_TRUE(tin);
}
