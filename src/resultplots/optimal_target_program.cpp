/*
 * Runs the optimal-target search on the session's own beam line and undoes its changes afterwards.
 * OptimalTargetRestore copies materials, fragments, charge states and options when it is built and
 * writes them back when it is destroyed, so the search can alter the line in between. The services
 * take their rigidity blocks and the starting micron thickness from that guard, so it has to be
 * built first. They set the target, retune the line, and Transmit turns the store of calculated
 * fragments into one OptimalTargetPoint. The store is shared with the rest of the session, so it
 * is emptied before each transmission and again when the guard ends.
 */
#include "resultplots/optimal_target_program.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/block_walkers.h"
#include "nucdata/charge_states.h"
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/fission/FissionCompare.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/secondary_reactions.h"
#include "resultplots/rigidity_blocks.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/fragment_values.h"
#include "transport/reference_momenta.h"
#include "transport/secondary_reaction_run_context.h"
#include "transport/transport_in_force.h"
#include "transport/useful_target_thickness.h"
#include "views/batch_rates.h"
#include "views/calculation_commands.h"

#include <algorithm>

namespace zefo {

namespace {

// Unit codes for the thickness calls of Compound. The mg/cm2 code is odd and the micron codes are
// even, which TargetInCurrentUnit relies on when it sets the lowest bit.
constexpr int kTiltedMgcm2 = 3, kMicron = 0, kTiltedMicron = 2;
constexpr int kDeexcitationPoints = 3;

// The program's side of the search.
class ProgramOptimalTargetServices : public OptimalTargetServices {
public:
    // Copies two block pointers and one thickness out of the guard. Both pointers are null when
    // the line has no rigidity block, so the methods test them before reading a rigidity.
    ProgramOptimalTargetServices(Session& session, CalculationSteps& run, const OptimalTargetRestore& kept)
        : m_session(session), m_run(run), m_first(kept.firstRigidityBlock()), m_last(kept.lastRigidityBlock()),
          m_micron(kept.target().ThicknessInUnit(kMicron))
    {
    }

