// The transmission summed over charge states: one transport per surviving combination of charge states
// behind the rigidity blocks, the beam's and the fragments' thresholds, the skipping of combinations that
// repeat a losing prefix, fragments stopped between blocks, the abrasion-fission group, user breaks,
// progress, and the production in secondary targets. The line is real (target, stripper, carbon and
// silicon foils, with charge states and energy loss from the program's models); the rigidity blocks are
// dipoles with a fixed setting, and the transport and the cross-section model are doubles.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/global_state.h"
#include "transport/charge_states_transmission.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/line_charge_states.h"
#include "model_doubles.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "nucdata/Cproj.h"
#include "nucdata/charge_states.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/range_energy.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/SecondaryTargetLists.h"
#include "support/installed_session.h"
#include "transport/transport_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace zefo;
using zefo::test::FakeCrossSectionModel;
using zefo::test::RecordingTransport;

namespace {

const Celement kSn132(50, 82, 50, 1);

// A dipole set to a fixed rigidity (Tm).
class FixedDipole : public BLOCK_D {
public:
    FixedDipole(const char* name, double brho_Tm)
        : BLOCK_D(blockkind::kDipole, name, nullptr, CurrentBeamLine()), m_brho(brho_Tm)
    {
    }
    double GetRigidity() override { return m_brho; }

private:
    double m_brho;
};

class ChargeStatesTransmission : public ::testing::Test {
protected:
    ChargeStatesTransmission()
    {
        g().options.option.Display_ChargeState = 1;
        SetIsotopeStatus(kSn132, kStatusBetam);
        setFragment(50, 82, false);
        stripper().Material().SetThickness(50.0, 1);   // carbon
    }

    Session& g() { return state.state(); }
    BLOCK_Stripper& stripper() { return *CurrentBeamLine().StripperBlock(); }

    void setFragment(int Z, int N, bool beam)
    {
        g().lineSetup.settingFragment->SetNucleusFullyStripped(Z, N, Z);
        g().lineSetup.settingFragment->SetBeamFlag(beam);
    }

    // Behind the stripper: one dipole per level, each set for 132Sn50+ at the energy it has there, with a
    // foil of the given thickness (silicon, mg/cm2) between two dipoles; then the line's result columns
    // and charge-state table.
    void buildLine(int levels, double energy_MeVu, double foil_mgcm2 = 20.0)
    {
        transport.energy_MeVu = energy_MeVu;
        double E = energy_MeVu;
        for (int i = 0; i < levels; ++i) {
            if (i > 0) {
                BLOCK* foil = CreateBlock(blockkind::kMaterial, nullptr, nullptr);
                static_cast<BLOCK_Compound*>(foil)->Material().SetThickness(foil_mgcm2, 1);
                foils.push_back(foil);
                E = EnergyAfterMaterial(kSn132, E, static_cast<BLOCK_Compound*>(foil)->Material(), foil_mgcm2);
            }
            dipoles.push_back(new FixedDipole(nullptr, BrhoFromEnergy(E, kSn132.IonMass(CurrentNuclearData(),
                    CurrentOptions().option, 50), 50)));
        }
        g().lineSetup.calcBlock->LineChanged();
        ResizeChargeStateArrays();
        g().lineSetup.settingFragment->SizeChargeStates();
    }

    // The charge-state fraction of level 0 that a transported combination carried (in the stripper's
    // charge-state column).
    double levelZeroFraction(const RecordingTransport::Call& call)
    {
        return call.values[static_cast<std::size_t>(stripper().GetFirstColumn()
                                                    + BLOCK_Compound::kChargeStateColumn)];
    }

    // Runs with the optimisation debugging switch on and no report waiting, and returns the counters the
    // run reported. The run leaves the switch as it is (the session switches it off).
    ChargeStateOptimization runWithCounters(int flag = 1)
    {
        g().options.option.chargeStateOptimizationDebug = true;
        g().calculation.chargeStateOptimizationReport.reset();
        CalculateChargeStatesTransmission(0, flag);
        EXPECT_TRUE(g().options.option.chargeStateOptimizationDebug);
        EXPECT_NE(g().calculation.chargeStateOptimizationReport, nullptr);
        return g().calculation.chargeStateOptimizationReport ? *g().calculation.chargeStateOptimizationReport
                                                 : ChargeStateOptimization(0, 1);
    }

