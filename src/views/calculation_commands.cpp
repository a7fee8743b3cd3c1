#include "views/calculation_commands.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/mechanism_mask.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/scoped_restore.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/D2calc.h"
#include "transport/FragmentTransport.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/charge_states_transmission.h"
#include "transport/fragment_values.h"
#include "transport/secondary_reaction_run_context.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/LineSetup.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "reactions/epax/EPAX.h"
#include "reactions/secondary/Base_SR.h"
#include "transport/transport_in_force.h"
#include "views/chart_cells.h"
#include "views/main_window_rules.h"
#include "views/worker_sessions.h"
#include "run/ordered_parallel_run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <utility>

namespace zefo {

namespace {

constexpr int kPrimaryBeamCrossSection = 2;   // the cross-section choice of a primary-beam calculation
constexpr int kMaxSecondaryTargets = SecondaryTargetLists::kTargets;

bool isAbrasionFission(int mechanism)
{
    return mechanism >= kMechanismFirstAbrasionFission
           && mechanism < kMechanismFirstAbrasionFission + kAbrasionFissionMechanisms;
}

// The mechanisms whose products secondary reactions in the target change: fragmentation and the fissions.
bool secondaryReactionsApply(int mechanism) { return mechanism == 0 || (mechanism >= 2 && mechanism <= 6); }

// Starts a calculation for the steps and ends it on every way out.
class CalculationScope {
public:
    CalculationScope(CalculationSteps& steps, bool loop) : m_steps(steps) { m_steps.BeginCalculation(loop); }
    ~CalculationScope() { m_steps.EndCalculation(); }
    CalculationScope(const CalculationScope&) = delete;
    CalculationScope& operator=(const CalculationScope&) = delete;

private:
    CalculationSteps& m_steps;
};

// Puts a fragment's beam flag back on every way out.
class BeamFlagRestore {
public:
    BeamFlagRestore(Creglage& fragment, const Celement* beam) : m_fragment(fragment), m_beam(fragment.IsBeam(beam)) {}
    ~BeamFlagRestore() { m_fragment.SetBeamFlag(m_beam); }
    BeamFlagRestore(const BeamFlagRestore&) = delete;
    BeamFlagRestore& operator=(const BeamFlagRestore&) = delete;

private:
    Creglage& m_fragment;
    bool m_beam;
};

// The nucleus (Z, N), fully stripped.
Celement nucleusAt(int Z, int N) { return Celement(Z, N, Z, 0); }

bool hasEntry(const CalculatedFragmentStore& store, int Z, int N)
{
    return std::any_of(store.fragments.begin(), store.fragments.end(),
                       [Z, N](const auto& entry) { return entry->GetZ() == Z && entry->GetN() == N; });
}

// Why the nucleus (Z, N), calculated just now in the session, has no entry: where its work fragment was
// lost, else that nothing of it passes.
std::string nothingPassedReason(const Session& session, int Z, int N)
{
    const Ccalc* work = session.calculation.workFragment.get();
    const BeamLine* line = session.lineSetup.line.get();
    std::string reason;
    if (work && line && work->GetZ() == Z && work->GetN() == N) {
        const std::string outside = OutsideModelReason(session.options, session.lineSetup, Z, N);
        reason = WhereNothingPassesText(*work, *line, outside);
    }
    if (reason.empty())
        reason = StringPrintf("No %s passes the line", nucleusAt(Z, N).Name().c_str());
    return reason;
}

// Raises the busy count (the set-up panel then does not repaint) for a scope.
class BusyScope {
public:
    explicit BusyScope(int& count) : m_count(count) { ++m_count; }
    ~BusyScope() { --m_count; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& m_count;
};

// One mechanism and no secondary target: the selected fragment of the session directly, the projectile as
// the beam.
void calculateDirectly(Session& session, CalculationSteps& steps)
{
    LineSetup& setup = session.lineSetup;
    Creglage& fragment = SelectedFragment(setup);
    if (fragment.IsProjectile(setup.projectile.get())) {
        fragment.SetBeamFlag(true);
        if (session.options.option.Mechanism_Reaction != 0) {
            steps.CalculateChargeStatesTransmission(1, 0);
            fragment.SetBeamFlag(false);
        }
    }
    steps.CalculateChargeStatesTransmission(1, 0);
}

// Whether a loop's nucleus is calculated directly (calculateDirectly) rather than with every mechanism and
// secondary target.
bool calculatedDirectly(const Session& session)
{
    const BeamLine* line = session.lineSetup.line.get();
    return CountSelectedMechanisms(session.options.MechanismMask) <= 1 && !(line && CountedMatterBlocks(*line) > 1);
}

// The nuclei of a loop that go to workers: calculated directly, with the line's own transport (workers
// have no other) and without the secondary-reaction curves, which only the session itself holds.
bool loopGoesToWorkers(const Session& session)
{
    const Options& o = session.options;
    const FragmentTransport* transport = session.calculation.transport.get();
    if (transport && !dynamic_cast<const LineTransport*>(transport))
        return false;
    return calculatedDirectly(session)
           && !(secondaryReactionsApply(o.option.Mechanism_Reaction) && o.values.SecReactions_SecondaryReactions != 0);
}

// The refresh commands other windows send: the state, the rates, the set-up panel, the views, the menus.
constexpr std::array kHeldDuringCalculation = {18877, 26208, 26209, 26277, 26202, 26203, 19060};
// The chart at the current fragment, the scheme's fit and size, the views' layout, the about box.
constexpr std::array kAllowedDuringCalculation = {26204, 26210, 26211, 19056, 14220};
constexpr int kFirstChartForward = 221, kLastChartForward = 229;   // the chart's own view commands

} // namespace

bool AllowedDuringCalculation(int id)
{
    return (id >= kFirstChartForward && id <= kLastChartForward)
           || std::find(kAllowedDuringCalculation.begin(), kAllowedDuringCalculation.end(), id)
                  != kAllowedDuringCalculation.end();
}

bool HeldDuringCalculation(int id)
{
    return std::find(kHeldDuringCalculation.begin(), kHeldDuringCalculation.end(), id) != kHeldDuringCalculation.end();
}

std::string WhereNothingPassesText(const Ccalc& fragment, const BeamLine& line, std::string_view notProducedBecause)
{
    const std::string name = fragment.Name();
    const auto value = [&fragment](int entry) {
        return entry >= 0 && entry < fragment.GetValueCount() ? fragment.GetValue(entry) : 1.0;
    };
    for (BLOCK* b = line.head(); b; b = NextEnabledBlock(b)) {
        if (value(b->GetFirstColumn()) > 0.0)
            continue;
        std::string text = StringPrintf("No %s passes the line: it is lost at block \"%s\"", name.c_str(), b->GetName());
        if (b->IsOpticalElement() && static_cast<BLOCK_Optic*>(b)->GetRigidity() <= 0.0)
            text += " (no rigidity set there: tune the spectrometer)";
        return text;
    }
    // Every block passes some: the rate is nil because the reaction makes (next to) none of it.
    const double crossSection_mb = value(Ccalc::kCrossSectionTarget);
    // The zero marker is a cross section known to be nil, not a number to show the user.
    if (crossSection_mb <= kZeroCrossSection)
        return !notProducedBecause.empty()
                   ? StringPrintf("No %s passes the line: it is not produced in the target (%.*s)", name.c_str(),
                                  static_cast<int>(notProducedBecause.size()), notProducedBecause.data())
                   : StringPrintf("No %s passes the line: it is not produced in the target",
                                                 name.c_str());
    if (value(Ccalc::kProductionRate) <= 0.0)
        return StringPrintf("No %s passes the line: it is not produced in the target (cross section %.1e mb)",
                            name.c_str(), crossSection_mb);
    return {};
}

bool ProgramCalculationSteps::ChooseNucleus(const std::string& caption)
{
    (void)caption;
    return false;
}

void EndOneRunDebugging(Session& session)
{
    s_option& option = session.options.option;
    if (option.chargeStateOptimizationDebug && session.calculation.chargeStateOptimizationReport)
        option.chargeStateOptimizationDebug = false;
    if (session.numerics.distributionDebugEnded) {
        option.distributionDebug = false;
        session.numerics.distributionDebugEnded = false;
    }
}

ChargeStatesOutcome CalculateChargeStatesOfSession(Session& session, const Creglage& fragment, int mode,
                                                   int flag)
{
    const ChargeStatesOutcome outcome =
        CalculateChargeStatesTransmission(CalculationContextOf(session), fragment, mode, flag);
    if (outcome != ChargeStatesOutcome::kNotRun && outcome != ChargeStatesOutcome::kNotShown)
        session.windows.DocumentModifiedFlag = true;
    EndOneRunDebugging(session);
    return outcome;
}

void ProgramCalculationSteps::CalculateChargeStatesTransmission(int mode, int flag)
{
    CalculateChargeStatesOfSession(m_session, SelectedFragment(m_session.lineSetup), mode, flag);
}

// The nucleus in the curve store the transport reads, checked against the present settings first (a store
// made for other settings is emptied).
int ProgramCalculationSteps::FindSecondaryReactionNucleus(const Celement& nucleus)
{
    CalculationState& calculation = m_session.calculation;
    return SecondaryReactionCurvesInUse(calculation)
        .FindNucleus(nucleus, true, SecondaryReactionInputsOf(m_session.options, m_session.nuclear));
}

// Without windows nobody can accept a range, so no curves are computed.
bool ProgramCalculationSteps::ComputeSecondaryReactions(const Celement& upper, Celement& lower)
{
    (void)upper;
    (void)lower;
    return false;
}

bool ProgramCalculationSteps::ProduceSecondaryReactions(const Celement& upper, const Celement& lower)
{
    LineSetup& setup = m_session.lineSetup;
    if (!setup.projectile || !setup.line || !setup.line->TargetBlock())
        return false;
    Base_SR* store = &SecondaryReactionCurves(m_session.calculation);
    const SecondaryReactionRunContext context =
        SecondaryReactionRunContextOf(CalculationContextOf(m_session), store, true);
    int listSize = 0;
    return SecondaryReactionProduction(context, setup.line->TargetBlock()->Material(), kSecondaryArea, &listSize,
                                       &upper, &lower) >= 0;
}

// The nucleus's entries in the target's list summed afresh (the production matrix is kept): fragments
// calculated since the last summary count too.
double ProgramCalculationSteps::SecondaryTargetProduction(int j, const Celement& nucleus)
{
    SecondaryTargetLists* lists = m_session.calculation.secondaryTargetLists.get();
    if (!lists || j < 0 || j >= SecondaryTargetLists::kTargets)
        return 0.0;
    D2calc* produced = lists->produced[static_cast<std::size_t>(j)].Find(nucleus);
    return produced ? produced->Summarize(m_session.options, m_session.nuclear, false) : 0.0;
}

bool ProgramCalculationSteps::EscapePressed() { return CheckEscapeBreak(); }

double ProgramCalculationSteps::ClockSeconds()
{
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void CalculationCommands::OneNucleus()
{
    // A stop flag left by an earlier cancelled run would end this calculation before it starts.
    m_session.calculation.StopFlag = false;
    if (m_steps.ChooseNucleus("Choose nucleus")) {
        CalculationScope scope(m_steps, false);
        calculateOneNucleus();
        const Creglage& fragment = SelectedFragment(m_session.lineSetup);
        const int passed = CountCalculatedFragments(CalculatedFragments(m_session.calculation), fragment, 0, 0,
                                                    m_session.lineSetup.projectile.get());
        // Asked once: why the model makes none of the nucleus, or that its rate comes from a formula asked
        // outside its domain.
        const std::string outside =
            OutsideModelReason(m_session.options, m_session.lineSetup, fragment.GetZ(), fragment.GetN());
        reportNothingPassed(passed <= 0, fragment.GetZ(), fragment.GetN(), outside);
        if (passed > 0 && !outside.empty())
            m_steps.SetStatusText(outside);
    }
    m_steps.RefreshChart();
    m_steps.UpdateMenuTexts();
}

void CalculationCommands::CalculateOneNucleus()
{
    CalculationScope scope(m_steps, false);
    calculateOneNucleus();
}

void CalculationCommands::calculateOneNucleus()
{
    Options& o = m_session.options;
    LineSetup& setup = m_session.lineSetup;
    CalculationState& calculation = m_session.calculation;
    Creglage& fragment = SelectedFragment(setup);
    const int current = o.option.Mechanism_Reaction;
    ScopedRestore<int> keepMechanism(o.option.Mechanism_Reaction);

    if (fragment.IsProjectile(setup.projectile.get())) {
        calculatePrimaryBeam();
        if (current == 0)
            return;
    }
    for (int i = 0; i <= kMechanismIsol; ++i) {
        if (!IsMechanismSelected(o.MechanismMask, i))
            continue;
        // Of the abrasion-fission mechanisms only the current one runs when it is one of them (its run
        // calculates the other enabled variants itself).
        if (isAbrasionFission(current) && isAbrasionFission(i) && i != current)
            continue;
        // ESC during one mechanism stops the nucleus, not only that mechanism.
        if (calculation.StopFlag)
            return;
        o.option.Mechanism_Reaction = i;
        const Celement bare = nucleusAt(fragment.GetZ(), fragment.GetN());
        if (i == current && !checkMechanismAvailable(fragment, bare))
            return;
        m_session.calculation.abrasionRange.lastZ = bare.GetZ();
        m_steps.CalculateChargeStatesTransmission(0, 0);
    }

    // The nucleus as a product of each secondary target behind the stripper.
    const BeamLine* line = setup.line.get();
    const int targets = line ? std::clamp(CountedMatterBlocks(*line) - 1, 0, kMaxSecondaryTargets) : 0;
    for (int j = 0; j < targets; ++j) {
        if (calculation.StopFlag)
            return;
        o.option.Mechanism_Reaction = kMechanismFirstSecondaryTarget + j;
        if (m_steps.SecondaryTargetProduction(j, fragment) != 0.0) {
            fragment.SetBeamFlag(false);
            m_steps.CalculateChargeStatesTransmission(0, 0);
        }
    }
}

void CalculationCommands::CalculatePrimaryBeam()
{
    CalculationScope scope(m_steps, false);
    calculatePrimaryBeam();
}

void CalculationCommands::calculatePrimaryBeam()
{
    s_option& o = m_session.options.option;
    if (o.Mechanism_Reaction == kMechanismIsol)
        return;
    Creglage& fragment = SelectedFragment(m_session.lineSetup);
    ScopedRestore<int> mechanism(o.Mechanism_Reaction, 0);
    ScopedRestore<int> crossSection(o.Mechanism_CrossSection, kPrimaryBeamCrossSection);
    BeamFlagRestore beam(fragment, m_session.lineSetup.projectile.get());
    fragment.SetBeamFlag(true);
    m_steps.CalculateChargeStatesTransmission(1, 0);
}

bool CalculationCommands::CheckMechanismAvailable(const Celement& upper, const Celement& lower)
{
    CalculationScope scope(m_steps, false);
    return checkMechanismAvailable(upper, lower);
}

bool CalculationCommands::checkMechanismAvailable(const Celement& upper, const Celement& lower)
{
    const Options& o = m_session.options;
    CalculationState& calculation = m_session.calculation;
    if (!secondaryReactionsApply(o.option.Mechanism_Reaction) || o.values.SecReactions_SecondaryReactions != 1)
        return true;
    BusyScope busy(calculation.BusyCount);

    int iu = m_steps.FindSecondaryReactionNucleus(upper);
    int il = m_steps.FindSecondaryReactionNucleus(lower);
    // Nothing heavier than the projectile is produced: such a nucleus needs no curve.
    const Cproj* projectile = m_session.lineSetup.projectile.get();
    const auto beyondProjectile = [projectile](const Celement& n) {
        return projectile && (n.GetZ() > projectile->GetZ() || n.GetN() > projectile->GetN());
    };
    if (iu < 0 && beyondProjectile(upper))
        iu = 0;
    if (il < 0 && beyondProjectile(lower))
        il = 0;
    // With one corner covered, an unknown nucleus at the other needs no curve either.
    if ((iu < 0) != (il < 0)) {
        if (iu < 0 && IsotopeStatus(upper) < 1)
            iu = 0;
        if (il < 0 && IsotopeStatus(lower) < 1)
            il = 0;
    }
    if (iu >= 0 && il >= 0)
        return true;

    Celement lowest = lower;
    if (!m_steps.ComputeSecondaryReactions(upper, lowest)) {
        calculation.StopFlag = false;
        m_steps.ForgetPendingChartClick();
        return false;
    }
    if (calculation.StopFlag) {
        calculation.StopFlag = false;
        return false;
    }
    return true;
}

void CalculationCommands::AreaOfNuclei()
{
    m_session.calculation.StopFlag = false;   // left by an earlier cancelled run
    if (!m_steps.ChooseNucleus("Choose First corner of rectangle"))
        return;
    const Creglage& selected = SelectedFragment(m_session.lineSetup);
    const Corner first{selected.GetZ(), selected.GetN()};
    if (!m_steps.ChooseNucleus("Choose Opposite corner of rectangle"))
        return;
    const Corner second{selected.GetZ(), selected.GetN()};
    const Corner upper{std::max(first.Z, second.Z), std::max(first.N, second.N)};
    const Corner lower{std::max(1, std::min(first.Z, second.Z)), std::max(0, std::min(first.N, second.N))};
    CalculationScope scope(m_steps, true);
    calculateArea(upper, lower, true, LoopRules{true, false});
}

void CalculationCommands::PreviousArea()
{
    CalculationState& calculation = m_session.calculation;
    calculation.StopFlag = false;
    const auto& [upper, stored] = m_session.windows.previousArea;
    const Corner lower{std::max(1, stored.Z), stored.N};
    CalculationScope scope(m_steps, true);
    calculateArea(Corner{upper.Z, upper.N}, lower, false, LoopRules{true, true});
}

void CalculationCommands::calculateArea(Corner upper, Corner lower, bool remember, const LoopRules& rules)
{
    Options& o = m_session.options;
    LineSetup& setup = m_session.lineSetup;
    CalculationState& calculation = m_session.calculation;
    const double start = m_steps.ClockSeconds();
    if (remember)
        m_session.windows.previousArea = {WindowFlags::AreaCorner{upper.Z, upper.N},
                                    WindowFlags::AreaCorner{upper.Z, upper.N}};
    m_session.calculation.abrasionRange.callerMode = 1;
    m_session.calculation.abrasionRange.lastZ = lower.Z;

    Creglage& fragment = SelectedFragment(setup);
    const Cproj* projectile = setup.projectile.get();
    if (o.option.Mechanism_Reaction != 0 && projectile && projectile->GetZ() >= lower.Z
        && projectile->GetZ() <= upper.Z && projectile->GetN() >= lower.N && projectile->GetN() <= upper.N) {
        fragment.AssignFullyStripped(*projectile);
        calculatePrimaryBeam();
    }
    if (!checkMechanismAvailable(nucleusAt(upper.Z, upper.N), nucleusAt(lower.Z, lower.N))) {
        if (rules.cancelSetsStop)
            calculation.StopFlag = true;
        return;
    }

    const LoopResult result = loop(upper, lower, rules);
    if (result.completed)
        showElapsedTime(start);

    if (remember)
        m_session.windows.previousArea[1] = WindowFlags::AreaCorner{result.smallest.Z, result.smallest.N};
    const int centreZ = (upper.Z + lower.Z) / 2;
    fragment.SetNucleusFullyStripped(centreZ, (upper.N + lower.N) / 2, centreZ);
    m_steps.RefreshChart();
    reportNothingPassed(result.calculated > 0 && result.withoutEntry == result.calculated, result.last.Z,
                        result.last.N);
    reportSomePassedNothing(result);
    m_session.calculation.abrasionRange.callerMode = 1;
    if (!rules.cancelSetsStop)
        calculation.StopFlag = false;
    m_steps.UpdateMenuTexts();
}

void CalculationCommands::AllNuclei()
{
    Options& o = m_session.options;
    LineSetup& setup = m_session.lineSetup;
    CalculationState& calculation = m_session.calculation;
    calculation.StopFlag = false;   // left by an earlier cancelled run
    const int mechanism = o.option.Mechanism_Reaction;
    if (mechanism == 1
        && MessageBox("Fusion-Residual mode", "Are You sure to perform calclutions for all nuclei?",
                      MB_YESNO | MB_ICONQUESTION)
               != IDYES)
        return;
    const Cproj* projectile = setup.projectile.get();
    if (!projectile)
        return;

    CalculationScope scope(m_steps, true);
    const double start = m_steps.ClockSeconds();
    m_session.calculation.abrasionRange.callerMode = 1;
    m_session.calculation.abrasionRange.lastZ = 1;
    const Corner lower{1, 0};
    Corner upper{projectile->GetZ(), projectile->GetN()};
    auto& corners = m_session.windows.previousArea;
    Creglage& fragment = SelectedFragment(setup);
    if ((mechanism == 1 || mechanism == 2 || mechanism == kMechanismTwoBody) && setup.fusion) {
        // Fusion and two-body products reach up to the compound nucleus.
        upper = Corner{setup.fusion->GetZ(), setup.fusion->GetN()};
        corners = {WindowFlags::AreaCorner{upper.Z, upper.N}, WindowFlags::AreaCorner{upper.Z, upper.N}};
        fragment.AssignFullyStripped(*projectile);
        calculatePrimaryBeam();
    } else {
        // Fragmentation reaches one proton and two neutrons beyond the projectile (charge exchange).
        if (mechanism == 0)
            upper = Corner{projectile->GetZ() + 1, projectile->GetN() + 2};
        corners = {WindowFlags::AreaCorner{upper.Z, upper.N},
                   WindowFlags::AreaCorner{projectile->GetZ(), projectile->GetN()}};
    }
    if (!checkMechanismAvailable(nucleusAt(corners[0].Z, corners[0].N), nucleusAt(lower.Z, lower.N)))
        return;

    const LoopResult result = loop(upper, lower, LoopRules{false, false});
    if (result.completed)
        showElapsedTime(start);
    corners[1] = WindowFlags::AreaCorner{result.smallest.Z, result.smallest.N};
    if (setup.settingFragment)
        fragment.Assign(*setup.settingFragment);
    m_steps.RefreshChart();
    reportNothingPassed(result.calculated > 0 && result.withoutEntry == result.calculated, result.last.Z,
                        result.last.N);
    reportSomePassedNothing(result);
    m_session.calculation.abrasionRange.callerMode = 1;
    calculation.StopFlag = false;
    m_steps.UpdateMenuTexts();
}

CalculationCommands::LoopResult CalculationCommands::loop(Corner upper, Corner lower, const LoopRules& rules)
{
    if (std::optional<LoopResult> parallel = parallelLoop(upper, lower, rules))
        return *parallel;
    LoopResult result;
    result.smallest = upper;
    const long rows = upper.Z - lower.Z + 1;
    const long columns = upper.N - lower.N + 1;
    const long total = rows > 0 && columns > 0 ? rows * columns : 0;
    long visited = 0;
    int sinceRefresh = 0;
    Creglage& fragment = SelectedFragment(m_session.lineSetup);
    CalculationState& calculation = m_session.calculation;

    for (int Z = upper.Z; Z >= lower.Z; --Z) {
        for (int N = upper.N; N >= lower.N; --N) {
            result.smallest.Z = std::min(result.smallest.Z, Z);
            result.smallest.N = std::min(result.smallest.N, N);
            fragment.SetNucleusFullyStripped(Z, N, Z);
            if (cancelRequested(rules))
                return result;
            ++visited;
            const std::string name = fragment.Name();
            m_steps.SetProgress(static_cast<int>(100 * visited / total), name);
            if (IsotopeStatusAt(Z, N) < 1) {
                ++sinceRefresh;
                continue;
            }
            m_steps.SetStatusText(StringPrintf(kCalculatingFormat, name.c_str()));
            const int added = calculateInLoop();
            ++result.calculated;
            result.stored += added;
            result.last = Corner{Z, N};
            noteNothingPassed(result, Z, N, [this, Z, N] { return nothingPassedReason(m_session, Z, N); });
            sinceRefresh += added + 1;
            if (sinceRefresh >= kChartRefreshCount) {
                m_steps.RefreshChart();
                if (rules.stopAtRefresh && calculation.StopFlag) {
                    result.completed = visited == total;
                    return result;
                }
                sinceRefresh = 0;
            }
        }
        if (cancelRequested(rules)) {
            result.completed = visited == total;
            return result;
        }
    }
    result.completed = true;
    return result;
}

int CalculationCommands::calculateInLoop()
{
    const int before = storedEntries();
    if (calculatedDirectly(m_session))
        calculateDirectly(m_session, m_steps);
    else
        calculateOneNucleus();
    return std::max(0, storedEntries() - before);
}

bool CalculationCommands::cancelRequested(const LoopRules& rules)
{
    CalculationState& calculation = m_session.calculation;
    const bool escape = m_steps.EscapePressed();   // polled first: it also takes the waiting events
    if (!escape && !calculation.StopFlag)
        return false;
    if (MessageBox("Cancel?", "Do you really want to cancel calculations?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        if (rules.cancelSetsStop)
            calculation.StopFlag = true;
        return true;
    }
    calculation.StopFlag = false;
    return false;
}

void CalculationCommands::showElapsedTime(double start)
{
    if (m_session.options.option.Display_ShowTime != 1)
        return;
    PlaySoundFile("optimum.wav", 1);
    m_steps.ShowElapsedTime(static_cast<int>(m_steps.ClockSeconds() - start));
}

void CalculationCommands::reportNothingPassed(bool nothingPassed, int Z, int N)
{
    reportNothingPassed(nothingPassed, Z, N,
                        nothingPassed ? OutsideModelReason(m_session.options, m_session.lineSetup, Z, N)
                                      : std::string());
}

void CalculationCommands::reportNothingPassed(bool nothingPassed, int Z, int N, const std::string& outsideModel)
{
    const Ccalc* work = m_session.calculation.workFragment.get();
    const BeamLine* line = m_session.lineSetup.line.get();
    // The work fragment holds the results of the last nucleus transported; another nucleus's say nothing.
    const bool known = nothingPassed && work && line && work->GetZ() == Z && work->GetN() == N;
    m_steps.SetStatusText(known ? WhereNothingPassesText(*work, *line, outsideModel) : std::string());
}

void CalculationCommands::noteNothingPassed(LoopResult& result, int Z, int N,
                                            const std::function<std::string()>& reason)
{
    CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
    if (hasEntry(store, Z, N))
        return;
    ++result.withoutEntry;
    store.nothingPassed[{Z, N}] = reason();
}

void CalculationCommands::reportSomePassedNothing(const LoopResult& result)
{
    if (result.withoutEntry == 0 || result.withoutEntry == result.calculated)
        return;   // none or all have entries: the status bar has said what there is to say
    m_steps.SetStatusText(StringPrintf("%d of the %d nuclei calculated pass nothing through the line: the "
                                       "tip of their chart cells says where they are lost",
                                       result.withoutEntry, result.calculated));
}

int CalculationCommands::storedEntries() const
{
    const CalculatedFragmentStore* store = m_session.calculation.fragmentStore.get();
    return store ? store->Top() + 1 : 0;
}

int CalculationCommands::EnsureCalculatedFragment()
{
    m_session.calculation.StopFlag = false;   // left by an earlier cancelled run
    LineSetup& setup = m_session.lineSetup;
    Creglage& fragment = SelectedFragment(setup);
    if (m_session.options.option.plotScope == 1) {
        if (storedEntries() == 0) {
            if (setup.settingFragment)
                fragment.Assign(*setup.settingFragment);
            CalculateOneNucleus();
            if (storedEntries() == 0) {
                reportNothingPassed(true, fragment.GetZ(), fragment.GetN());
                PlaySoundFile("trans0.wav", 1);
                MessageBox(kAttentionCaption, "Number of transmitted \n\r fragments is equal to 0", MB_ICONINFORMATION);
                return -1;
            }
            m_steps.RefreshChart();
        }
        return storedEntries();
    }
    if (!m_steps.ChooseNucleus("Choose an isotope to plot"))
        return -2;
    CalculateOneNucleus();
    const int count = CountCalculatedFragments(CalculatedFragments(m_session.calculation), fragment, 0, 0,
                                               m_session.lineSetup.projectile.get());
    if (count <= 0) {
        reportNothingPassed(true, fragment.GetZ(), fragment.GetN());
        MessageBox(kAttentionCaption, "Selected isotope transmission\n\r is equal to 0", MB_ICONINFORMATION);
        return -3;
    }
    return count;
}

void CalculationCommands::ClearNucleusRates()
{
    if (!m_steps.ChooseNucleus("Erase trans.calculations for:"))
        return;
    CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
    if (RemoveCalculatedNucleus(store, SelectedFragment(m_session.lineSetup)) > 0)
        m_steps.RefreshChart();
}

namespace {

// The nuclei of an area's loop on worker sessions: each worker (the calling thread the last of them)
// calculates a nucleus into its emptied store and keeps the entries it gave in the slot of the nucleus; the calling thread takes them into the
// session's store in the loop's order, as the serial loop would have stored them.
class AreaWork : public OrderedWork {
public:
    struct Nucleus {
        int Z = 0, N = 0;
    };
    // Takes nucleus i's entries; reason: why it has none (empty when it has some).
    using TakeOver =
        std::function<void(std::size_t i, const std::vector<Ccalc>& entries, const std::string& reason)>;

    AreaWork(std::vector<Session*> workers, const std::vector<Nucleus>& nuclei, std::function<bool()> stop,
             std::function<void(int)> progress, TakeOver commit)
        : m_workers(std::move(workers)), m_nuclei(nuclei), m_entries(nuclei.size()),
          m_reasons(nuclei.size()),
          m_stop(std::move(stop)),
          m_progress(std::move(progress)), m_commit(std::move(commit))
    {
    }
    bool Calculate(int worker, std::size_t i) override
    {
        Session& session = *m_workers[static_cast<std::size_t>(worker)];
        CalculationState& calculation = session.calculation;
        ClearCalculatedFragments(calculation);
        calculation.StopFlag = false;
        const Nucleus n = m_nuclei[i];
        SelectedFragment(session.lineSetup).SetNucleusFullyStripped(n.Z, n.N, n.Z);
        ProgramCalculationSteps steps(session);
        calculateDirectly(session, steps);
        if (calculation.StopFlag || Hooks().checkEscapeBreak())
            return false;   // stopped on the way: the nucleus is not whole
        const CalculatedFragmentStore& store = CalculatedFragments(calculation);
        std::vector<Ccalc>& entries = m_entries[i];
        entries.reserve(static_cast<std::size_t>(store.Top() + 1));
        for (int k = 0; k <= store.Top(); ++k)
            entries.push_back(store.Entry(k));
        if (entries.empty())
            m_reasons[i] = nothingPassedReason(session, n.Z, n.N);
        return true;
    }
    void Commit(std::size_t i) override
    {
        m_commit(i, m_entries[i], m_reasons[i]);
        std::vector<Ccalc>().swap(m_entries[i]);
    }
    bool StopRequested() override { return m_stop(); }
    void Progress(int calculated) override { m_progress(calculated); }

private:
    std::vector<Session*> m_workers;
    const std::vector<Nucleus>& m_nuclei;
    std::vector<std::vector<Ccalc>> m_entries;
    std::vector<std::string> m_reasons;   // why nucleus i has no entries
    std::function<bool()> m_stop;
    std::function<void(int)> m_progress;
    TakeOver m_commit;
};

} // namespace

std::optional<CalculationCommands::LoopResult> CalculationCommands::parallelLoop(Corner upper, Corner lower,
                                                                                const LoopRules& rules)
{
    if (!loopGoesToWorkers(m_session))
        return std::nullopt;
    std::vector<AreaWork::Nucleus> nuclei;
    for (int Z = upper.Z; Z >= lower.Z; --Z)
        for (int N = upper.N; N >= lower.N; --N)
            if (IsotopeStatusAt(Z, N) >= 1)
                nuclei.push_back({Z, N});
    if (nuclei.size() < 2)
        return std::nullopt;
    std::vector<Session*> workers = m_steps.WorkerSessions(static_cast<int>(nuclei.size()));
    if (workers.empty())
        return std::nullopt;

    LoopResult result;
    result.smallest = upper;
    Creglage& fragment = SelectedFragment(m_session.lineSetup);
    CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
    const auto total = static_cast<int>(nuclei.size());
    const std::size_t shared = nuclei.size() - 1;   // the last nucleus is calculated here
    int sinceRefresh = 0;
    // The progress in nuclei calculated, with the next nucleus's name.
    const auto progress = [&](int calculated) {
        const AreaWork::Nucleus& next = nuclei[std::min(static_cast<std::size_t>(calculated), shared)];
        const std::string name = nucleusAt(next.Z, next.N).Name();
        m_steps.SetProgress(100 * calculated / total, name);
        m_steps.SetStatusText(StringPrintf(kCalculatingFormat, name.c_str()));
    };
    const auto commit = [&](std::size_t i, const std::vector<Ccalc>& entries, const std::string& reason) {
        int added = 0;
        for (const Ccalc& entry : entries)
            added += MergeCalculatedFragment(store, entry).appended ? 1 : 0;
        // The worker's isomers stay in its own store: the nucleus gets them here, as the serial loop
        // gives them.
        if (!entries.empty())
            AddNucleusIsomers(CalculationContextOf(m_session), entries.front());
        if (added > 0)
            m_session.options.option.distributionDebug = false;   // as a stored fragment turns it off
        ++result.calculated;
        result.stored += added;
        result.last = Corner{nuclei[i].Z, nuclei[i].N};
        noteNothingPassed(result, nuclei[i].Z, nuclei[i].N, [&reason] { return reason; });
        result.smallest.Z = std::min(result.smallest.Z, nuclei[i].Z);
        result.smallest.N = std::min(result.smallest.N, nuclei[i].N);
        sinceRefresh += added + 1;
        if (sinceRefresh >= kChartRefreshCount) {
            m_steps.RefreshChart();
            sinceRefresh = 0;
        }
    };
    // ESC or a stop asked for meanwhile, with the cancel question, as the serial loop asks it.
    const auto stop = [this, &rules] { return cancelRequested(rules); };
    const auto workerCount = static_cast<int>(workers.size());
    // This session calculates the last nucleus with the workers' range tables and energy spreads.
    std::optional<SharedWorkerCaches::Scope> sharing;
    if (const SharedWorkerCaches* shared = m_steps.SharedCachesOfWorkers())
        sharing.emplace(*shared, m_session);
    AreaWork work(std::move(workers), nuclei, stop, progress, commit);
    if (RunInOrderOnWorkers(shared, workerCount, work, m_steps.WorkerThreadsOfSessions()).stopped)
        return result;

    // The last nucleus here: the session's work fragment and caches end as the serial loop leaves them.
    const AreaWork::Nucleus& lastNucleus = nuclei.back();
    fragment.SetNucleusFullyStripped(lastNucleus.Z, lastNucleus.N, lastNucleus.Z);
    progress(static_cast<int>(shared));
    const int added = calculateInLoop();
    ++result.calculated;
    result.stored += added;
    result.last = Corner{lastNucleus.Z, lastNucleus.N};
    noteNothingPassed(result, lastNucleus.Z, lastNucleus.N, [this, &lastNucleus] {
        return nothingPassedReason(m_session, lastNucleus.Z, lastNucleus.N);
    });
    // The serial loop visits every cell of the rectangle, the lower corner last.
    result.smallest = lower;
    fragment.SetNucleusFullyStripped(lower.Z, lower.N, lower.Z);
    result.completed = true;
    return result;
}

} // namespace zefo
