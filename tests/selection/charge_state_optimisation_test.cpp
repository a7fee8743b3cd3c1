// The search for the best combination of charge states on a real line (target, carbon stripper, dipole
// D1, silicon foil, dipole D2) with services whose fractions, energies and rates the test chooses: which
// branches survive the thresholds, which leaf wins, what the trial transports are given, the progress, a
// user break, and that the line, the options and the setting fragment come back as they were.
#include "beamline/line_in_force.h"
#include "selection/charge_state_optimisation.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/line_charge_states.h"
#include "nucdata/Cproj.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "support/counting_allocator.h"
#include "support/installed_session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "selection/charge_search_services.h"
#include "fake_charge_search.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace zefo;
using zefo::test::FakeServices;
using zefo::test::peakedRate;

namespace {

// What the search must put back, taken before it runs.
struct Snapshot {
    std::vector<double> rigidities;
    std::vector<int> zMinusQ;
    std::vector<int> electrons;
    int option;
    Creglage setting;

    static Snapshot take(Session& s)
    {
        Snapshot shot{{}, {}, s.options.option.blockChargeOffsets, s.options.option.Display_ChargeState,
                      *s.lineSetup.settingFragment};
        for (BLOCK* b = CurrentBeamLine().head(); b; b = b->GetNext())
            if (b->IsOpticalElement()) {
                shot.rigidities.push_back(static_cast<BLOCK_Optic*>(b)->GetRigidity());
                shot.zMinusQ.push_back(static_cast<BLOCK_Optic*>(b)->GetChargeState());
            }
        return shot;
    }
    void expectRestored(Session& s) const
    {
        const Snapshot now = take(s);
        EXPECT_EQ(now.rigidities, rigidities);
        EXPECT_EQ(now.zMinusQ, zMinusQ);
        EXPECT_EQ(now.electrons, electrons);
        EXPECT_EQ(now.option, option);
        EXPECT_TRUE(now.setting.SameChargeStates(s.lineSetup.projectile.get(), setting))
            << now.setting.Name(4) << " vs " << setting.Name(4);
        EXPECT_EQ(now.setting.GetZ(), setting.GetZ());
    }
};

class ChargeStateSearch : public ::testing::Test {
protected:
    ChargeStateSearch()
    {
        Session& s = g();
        s.lineSetup.line->TargetBlock()->Material().SetThickness(100.0, 1);
        stripper().Material().SetThickness(50.0, 1);
        d1 = static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, "D1", nullptr));
        foil = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, "Si", nullptr));
        foil->Material().SetThickness(20.0, 1);
        d2 = static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, "D2", nullptr));
        s.lineSetup.calcBlock->LineChanged();
        ResizeChargeStateArrays();
        d1->SetRigidity(3.0);
        d2->SetRigidity(2.5);
        d1->SetChargeState(1);
        d2->SetChargeState(2);
        s.options.option.blockChargeOffsets = {1, 2};
        s.options.option.Display_ChargeState = 0;
        s.lineSetup.settingFragment->SizeChargeStates();
        fragment.SizeChargeStates();
    }

    Session& g() { return state.state(); }
    BLOCK_Stripper& stripper() { return *CurrentBeamLine().StripperBlock(); }
    double chargeStateEntry(const FakeServices::Leaf& leaf, const BLOCK* block)
    {
        return leaf.values[static_cast<std::size_t>(block->GetFirstColumn() + BLOCK_Compound::kChargeStateColumn)];
    }

    test::InstalledSession state;
    ScriptedUserHooks hooks;
    FakeServices services{g()};
    Creglage fragment{state.state().options.option, 6, 6, 6};   // 12C
    BLOCK_D* d1 = nullptr;        // owned by the line
    BLOCK_Compound* foil = nullptr;
    BLOCK_D* d2 = nullptr;
};

