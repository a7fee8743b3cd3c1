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
#include "transport/CalculationState.h"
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
double userFileCrossSection(const Celement& nucleus, int mechanism)
{
    const CSfile* file = CurrentNuclearData().crossSectionFile.get();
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
double stripperCrossSection(const Celement& nucleus)
{
    BeamLine& line = CurrentBeamLine();
    BLOCK_Cible* target = line.TargetBlock();
    BLOCK_Stripper* stripper = line.StripperBlock();
    if (!target || !stripper)
        return 0.0;
    const int setting = CurrentOptions().option.Mechanism_CrossSection;
    const int model = setting == 0 ? 4 : setting;   // abrasion-ablation is not asked for a stripper
    ScopedRestore<Compound> targetMaterial(target->Material());
    target->Material().Assign(stripper->Material());
    const double s = GlobalCrossSectionModel().CrossSection(nucleus.GetZ(), nucleus.GetA(), model, true);
    return s < 0.0 ? 0.0 : s;
}

} // namespace

void SortCalculatedFragments()
{
    CalculatedFragmentStore& store = CalculatedFragments();
    const int n = store.Top() + 1;
    if (n <= 0)
        return;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Greatest first; a stable sort keeps equal entries in their order.
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return CompareCalculatedSettings(a, b) > 0; });
    std::vector<Ccalc> sorted;
    sorted.reserve(static_cast<std::size_t>(n));
    for (int i : order)
        sorted.emplace_back(store.Entry(i));
    for (int i = 0; i < n; ++i)
        store.Entry(i).Assign(sorted[static_cast<std::size_t>(i)]);
}

void FragmentValuesFromStore(Ccalc& fragment)
{
    const int mechanism = CurrentOptions().option.Mechanism_Reaction;
    const int e = CalculatedFragments().Top() >= 0 ? FindCalculatedFragment(fragment, 2, mechanism) : -1;
    if (e < 0) {
        double target = fragment.GetValue(Ccalc::kCrossSectionTarget);
        double stripper = fragment.GetValue(Ccalc::kCrossSectionStripper);
        ProductionCrossSectionOfFragment(target, stripper, &fragment);
        fragment.SetValue(Ccalc::kCrossSectionTarget, target);
        fragment.SetValue(Ccalc::kCrossSectionStripper, stripper);
        return;
    }
    const Ccalc& entry = CalculatedFragments().Entry(e);
    fragment.SetValue(Ccalc::kCrossSectionTarget, entry.GetValue(Ccalc::kCrossSectionTarget));
    fragment.SetValue(Ccalc::kCrossSectionStripper, entry.GetValue(Ccalc::kCrossSectionStripper));
    fragment.SetSecondaryReactionFlag(entry.GetSecondaryReactionFlag());
    // The target's secondary-reaction coefficient, once the column layout has given the target its columns.
    BLOCK_Cible* target = CurrentBeamLine().TargetBlock();
    if (!target || target->GetFirstColumn() < 0)
        return;
    const int c = target->GetFirstColumn() + BLOCK_Cible::kSecondaryReactionColumn;
    if (c >= entry.GetValueCount() || c >= fragment.GetValueCount())
        return;
    fragment.SetValue(c, entry.GetValue(c));
    target->SetThicknessFactor(entry.GetValue(c));
}

void FragmentValuesWithMechanism(Ccalc& fragment, int mechanism)
{
    ScopedRestore<int> reaction(CurrentOptions().option.Mechanism_Reaction, mechanism);
    FragmentValuesFromStore(fragment);
}

void ProductionCrossSectionOfFragment(double& target_mb, double& stripper_mb, const Creglage* fragment)
{
    const int m = CurrentOptions().option.Mechanism_Reaction;
    const bool useFile = CurrentOptions().option.Display_CrossSection_FitFile == 1;
    const Creglage& work = fragment ? *fragment : *CurrentLineSetup().settingFragment;

    if (m == kMechanismIsol) {
        target_mb = 1.0;
        if (useFile) {
            target_mb = userFileCrossSection(work, m);
            if (target_mb < 0.0)
                target_mb = 1.0;
        }
        stripper_mb = 0.0;
        return;
    }
    if (m >= kMechanismFirstSecondaryTarget) {
        const int k = m - kMechanismFirstSecondaryTarget;
        const D2calc* produced = k < SecondaryTargetLists::kTargets
                                     ? CurrentSecondaryTargetLists().produced[static_cast<std::size_t>(k)].Find(work)
                                     : nullptr;
        target_mb = produced ? produced->sigma : 0.0;
        stripper_mb = 0.0;
        return;
    }
    const BeamLine& line = CurrentBeamLine();
    if (work.IsBeam()) {
        target_mb = line.TargetBlock() ? unitProbabilityCrossSection(line.TargetBlock()->Material(), 1.0) : 1.0;
        stripper_mb = line.StripperBlock() ? unitProbabilityCrossSection(line.StripperBlock()->Material(), 0.0)
                                           : 0.0;
        return;
    }
    double t = useFile ? userFileCrossSection(work, m) : kMissingValue;
    if (t == 0.0) {
        t = kZeroCrossSection;
    } else if (t < 0.0) {
        t = GlobalCrossSectionModel().CrossSection(work.GetZ(), work.GetA(), -1, true);
        if (t == 0.0)
            t = kZeroCrossSection;
    }
    target_mb = t;
    stripper_mb = (m == 0 && stripper_mb != kNoStripperCrossSection) ? stripperCrossSection(work) : 0.0;
}

double AbrasionFissionCrossSection(const Celement& nucleus)
{
    ScopedRestore<int> reaction(CurrentOptions().option.Mechanism_Reaction);
    const Ccalc work(nucleus.GetZ(), nucleus.GetN());
    double sum = 0.0;
    for (int i = 0; i < kAbrasionFissionMechanisms; ++i) {
        if ((CurrentOptions().option.AbrasionFission_HML & (1 << i)) == 0)
            continue;
        CurrentOptions().option.Mechanism_Reaction = kMechanismFirstAbrasionFission + i;
        double t = 0.0;
        double s = kNoStripperCrossSection;
        ProductionCrossSectionOfFragment(t, s, &work);
        if (CurrentCalculationState().StopFlag)
            break;
        if (t > 0.0)
            sum += t;
    }
    if (sum > kZeroCrossSection && sum < kZeroMarkerSum)
        sum = kZeroCrossSection;
    return sum;
}

} // namespace zefo