    // A transport that loses every combination whose level-0 charge is not the bare one at the given block
    // (its own transmission 0), and passes the others with rate 1 pps.
    void loseNonBareAt(const BLOCK* lostAt)
    {
        transport.outcome = [lostAt](Ccalc& f) {
            double* v = f.Values();
            for (BLOCK* b = CurrentBeamLine().head(); b; b = b->GetNext())
                v[b->GetFirstColumn()] = 1.0;
            if (f.GetChargeState(0) == f.GetZ()) {
                v[Ccalc::kProductionRate] = 1.0;
                return 1;
            }
            v[lostAt->GetFirstColumn()] = 0.0;
            return 0;
        };
    }

    test::InstalledSession state;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooksInstalled{hooks};
    FakeCrossSectionModel& model = zefo::test::InstallFakeCrossSectionModel();
    RecordingTransport& transport = zefo::test::InstallRecordingTransport();
    std::vector<FixedDipole*> dipoles;   // owned by the line
    std::vector<BLOCK*> foils;
};

} // namespace

TEST_F(ChargeStatesTransmission, WithChargeStatesOffOneTransportRuns)
{
    buildLine(3, 100.0);
    g().options.option.Display_ChargeState = 0;
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 0), ChargeStatesOutcome::kCalculated);
    ASSERT_EQ(transport.calls.size(), 1u);
    EXPECT_EQ(transport.calls[0].reset, 0);
    EXPECT_TRUE(transport.stepCalls.empty());
    EXPECT_EQ(CalculatedFragments().Top(), 0);
    EXPECT_EQ(transport.calls[0].values[Ccalc::kCrossSectionTarget], 1.0);   // from the model
}

TEST_F(ChargeStatesTransmission, ModeTwoAndNucleiNotShownAreNotCalculated)
{
    buildLine(1, 100.0);
    g().options.option.Display_ChargeState = 0;
    struct Row { const char* what; int status, showUnbound, showUnknown, mode; bool runs; };
    const Row rows[] = {
        {"mode 2", kStatusBetam, 0, 1, 2, false},
        {"not a nucleus of the chart", kStatusDoesntexist, 1, 1, 0, false},
        {"unbound, not shown", kStatusUnbound, 0, 1, 0, false},
        {"unbound, shown", kStatusUnbound, 1, 1, 0, true},
        {"unknown, not shown", kStatusUnknown, 1, 0, 0, false},
        {"unknown, shown", kStatusUnknown, 0, 1, 0, true},
        {"known", kStatusBetam, 0, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ClearCalculatedFragments();
        transport.calls.clear();
        SetIsotopeStatus(kSn132, row.status);
        g().options.option.Display_ShowUnbound = row.showUnbound;
        g().options.option.Display_ShowUnknown = row.showUnknown;
        const ChargeStatesOutcome outcome = CalculateChargeStatesTransmission(row.mode, 0);
        EXPECT_EQ(transport.calls.size(), row.runs ? 1u : 0u);
        EXPECT_EQ(outcome == ChargeStatesOutcome::kCalculated, row.runs);
    }
}

TEST_F(ChargeStatesTransmission, StoredFragmentIsCalculatedAgainOnlyWhenForced)
{
    buildLine(1, 100.0);
    g().options.option.Display_ChargeState = 0;
    CalculateChargeStatesTransmission(0, 0);
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 0), ChargeStatesOutcome::kAlreadyCalculated);
    EXPECT_EQ(transport.calls.size(), 1u);
    CalculateChargeStatesTransmission(0, 1);
    EXPECT_EQ(transport.calls.size(), 2u);
    g().calculation.EnvelopeCalculationFlag = true;
    CalculateChargeStatesTransmission(0, 0);
    EXPECT_EQ(transport.calls.size(), 3u);
    g().calculation.EnvelopeCalculationFlag = false;
    g().options.option.Mechanism_Reaction = 1;   // not stored for this mechanism yet
    CalculateChargeStatesTransmission(0, 0);
    EXPECT_EQ(transport.calls.size(), 4u);
}