    double MaxUsefulThickness() override
    {
        return MaxUsefulTargetThickness(m_session.lineSetup, *m_session.lineSetup.settingFragment);
    }
    // Leaves the target at thickness R when it returns. The production is calculated when the
    // curves hold no entry for the selected fragment (a negative index); otherwise the existing
    // curves are used. The result is the target cross section for the setting fragment.
    double PrepareSecondaryReactions(double R) override
    {
        Compound& target = targetMaterial();
        target.SetThickness(R, kTiltedMgcm2);
        Base_SR& curves = SecondaryReactionCurvesFor(m_session.calculation.secondaryReactions, true);
        const Creglage& current = SelectedFragment(m_session.lineSetup);
        if (curves.FindNucleus(current, false) < 0) {
            int listSize = 0;
            SecondaryReactionProduction(&curves, true, target, kSecondaryOneFragment, &listSize, nullptr, nullptr);
        }
        const CalculationContext context = CalculationContextOf(m_session);
        Ccalc scratch(context, *m_session.lineSetup.settingFragment);
        FragmentValuesFromStore(context, scratch);
        return scratch.GetValue(Ccalc::kCrossSectionTarget);
    }
    void BeginPoint(int) override
    {
        // The guard saved the earlier last Z and puts it back, so overwriting it for each point is
        // harmless to the session.
        m_session.calculation.abrasionRange.lastZ = m_session.lineSetup.settingFragment->GetZ();
    }
    void FreezeFissionCaches() override
    {
        // A mechanism without a fission key gives null, and there is nothing to freeze. The
        // cleared flag is what the guard's destructor later looks for when it arms the keys again.
        if (FissionCompare* key = FissionKeyOfMechanism(m_session.calculation,
                                                        m_session.options.option.Mechanism_Reaction,
                                                        FissionKeyInputsOf(m_session.options, m_session.nuclear)))
            key->SetCheckFlag(0);
    }
    void SetThickness(double x) override { targetMaterial().SetThickness(x, kTiltedMgcm2); }
    void RestoreMicronThickness() override
    {
        // The tilt then keeps the micron thickness.
        Compound& target = targetMaterial();
        // The search sets thicknesses in tilted mg/cm2, so the unit is switched back as well as
        // the number. The value comes from the guard's copy of the target, which SetThickness
        // never touches.
        target.SetUnitIndex(kMicron);
        target.SetThickness(m_micron, kMicron);
    }
    void SetTilt(double degrees) override
    {
        targetMaterial().SetAngle(degrees);
        // The stripper follows the target's angle when the display option asks for it. The guard
        // keeps both materials, so both tilts return to their old values at the end.
        if (m_session.options.option.Display_AngleTargetStripper)
            m_session.lineSetup.line->StripperBlock()->Material().SetAngle(degrees);
    }
    double UpdateReferenceMomenta() override
    {
        // The namespace is needed because this method hides the free function of the same name.
        // The rigidity returned below is read after the retune, and is 0 for a line without
        // rigidity blocks.
        zefo::UpdateReferenceMomenta(CalculationContextOf(m_session));
        return m_last ? m_last->GetRigidity() : 0.0;
    }
    OptimalTargetPoint Transmit() override
    {
        // Without this, entries of the previous thickness could still be in the store, and the Top
        // test, the search for the setting fragment and Entry(0) below would no longer speak for
        // this point alone.
        ClearCalculatedFragments(m_session.calculation);
        LineSetup& setup = m_session.lineSetup;
        m_run.CalculateChargeStatesTransmission(0, 0);
        const CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
        OptimalTargetPoint p;
        // A negative top means that the transmission stored nothing; the point goes back with its
        // default values and stored is not raised.
        if (store.Top() < 0)
            return p;
        p.stored = true;
        const int mechanism = m_session.options.option.Mechanism_Reaction;
        const int k = FindCalculatedFragment(store, *setup.settingFragment, 3, mechanism, setup.projectile.get());
        p.settingFound = k >= 0;
        const Ccalc& first = store.Entry(0);
        const Ccalc& own = store.Entry(k >= 0 ? k : 0);
        p.setting = k >= 0 ? own.GetValue(Ccalc::kProductionRate) : 0.0;
        p.all = first.GetValue(Ccalc::kRateAllReactions);
        p.energy_MeVu = first.GetValue(Ccalc::kEnergyAfterTarget);
        p.dE_MeVu = first.GetValue(Ccalc::kEnergyDeviation);
        p.crossSection_mb = first.GetValue(Ccalc::kCrossSectionTarget);
        const BatchFigures line = BatchFiguresOf(own, *setup.line, m_last);
        p.secondary = line.secondaryReactions;
        // This figure is read from the first entry, unlike the others from BatchFiguresOf, which
        // belong to the setting fragment when it was found.
        p.dead_percent = BatchFiguresOf(first, *setup.line, m_last).unstopped;
        p.xAngle = line.xAngular;
        p.yAngle = line.yAngular;
        p.xSpace = line.xSpace;
        p.ySpace = line.ySpace;
        p.react = line.unreacted;
        p.brho1_Tm = m_first ? m_first->GetRigidity() : 0.0;
        p.brho2_Tm = m_last ? m_last->GetRigidity() : 0.0;
        return p;
    }
    void ClearStore() override { ClearCalculatedFragments(m_session.calculation); }
    double ChargeStateWidth(double energy) override
    {
        double width = 0.0;
        // The width comes back through the reference argument; the function's return value is not
        // needed here.
        MeanChargeAndWidth(SelectedFragment(m_session.lineSetup), energy, targetMaterial(), width, false);
        return width;
    }
    std::string TargetText() override { return targetMaterial().FormulaText(-1); }
    double TargetMicron() override { return targetMaterial().ThicknessInUnit(kTiltedMicron); }
    double TargetInCurrentUnit() override
    {
        const Compound& target = targetMaterial();
        // Setting the lowest bit turns an even micron code into the odd code next to it and leaves
        // an odd code alone: 0 becomes 1, 2 becomes 3, and 3 stays 3.
        return target.ThicknessInUnit(target.UnitIndex() | 1);
    }

private:
    Compound& targetMaterial() { return m_session.lineSetup.line->TargetBlock()->Material(); }

