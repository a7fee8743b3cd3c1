// The data sets of the distributions-after-a-block plots: a list of calculated fragments with one
// distribution each becomes one set per isotope, the charge states (and, by option, the reactions) of an
// isotope summed into one curve, each labelled with the fragment's name and its value at the block.
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"
#include "plot/TMyPlot.h"

#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "nucdata/Creglage.h"
#include "options/mechanism_mask.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "transport/Ccalc.h"

#include <algorithm>
#include <cstdio>

namespace zefo {

namespace {

// Turns a list of fragments and their distributions into the plot's data sets.
// GroupFragmentsForPlot first partitions the fragment indices with sameGroup;
// AttachFragmentDistributions then builds one PlotDataSet per group, copying a lone distribution
// or summing several, and names it with the help of reactionTag and valueSuffix. The mode numbers
// in FragmentSetContext steer both the grouping and the naming, so the two must work from the same
// context. The overload without a context fills one from the plot's options and setup and forwards
// to the other.
constexpr int kBeamTag = 777;
constexpr int kLastMechanismWithoutSecondary = 8;   // above: the secondary targets

bool sameGroup(const Ccalc& a, const Ccalc& b, int chargeStatesMode, int reactionMode)
{
    // The beam stays apart from a produced fragment of the same nucleus, whatever the modes are.
    if (!a.SameNucleus(b) || a.IsBeam() != b.IsBeam())
        return false;
    if (chargeStatesMode == 1 && !a.SameChargeStateTable(b, 0))
        return false;
    // Mode 1 keeps reactions apart; in another mode, fragments of different mechanisms may share a
    // group.
    return reactionMode != 1 || a.GetMechanism() == b.GetMechanism();
}

// The reaction named after a fragment's label: none (negative), the mechanism's short name (0..11) or its
// name in markup (100..111), or "[beam]".
int reactionTag(const Ccalc& fragment, const FragmentSetContext& context)
{
    if (fragment.IsBeam())
        return kBeamTag;
    int tag = context.selectedMechanisms;
    // A single selected mechanism gets no name in the label, except when abrasion-fission is
    // selected.
    if (tag == 1 && !context.abrasionFissionSelected)
        tag = -1;
    const int mechanism = fragment.GetMechanism();
    if (context.reactionMode == 0 || context.reactionMode == 2)
        tag = -2;
    // A secondary-target mechanism is named even where the single-mechanism rule above has set -1;
    // the 2 matters here just by being positive.
    if (context.reactionMode == 1 && mechanism > kLastMechanismWithoutSecondary)
        tag = 2;
    // Mechanism 3 gives tag 3 and mechanism 9 gives 109; negative tags pass through unchanged.
    if (tag > 0)
        tag = mechanism + (mechanism > kLastMechanismWithoutSecondary ? 100 : 0);
    return tag;
}

std::string valueSuffix(double value, bool percent)
{
    char text[48];
    // Percent columns hold fractions: 0.1234 becomes ":12.3%".
    if (percent)
        std::snprintf(text, sizeof text, ":%.1f%%", value * 100.0);
    else
        std::snprintf(text, sizeof text, ":%.1f", value);
    return text;
}

} // namespace

std::vector<std::vector<int>> GroupFragmentsForPlot(int n, const Ccalc* const* fragments, int chargeStatesMode,
                                                    int reactionMode)
{
    std::vector<std::vector<int>> groups;
    // Groups keep the order in which their first members appear, and the indices within a group
    // ascend: nuclei A, B, A give {0, 2} and {1}. With n = 0 there are no groups.
    for (int k = 0; k < n; ++k) {
        const Ccalc& fragment = *fragments[k];
        const auto home = std::find_if(groups.begin(), groups.end(), [&](const std::vector<int>& group) {
            // A candidate is compared with the group's first member alone, so sameGroup must stay
            // transitive if its conditions are changed.
            return sameGroup(*fragments[group.front()], fragment, chargeStatesMode, reactionMode);
        });
        if (home == groups.end())
            groups.push_back({k});
        else
            home->push_back(k);
    }
    return groups;
}

void TMyPlot::AttachFragmentDistributions(int n, const distribution* const* sets, const Ccalc* const* fragments,
                                          int block, const double* weights, int legendMode, bool colored,
                                          int curveMode, bool markers, const FragmentSetContext& context)
{
    beginDataSets(legendMode, colored, curveMode, markers, kPlotFragments);
    valueBlock = block;
    dataSets.clear();

    // A block outside the column range, such as -1, switches the value column off, which also
    // keeps GetColumn from being asked for it.
    const bool valueColumn = context.columns && block >= 0 && block < context.columns->GetCount();
    const bool percent = valueColumn && context.columns->GetColumn(block).percent != 0;
    const auto valueOf = [&](const Ccalc& fragment) {
        // A fragment may carry fewer values than there are columns; it then counts as 0, which
        // later leaves the suffix off.
        return valueColumn && block < fragment.GetValueCount() ? fragment.GetValue(block) : 0.0;
    };

    const std::vector<std::vector<int>> groups =
        GroupFragmentsForPlot(n, fragments, context.chargeStatesMode, context.reactionMode);
    bool summed = false;
    double highest = 0.0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<int>& members = groups[g];
        const Ccalc& first = *fragments[members.front()];
        PlotDataSet set;
        set.reference = context.currentFragment && first.SameNucleus(*context.currentFragment);
        double value = 0.0;
        if (members.size() == 1) {
            set.data = std::make_unique<distribution2>(*sets[members.front()]);
            // A lone distribution is copied unscaled and its weight stays beside it in the set,
            // unlike the summed case below.
            set.weight = weights[members.front()];
            value = valueOf(first);
        } else {
            summed = true;
            std::vector<distribution*> list;
            std::vector<double> memberWeights;
            // S collects the weighted integrals and T the same integrals times the members'
            // values, so T / S is the mean value weighted by yield. Integrals 30 and 10 with
            // values 0.5 and 0.1 give 16 / 40 = 0.4.
            double S = 0.0, T = 0.0;
            for (const int k : members) {
                // SumOf reads its entries through copies; it changes none of them.
                list.push_back(const_cast<distribution*>(sets[k]));
                memberWeights.push_back(weights[k]);
                if (valueColumn) {
                    const double integral = sets[k]->IntegralSimpson() * weights[k];
                    S += integral;
                    T += integral * valueOf(*fragments[k]);
                }
            }
            distribution sum(*sets[members.front()]);
            sum.SumOf(static_cast<int>(list.size()), list.data(), 2, false, memberWeights.data(), 1);
            set.data = std::make_unique<distribution2>(sum);
            // The members' weights went into SumOf, so a weight other than 1 here would apply them
            // twice.
            set.weight = 1.0;
            // With practically no yield the mean is undefined; value stays 0 and no suffix is
            // written.
            if (S > 1e-100)
                value = T / S;
        }

        // A curve summed over charge states takes the name width 10, where nameWidthMode 1 would
        // otherwise give 1 * 4 + 10 = 14.
        const bool sumOfChargeStates =
            members.size() > 1 && nameWidthMode == 1 && context.chargeStatesMode == 2;
        set.name = first.Name(sumOfChargeStates ? 10 : nameWidthMode * 4 + 10, 0, reactionTag(first, context));
        if (valueColumn && value > 0.0)
            set.name += valueSuffix(value, percent);
        char copyName[32];
        std::snprintf(copyName, sizeof copyName, "%02d plot0", static_cast<int>(g));
        set.data->SetDimension(copyName);
        highest = std::max(highest, set.data->MaxValue());
        dataSets.push_back(std::move(set));
    }
    // A sum can rise above the curves it was made from, so the y range may be too low. The
    // argument is a factor on yMax with ten percent of headroom: yMax 100 and highest 150 give
    // 1.65. The test of yMax also guards the division.
    if (summed && yMax > 0.0 && highest > yMax)
        ScaleFullYMax(1.1 * highest / yMax);
}

void TMyPlot::AttachFragmentDistributions(int n, const distribution* const* sets, const Ccalc* const* fragments,
                                          int block, const double* weights, int legendMode, bool colored,
                                          int curveMode, bool markers)
{
    // A plot whose window works on no line has no selected fragment and no result columns: every set
    // apart, none marked as the reference and no value column.
    FragmentSetContext context;
    if (m_options && m_setup) {
        const Options& options = *m_options;
        const LineSetup& setup = *m_setup;
        context.chargeStatesMode = options.option.Plots_ChargeStates;
        context.reactionMode = options.option.Plots_Reaction;
        // Both pointers are borrowed from the setup; the context holding them lives no longer than
        // this call.
        context.currentFragment = setup.secondFragment.get();
        context.columns = setup.calcBlock.get();
        context.selectedMechanisms = CountSelectedMechanisms(options.MechanismMask);
        context.abrasionFissionSelected = IsAbrasionFissionSelected(options.MechanismMask);
    }
    AttachFragmentDistributions(n, sets, fragments, block, weights, legendMode, colored, curveMode, markers,
                                context);
}

} // namespace zefo
