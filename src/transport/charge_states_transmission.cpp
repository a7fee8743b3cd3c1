#include "transport/charge_states_transmission.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/reaction_blocks.h"
#include "options/option_calls.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "nucdata/Cproj.h"
#include "nucdata/charge_states.h"
#include "transport/fragment_values.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/range_energy.h"
#include "nucdata/reaction_mechanism.h"
#include "base/number_text.h"
#include "numerics/scoped_restore.h"
#include "platform/user_hooks.h"
#include "reactions/secondary/Base_SR.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "beamline/LineSetup.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"
#include "transport/FragmentTransport.h"
#include "transport/SecondaryTargetLists.h"

#include <algorithm>
#include <memory>

namespace zefo {

namespace {

// Mechanism status in a run (Session::MechanismStatus).
constexpr int kMechanismStartedGroup = 0;
constexpr int kMechanismToCalculate = 1;
constexpr int kMechanismNoTransmission = 2;
constexpr int kMechanismTransmitted = 3;
constexpr int kMechanismSkipped = 4;
// A target cross section at or above this is a real one (below: the zero marker or none).
constexpr double kProducedCrossSection = 1e-98;
constexpr double kProducedBySecondaryReactions = 1e-30;
// The velocity method of the two-body kinematics, and the fragmentation mechanism the energy step is run
// with for two-body reactions.
constexpr int kTwoBodyVelocityMethod = 4;
constexpr int kResultStopped = -1;
constexpr int kResultBreak = -2;

// The work fragment of the state (or its copy kept for a group), made from the setting fragment on first
// use.
Ccalc& madeFromSettingFragment(const CalculationContext& context, std::unique_ptr<Ccalc>& fragment)
{
    if (!fragment)
        fragment = std::make_unique<Ccalc>(context, *context.setup.settingFragment);
    return *fragment;
}

int beamCharge(const LineSetup& setup)
{
    return setup.projectile ? setup.projectile->GetQ() : 1;
}

// Fraction table (or row) of an ion of atomic number Z holding one charge: entry Z - q = 1.
void setSingleCharge(double* fractions, int Z, int q)
{
    std::fill(fractions, fractions + Z, 0.0);
    const int t = Z - q;
    if (t >= 0 && t < Z)
        fractions[t] = 1.0;
}

bool isOn(const BLOCK_Compound* block)
{
    return block && block->IsEnabled() && block->GetState() == 1;
}

double thicknessOf(const BLOCK_Compound* block) { return block ? block->Material().GetThicknessUnit3() : 0.0; }

// The layer a block puts in the ion's way: the compound of a matter block, or the gas of a gas-filled
// separator while its filling is on.
const Compound* layerOf(BLOCK* block, bool& counts)
{
    counts = false;
    if (block->IsType11()) {
        counts = true;
        return static_cast<BLOCK_GFS*>(block)->GetGas(false);
    }
    if (!block->IsMatter())
        return nullptr;
    const BLOCK_Compound* matter = static_cast<const BLOCK_Compound*>(block);
    counts = matter->GetState() == 1;   // a layer out of the charge-state calculation costs energy only
    return &matter->Material();
}

void setEntry(Ccalc& fragment, int entry, double value)
{
    if (entry >= 0 && entry < fragment.GetValueCount())
        fragment.SetValue(entry, value);
}

// The charge-state index of the last optical block a lost combination reached: the blocks from the
// stripper on, up to and including the first whose own transmission (its first column) is not positive; a
// Faraday cup means the whole line. A loss at a rigidity block counts as reaching it.
int lastLevelReached(const BeamLine& line, const Ccalc& fragment, int levels)
{
    int last = -1;
    for (BLOCK* b = line.StripperAsBlock(); b; b = NextEnabledBlock(b)) {
        if (b->IsFaradayCup())
            return levels - 1;
        if (b->IsOptic())
            last = static_cast<const BLOCK_Optic*>(b)->GetChargeStateIndex();
        const int column = b->GetFirstColumn();
        if (column >= 0 && column < fragment.GetValueCount() && fragment.GetValue(column) <= 0.0)
            break;
    }
    return last;
}

double transportCombination(const CalculationContext& context, Ccalc& fragment, ChargeStatesRun& run)
{
    ChargeStateOptimization& rec = run.record;
    const int levels = run.levels;
    setEntry(fragment, Ccalc::kProductionRate, 0.0);
    setEntry(fragment, Ccalc::kTotalTransmission, 0.0);
    double* values = fragment.Values();
    for (int i = Ccalc::kEnergyAfterTarget; i < fragment.GetValueCount(); ++i)
        values[i] = 1.0;
    // The charge-state fraction of each level goes to the charge-state column of its material block.
    for (int i = 0; i < levels; ++i) {
        const BLOCK* block = run.blocks[static_cast<std::size_t>(i)];
        const double chosen = run.chosen[static_cast<std::size_t>(i)];
        if (chosen != 1.0 && block && block->GetFirstColumn() >= 0)
            setEntry(fragment, block->GetFirstColumn() + BLOCK_Compound::kChargeStateColumn, chosen);
    }
    ++rec.combinations;

    if (rec.prefixValid) {
        for (int i = 0; i < levels; ++i) {
            const int remembered = rec.losingPrefix[static_cast<std::size_t>(i)];
            if (remembered != kMissingValue && remembered != fragment.GetChargeState(i)) {
                rec.prefixValid = false;
                break;
            }
        }
    }
    if (rec.prefixValid && run.optimise) {
        ++rec.skipped;
    } else if (TransportFragmentWithOwnSettings(context, fragment, 0) > 0) {
        rec.prefixValid = false;
        ++rec.transmitted;
    } else {
        rec.lastLevel = lastLevelReached(context.line(), fragment, levels);
        if (rec.lastLevel < levels - 2) {
            // Lost before the last two rigidity blocks: every combination that shares the charges up to the
            // block after the last one reached is lost the same way.
            rec.prefixValid = true;
            for (int i = 0; i < levels; ++i)
                rec.losingPrefix[static_cast<std::size_t>(i)] =
                    i <= rec.lastLevel + 1 ? fragment.GetChargeState(i) : kMissingValue;
        } else {
            ++rec.lost;
            rec.prefixValid = false;
        }
    }
    rec.ratio = 100.0 * rec.transmitted / std::max(rec.combinations, 1);
    return rec.ratio;
}

// Entry 1 of every stored entry of the nucleus and mechanism becomes their summed rate (entry 0): the
// rate of the mechanism over all charge states.
void sumRatesOfMechanism(const CalculatedFragmentStore& store, const Celement& nucleus, int mechanism)
{
    double sum = 0.0;
    for (const auto& entry : store.fragments)
        if (entry->SameNucleusAndMechanism(nucleus, mechanism))
            sum += entry->GetValue(Ccalc::kProductionRate);
    for (const auto& entry : store.fragments)
        if (entry->SameNucleusAndMechanism(nucleus, mechanism))
            entry->SetValue(Ccalc::kRateThisReaction, sum);
}

} // namespace

ChargeStatesRun::ChargeStatesRun(int levelCount, int atomicNumber, int startLevel)
    : levels(levelCount < 1 ? 1 : levelCount),
      Z(atomicNumber < 1 ? 1 : atomicNumber),
      rows(static_cast<std::size_t>(levels) * static_cast<std::size_t>(Z), 0.0),
      chosen(static_cast<std::size_t>(levels), 0.0),
      blocks(static_cast<std::size_t>(levels), nullptr),
      record(startLevel, levels)
{
}

double ChargeStatesTransmissionStep(const CalculationContext& context, int a, Ccalc& fragment, double E,
                                    BLOCK* start, double weight, ChargeStatesRun& run, bool progress)
{
    if (a >= run.levels && a != 0)
        return transportCombination(context, fragment, run);

    const int Z = run.Z;
    NuclearData& nuclear = context.nuclear;
    double* table = nuclear.ChargeStateFractionTable.data();
    // The distribution behind a layer, left in the fraction table above (entering with what it holds).
    const auto fractionsBehind = [&](double energy, const Compound& layer, bool equilibrium) {
        ChargeStateFractions(context.options, nuclear, fragment, energy, layer, equilibrium);
    };
    if (run.nonEquilibrium)
        setSingleCharge(table, Z, a > 0 ? fragment.GetChargeState(a - 1) : run.incomingCharge);

    // The material in front of the level, and the charge the ion keeps where there is none.
    const Compound* material = nullptr;
    double materialEnergy = E;
    const int keptCharge = fragment.GetChargeState(a > 0 ? a - 1 : 0);
    BLOCK*& levelBlock = run.blocks[static_cast<std::size_t>(a)];
    levelBlock = nullptr;
    if (a == 0) {
        BeamLine& line = context.line();
        BLOCK_Stripper* stripper = line.StripperBlock();
        BLOCK_Cible* target = line.TargetBlock();
        if (isOn(stripper) && thicknessOf(stripper) > 0.0 && run.mechanism != kMechanismIsol) {
            material = &stripper->Material();
            levelBlock = stripper;
            if (run.nonEquilibrium) {
                // The ion leaves the target with the charges the target gives it (when the target takes
                // part in the charge states) and enters the stripper.
                if (isOn(target) && thicknessOf(target) > 0.0) {
                    const double front = EnergyAfterMaterial(context.options, nuclear, fragment, E, *material,
                                                             -thicknessOf(stripper));
                    fractionsBehind(front, target->Material(), false);
                }
                fractionsBehind(E, *material, false);
            }
        } else if (isOn(target) && thicknessOf(target) > 0.0) {
            material = &target->Material();
            levelBlock = target;
            if (run.nonEquilibrium && run.mechanism != kMechanismIsol)
                fractionsBehind(E, *material, false);
        }
    }

    // The section up to the next rigidity block: its layers cost energy, and the last one taking part in
    // the charge-state calculation sets the charges the block chooses from. A gas-filled separator belongs
    // to the section it ends, and its gas is a layer like the others: the ions lose energy in it and leave
    // it with the gas's charge states (the transport's gas step takes the same energy and charge share).
    BLOCK* q = NextRigidityBlock(NextEnabledBlock(start), true);
    for (BLOCK* b = q ? NextEnabledBlock(start) : nullptr; b; b = NextEnabledBlock(b)) {
        if (b->IsFaradayCup() || (b == q && !b->IsType11()))
            break;
        bool counts = false;
        const Compound* layer = layerOf(b, counts);
        const double t = layer ? layer->GetThicknessUnit3() : 0.0;
        if (t > 0.0) {
            E = EnergyAfterMaterial(context.options, nuclear, fragment, E, *layer, t);
            if (E <= 0.0)
                return kResultStopped;
            if (counts) {
                levelBlock = b;
                material = layer;
                materialEnergy = E;
                if (run.nonEquilibrium)
                    fractionsBehind(E, *layer, false);
            }
        }
        if (b == q)
            break;
    }

    double* row = run.row(a);
    if (material) {
        if (run.mechanism == kMechanismIsol)
            IsolChargeStates(nuclear, fragment);
        else if (!run.nonEquilibrium)
            fractionsBehind(materialEnergy, *material, true);
        std::copy(table, table + Z, row);
    } else {
        setSingleCharge(row, Z, keptCharge);
    }

    if (CheckEscapeBreak(context.options))
        context.state.StopFlag = true;
    if (context.state.StopFlag)
        return kResultBreak;

    // Behind a rigidity block the ion moves at the energy its charge gets from the block's setting.
    const bool setByRigidity = q && !q->IsType11();
    const double rigidity = setByRigidity ? static_cast<BLOCK_Optic*>(q)->GetRigidity() : 0.0;
    double& chosen = run.chosen[static_cast<std::size_t>(a)];
    for (int t = 0; t < Z; ++t) {
        if (progress)
            Hooks().progressSetPercent(std::min(100, 200 * t / Z));
        const double fraction = row[t];
        const double v = weight * fraction;
        const bool kept = v >= run.totalThreshold && fraction >= run.individualThreshold;
        const int charge = Z - t;
        fragment.SetChargeState(a, charge);
        chosen = kept ? fraction : 0.0;
        if (!kept)
            continue;
        if (setByRigidity)
            E = EnergyFromBrho(rigidity, fragment.IonMass(context.nuclear, context.options.option, charge),
                               charge);
        if (ChargeStatesTransmissionStep(context, a + 1, fragment, E, q, v, run, false) == kResultBreak)
            return kResultBreak;
    }
    return run.record.ratio;
}

namespace {

// Production in secondary target m (mechanism 9 + m): the recursion starts at the first rigidity block
// behind the producing block, with the energy of the produced nucleus carried back to the last rigidity
// block in front of it; the charges before it are those right after the reaction.
double runFromSecondaryTarget(const CalculationContext& context, Ccalc& work, ChargeStatesRun& run, int m,
                              bool progress)
{
    BeamLine& line = context.line();
    const int Z = run.Z;
    const int k = std::min(context.options.option.Mechanism_ZmQ_AfterReaction, Z - 1);
    for (int j = 0; j < run.levels; ++j) {
        run.chosen[static_cast<std::size_t>(j)] = 1.0;
        setSingleCharge(run.row(j), Z, Z - k);
        work.SetChargeState(j, Z - k);
    }
    BLOCK* stripper = line.StripperAsBlock();
    run.blocks[0] = thicknessOf(line.StripperBlock()) > 0.0 ? stripper : line.TargetBlock();

    int rigidityBlocks = 0;
    BLOCK* lastRigidity = nullptr;
    BLOCK* producing = nullptr;
    int counted = 0;
    for (BLOCK* b = NextEnabledBlock(stripper); b && !b->IsFaradayCup(); b = NextEnabledBlock(b)) {
        if (IsCountedMatterBlock(b)) {
            if (counted == m) {
                producing = b;
                break;
            }
            ++counted;
        }
        if (b->IsOpticalElement()) {
            ++rigidityBlocks;
            lastRigidity = b;
        }
    }
    const D2calc* produced =
        producing && m < SecondaryTargetLists::kTargets
            ? CurrentSecondaryTargetLists(context.state).produced[static_cast<std::size_t>(m)].Find(work)
            : nullptr;
    // A nucleus the block does not produce has no energy to start from: nothing to transport.
    if (!produced)
        return kResultStopped;
    BLOCK* start = lastRigidity ? lastRigidity : stripper;
    double E = produced->E_mean;
    for (BLOCK* b = producing; b && b != start; b = PreviousEnabledBlock(b)) {
        if (!b->IsMatter())
            continue;
        const Compound& layer = static_cast<const BLOCK_Compound*>(b)->Material();
        const double t = layer.GetThicknessUnit3();
        if (t > 0.0)
            E = EnergyAfterMaterial(context.options, context.nuclear, work, E, layer, -t);
    }
    run.record.startLevel = rigidityBlocks;
    return ChargeStatesTransmissionStep(context, rigidityBlocks, work, E, start, 1.0, run, progress);
}

// Shows the progress of a run through the hooks, unless the quiet flag is set; stops it on every way out.
class RunProgress {
public:
    RunProgress(const CalculationState& state, const std::string& caption) : m_shown(!state.QuietFlag)
    {
        if (m_shown)
            Hooks().progressStart(caption);
    }
    ~RunProgress()
    {
        if (m_shown)
            Hooks().progressStop();
    }
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;
    bool shown() const { return m_shown; }

private:
    bool m_shown;
};

// The charge-state sum of the work fragment for the mechanism; true when a combination was transmitted.
bool runOverChargeStates(const CalculationContext& context, Ccalc& work, int mechanism)
{
    const Options& options = context.options;
    const s_option& o = options.option;
    const int Z = work.GetZ();
    const bool beam = work.IsBeam(context.beam());
    if (beam)
        work.SetChargeState(0, beamCharge(context.setup));

    ChargeStatesRun run(o.rigidityBlockCount(), Z, 0);
    run.mechanism = mechanism;
    run.totalThreshold =
        beam ? options.values.ChargeSuppression_BeamTotal : options.values.ChargeSuppression_FragmentTotal;
    const ProgramOptionValues& values = options.values;
    run.individualThreshold =
        beam ? values.ChargeSuppression_BeamIndivid : values.ChargeSuppression_FragmentIndivid;
    run.optimise = o.Mechanism_ChargeStateOptimimzation == 1;
    const int model = o.Mechanism_ChargeState;
    run.nonEquilibrium = (model == 3 || (model == 4 && mechanism != kMechanismIsol))
                         && o.Mechanism_EquilibriumMode == 1 && Z >= o.Mechanism_MinZ_Global;
    run.incomingCharge = work.IsProjectile(context.setup.projectile.get())
                             ? beamCharge(context.setup)
                             : Z - std::min(o.Mechanism_ZmQ_AfterReaction, Z - 1);

    {
        const std::string caption = StringPrintf("%s charge states transmission", work.Name().c_str());
        RunProgress progress(context.state, caption);
        if (mechanism >= kMechanismFirstSecondaryTarget) {
            runFromSecondaryTarget(context, work, run, mechanism - kMechanismFirstSecondaryTarget,
                                   progress.shown());
        } else {
            double E = 0.0;
            if (mechanism == kMechanismTwoBody) {
                // Two-body products leave the target as the fragmentation step with the two-body
                // velocities computes them: that step's own choices.
                Options twoBody = options;
                twoBody.option.Mechanism_Reaction = kMechanismFragmentation;
                twoBody.option.Velocity_Method = kTwoBodyVelocityMethod;
                const CalculationContext step =
                    CalculationContext(twoBody, context.numerics, context.nuclear, context.setup,
                                       context.state)
                        .WithMechanism(kMechanismFragmentation, context.secondaryReactions);
                E = TransportStep(step, work, 1).middle_MeVu;
            } else {
                E = TransportStep(context, work, 1).middle_MeVu;
            }
            ChargeStatesTransmissionStep(context, 0, work, E, context.line().StripperAsBlock(), 1.0, run,
                                         progress.shown());
        }
    }
    // Only transmitted combinations are stored, so summing once after the run (also after a break) leaves
    // the same rates as summing after each of them, without a pass over the store per combination.
    if (run.record.transmitted > 0)
        sumRatesOfMechanism(CalculatedFragments(context.state), work, mechanism);
    // The first run with the debugging switch on leaves its counters; the session switches it off when it
    // finds them (the statistics window shows them and clears them).
    if (options.option.chargeStateOptimizationDebug && !context.state.chargeStateOptimizationReport)
        context.state.chargeStateOptimizationReport = std::make_unique<ChargeStateOptimization>(run.record);
    return run.record.transmitted > 0;
}

// Entry 3 of every stored entry of the nucleus becomes the rate summed over them all, and the strongest
// entry gets its isomers.
void sumRatesOfNucleus(const CalculationContext& context, const Creglage& nucleus)
{
    CalculatedFragmentStore& store = CalculatedFragments(context.state);
    if (FindCalculatedFragment(store, nucleus, 0, 0, context.beam()) < 0)
        return;
    double total = 0.0;
    int strongest = -1;
    for (int i = 0; i <= store.Top(); ++i) {
        const Ccalc& entry = store.Entry(i);
        if (!entry.SameNucleus(nucleus))
            continue;
        total += entry.GetValue(Ccalc::kProductionRate);
        if (strongest < 0
            || entry.GetValue(Ccalc::kProductionRate) > store.Entry(strongest).GetValue(Ccalc::kProductionRate))
            strongest = i;
    }
    for (const auto& entry : store.fragments)
        if (entry->SameNucleus(nucleus))
            entry->SetValue(Ccalc::kRateAllReactions, total);
    AddFragmentIsomers(context, store.Entry(strongest));
}

ChargeStatesOutcome calculate(const CalculationContext& context, const Creglage& current, int mode, int flag,
                              bool inGroup)
{
    const Options& options = context.options;
    CalculationState& state = context.state;
    if (mode == 2)
        return ChargeStatesOutcome::kNotRun;
    const int status = IsotopeStatus(context.nuclear, current);
    if (status < 1 || (status == kStatusUnbound && options.option.Display_ShowUnbound == 0)
        || (status == kStatusUnknown && options.option.Display_ShowUnknown == 0))
        return ChargeStatesOutcome::kNotShown;

    const int mechanism = context.mechanism;
    if (!flag && !state.EnvelopeCalculationFlag
        && FindCalculatedFragment(CalculatedFragments(state), current, 2, mechanism, context.beam()) >= 0)
        return ChargeStatesOutcome::kAlreadyCalculated;

    Ccalc& work = madeFromSettingFragment(context, state.workFragment);
    work.AssignFromCreglage(current, context.beam());
    work.SetValuesToOne();
    if (mechanism == kMechanismIsol) {
        work.SetQ(beamCharge(context.setup));
        work.SetAllChargeStates(beamCharge(context.setup));
    }

    // An abrasion-fission group: this variant first, then every other enabled one, each with its own
    // production mechanism.
    const bool group = !flag && !state.EnvelopeCalculationFlag && mechanism >= kMechanismFirstAbrasionFission
                       && mechanism < kMechanismFirstAbrasionFission + kAbrasionFissionMechanisms;
    if (group) {
        for (int j = 0; j < kAbrasionFissionMechanisms; ++j) {
            const int variant = kMechanismFirstAbrasionFission + j;
            state.MechanismStatus[static_cast<std::size_t>(variant)] =
                variant == mechanism ? kMechanismStartedGroup : kMechanismToCalculate;
        }
    }
    work.SetMechanism(mechanism);
    FragmentValuesFromStore(context, work);
    bool produced = work.GetValue(Ccalc::kCrossSectionTarget) >= kProducedCrossSection;
    if (!produced && context.secondaryReactions == 1 && !flag)
        produced = SecondaryReactionCurvesInUse(state).FactorAtTargetThickness(
                       work, true, SecondaryReactionInputsOf(context.options, context.nuclear))
                   > kProducedBySecondaryReactions;
    if (!produced) {
        for (int i = Ccalc::kProductionRate; i <= Ccalc::kEnergyDeviation; ++i)
            setEntry(work, i, 0.0);
        work.SetMechanism(mechanism);
    }
    // The further variants of a group leave the secondary reactions to the first.
    const CalculationContext run = flag ? context.WithMechanism(mechanism, 0) : context;

    // Whether the fragment got through: with charge states, whether any combination did (the work
    // fragment's rate is that of the last combination, or still the 1.0 it started with when none was
    // transported).
    const bool transmitted = produced && options.option.Display_ChargeState == 1
                                 ? runOverChargeStates(run, work, mechanism)
                                 : TransportFragmentWithOwnSettings(run, work, 0) > 0;

    sumRatesOfNucleus(context, current);
    Ccalc& saved = madeFromSettingFragment(context, state.savedWorkFragment);
    if (group)
        saved.Assign(work);
    if (flag) {
        state.MechanismStatus[static_cast<std::size_t>(std::clamp(mechanism, 0, kMechanismCount - 1))] =
            transmitted ? kMechanismTransmitted : kMechanismNoTransmission;
        // Within a group the work fragment keeps the last results that had a rate.
        if (!transmitted && inGroup)
            work.Assign(saved);
    }

    if (group) {
        for (int j = 0; j < kAbrasionFissionMechanisms; ++j) {
            const int variant = kMechanismFirstAbrasionFission + j;
            int& variantStatus = state.MechanismStatus[static_cast<std::size_t>(variant)];
            if (variantStatus != kMechanismToCalculate)
                continue;
            if ((options.option.AbrasionFission_HML & (1 << j)) == 0) {
                variantStatus = kMechanismSkipped;
                continue;
            }
            if (state.StopFlag)
                break;
            calculate(context.WithMechanism(variant), current, mode, 1, true);
        }
        if (work.GetValue(Ccalc::kProductionRate) <= 0.0)
            work.Assign(saved);
    }
    if (state.StopFlag)
        return ChargeStatesOutcome::kStopped;
    return produced ? ChargeStatesOutcome::kCalculated : ChargeStatesOutcome::kNotProduced;
}

} // namespace

ChargeStatesOutcome CalculateChargeStatesTransmission(const CalculationContext& context,
                                                      const Creglage& fragment, int mode, int flag)
{
    return calculate(context, fragment, mode, flag, false);
}

ChargeStatesOutcome CalculateChargeStatesTransmission(const CalculationContext& context, int mode, int flag)
{
    return CalculateChargeStatesTransmission(context, *context.setup.settingFragment, mode, flag);
}

} // namespace zefo
