// The calculation commands over a fake calculation: which nuclei and mechanisms they calculate, in which
// order, what they ask, what they leave behind, and that every setting they swap comes back.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/user_hooks.h"
#include "reactions/epax/EPAX.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "support/installed_session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/ChargeStateOptimization.h"
#include "transport/Ccalc.h"
#include "transport/D2calc.h"
#include "transport/FragmentTransport.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/energy_distributions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace zefo;

namespace {

// One call of the charge-state calculation: the selected fragment and the settings it ran with.
struct Calculated {
    int Z, N, mechanism, mode;
    bool beam;
    int crossSection;
    bool operator==(const Calculated&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Calculated& c)
{
    return os << "(" << c.Z << "," << c.N << " m" << c.mechanism << " mode " << c.mode << (c.beam ? " beam" : "")
              << " cs" << c.crossSection << ")";
}

// The program around the commands, faked: the choices are scripted, each calculation is recorded and
// stores `stores` entries of the nucleus, ESC comes at the polls given.
class FakeSteps : public CalculationSteps {
public:
    explicit FakeSteps(Session& s) : session(s) {}

    Session& session;
    std::vector<std::pair<int, int>> choices;   // (Z, N) the user chooses in turn; then a cancel
    std::vector<std::string> captions;
    std::vector<Calculated> calls;
    int stores = 0;                             // store entries each calculation adds
    std::function<void()> duringCalculation;    // runs inside each calculation
    std::vector<int> escapeAtPolls;             // 1-based polls that see ESC
    int polls = 0;
    int searches = 0;                           // secondary-reaction list look-ups
    std::function<int(const Celement&)> findSecondary = [](const Celement&) { return 0; };
    bool rangeAccepted = false;
    int rangeQuestions = 0;
    std::vector<double> targetProduction = {0.0, 0.0, 0.0};
    int refreshes = 0, menuUpdates = 0, depth = 0, deepest = 0, loops = 0;
    std::vector<std::string> statusTexts;
    std::vector<int> percents;
    std::vector<int> elapsed;
    bool clickForgotten = false;
    double clock = 100.0;

    bool ChooseNucleus(const std::string& caption) override
    {
        captions.push_back(caption);
        if (choices.empty())
            return false;
        SelectedFragment(session.lineSetup).SetNucleusFullyStripped(choices.front().first, choices.front().second,
                                                                    choices.front().first);
        choices.erase(choices.begin());
        return true;
    }
    void BeginCalculation(bool loop) override
    {
        deepest = std::max(deepest, ++depth);
        loops += loop ? 1 : 0;
    }
    void EndCalculation() override { --depth; }
    void CalculateChargeStatesTransmission(int mode, int flag) override
    {
        (void)flag;
        Creglage& f = SelectedFragment(session.lineSetup);
        const s_option& o = session.options.option;
        calls.push_back({f.GetZ(), f.GetN(), o.Mechanism_Reaction, mode, f.IsBeam(), o.Mechanism_CrossSection});
        for (int k = 0; k < stores; ++k) {
            Ccalc entry(f);
            entry.SetChargeState(0, f.GetZ() - k);
            StoreCalculatedFragment(entry);
        }
        if (duringCalculation)
            duringCalculation();
        clock += 1.5;
    }
    int FindSecondaryReactionNucleus(const Celement& nucleus) override
    {
        ++searches;
        return findSecondary(nucleus);
    }
    bool ComputeSecondaryReactions(const Celement&, Celement&) override
    {
        ++rangeQuestions;
        return rangeAccepted;
    }
    double SecondaryTargetProduction(int j, const Celement&) override { return targetProduction.at(static_cast<std::size_t>(j)); }
    bool EscapePressed() override
    {
        ++polls;
        return std::find(escapeAtPolls.begin(), escapeAtPolls.end(), polls) != escapeAtPolls.end();
    }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void SetProgress(int percent, const std::string&) override { percents.push_back(percent); }
    void RefreshChart() override { ++refreshes; }
    void UpdateMenuTexts() override { ++menuUpdates; }
    void ShowElapsedTime(int seconds) override { elapsed.push_back(seconds); }
    void ForgetPendingChartClick() override { clickForgotten = true; }
    double ClockSeconds() override { return clock; }

    std::vector<std::pair<int, int>> nuclei() const
    {
        std::vector<std::pair<int, int>> out;
        for (const Calculated& c : calls)
            out.emplace_back(c.Z, c.N);
        return out;
    }
    std::vector<int> mechanisms() const
    {
        std::vector<int> out;
        for (const Calculated& c : calls)
            out.push_back(c.mechanism);
        return out;
    }
};

// A session with the default beam (48Ca at 140 MeV/u on beryllium), scripted message boxes and the
// nuclei of a region marked as known on the chart.
struct CommandsFixture {
    ScopedSession state;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    Session& s = state.state();
    FakeSteps steps{s};
    CalculationCommands commands{s, steps};