TEST_F(ChargeStatesTransmission, FragmentWithoutCrossSectionGetsZeroResultsFromOneTransport)
{
    buildLine(1, 100.0);
    g().options.option.Mechanism_Reaction = 1;
    model.answer = [](int, int, int, int) { return 0.0; };   // a known zero
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 0), ChargeStatesOutcome::kNotProduced);
    ASSERT_EQ(transport.calls.size(), 1u);
    EXPECT_TRUE(transport.stepCalls.empty());
    const std::vector<double>& v = transport.calls[0].values;
    for (int i = 0; i <= Ccalc::kEnergyDeviation; ++i)
        EXPECT_EQ(v[static_cast<std::size_t>(i)], i == Ccalc::kMechanism ? 1.0 : 0.0) << "entry " << i;

    // With secondary reactions the fragment can still be made in the target: every combination runs.
    g().options.values.SecReactions_SecondaryReactions = 1;
    transport.calls.clear();
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 1), ChargeStatesOutcome::kNotProduced);
    EXPECT_EQ(transport.calls.size(), 1u);   // a forced run does not look at them
    transport.calls.clear();
    ClearCalculatedFragments();
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 0), ChargeStatesOutcome::kCalculated);
    EXPECT_GT(transport.calls.size(), 1u);
}

TEST_F(ChargeStatesTransmission, BeamAndFragmentsHaveTheirOwnThresholds)
{
    buildLine(1, 100.0);
    // The distribution behind the stripper, from which the single rigidity block chooses.
    ChargeStateFractions(kSn132, 100.0, stripper().Material(), true);
    const std::array<double, 200> fractions = g().nuclear.ChargeStateFractionTable;
    auto passing = [&](double threshold) {
        return static_cast<std::size_t>(
            std::count_if(fractions.begin(), fractions.begin() + 50, [&](double f) { return f >= threshold; }));
    };

    struct Row { const char* what; bool beam; double individual; };
    const Row rows[] = {{"fragment", false, 1e-3}, {"beam", true, 1e-9}};
    std::size_t fragmentCalls = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.beam)
            g().lineSetup.projectile->SetZNQ(50, 82, 50);
        setFragment(50, 82, row.beam);
        transport.calls.clear();
        CalculateChargeStatesTransmission(0, 1);
        EXPECT_EQ(transport.calls.size(), passing(row.individual));
        std::set<int> charges;
        for (const auto& call : transport.calls) {
            charges.insert(call.charges[0]);
            EXPECT_GE(levelZeroFraction(call), row.individual);
            EXPECT_DOUBLE_EQ(levelZeroFraction(call), fractions[static_cast<std::size_t>(50 - call.charges[0])]);
        }
        EXPECT_EQ(charges.size(), transport.calls.size());
        if (!row.beam)
            fragmentCalls = transport.calls.size();
    }
    EXPECT_GT(transport.calls.size(), fragmentCalls);   // the beam follows far rarer charge states
}

TEST_F(ChargeStatesTransmission, OptimisationSkipsCombinationsRepeatingALosingPrefix)
{
    buildLine(3, 100.0);
    loseNonBareAt(dipoles[0]);

    g().options.option.Mechanism_ChargeStateOptimimzation = 0;
    const ChargeStateOptimization all = runWithCounters();
    const std::size_t allCalls = transport.calls.size();
    EXPECT_EQ(all.skipped, 0);
    EXPECT_EQ(static_cast<std::size_t>(all.combinations), allCalls);
    EXPECT_GT(all.combinations, 9);

    ClearCalculatedFragments();
    transport.calls.clear();
    g().options.option.Mechanism_ChargeStateOptimimzation = 1;
    const ChargeStateOptimization skipping = runWithCounters();
    EXPECT_EQ(skipping.combinations, all.combinations);
    EXPECT_GT(skipping.skipped, 0);
    EXPECT_EQ(static_cast<std::size_t>(skipping.combinations - skipping.skipped), transport.calls.size());
    EXPECT_EQ(skipping.transmitted, all.transmitted);
    EXPECT_EQ(skipping.lost, 0);
    // A loss at the first block remembers the charges of the first two levels: each lost pair is
    // transported once.
    std::map<std::pair<int, int>, int> lostPairs;
    for (const auto& call : transport.calls)
        if (call.charges[0] != 50)
            ++lostPairs[{call.charges[0], call.charges[1]}];
    EXPECT_FALSE(lostPairs.empty());
    for (const auto& [pair, count] : lostPairs)
        EXPECT_EQ(count, 1) << pair.first << " " << pair.second;
    EXPECT_DOUBLE_EQ(skipping.ratio, 100.0 * skipping.transmitted / skipping.combinations);
}