TEST_F(ChargeStateSearch, FollowsBranchesAboveTheThresholdsAndKeepsTheBest)
{
    struct Row {
        const char* what;
        double total;
        int leaves;
        double best;
        int q0, q1;
    };
    // Branch probabilities 0.6 x 0.6 ... 0.1 x 0.1: all nine reach 1e-5; six reach 0.05 (0.03 and 0.01 do not),
    // and 5+ / 4+ (0.3 x 0.1) is among the cut ones, so 6+ / 4+ (99 pps) wins there.
    const Row rows[] = {
        {"default thresholds", 1e-5, 9, 100.0, 5, 4},
        {"total threshold 0.05", 0.05, 6, 99.0, 6, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        services.leaves.clear();
        g().options.values.ChargeSuppression_FragmentTotal = row.total;
        Creglage f = fragment;
        services.rate = peakedRate;
        const ChargeSearchResult r = SearchBestChargeStates(f, services, hooks, false);
        EXPECT_EQ(r.leaves, row.leaves);
        EXPECT_EQ(static_cast<int>(services.leaves.size()), row.leaves);
        EXPECT_DOUBLE_EQ(r.best, row.best);
        EXPECT_EQ(f.GetChargeState(0), row.q0);
        EXPECT_EQ(f.GetChargeState(1), row.q1);
        EXPECT_FALSE(r.stopped);
    }
}

TEST_F(ChargeStateSearch, TrialsCarryEachLevelsProbabilityInItsMaterialBlock)
{
    Creglage f = fragment;
    SearchBestChargeStates(f, services, hooks, false);
    ASSERT_EQ(services.leaves.size(), 9u);
    for (const FakeServices::Leaf& leaf : services.leaves) {
        const int u0 = 6 - leaf.charges[0], u1 = 6 - leaf.charges[1];
        SCOPED_TRACE(testing::Message() << leaf.charges[0] << "+ " << leaf.charges[1] << "+");
        EXPECT_DOUBLE_EQ(chargeStateEntry(leaf, &stripper()), services.fractions[static_cast<std::size_t>(u0)]);
        EXPECT_DOUBLE_EQ(chargeStateEntry(leaf, foil), services.fractions[static_cast<std::size_t>(u1)]);
        EXPECT_EQ(leaf.values[Ccalc::kProductionRate], 0.0);
        EXPECT_EQ(leaf.values[Ccalc::kTotalTransmission], 0.0);
        EXPECT_EQ(leaf.values[static_cast<std::size_t>(d1->GetFirstColumn())], 1.0);
        EXPECT_TRUE(leaf.searchRunning);
        EXPECT_EQ(leaf.chargeStateOption, 1);
    }
    EXPECT_FALSE(g().calculation.ChargeStateSearchRunning);
}

TEST_F(ChargeStateSearch, PutsBackWhatItChangedAndLeavesTheStoreEmpty)
{
    // ESC at the third leaf: the first two were 6+ / 6+ (91 pps) and 6+ / 5+ (97 pps).
    struct Row {
        const char* what;
        int escapeAt;
        int leaves;
        double best;
        int q1;
    };
    const Row rows[] = {{"to the end", 0, 9, 100.0, 4}, {"ESC at the third leaf", 3, 2, 97.0, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g().calculation.StopFlag = false;
        ScriptedUserHooks h;
        h.escapeAtPoll = row.escapeAt;
        const Snapshot before = Snapshot::take(g());
        Creglage f = fragment;
        services.rate = peakedRate;
        const ChargeSearchResult r = SearchBestChargeStates(f, services, h, false);
        EXPECT_EQ(r.leaves, row.leaves);
        EXPECT_EQ(r.stopped, row.escapeAt > 0);
        EXPECT_EQ(g().calculation.StopFlag, row.escapeAt > 0);
        EXPECT_DOUBLE_EQ(r.best, row.best);
        EXPECT_EQ(f.GetChargeState(1), row.q1);
        before.expectRestored(g());
        EXPECT_EQ(CalculatedFragments().Top(), -1);
        EXPECT_FALSE(g().calculation.ChargeStateSearchRunning);
        EXPECT_EQ(h.progressStops, 1);
    }
}

TEST_F(ChargeStateSearch, ProjectileUsesTheBeamThresholds)
{
    // A charge state of probability 1e-6 passes the beam's individual threshold (1e-9) but not the
    // fragment's (1e-3); two of them in a row (1e-12) fail the beam's total one (1e-11).
    services.fractions = {1.0 - 1e-6, 1e-6};
    const Cproj& beam = *g().lineSetup.projectile;
    struct Row {
        const char* what;
        Creglage nucleus;
        int leaves;
    };
    const s_option& option = g().options.option;
    const Row rows[] = {{"fragment", Creglage(option, 21, 27, 21), 1},
                        {"projectile", Creglage(option, beam.GetZ(), beam.GetN(), beam.GetZ()), 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        services.leaves.clear();
        Creglage f = row.nucleus;
        f.SizeChargeStates();
        EXPECT_EQ(SearchBestChargeStates(f, services, hooks, false).leaves, row.leaves);
    }
}

TEST_F(ChargeStateSearch, WithoutChargeChangingLayersTheOwnChargeIsCertain)
{
    stripper().SetState(0);
    g().lineSetup.line->TargetBlock()->SetState(0);
    foil->SetState(0);
    Creglage f = fragment;
    f.SetChargeState(0, 5);
    f.SetChargeState(1, 3);
    const ChargeSearchResult r = SearchBestChargeStates(f, services, hooks, false);
    ASSERT_EQ(services.leaves.size(), 1u);
    EXPECT_EQ(services.leaves[0].charges, (std::vector<int>{5, 5}));   // level 1 keeps level 0's charge
    EXPECT_EQ(chargeStateEntry(services.leaves[0], &stripper()), 1.0);  // no probability written
    EXPECT_EQ(chargeStateEntry(services.leaves[0], foil), 1.0);
    EXPECT_TRUE(services.fractionCalls.empty());
    EXPECT_DOUBLE_EQ(r.best, 1.0);
}

TEST_F(ChargeStateSearch, NothingTransmittedLeavesTheFragmentAsItWas)
{
    struct Row {
        const char* what;
        double stopIn_mgcm2;
        double rate;
        int leaves;
    };
    const Row rows[] = {{"stopped in the foil", 20.0, 1.0, 0}, {"no combination transmitted", -1.0, 0.0, 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        services.stopIn_mgcm2 = row.stopIn_mgcm2;
        services.rate = [&row](const Ccalc&) { return row.rate; };
        Creglage f = fragment;
        f.SetChargeState(0, 4);
        const ChargeSearchResult r = SearchBestChargeStates(f, services, hooks, false);
        EXPECT_EQ(r.best, 0.0);
        EXPECT_EQ(r.leaves, row.leaves);
        EXPECT_EQ(f.GetChargeState(0), 4);
        EXPECT_EQ(f.GetChargeState(1), 6);
    }
}

TEST_F(ChargeStateSearch, GaugeReachesFullAtHalfTheCharges)
{
    Creglage tin(g().options.option, 50, 82, 50);
    tin.SizeChargeStates();
    SearchBestChargeStates(tin, services, hooks, true);
    ASSERT_EQ(hooks.progressCaptions.size(), 1u);
    EXPECT_EQ(hooks.progressCaptions[0], "132Sn charge state optimization");
    // The start's 0 %, then level 0 only, once per number of electrons u: 200 u / 50, at most 100.
    ASSERT_EQ(hooks.progressPercents.size(), 1u + 50u);
    EXPECT_EQ(hooks.progressPercents[1 + 24], 96);
    for (std::size_t u = 25; u < 50; ++u)
        EXPECT_EQ(hooks.progressPercents[1 + u], 100) << "u = " << u;
    EXPECT_EQ(hooks.progressStops, 1);
}

TEST_F(ChargeStateSearch, AllocatesNothingPerCombination)
{
    // The same search over 9 and over 25 combinations: what it allocates (the work records, the tables)
    // does not grow with the combinations it tries.
    services.recording = false;
    services.rate = peakedRate;
    const auto allocationsOf = [this](std::vector<double> fractions) {
        services.fractions = std::move(fractions);
        Creglage f = fragment;
        const long before = test::AllocationCount();
        const ChargeSearchResult r = SearchBestChargeStates(f, services, hooks, false);
        const long made = test::AllocationCount() - before;
        return std::make_pair(r.leaves, made);
    };
    allocationsOf({0.6, 0.3, 0.1});   // the first run fills what the line keeps between runs
    const auto few = allocationsOf({0.6, 0.3, 0.1});
    const auto many = allocationsOf({0.2, 0.2, 0.2, 0.2, 0.2});
    EXPECT_EQ(few.first, 9);
    EXPECT_EQ(many.first, 25);
    EXPECT_GT(few.second, 0);   // the count runs in this executable
    EXPECT_EQ(many.second, few.second);
}

TEST_F(ChargeStateSearch, StepModeCarriesTheChosenChargeIntoTheNextLayers)
{
    // Non-equilibrium model 3 for a heavy ion: the target and stripper start from the bare fragment, the
    // foil from the charge that D1 passed.
    g().options.option.Mechanism_ChargeState = 3;
    g().options.option.Mechanism_EquilibriumMode = 1;
    Creglage tin(g().options.option, 50, 82, 50);
    tin.SizeChargeStates();
    SearchBestChargeStates(tin, services, hooks, false);
    ASSERT_EQ(services.fractionCalls.size(), 2u + 3u);   // target, stripper; the foil once per charge of D1
    EXPECT_EQ(services.fractionCalls[0].incomingElectrons, 0);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(services.fractionCalls[2 + i].incomingElectrons, static_cast<int>(i));
        EXPECT_FALSE(services.fractionCalls[2 + i].forceEquilibrium);
    }
}

TEST_F(ChargeStateSearch, LineWithoutRigidityBlocksTransportsTheFragmentOnce)
{
    delete d1;
    delete foil;
    delete d2;
    g().lineSetup.calcBlock->LineChanged();
    ResizeChargeStateArrays();
    services.rate = [](const Ccalc&) { return 42.0; };
    Creglage f = fragment;
    const ChargeSearchResult r = SearchBestChargeStates(f, services, hooks, false);
    EXPECT_EQ(r.leaves, 1);
    EXPECT_DOUBLE_EQ(r.best, 42.0);
    EXPECT_TRUE(services.fractionCalls.empty());
    EXPECT_TRUE(f.SameChargeStates(g().lineSetup.projectile.get(), fragment));
    EXPECT_EQ(CalculatedFragments().Top(), -1);
}

} // namespace

namespace {

// The program's services on a real line: charge-state models, energy losses and the retuning of the
// dipoles to each trial, with a transport double whose rate peaks at 26+ at D1 and 27+ at D2.
class PeakedTransport : public FragmentTransport {
public:
    int TransportFragmentWithOwnSettings(Ccalc& fragment, int) override
    {
        const int d0 = fragment.GetChargeState(0) - 26, d1 = fragment.GetChargeState(1) - 27;
        levelZero.emplace_back(fragment.GetChargeState(0),
                               fragment.GetValue(stripperColumn + BLOCK_Compound::kChargeStateColumn));
        fragment.SetValue(Ccalc::kProductionRate, 1000.0 / (1.0 + d0 * d0 + d1 * d1));
        StoreCalculatedFragment(fragment);
        return 1;
    }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {30.0, 30.0, 30.0, 30.0}; }

    int stripperColumn = 0;
    std::vector<std::pair<int, double>> levelZero;   // (charge at D1, its probability) per trial
};

TEST_F(ChargeStateSearch, ProgramServicesFindThePeakAndRetuneBack)
{
    auto owned = std::make_unique<PeakedTransport>();
    PeakedTransport& transport = *owned;
    transport.stripperColumn = stripper().GetFirstColumn();
    std::unique_ptr<FragmentTransport> previous = InstallFragmentTransport(std::move(owned));
    g().options.option.Display_ChargeState = 1;
    const Snapshot before = Snapshot::take(g());

    Creglage nickel(g().options.option, 28, 30, 28);   // 58Ni at 30 MeV/u behind carbon: a few charge states each
    nickel.SizeChargeStates();
    LineChargeSearchServices services(g().options, CalculationContextOf(g()));
    const ChargeSearchResult r = SearchBestChargeStates(nickel, services, hooks, false);
    const std::unique_ptr<FragmentTransport> used = InstallFragmentTransport(std::move(previous));

    EXPECT_GT(r.leaves, 2);
    EXPECT_DOUBLE_EQ(r.best, 1000.0);
    EXPECT_EQ(nickel.GetChargeState(0), 26);
    EXPECT_EQ(nickel.GetChargeState(1), 27);
    // Level 0's distribution: every charge tried passes the individual threshold, and the charges tried
    // carry nearly all of it (the rest is below 0.001 each).
    std::map<int, double> tried(transport.levelZero.begin(), transport.levelZero.end());
    double sum = 0.0;
    for (const auto& [q, p] : tried) {
        EXPECT_GE(p, 1e-3) << q;
        sum += p;
    }
    EXPECT_GT(sum, 0.99);
    EXPECT_LE(sum, 1.0 + 1e-9);
    before.expectRestored(g());
    EXPECT_EQ(CalculatedFragments().Top(), -1);
}

// Notes which set-up each whole-line transport was given and answers a fixed rate, storing the fragment in
// the store of that context.
class SetupNotingTransport : public FragmentTransport {
public:
    int TransportFragmentWithOwnSettings(const CalculationContext& context, Ccalc& fragment, int) override
    {
        setups.push_back(&context.setup);
        fragment.SetValue(Ccalc::kProductionRate, 42.0);
        StoreCalculatedFragment(context, fragment);
        return 1;
    }
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {30.0, 30.0, 30.0, 30.0}; }

    std::vector<const LineSetup*> setups;
};

// The program's form searches the line, options and store of the context it is given: another session's
// (a line of target and stripper only, so one transport) while the installed one has two dipoles.
TEST_F(ChargeStateSearch, ProgramFormSearchesTheContextItIsGiven)
{
    test::OwnSession other;
    Session& o = other.state();
    auto noted = std::make_unique<SetupNotingTransport>();
    SetupNotingTransport& otherTransport = *noted;
    std::unique_ptr<FragmentTransport> otherBefore = InstallFragmentTransport(o.calculation, std::move(noted));
    auto installed = std::make_unique<SetupNotingTransport>();
    SetupNotingTransport& installedTransport = *installed;
    std::unique_ptr<FragmentTransport> installedBefore =
        InstallFragmentTransport(g().calculation, std::move(installed));

    Creglage f = fragment;
    const double best = OptimizeChargeStates(f, o.options, CalculationContextOf(o), false);
    const std::unique_ptr<FragmentTransport> otherUsed =
        InstallFragmentTransport(o.calculation, std::move(otherBefore));
    const std::unique_ptr<FragmentTransport> installedUsed =
        InstallFragmentTransport(g().calculation, std::move(installedBefore));

    EXPECT_DOUBLE_EQ(best, 42.0);
    ASSERT_EQ(otherTransport.setups.size(), 1u);
    EXPECT_EQ(otherTransport.setups[0], &o.lineSetup);
    EXPECT_TRUE(installedTransport.setups.empty());
    EXPECT_EQ(CalculatedFragments(o.calculation).Top(), -1);
}

} // namespace