    CommandsFixture() { selectMechanisms(0, {0}); }
    void selectMechanisms(int current, std::initializer_list<int> selected)
    {
        s.options.option.Mechanism_Reaction = current;
        s.options.MechanismMask = 0;
        for (const int m : selected)
            s.options.MechanismMask |= 1u << m;
    }
    void markKnown(int zLow, int zHigh, int nLow, int nHigh)
    {
        for (int Z = zLow; Z <= zHigh; ++Z)
            for (int N = nLow; N <= nHigh; ++N)
                SetIsotopeStatus(Celement(Z, N, Z, 0), kStatusStable);
    }
    Creglage& selected() { return SelectedFragment(s.lineSetup); }
    void select(int Z, int N) { selected().SetNucleusFullyStripped(Z, N, Z); }
    // Reaction blocks behind the stripper: matter blocks with their reactions flag and a thickness.
    void addReactionBlocks(int count)
    {
        BeamLine& line = *s.lineSetup.line;
        for (int i = 0; i < count; ++i) {
            auto* matter = static_cast<BLOCK_Compound_CS*>(
                CreateBlock(blockkind::kMaterial, ("M" + std::to_string(i + 1)).c_str(), line.tail()));
            matter->SetThickness(100.0, 1);
            matter->SetFlag(1);
        }
    }
};

constexpr const char* kCancelQuestion = "Do you really want to cancel calculations?";

} // namespace

TEST(CalculateOneNucleus, RunsTheSelectedMechanismsAndPutsTheCurrentOneBack)
{
    struct Row {
        const char* what;
        int current;
        std::initializer_list<int> selected;
        std::vector<int> expected;
    };
    const Row rows[] = {
        {"abrasion-fission current: only it of 4, 5, 6", 5, {4, 5, 6}, {5}},
        {"fragmentation current: every abrasion-fission mechanism", 0, {4, 5, 6}, {4, 5, 6}},
        {"the others run beside the current abrasion-fission one", 4, {0, 4, 6, 7}, {0, 4, 7}},
        {"fusion and two-body", 1, {1, 7}, {1, 7}},
        {"ISOL alone", 8, {8}, {8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CommandsFixture f;
        f.selectMechanisms(row.current, row.selected);
        f.select(18, 26);   // 44Ar: not the projectile
        f.commands.CalculateOneNucleus();
        EXPECT_EQ(f.steps.mechanisms(), row.expected);
        for (const Calculated& c : f.steps.calls) {
            EXPECT_EQ(c.mode, 0);
            EXPECT_FALSE(c.beam);
        }
        EXPECT_EQ(f.s.options.option.Mechanism_Reaction, row.current);
        EXPECT_EQ(f.s.calculation.abrasionRange.lastZ, 18);
        EXPECT_EQ(f.steps.depth, 0);
    }
}

TEST(CalculateOneNucleus, TheProjectileGetsItsPrimaryBeamFirst)
{
    struct Row {
        const char* what;
        int current;
        std::vector<Calculated> expected;
    };
    // 48Ca: the beam with fragmentation and cross-section choice 2, then the nucleus as a product.
    const Row rows[] = {
        {"fragmentation: only the primary beam", 0, {{20, 28, 0, 1, true, 2}}},
        {"Coulomb fission: the beam, then the product", 3, {{20, 28, 0, 1, true, 2}, {20, 28, 3, 0, false, 0}}},
        {"ISOL: no primary beam of its own", 8, {{20, 28, 8, 0, false, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CommandsFixture f;
        f.selectMechanisms(row.current, {0, row.current});
        if (row.current != 0)
            f.s.options.MechanismMask &= ~1u;
        f.s.options.option.Mechanism_CrossSection = 0;
        f.select(20, 28);
        f.commands.CalculateOneNucleus();
        EXPECT_EQ(f.steps.calls, row.expected);
        // Swapped for the primary beam only.
        EXPECT_EQ(f.s.options.option.Mechanism_CrossSection, 0);
        EXPECT_EQ(f.s.options.option.Mechanism_Reaction, row.current);
        EXPECT_FALSE(f.selected().IsBeam());
    }
}

TEST(CalculateOneNucleus, SecondaryTargetsThatProduceTheNucleusCalculateIt)
{
    CommandsFixture f;
    f.addReactionBlocks(2);                    // two secondary targets behind the stripper
    f.steps.targetProduction = {0.0, 3.5e2, 0.0};
    f.select(18, 26);
    f.commands.CalculateOneNucleus();
    EXPECT_EQ(f.steps.mechanisms(), (std::vector<int>{0, 10}));   // the target, then the second block
    EXPECT_EQ(f.s.options.option.Mechanism_Reaction, 0);
}

TEST(CalculateOneNucleus, TheProgramReadsWhatEachSecondaryTargetProducesAfresh)
{
    // Entries added to a produced nucleus since its last summary count: the production is summed when
    // asked, not taken from the summary the list happened to keep.
    ScopedSession state;
    Session& s = state.state();
    SecondaryTargetLists& lists = CurrentSecondaryTargetLists();
    const s_ST_option& options = s.options.secondaryTarget;
    D2calc& produced = lists.produced[1].Add(D2calc(Celement(18, 26, 18, 0), options));
    produced.entries.push_back(P2D(nullptr, 2.0, 50.0, 1.0, 3.0, options));
    produced.entries.push_back(P2D(nullptr, 1.5, 60.0, 1.0, 4.0, options));
    ASSERT_EQ(produced.rate, 0.0);   // never summarised

    ProgramCalculationSteps steps(s);
    EXPECT_DOUBLE_EQ(steps.SecondaryTargetProduction(1, Celement(18, 26, 18, 0)), 3.5);
    EXPECT_EQ(steps.SecondaryTargetProduction(0, Celement(18, 26, 18, 0)), 0.0);   // another target
    EXPECT_EQ(steps.SecondaryTargetProduction(1, Celement(18, 27, 18, 0)), 0.0);   // not produced there
    EXPECT_EQ(steps.SecondaryTargetProduction(3, Celement(18, 26, 18, 0)), 0.0);   // no fourth target
}

TEST(CalculateOneNucleus, AStopDuringOneMechanismEndsTheNucleus)
{
    CommandsFixture f;
    f.selectMechanisms(0, {0, 1, 3});
    f.select(18, 26);
    f.steps.duringCalculation = [&f] { f.s.calculation.StopFlag = true; };   // ESC inside the first run
    f.commands.CalculateOneNucleus();
    EXPECT_EQ(f.steps.mechanisms(), (std::vector<int>{0}));
    EXPECT_EQ(f.s.options.option.Mechanism_Reaction, 0);
}

TEST(CalculateOneNucleus, TheUsersCommandsForgetAStopLeftByAnEarlierRun)
{
    // A cancelled previous area leaves the stop flag set for its caller; the next command the user starts
    // must still calculate (with charge states on, a set flag ends the calculation before it starts).
    const std::vector<std::pair<const char*, std::function<void(CommandsFixture&)>>> commands = {
        {"one nucleus", [](CommandsFixture& f) { f.commands.OneNucleus(); }},
        {"an area", [](CommandsFixture& f) { f.commands.AreaOfNuclei(); }},
        {"a plot's guard", [](CommandsFixture& f) { f.commands.EnsureCalculatedFragment(); }},
    };
    for (const auto& [what, run] : commands) {
        SCOPED_TRACE(what);
        CommandsFixture f;
        f.markKnown(18, 18, 26, 26);
        f.s.options.option.plotScope = 0;
        f.steps.choices = {{18, 26}, {18, 26}};
        f.steps.stores = 1;
        f.s.calculation.StopFlag = true;
        run(f);
        EXPECT_EQ(f.steps.nuclei(), (std::vector<std::pair<int, int>>{{18, 26}}));
        EXPECT_TRUE(f.hooks.messages.empty());
    }
}

TEST(CheckMechanismAvailable, AsksForSecondaryReactionCurvesOnlyWhereTheyAreMissing)
{
    // Both nuclei of the default 48Ca beam's region; "absent" ones are not in the curve list.
    struct Row {
        const char* what;
        int mechanism;
        int secondaryReactions;
        int upperIndex, lowerIndex;   // in the curve list, -2 absent
        std::pair<int, int> upper, lower;
        bool lowerKnown;
        bool rangeAccepted;
        bool expected;
        int questions;
    };
    const Row rows[] = {
        {"secondary reactions off", 0, 0, -2, -2, {20, 28}, {10, 10}, true, false, true, 0},
        {"fusion: no secondary reactions", 1, 1, -2, -2, {20, 28}, {10, 10}, true, false, true, 0},
        {"both in the list", 0, 1, 0, 7, {20, 28}, {10, 10}, true, false, true, 0},
        {"upper beyond the projectile counts as present", 0, 1, -2, 3, {21, 30}, {10, 10}, true, false, true, 0},
        {"unknown lower beside a present upper", 0, 1, 2, -2, {20, 28}, {10, 10}, false, false, true, 0},
        {"known lower missing: the range is refused", 3, 1, 2, -2, {20, 28}, {10, 10}, true, false, false, 1},
        {"both missing: the range is accepted", 2, 1, -1, -1, {20, 28}, {10, 10}, true, true, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CommandsFixture f;
        f.s.options.option.Mechanism_Reaction = row.mechanism;
        f.s.options.values.SecReactions_SecondaryReactions = row.secondaryReactions;
        f.markKnown(row.upper.first, row.upper.first, row.upper.second, row.upper.second);
        if (row.lowerKnown)
            f.markKnown(row.lower.first, row.lower.first, row.lower.second, row.lower.second);
        const Celement upper(row.upper.first, row.upper.second, row.upper.first, 0);
        const Celement lower(row.lower.first, row.lower.second, row.lower.first, 0);
        f.steps.findSecondary = [&](const Celement& n) { return n.SameNucleus(upper) ? row.upperIndex : row.lowerIndex; };
        f.steps.rangeAccepted = row.rangeAccepted;
        f.s.calculation.StopFlag = !row.rangeAccepted;   // a refused range clears it
        EXPECT_EQ(f.commands.CheckMechanismAvailable(upper, lower), row.expected);
        EXPECT_EQ(f.steps.rangeQuestions, row.questions);
        if (row.questions > 0 && !row.rangeAccepted) {
            EXPECT_FALSE(f.s.calculation.StopFlag);
            EXPECT_TRUE(f.steps.clickForgotten);
        }
        EXPECT_EQ(f.s.calculation.BusyCount, 0);
    }
}

TEST(CheckMechanismAvailable, AStopDuringTheCurvesEndsTheCommand)
{
    CommandsFixture f;
    f.s.options.values.SecReactions_SecondaryReactions = 1;
    f.markKnown(10, 20, 10, 28);
    f.steps.findSecondary = [](const Celement&) { return -2; };
    f.steps.rangeAccepted = true;
    f.s.calculation.StopFlag = true;   // as the curve computation leaves it after ESC
    EXPECT_FALSE(f.commands.CheckMechanismAvailable(Celement(20, 28, 20, 0), Celement(10, 10, 10, 0)));
    EXPECT_FALSE(f.s.calculation.StopFlag);
}

TEST(AreaOfNuclei, CornersInEitherOrderGiveTheSameRun)
{
    // Z from 20 down to 10 and, within each Z, N from 30 down to 25.
    std::vector<std::pair<int, int>> expected;
    for (int Z = 20; Z >= 10; --Z)
        for (int N = 30; N >= 25; --N)
            expected.emplace_back(Z, N);
    const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> orders = {
        {{20, 30}, {10, 25}}, {{10, 25}, {20, 30}}, {{10, 30}, {20, 25}}, {{20, 25}, {10, 30}}};
    for (const auto& [first, second] : orders) {
        SCOPED_TRACE(testing::Message() << first.first << "," << first.second << " then " << second.first << ","
                                        << second.second);
        CommandsFixture f;
        f.markKnown(1, 60, 0, 80);
        f.steps.choices = {first, second};
        f.commands.AreaOfNuclei();
        EXPECT_EQ(f.steps.captions,
                  (std::vector<std::string>{"Choose First corner of rectangle", "Choose Opposite corner of rectangle"}));
        EXPECT_EQ(f.steps.nuclei(), expected);
        EXPECT_EQ(f.steps.loops, 1);
        EXPECT_EQ(f.steps.depth, 0);
        // The area is kept for the previous-area command; the centre is selected.
        EXPECT_EQ(f.s.windows.previousArea[0].Z, 20);
        EXPECT_EQ(f.s.windows.previousArea[0].N, 30);
        EXPECT_EQ(f.s.windows.previousArea[1].Z, 10);
        EXPECT_EQ(f.s.windows.previousArea[1].N, 25);
        EXPECT_EQ(f.selected().GetZ(), 15);
        EXPECT_EQ(f.selected().GetN(), 27);
        EXPECT_EQ(f.s.calculation.abrasionRange.lastZ, 10);
        EXPECT_EQ(f.steps.statusTexts.front(), "Calculating 50Ca .....  ESC - abort");
        EXPECT_EQ(f.steps.statusTexts.back(), "");
        EXPECT_EQ(f.steps.percents.back(), 100);
        EXPECT_GE(f.steps.menuUpdates, 1);
    }
}

TEST(AreaOfNuclei, ACancelledCornerCalculatesNothing)
{
    for (const std::size_t chosen : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(chosen);
        CommandsFixture f;
        f.markKnown(1, 60, 0, 80);
        f.steps.choices = {{20, 30}};
        f.steps.choices.resize(chosen);
        f.commands.AreaOfNuclei();
        EXPECT_EQ(f.steps.captions.size(), chosen + 1);
        EXPECT_TRUE(f.steps.calls.empty());
        EXPECT_EQ(f.steps.loops, 0);
        EXPECT_EQ(f.s.windows.previousArea[0].Z, 0);
    }
}

TEST(AreaOfNuclei, TheChartIsRedrawnAfterEveryTenNucleiAndStoreEntries)
{
    struct Row {
        const char* what;
        bool known;     // the 5 x 5 nuclei are on the chart
        int stores;     // entries each calculation adds
        int calls;
        int refreshes;  // in the loop, then once at the end
    };
    const Row rows[] = {
        {"no known nucleus: nothing calculated, the chart still redrawn at the end", false, 0, 0, 1},
        {"each nucleus counts one", true, 0, 25, 2 + 1},
        {"each new entry counts one more", true, 1, 25, 5 + 1},
        {"three entries a nucleus", true, 3, 25, 8 + 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CommandsFixture f;
        if (row.known)
            f.markKnown(10, 14, 10, 14);
        f.steps.stores = row.stores;
        f.steps.choices = {{14, 14}, {10, 10}};
        f.commands.AreaOfNuclei();
        EXPECT_EQ(static_cast<int>(f.steps.calls.size()), row.calls);
        EXPECT_EQ(f.steps.refreshes, row.refreshes);
    }
}

TEST(AreaOfNuclei, TheEscapeQuestion)
{
    // ESC comes at the fourth poll of the 3 x 3 area: the one after its first row (Z 12, N 14..12).
    struct Row {
        const char* what;
        int answer;
        int calls;
    };
    const Row rows[] = {
        {"Yes ends the loops", IDYES, 3},
        {"No goes on with the nucleus it stopped at", IDNO, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CommandsFixture f;
        f.markKnown(10, 12, 12, 14);
        f.s.options.option.Display_ShowTime = 1;
        f.steps.choices = {{12, 14}, {10, 12}};
        f.steps.escapeAtPolls = {4};
        f.hooks.answers = {row.answer};
        f.commands.AreaOfNuclei();
        ASSERT_EQ(f.hooks.messages.size(), 1u);
        EXPECT_EQ(f.hooks.messages[0].caption, "Cancel?");
        EXPECT_EQ(f.hooks.messages[0].text, kCancelQuestion);
        EXPECT_EQ(f.hooks.messages[0].style, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(static_cast<int>(f.steps.calls.size()), row.calls);
        // The elapsed time only for a whole area (9 calculations of 1.5 s each on the fake clock).
        EXPECT_EQ(f.steps.elapsed, row.answer == IDNO ? std::vector<int>{13} : std::vector<int>{});
        EXPECT_FALSE(f.s.calculation.StopFlag);
        EXPECT_EQ(f.steps.statusTexts.back(), "");
        // The smallest nucleus reached becomes the lower previous-area corner.
        EXPECT_EQ(f.s.windows.previousArea[1].Z, row.answer == IDNO ? 10 : 12);
    }
}

TEST(AreaOfNuclei, AStopFlagSetDuringANucleusIsAskedAboutAtTheNext)
{
    CommandsFixture f;
    f.markKnown(10, 12, 12, 14);
    f.steps.choices = {{12, 14}, {10, 12}};
    f.steps.duringCalculation = [&f] {
        if (f.steps.calls.size() == 2)
            f.s.calculation.StopFlag = true;   // ESC inside the second nucleus's calculation
    };
    f.hooks.answers = {IDYES};
    f.commands.AreaOfNuclei();
    EXPECT_EQ(f.steps.calls.size(), 2u);
    EXPECT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_FALSE(f.s.calculation.StopFlag);
}

TEST(AreaOfNuclei, TheProjectileInsideGetsItsPrimaryBeamForOtherMechanisms)
{
    struct Row {
        const char* what;
        int mechanism;
        std::vector<Calculated> expected;
    };
    const Row rows[] = {
        // One mechanism and no secondary target: the nucleus directly, the projectile as the beam.
        {"fragmentation: the projectile once, as the beam", 0, {{20, 29, 0, 1, false, 2}, {20, 28, 0, 1, true, 2}}},
        {"Coulomb fission: the beam first, then the area with the projectile as beam and product",
         3,
         {{20, 28, 0, 1, true, 2}, {20, 29, 3, 1, false, 2}, {20, 28, 3, 1, true, 2}, {20, 28, 3, 1, false, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CommandsFixture f;
        f.selectMechanisms(row.mechanism, {row.mechanism});
        f.markKnown(20, 20, 28, 29);
        f.steps.choices = {{20, 29}, {20, 28}};
        f.commands.AreaOfNuclei();
        EXPECT_EQ(f.steps.calls, row.expected);
        EXPECT_EQ(f.s.options.option.Mechanism_Reaction, row.mechanism);
    }
}

TEST(PreviousArea, RunsTheStoredCornersAndLeavesAStopForItsCaller)
{
    CommandsFixture f;
    f.markKnown(1, 12, 0, 14);
    f.s.windows.previousArea = {WindowFlags::AreaCorner{12, 14}, WindowFlags::AreaCorner{0, 13}};
    f.s.calculation.StopFlag = true;   // cleared first
    f.commands.PreviousArea();
    // The lower Z is raised to 1: Z 12..1, N 14..13.
    EXPECT_EQ(f.steps.calls.size(), 24u);
    EXPECT_EQ(f.steps.calls.back(), (Calculated{1, 13, 0, 1, false, 2}));
    EXPECT_EQ(f.s.windows.previousArea[1].Z, 0);   // the corners stay
    EXPECT_FALSE(f.s.calculation.StopFlag);

    // A Yes to the cancel question, and a refused secondary-reaction range, leave the flag set.
    f.steps.calls.clear();
    f.steps.escapeAtPolls = {f.steps.polls + 2};
    f.hooks.answers = {IDYES};
    f.commands.PreviousArea();
    EXPECT_EQ(f.steps.calls.size(), 1u);
    EXPECT_TRUE(f.s.calculation.StopFlag);

    f.steps.calls.clear();
    f.s.options.values.SecReactions_SecondaryReactions = 1;
    f.steps.findSecondary = [](const Celement&) { return -2; };
    f.commands.PreviousArea();
    EXPECT_EQ(f.steps.rangeQuestions, 1);
    EXPECT_TRUE(f.steps.calls.empty());
    EXPECT_TRUE(f.s.calculation.StopFlag);
}

TEST(AllNuclei, FragmentationGoesFromBeyondTheProjectileDownToHydrogen)
{
    CommandsFixture f;
    // 48Ca (Z 20, N 28): the scan starts at Z 21, N 30; a few known nuclei on the way.
    for (const auto& [Z, N] : std::vector<std::pair<int, int>>{{21, 30}, {21, 31}, {20, 28}, {8, 8}, {1, 0}})
        f.markKnown(Z, Z, N, N);
    f.s.calculation.StopFlag = true;   // left by an earlier run: no question at the first nucleus
    f.commands.AllNuclei();
    EXPECT_EQ(f.steps.calls, (std::vector<Calculated>{{21, 30, 0, 1, false, 2},
                                                      {20, 28, 0, 1, true, 2},
                                                      {8, 8, 0, 1, false, 2},
                                                      {1, 0, 0, 1, false, 2}}));
    EXPECT_TRUE(f.hooks.messages.empty());
    EXPECT_EQ(f.s.windows.previousArea[0].Z, 21);
    EXPECT_EQ(f.s.windows.previousArea[0].N, 30);
    EXPECT_EQ(f.s.windows.previousArea[1].Z, 1);
    EXPECT_EQ(f.s.windows.previousArea[1].N, 0);
    // The setting fragment is selected again; the range question asks again next time.
    EXPECT_TRUE(f.selected().SameNucleus(*f.s.lineSetup.settingFragment));
    EXPECT_EQ(f.s.calculation.abrasionRange.callerMode, 1);
    EXPECT_EQ(f.s.calculation.abrasionRange.lastZ, 1);
}

TEST(AllNuclei, FusionAsksFirstAndStartsAtTheCompoundNucleus)
{
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        CommandsFixture f;
        f.selectMechanisms(1, {1});
        const C_fusion_compound& compound = *f.s.lineSetup.fusion;   // 48Ca + 9Be: 57Cr
        f.markKnown(compound.GetZ(), compound.GetZ(), compound.GetN(), compound.GetN());
        f.hooks.answers = {answer};
        f.commands.AllNuclei();
        ASSERT_FALSE(f.hooks.messages.empty());
        EXPECT_EQ(f.hooks.messages[0].caption, "Fusion-Residual mode");
        EXPECT_EQ(f.hooks.messages[0].text, "Are You sure to perform calclutions for all nuclei?");
        if (answer == IDNO) {
            EXPECT_TRUE(f.steps.calls.empty());
            continue;
        }
        // The primary beam, then the compound nucleus first.
        ASSERT_EQ(f.steps.calls.size(), 2u);
        EXPECT_EQ(f.steps.calls[0], (Calculated{20, 28, 0, 1, true, 2}));
        EXPECT_EQ(f.steps.calls[1], (Calculated{compound.GetZ(), compound.GetN(), 1, 1, false, 2}));
        EXPECT_EQ(f.s.windows.previousArea[0].Z, compound.GetZ());
    }
}

TEST(EnsureCalculatedFragment, WhatAPlotGetsToShow)
{
    struct Row {
        const char* what;
        int plotScope;
        int storedBefore;   // entries of 44Ar before
        bool chosen;        // the user chooses 44Ar (one isotope plots)
        int stores;         // entries the calculation adds
        int expected;
        const char* message;
    };
    const Row rows[] = {
        {"all: an empty store, nothing gets through", 1, 0, false, 0, -1, "Number of transmitted \n\r fragments is equal to 0"},
        {"all: an empty store, the setting fragment calculated", 1, 0, false, 2, 2, nullptr},
        {"all: a filled store is not calculated", 1, 3, false, 5, 3, nullptr},
        {"one: the choice cancelled", 0, 0, false, 2, -2, nullptr},
        {"one: nothing of it gets through", 0, 0, true, 0, -3, "Selected isotope transmission\n\r is equal to 0"},
        {"one: its entries", 0, 0, true, 3, 3, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CommandsFixture f;
        f.s.options.option.plotScope = row.plotScope;
        f.s.options.option.Display_sound = 1;
        for (int k = 0; k < row.storedBefore; ++k) {
            Ccalc entry(18, 26);
            entry.SetChargeState(0, 18 - k);
            StoreCalculatedFragment(entry);
        }
        if (row.chosen)
            f.steps.choices = {{18, 26}};
        f.steps.stores = row.stores;
        EXPECT_EQ(f.commands.EnsureCalculatedFragment(), row.expected);
        if (row.message) {
            ASSERT_EQ(f.hooks.messages.size(), 1u);
            EXPECT_EQ(f.hooks.messages[0].caption, "\"ZEFO++\" -  Attention!");
            EXPECT_EQ(f.hooks.messages[0].text, row.message);
        } else {
            EXPECT_TRUE(f.hooks.messages.empty());
        }
        if (row.plotScope == 1 && row.storedBefore == 0) {
            // The setting fragment was calculated.
            ASSERT_EQ(f.steps.calls.size(), 1u);
            EXPECT_TRUE(f.s.lineSetup.settingFragment->HasZA(f.steps.calls[0].Z + f.steps.calls[0].N, f.steps.calls[0].Z));
        }
        const bool soundPlayed = !f.hooks.sounds.empty() && f.hooks.sounds[0].path.ends_with("trans0.wav");
        EXPECT_EQ(soundPlayed, row.expected == -1);
    }
}

TEST(ClearNucleusRates, ErasesOnlyTheChosenNucleus)
{
    CommandsFixture f;
    StoreCalculatedFragment(Ccalc(18, 26));
    StoreCalculatedFragment(Ccalc(16, 16));
    f.steps.choices = {{18, 26}};
    f.commands.ClearNucleusRates();
    EXPECT_EQ(f.steps.captions, (std::vector<std::string>{"Erase trans.calculations for:"}));
    ASSERT_EQ(CalculatedFragments().Top(), 0);
    EXPECT_EQ(CalculatedFragments().Entry(0).GetZ(), 16);
    EXPECT_EQ(f.steps.refreshes, 1);

    f.steps.choices = {{18, 26}};   // nothing left of it: no redraw
    f.commands.ClearNucleusRates();
    EXPECT_EQ(f.steps.refreshes, 1);
}

namespace {

// The program's own steps, with the user's choices scripted and the status texts kept.
class HeadlessSteps : public ProgramCalculationSteps {
public:
    using ProgramCalculationSteps::ProgramCalculationSteps;
    std::vector<std::pair<int, int>> choices;
    std::vector<std::string> statusTexts;

    bool ChooseNucleus(const std::string&) override
    {
        if (choices.empty())
            return false;
        SelectedFragment(m_session.lineSetup).SetNucleusFullyStripped(choices.front().first, choices.front().second,
                                                                      choices.front().first);
        choices.erase(choices.begin());
        return true;
    }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
};

// Lets every fragment through unchanged and stores it, as the line transport stores what it transmits:
// what reaches the transport is what the store then shows.
class PassingTransport : public FragmentTransport {
public:
    int received = 0;
    int TransportFragmentWithOwnSettings(Ccalc& fragment, int) override
    {
        ++received;
        StoreCalculatedFragment(fragment);
        return 1;
    }
    TransportStepEnergies TransportStep(const Creglage& fragment, int strip) override
    {
        return ProductionStepEnergies(fragment, strip != 0);
    }
};

} // namespace

TEST(CalculationCommandsHeadless, OneNucleusOfTheDefaultExperimentThroughTheRealCalculation)
{
    // 48Ca at 140 MeV/u on 9Be (the target's default element) in front of the default line.
    test::InstalledSession installed;
    Session& s = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);
    BuildDefaultBeamLine(*s.lineSetup.line);
    s.lineSetup.line->TargetBlock()->Material().SetThickness(100.0, 1);   // mg/cm2
    s.lineSetup.calcBlock->Recount(*s.lineSetup.line);
    s.options.option.Mechanism_Reaction = 0;
    s.options.MechanismMask = 1;
    ASSERT_GE(IsotopeStatusAt(18, 28), 1);   // 46Ar is on the chart

    // The program's transport as this build installs it carries nothing: no entry, and the status bar
    // names the first block it stops at.
    HeadlessSteps steps(s);
    steps.choices = {{18, 28}};
    CalculationCommands(s, steps).OneNucleus();
    EXPECT_EQ(CalculatedFragments().Top(), -1);
    EXPECT_TRUE(hooks.messages.empty());
    ASSERT_FALSE(steps.statusTexts.empty());
    EXPECT_EQ(steps.statusTexts.back().rfind("No 46Ar passes the line: it is lost at block", 0), 0u)
        << steps.statusTexts.back();

    // With a transport that passes it, 46Ar reaches the store from fragmentation with the model's cross
    // section on the target. Its rate (entry 0) is the line transport's, which this build does not have
    // yet: check it here against that transport once it is installed.
    InstallFragmentTransport(std::make_unique<PassingTransport>());
    steps.choices = {{18, 28}};
    CalculationCommands(s, steps).OneNucleus();
    ASSERT_EQ(CalculatedFragments().Top(), 0);
    const Ccalc& entry = CalculatedFragments().Entry(0);
    EXPECT_EQ(entry.GetZ(), 18);
    EXPECT_EQ(entry.GetN(), 28);
    EXPECT_EQ(entry.GetMechanism(), 0);
    EXPECT_FALSE(entry.IsBeam());
    const double model_mb = GlobalCrossSectionModel().CrossSection(18, 46, -1, true);
    EXPECT_GT(model_mb, 0.0);
    EXPECT_NEAR(entry.GetValue(Ccalc::kCrossSectionTarget), model_mb, 1e-9 * model_mb);   // the same model call

    // An area of two argon isotopes says which nucleus it calculates and clears the status bar at the end;
    // the one already stored is not calculated again.
    steps.statusTexts.clear();
    steps.choices = {{18, 28}, {18, 27}};
    CalculationCommands(s, steps).AreaOfNuclei();
    EXPECT_EQ(steps.statusTexts, (std::vector<std::string>{"Calculating 46Ar .....  ESC - abort",
                                                           "Calculating 45Ar .....  ESC - abort", ""}));
    EXPECT_EQ(CalculatedFragments().Top(), 1);
    EXPECT_EQ(CalculatedFragments().Entry(1).GetN(), 27);
    InstallFragmentTransport(nullptr);
}

// The charge-state transmission on the session: the document counts as changed once the nucleus was
// calculated or found in the store, and the debugging switches that serve one run go off once it has made
// its output (the calculation below the session only reads the options).
TEST(CalculateChargeStatesOfSession, MarksTheDocumentAndEndsTheOneRunDebugging)
{
    test::InstalledSession installed;
    Session& s = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);
    s.options.option.Mechanism_Reaction = 0;
    InstallFragmentTransport(std::make_unique<PassingTransport>());
    Creglage& fragment = SelectedFragment(s.lineSetup);
    fragment.SetNucleusFullyStripped(18, 28, 18);
    ASSERT_GE(IsotopeStatusAt(18, 28), 1);

    struct Row {
        const char* what;
        int mode;
        ChargeStatesOutcome outcome;
        bool modified;
    };
    const Row rows[] = {
        {"mode 2 calculates nothing", 2, ChargeStatesOutcome::kNotRun, false},
        {"calculated", 0, ChargeStatesOutcome::kCalculated, true},
        {"found in the store", 0, ChargeStatesOutcome::kAlreadyCalculated, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s.windows.DocumentModifiedFlag = false;
        s.options.option.distributionDebug = true;
        EXPECT_EQ(CalculateChargeStatesOfSession(s, fragment, row.mode, 0), row.outcome);
        EXPECT_EQ(s.windows.DocumentModifiedFlag, row.modified);
        // Only a new store entry ends the dump of the distributions.
        EXPECT_EQ(s.options.option.distributionDebug, row.outcome != ChargeStatesOutcome::kCalculated);
        EXPECT_FALSE(s.numerics.distributionDebugEnded);
    }

    // The optimisation switch goes off once a report waits for the statistics window.
    s.options.option.chargeStateOptimizationDebug = true;
    EndOneRunDebugging(s);
    EXPECT_TRUE(s.options.option.chargeStateOptimizationDebug);
    s.calculation.chargeStateOptimizationReport = std::make_unique<ChargeStateOptimization>(0, 1);
    EndOneRunDebugging(s);
    EXPECT_FALSE(s.options.option.chargeStateOptimizationDebug);
    InstallFragmentTransport(nullptr);
}

// When nothing passes, the status bar says where: the first enabled block whose transmission column is 0,
// with a hint when it is a rigidity block without a rigidity (an untuned line); a fragment without a cross
// section is not produced at all.
TEST(WhereNothingPassesText, NamesTheBlockWhereTheFragmentIsLost)
{
    CommandsFixture f;
    BeamLine& line = *f.s.lineSetup.line;
    f.addReactionBlocks(1);
    auto* dipole = static_cast<BLOCK_Optic*>(CreateBlock(blockkind::kDipole, "Dipole 1", line.tail()));
    f.s.lineSetup.calcBlock->Recount(line);
    struct Row {
        const char* what;
        BLOCK* lostAt;   // its column set to 0; none: every column 1
        double crossSection_mb, rate_pps;
        const char* expected;
        std::string_view notProducedBecause = {};   // what the model says of the nucleus
    };
    const Row rows[] = {
        {"a material", line.head()->GetNext()->GetNext(), 1.0, 1.0,
         "No 42S passes the line: it is lost at block \"M1\""},
        {"a dipole without rigidity", dipole, 1.0, 1.0,
         "No 42S passes the line: it is lost at block \"Dipole 1\" (no rigidity set there: tune the spectrometer)"},
        {"not produced", nullptr, 0.0, 0.0, "No 42S passes the line: it is not produced in the target"},
        {"a cross section known to be zero", nullptr, 1e-99, 0.0,
         "No 42S passes the line: it is not produced in the target"},
        {"a cross section too small for a rate", nullptr, 2e-12, 0.0,
         "No 42S passes the line: it is not produced in the target (cross section 2.0e-12 mb)"},
        {"nothing says why", nullptr, 1.0, 1.0, ""},
        {"a nucleus outside the model", nullptr, 0.0, 0.0,
         "No 42S passes the line: it is not produced in the target (charge pickup)", "charge pickup"},
        {"a model's reason does not hide a lost fragment", line.head()->GetNext()->GetNext(), 0.0, 0.0,
         "No 42S passes the line: it is lost at block \"M1\"", "charge pickup"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        dipole->SetRigidity(row.lostAt == dipole ? 0.0 : 3.0);
        Ccalc fragment(16, 26);
        fragment.SizeValueArray();
        fragment.SetValuesToOne();
        fragment.SetValue(Ccalc::kCrossSectionTarget, row.crossSection_mb);
        fragment.SetValue(Ccalc::kProductionRate, row.rate_pps);
        if (row.lostAt)
            fragment.SetValue(row.lostAt->GetFirstColumn(), 0.0);
        EXPECT_EQ(WhereNothingPassesText(fragment, line, row.notProducedBecause), row.expected);
    }
}

// The commands put that text in the status bar when their nuclei left nothing in the store, and clear it
// when something passed. An area calculated again adds no entries (its nuclei have theirs already): that
// is not an area where nothing passes.
TEST(CalculationCommands, TheStatusBarSaysWhereNothingPasses)
{
    struct Row {
        const char* what;
        int stores;
        bool area;
        int runs;
        std::string last;   // the last status text
    };
    const std::string lost = "No 41S passes the line: it is lost at block \"M1\"";
    const Row rows[] = {
        {"one nucleus, lost", 0, false, 1, lost},
        {"one nucleus, stored", 1, false, 1, ""},
        {"an area, all lost", 0, true, 1, lost},
        {"an area, stored", 1, true, 1, ""},
        {"an area calculated again", 1, true, 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CommandsFixture f;
        f.markKnown(16, 16, 25, 26);
        f.addReactionBlocks(1);
        BeamLine& line = *f.s.lineSetup.line;
        f.s.lineSetup.calcBlock->Recount(line);
        BLOCK* m1 = line.head()->GetNext()->GetNext();
        f.steps.stores = row.stores;
        // The calculation leaves the nucleus's results in the work fragment: lost at M1.
        f.steps.duringCalculation = [&f, m1] {
            auto work = std::make_unique<Ccalc>(f.selected());
            work->SizeValueArray();
            work->SetValuesToOne();
            work->SetValue(m1->GetFirstColumn(), 0.0);
            f.s.calculation.workFragment = std::move(work);
        };
        for (int run = 0; run < row.runs; ++run) {
            if (row.area) {
                f.steps.choices = {{16, 26}, {16, 25}};
                f.commands.AreaOfNuclei();
            } else {
                f.steps.choices = {{16, 25}};
                f.commands.OneNucleus();
            }
        }
        const std::string last = f.steps.statusTexts.empty() ? "(none)" : f.steps.statusTexts.back();
        EXPECT_EQ(last, row.last);
    }
}