TEST_F(ChargeStatesTransmission, LossAtTheLastTwoRigidityBlocksGivesNoSkipRule)
{
    buildLine(3, 100.0);
    for (int block : {1, 2}) {
        SCOPED_TRACE(block);
        ClearCalculatedFragments();
        transport.calls.clear();
        loseNonBareAt(dipoles[static_cast<std::size_t>(block)]);
        const ChargeStateOptimization counters = runWithCounters();
        EXPECT_EQ(counters.skipped, 0);
        EXPECT_EQ(static_cast<std::size_t>(counters.combinations), transport.calls.size());
        EXPECT_EQ(counters.lost, counters.combinations - counters.transmitted);
        EXPECT_GT(counters.lost, 0);
        EXPECT_EQ(counters.lastLevel, block);
    }
}

TEST_F(ChargeStatesTransmission, IonsLeaveARigidityBlockAtTheEnergyOfTheirCharge)
{
    // Behind the first dipole an ion of charge q moves at the energy its charge has at the dipole's
    // rigidity. A foil between the first two dipoles as thick as the mean of the ranges of the 49+ and
    // 48+ ions lets 50+ and 49+ through and stops 48+ and below.
    buildLine(2, 100.0);
    const double brho = dipoles[0]->GetRigidity();
    const Compound& silicon = static_cast<BLOCK_Compound*>(foils[0])->Material();
    auto rangeAtCharge = [&](int q) {
        return RangeInMaterial(kSn132, EnergyFromBrho(brho, kSn132.IonMass(CurrentNuclearData(),
                CurrentOptions().option, q), q), silicon);
    };
    static_cast<BLOCK_Compound*>(foils[0])->Material().SetThickness(0.5 * (rangeAtCharge(49) + rangeAtCharge(48)), 1);
    CalculateChargeStatesTransmission(0, 1);
    std::set<int> charges;
    for (const auto& call : transport.calls)
        charges.insert(call.charges[0]);
    EXPECT_EQ(charges, (std::set<int>{49, 50}));

    // A foil no ion gets through: nothing is transported.
    static_cast<BLOCK_Compound*>(foils[0])->Material().SetThickness(20000.0, 1);
    transport.calls.clear();
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 1), ChargeStatesOutcome::kCalculated);
    EXPECT_TRUE(transport.calls.empty());
}

// The gas of a gas-filled separator is the last layer of the section the separator ends: an ion that
// stops in it is not transported. Without its filling the separator is a plain dipole.
TEST_F(ChargeStatesTransmission, GasOfAGasFilledSeparatorEndsItsSection)
{
    buildLine(0, 100.0);
    auto* separator = new BLOCK_GFS(nullptr, nullptr, CurrentBeamLine());   // owned by the line
    separator->SetAutoCalculate(0);
    separator->SetGasLength(100.0);   // m
    separator->SetGasDensity(1.0);    // g/cm3: 10 kg/cm2 of helium stop any ion
    g().lineSetup.calcBlock->LineChanged();
    ResizeChargeStateArrays();
    g().lineSetup.settingFragment->SizeChargeStates();
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 1), ChargeStatesOutcome::kCalculated);
    EXPECT_TRUE(transport.calls.empty());

    separator->SetChargeMode(0);
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 1), ChargeStatesOutcome::kCalculated);
    EXPECT_FALSE(transport.calls.empty());
}

