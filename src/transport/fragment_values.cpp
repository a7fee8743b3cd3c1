#include "transport/fragment_values.h"
#include "base/missing_value.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "nucdata/CSfile.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/scoped_restore.h"
#include "reactions/epax/EPAX.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/cross_section_branch_context.h"
#include "beamline/LineSetup.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/isotope_information.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace zefo {

namespace {

// A sum of zero markers alone stays below this.
constexpr double kZeroMarkerSum = 1e-98;

// The user's cross-section file value of the nucleus for the mechanism, -777 without an entry or file.
double userFileCrossSection(const NuclearData& nuclear, const Celement& nucleus, int mechanism)
{
    const CSfile* file = nuclear.crossSectionFile.get();
    return file ? file->CrossSectionOf(nucleus, mechanism) : kMissingValue;
}

// The cross section (mb) that makes the reaction probability in the layer exactly 1; fallback for a
// layer without atoms.
double unitProbabilityCrossSection(const Compound& layer, double fallback)
{
    const double atoms = layer.AtomsPerMillibarn();
    return atoms > 0.0 ? 1.0 / atoms : fallback;
}

// The fragmentation model's cross section in the stripper. The model works on the target block's
// material, so the stripper's material takes its place for the call and is put back on the way out.
double stripperCrossSection(const CalculationContext& context, const Celement& nucleus)
{
    BeamLine& line = context.line();
    BLOCK_Cible* target = line.TargetBlock();
    BLOCK_Stripper* stripper = line.StripperBlock();
    if (!target || !stripper)
        return 0.0;
    const int setting = context.options.option.Mechanism_CrossSection;
    const int model = setting == 0 ? 4 : setting;   // abrasion-ablation is not asked for a stripper
    ScopedRestore<Compound> targetMaterial(target->Material());
    target->Material().Assign(stripper->Material());
    const double s = ModelCrossSection(context, nucleus.GetZ(), nucleus.GetA(), model);
    return s < 0.0 ? 0.0 : s;
}

} // namespace

void SortCalculatedFragments(CalculatedFragmentStore& store, int rigidityBlocks)
{
    const int n = store.Top() + 1;
    if (n <= 0)
        return;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Greatest first; a stable sort keeps equal entries in their order.
    std::stable_sort(order.begin(), order.end(), [&store, rigidityBlocks](int a, int b) {
        return CompareCalculatedSettings(store.Entry(a), store.Entry(b), rigidityBlocks) > 0;
    });
    std::vector<Ccalc> sorted;
    sorted.reserve(static_cast<std::size_t>(n));
    for (int i : order)
        sorted.emplace_back(store.Entry(i));
    for (int i = 0; i < n; ++i)
        store.Entry(i).Assign(sorted[static_cast<std::size_t>(i)]);
}

void FragmentValuesFromStore(const CalculationContext& context, Ccalc& fragment)
{
    const int mechanism = context.mechanism;
    const CalculatedFragmentStore& store = CalculatedFragments(context.state);
    const int e = store.Top() >= 0 ? FindCalculatedFragment(store, fragment, 2, mechanism, context.beam()) : -1;
    if (e < 0) {
        double target = fragment.GetValue(Ccalc::kCrossSectionTarget);
        double stripper = fragment.GetValue(Ccalc::kCrossSectionStripper);
        ProductionCrossSectionOfFragment(context, target, stripper, &fragment);
        fragment.SetValue(Ccalc::kCrossSectionTarget, target);
        fragment.SetValue(Ccalc::kCrossSectionStripper, stripper);
        return;
    }
    const Ccalc& entry = store.Entry(e);
    fragment.SetValue(Ccalc::kCrossSectionTarget, entry.GetValue(Ccalc::kCrossSectionTarget));
    fragment.SetValue(Ccalc::kCrossSectionStripper, entry.GetValue(Ccalc::kCrossSectionStripper));
    fragment.SetSecondaryReactionFlag(entry.GetSecondaryReactionFlag());
    // The target's secondary-reaction coefficient, once the column layout has given the target its columns.
    BLOCK_Cible* target = context.line().TargetBlock();
    if (!target || target->GetFirstColumn() < 0)
        return;
    const int c = target->GetFirstColumn() + BLOCK_Cible::kSecondaryReactionColumn;
    if (c >= entry.GetValueCount() || c >= fragment.GetValueCount())
        return;
    fragment.SetValue(c, entry.GetValue(c));
    target->SetThicknessFactor(entry.GetValue(c));
}