    Session& m_session;
    CalculationSteps& m_run;
    BLOCK_Optic* m_first;
    BLOCK_Optic* m_last;
    // Micron thickness without tilt, read once at construction, so later changes of the target do
    // not alter it.
    double m_micron;
};

} // namespace

// The rigidity blocks from the first after the stripper up to a Faraday cup.
std::vector<BLOCK_Optic*> OptimalTargetRigidityBlocks(BeamLine& line)
{
    std::vector<BLOCK_Optic*> blocks = RigidityBlocksAfter(line.StripperBlock(), false);
    const auto behindCup =
        std::find_if(blocks.begin(), blocks.end(), [](const BLOCK* b) { return IsAfterFaradayCup(b); });
    // Everything from the first block behind a cup onwards is dropped. Without a cup the search
    // returns end() and the erase removes nothing; if the first block is already behind one, the
    // list is empty.
    blocks.erase(behindCup, blocks.end());
    return blocks;
}

// Dereferences the target block, the stripper block and the setting fragment without a test, so
// the caller must have checked that they exist. The copies come first; the threshold, the
// de-excitation points and the target-search flag change at once, while the guards without a
// second argument just remember the current value.
OptimalTargetRestore::OptimalTargetRestore(Session& session)
    : m_session(session),
      m_target(session.lineSetup.line->TargetBlock()->Material()),
      m_stripper(session.lineSetup.line->StripperBlock()->Material()),
      m_setting(*session.lineSetup.settingFragment),
      m_current(SelectedFragment(session.lineSetup)),
      m_blocks(OptimalTargetRigidityBlocks(*session.lineSetup.line)),
      m_threshold(session.options.option.Display_threshold, 0.0),
      m_deexcitation(session.options.option.CoulombFission_FisDeexcitFunctionPoints, kDeexcitationPoints),
      m_secondary(session.options.values.SecReactions_SecondaryReactions),
      m_secondaryPoints(session.options.values.SecReactions_NPsecondary_reactions),
      m_chargeStates(session.options.option.Display_ChargeState),
      m_callerMode(session.calculation.abrasionRange.callerMode),
      m_lastZ(session.calculation.abrasionRange.lastZ),
      m_targetSearch(session.calculation.transportFlags.TargetSearchInProgress, true),
      m_optimisation(session.calculation.transportFlags.OptimisationInProgress)
{
    // m_zMinusQ grows in step with m_blocks, so the destructor can pair them by index.
    for (BLOCK_Optic* b : m_blocks) {
        b->HoldSetting();
        m_zMinusQ.push_back(b->GetChargeState());
    }
    // An empty slot is recorded too, which keeps m_checks aligned with fissionKeys; the destructor
    // skips such slots.
    for (const auto& key : session.calculation.reactionCaches.fissionKeys)
        m_checks.push_back(key ? key->GetCheck() : true);
}

// The body runs before the members are destroyed, so the ScopedRestore members put their options
// and flags back after all the steps below.
OptimalTargetRestore::~OptimalTargetRestore()
{
    BeamLine& line = *m_session.lineSetup.line;
    line.TargetBlock()->Material() = m_target;
    line.StripperBlock()->Material() = m_stripper;
    m_session.lineSetup.settingFragment->Assign(m_setting);
    SelectedFragment(m_session.lineSetup).Assign(m_current);
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        // Undoes the constructor's two steps in reverse: Z - Q goes back while the setting is
        // still held, and the setting is released after it.
        m_blocks[i]->SetChargeState(m_zMinusQ[i]);
        m_blocks[i]->ReleaseSetting();
    }
    // The recount has to follow the loop above, so that the blocks are counted with the line's own
    // charge states and not with those of the search.
    if (m_recount)
        m_session.lineSetup.calcBlock->Recount(line);
    ClearCalculatedFragments(m_session.calculation);
    // A frozen fission cache is armed again and forgets the fragments of the search.
    auto& caches = m_session.calculation.reactionCaches;
    for (std::size_t c = 0; c < caches.fissionKeys.size(); ++c) {
        FissionCompare* key = caches.fissionKeys[c].get();
        // Only a key that was checking at the start and is not checking now gets past this test.
        // One that was already off before the search stays off, and one that was never frozen
        // keeps its fragments.
        if (!key || !m_checks[c] || key->GetCheck())
            continue;
        key->SetCheckFlag(1);
        key->Take(nullptr, true, FissionKeyInputsOf(m_session.options, m_session.nuclear));
        // Keys and caches share their index. The cast gives null for an empty slot or a cache of
        // another type, and then there is nothing to reset.
        if (auto* fission = dynamic_cast<FissionCS*>(caches.fissionCaches[c].get()))
            fission->ResetCache();
    }
}

std::unique_ptr<OptimalTargetServices> MakeProgramOptimalTargetServices(Session& session, CalculationSteps& steps,
                                                                        const OptimalTargetRestore& kept)
{
    return std::make_unique<ProgramOptimalTargetServices>(session, steps, kept);
}

} // namespace zefo