TEST_F(ChargeStatesTransmission, RatesAreSummedOverChargeStatesAndMechanisms)
{
    buildLine(1, 100.0);
    Ccalc other(50, 82);
    other.SetMechanism(1);
    other.SetValue(Ccalc::kProductionRate, 5.0);
    CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(other));
    // Each charge state's rate: 10 pps times its fraction.
    transport.outcome = [this](Ccalc& f) {
        f.SetValue(Ccalc::kProductionRate, 10.0 * f.GetValue(stripper().GetFirstColumn()
                                                             + BLOCK_Compound::kChargeStateColumn));
        return 1;
    };
    CalculateChargeStatesTransmission(0, 0);
    ASSERT_GT(transport.calls.size(), 1u);

    const CalculatedFragmentStore& store = CalculatedFragments();
    double mechanismSum = 0.0;
    for (const auto& entry : store.fragments)
        if (entry->GetMechanism() == 0)
            mechanismSum += entry->GetValue(Ccalc::kProductionRate);
    EXPECT_NEAR(mechanismSum, 10.0, 0.01);   // the kept fractions add up to almost 1
    for (const auto& entry : store.fragments) {
        if (entry->GetMechanism() == 0) {
            EXPECT_DOUBLE_EQ(entry->GetValue(Ccalc::kRateThisReaction), mechanismSum);
        }
        EXPECT_DOUBLE_EQ(entry->GetValue(Ccalc::kRateAllReactions), mechanismSum + 5.0);
    }
}

TEST_F(ChargeStatesTransmission, AbrasionFissionGroupCalculatesTheEnabledVariantsInTurn)
{
    buildLine(1, 100.0);
    g().options.option.Display_ChargeState = 0;
    g().options.values.SecReactions_SecondaryReactions = 1;

    struct Row { int start, hml; std::vector<int> transported; std::array<int, 3> status; };
    const Row rows[] = {
        {5, 5, {5, 4, 6}, {3, 0, 3}},   // the starting variant runs even when it is not enabled
        {4, 1, {4}, {0, 4, 4}},
        {6, 7, {6, 4, 5}, {3, 3, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        ClearCalculatedFragments();
        transport.calls.clear();
        g().options.option.Mechanism_Reaction = row.start;
        g().options.option.AbrasionFission_HML = row.hml;
        CalculateChargeStatesTransmission(0, 0);
        std::vector<int> transported;
        for (const auto& call : transport.calls) {
            transported.push_back(call.mechanism);
            // Only the first variant counts the secondary reactions.
            EXPECT_EQ(call.secondaryReactions, call.mechanism == row.start ? 1 : 0);
        }
        EXPECT_EQ(transported, row.transported);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(g().calculation.MechanismStatus[static_cast<std::size_t>(4 + j)], row.status[static_cast<std::size_t>(j)])
                << "mechanism " << 4 + j;
        EXPECT_EQ(g().options.option.Mechanism_Reaction, row.start);
        EXPECT_EQ(g().options.values.SecReactions_SecondaryReactions, 1);
    }

    // A variant without transmission is marked so, and the work fragment keeps the last results with a rate.
    ClearCalculatedFragments();
    g().options.option.Mechanism_Reaction = 4;
    g().options.option.AbrasionFission_HML = 7;
    transport.outcome = [](Ccalc& f) {
        const bool through = f.GetMechanism() != 6;
        f.SetValue(Ccalc::kProductionRate, through ? 1.0 : 0.0);
        return through ? 1 : 0;
    };
    CalculateChargeStatesTransmission(0, 0);
    EXPECT_EQ(g().calculation.MechanismStatus[6], 2);
    EXPECT_EQ(g().calculation.workFragment->GetValue(Ccalc::kProductionRate), 1.0);
}

TEST_F(ChargeStatesTransmission, UserBreakStopsTheRunAndPutsTheGroupSettingsBack)
{
    buildLine(1, 100.0);
    g().options.values.SecReactions_SecondaryReactions = 1;
    g().options.option.Mechanism_Reaction = 4;
    g().options.option.AbrasionFission_HML = 7;
    hooks.escapeAtPoll = 2;   // the first variant polls once; ESC comes in the second
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 0), ChargeStatesOutcome::kStopped);
    EXPECT_TRUE(g().calculation.StopFlag);
    EXPECT_FALSE(transport.calls.empty());
    for (const auto& call : transport.calls)
        EXPECT_EQ(call.mechanism, 4);
    EXPECT_EQ(g().calculation.MechanismStatus[4], 0);
    EXPECT_EQ(g().calculation.MechanismStatus[5], 2);
    EXPECT_EQ(g().calculation.MechanismStatus[6], 1);   // never started
    EXPECT_EQ(g().options.option.Mechanism_Reaction, 4);
    EXPECT_EQ(g().options.values.SecReactions_SecondaryReactions, 1);
    EXPECT_EQ(hooks.progressStops, static_cast<int>(hooks.progressCaptions.size()));

    // With the stop flag still set nothing more is transported.
    transport.calls.clear();
    EXPECT_EQ(CalculateChargeStatesTransmission(0, 1), ChargeStatesOutcome::kStopped);
    EXPECT_TRUE(transport.calls.empty());
}