void FragmentValuesWithMechanism(const CalculationContext& context, Ccalc& fragment, int mechanism)
{
    FragmentValuesFromStore(context.WithMechanism(mechanism), fragment);
}

void ProductionCrossSectionOfFragment(const CalculationContext& context, double& target_mb,
                                      double& stripper_mb, const Creglage* fragment)
{
    const int m = context.mechanism;
    const bool useFile = context.options.option.Display_CrossSection_FitFile == 1;
    const Creglage& work = fragment ? *fragment : *context.setup.settingFragment;

    if (m == kMechanismIsol) {
        target_mb = 1.0;
        if (useFile) {
            target_mb = userFileCrossSection(context.nuclear, work, m);
            if (target_mb < 0.0)
                target_mb = 1.0;
        }
        stripper_mb = 0.0;
        return;
    }
    if (m >= kMechanismFirstSecondaryTarget) {
        const int k = m - kMechanismFirstSecondaryTarget;
        const D2calc* produced =
            k < SecondaryTargetLists::kTargets
                ? CurrentSecondaryTargetLists(context.state).produced[static_cast<std::size_t>(k)].Find(work)
                : nullptr;
        target_mb = produced ? produced->sigma : 0.0;
        stripper_mb = 0.0;
        return;
    }
    const BeamLine& line = context.line();
    if (work.IsBeam(context.beam())) {
        target_mb = line.TargetBlock() ? unitProbabilityCrossSection(line.TargetBlock()->Material(), 1.0) : 1.0;
        stripper_mb = line.StripperBlock() ? unitProbabilityCrossSection(line.StripperBlock()->Material(), 0.0)
                                           : 0.0;
        return;
    }
    double t = useFile ? userFileCrossSection(context.nuclear, work, m) : kMissingValue;
    if (t == 0.0) {
        t = kZeroCrossSection;
    } else if (t < 0.0) {
        // A run the model starts on first use (an abrasion-ablation run, the fission of an abrasion-fission
        // region with its post-scission evaporation) and the user stops with ESC stops the calculation: the
        // loop over nuclei asks whether to cancel instead of starting the next such run.
        bool& aborted = context.state.EvaporationAbortFlag;
        aborted = false;
        t = ModelCrossSection(context, work.GetZ(), work.GetA(), -1);
        if (aborted) {
            context.state.StopFlag = true;
            aborted = false;
        }
        if (t == 0.0)
            t = kZeroCrossSection;
    }
    target_mb = t;
    const bool stripperWanted = m == 0 && stripper_mb != kNoStripperCrossSection;
    stripper_mb = stripperWanted ? stripperCrossSection(context, work) : 0.0;
}

double AbrasionFissionCrossSection(const CalculationContext& context, const Celement& nucleus)
{
    const s_option& option = context.options.option;
    const Ccalc work(context, nucleus.GetZ(), nucleus.GetN());
    double sum = 0.0;
    for (int i = 0; i < kAbrasionFissionMechanisms; ++i) {
        if ((option.AbrasionFission_HML & (1 << i)) == 0)
            continue;
        double t = 0.0;
        double s = kNoStripperCrossSection;
        ProductionCrossSectionOfFragment(context.WithMechanism(kMechanismFirstAbrasionFission + i), t, s,
                                         &work);
        if (context.state.StopFlag)
            break;
        if (t > 0.0)
            sum += t;
    }
    if (sum > kZeroCrossSection && sum < kZeroMarkerSum)
        sum = kZeroCrossSection;
    return sum;
}

} // namespace zefo