TEST_F(ChargeStatesTransmission, BreakInADeepLevelEndsEveryOpenLevel)
{
    buildLine(3, 100.0);
    hooks.escapeAtPoll = 3;   // level 0, level 1, then ESC at level 2 of the first branch
    const ChargeStateOptimization counters = runWithCounters();
    EXPECT_TRUE(transport.calls.empty());
    EXPECT_EQ(counters.combinations, 0);
    EXPECT_EQ(hooks.escapePolls, 3);
}

TEST_F(ChargeStatesTransmission, ProgressGoesThroughTheHooks)
{
    buildLine(2, 100.0);
    CalculateChargeStatesTransmission(0, 1);
    ASSERT_EQ(hooks.progressCaptions, std::vector<std::string>{"132Sn charge states transmission"});
    EXPECT_EQ(hooks.progressStops, 1);
    ASSERT_FALSE(hooks.progressPercents.empty());
    EXPECT_TRUE(std::is_sorted(hooks.progressPercents.begin(), hooks.progressPercents.end()));
    EXPECT_LE(hooks.progressPercents.back(), 100);

    g().calculation.QuietFlag = true;
    CalculateChargeStatesTransmission(0, 1);
    EXPECT_EQ(hooks.progressCaptions.size(), 1u);
    EXPECT_EQ(hooks.progressStops, 1);
}

TEST_F(ChargeStatesTransmission, TwoBodyReactionsTakeTheirEnergyFromTheFragmentationStep)
{
    buildLine(1, 100.0);
    g().options.option.Mechanism_Reaction = 7;
    g().options.option.Velocity_Method = 2;
    CalculateChargeStatesTransmission(0, 1);
    ASSERT_EQ(transport.stepCalls.size(), 1u);
    EXPECT_EQ(transport.stepCalls[0].mechanism, 0);
    EXPECT_EQ(transport.stepCalls[0].velocityMethod, 4);
    EXPECT_EQ(transport.stepCalls[0].strip, 1);
    EXPECT_EQ(g().options.option.Mechanism_Reaction, 7);
    EXPECT_EQ(g().options.option.Velocity_Method, 2);
    for (const auto& call : transport.calls)
        EXPECT_EQ(call.mechanism, 7);
}

TEST_F(ChargeStatesTransmission, IsolIonsCarryTheBeamChargeOrTheSourceCharges)
{
    buildLine(2, 100.0);
    g().options.option.Mechanism_Reaction = 8;
    g().options.option.Display_ChargeState = 0;
    CalculateChargeStatesTransmission(0, 1);
    ASSERT_EQ(transport.calls.size(), 1u);
    EXPECT_EQ(transport.calls[0].charges, (std::vector<int>{20, 20}));   // the 48Ca20+ beam's charge

    // With charge states the ion source's distribution (each charge ten times rarer than the one below)
    // passes 1+, 2+ and 3+ at the fragment thresholds; without the foil nothing changes them behind the
    // first block (with it these slow ions would stop there).
    static_cast<BLOCK_Compound*>(foils[0])->Material().SetThickness(0.0, 1);
    g().options.option.Display_ChargeState = 1;
    transport.calls.clear();
    CalculateChargeStatesTransmission(0, 1);
    std::set<std::vector<int>> combinations;
    for (const auto& call : transport.calls)
        combinations.insert(call.charges);
    EXPECT_EQ(combinations.size(), transport.calls.size());
    EXPECT_EQ(combinations, (std::set<std::vector<int>>{{1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(ChargeStatesTransmission, ProductionInASecondaryTargetStartsBehindIt)
{
    // Stripper, D1, a reaction foil, D2: the nucleus made in the foil starts at level 1 with the charge
    // it has right after the reaction at level 0.
    buildLine(2, 100.0);
    auto* foil = static_cast<BLOCK_Compound_CS*>(foils[0]);
    foil->SetFlag(1);
    D2calc made(kSn132);
    made.sigma = 2.0;
    made.E_mean = 80.0;
    CurrentSecondaryTargetLists().produced[0].Add(made);
    g().options.option.Mechanism_Reaction = 9;

    for (int zmq : {0, 2}) {
        SCOPED_TRACE(zmq);
        g().options.option.Mechanism_ZmQ_AfterReaction = zmq;
        transport.calls.clear();
        ClearCalculatedFragments();
        CurrentSecondaryTargetLists().produced[0].Add(made);
        const ChargeStateOptimization counters = runWithCounters();
        EXPECT_EQ(counters.startLevel, 1);
        ASSERT_GT(transport.calls.size(), 1u);
        std::set<int> behindFoil;
        for (const auto& call : transport.calls) {
            EXPECT_EQ(call.charges[0], 50 - zmq);
            EXPECT_EQ(call.values[Ccalc::kCrossSectionTarget], 2.0);
            behindFoil.insert(call.charges[1]);
        }
        EXPECT_EQ(behindFoil.size(), transport.calls.size());
    }

    // A nucleus the foil does not make has nothing to start from, even when secondary reactions in the
    // target count it as produced.
    CurrentSecondaryTargetLists().produced[0].Flush();
    g().options.values.SecReactions_SecondaryReactions = 1;
    transport.calls.clear();
    ClearCalculatedFragments();
    CalculateChargeStatesTransmission(0, 0);
    EXPECT_TRUE(transport.calls.empty());
}

TEST_F(ChargeStatesTransmission, NonEquilibriumChargesStartFromTheChargeTheIonBrings)
{
    // The rate-equation model out of equilibrium: with the target switched out of the charge-state
    // calculation the stripper starts from the charge the fragment has right after the reaction (48+
    // here). A thin stripper leaves most ions at 48+; with equilibrium charge states the bare ion leads.
    buildLine(1, 100.0);
    g().options.option.Mechanism_ChargeState = 3;
    g().options.option.Mechanism_ZmQ_AfterReaction = 2;
    CurrentBeamLine().TargetBlock()->SetState(0);
    stripper().Material().SetThickness(0.01, 1);
    auto mostProbableCharge = [&] {
        transport.calls.clear();
        CalculateChargeStatesTransmission(0, 1);
        const auto best = std::max_element(transport.calls.begin(), transport.calls.end(),
                                           [&](const auto& a, const auto& b) {
                                               return levelZeroFraction(a) < levelZeroFraction(b);
                                           });
        return best == transport.calls.end() ? 0 : best->charges[0];
    };
    g().options.option.Mechanism_EquilibriumMode = 1;
    EXPECT_EQ(mostProbableCharge(), 48);
    g().options.option.Mechanism_EquilibriumMode = 0;
    EXPECT_EQ(mostProbableCharge(), 50);
    // With the target (1800 mg/cm2 of beryllium) taking part, the ion enters the stripper with the
    // target's charges, mostly bare.
    g().options.option.Mechanism_EquilibriumMode = 1;
    CurrentBeamLine().TargetBlock()->SetState(1);
    EXPECT_EQ(mostProbableCharge(), 50);
}
