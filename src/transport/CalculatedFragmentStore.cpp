/*
 * Keeps the fragments calculated for the line and answers questions about them. New results enter
 * through StoreCalculatedFragment or MergeCalculatedFragment, which look for an equal entry first
 * and append only when there is none. The look-ups share one matching function, and the
 * transmission functions share one pass that collects the rates per mechanism. Code that appends
 * to or removes from the main table must also keep rateSum in step with it.
 */
#include "transport/CalculatedFragmentStore.h"
#include "base/missing_value.h"

#include "options/mechanism_mask.h"
#include "numerics/NumericServices.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "nucdata/reaction_mechanism.h"
#include "reactions/epax/EPAX.h"
#include "transport/cross_section_branch_context.h"
#include "transport/CalculationState.h"
#include "options/Options.h"
#include "base/made_on_first_use.h"
#include "transport/CalculationContext.h"
#include "transport/SecondaryTargetLists.h"

namespace zefo {

namespace {

// A transmission below this counts as none: the entry says nothing about the production before the line.
constexpr double kSmallestTransmission = 1e-10;

// The beam counts only in mode 1 and the mechanism only in modes 2 and 3, so callers may pass a
// null beam for mode 3. Mode 4 compares entries with each other and is handled in
// FindCalculatedFragment before this is reached.
bool matches(const Ccalc& entry, const Creglage& fragment, int mode, int mechanism, const Celement* beam)
{
    switch (mode) {
    case 0: return entry.SameNucleus(fragment);
    case 1: return entry.SameChargeStates(beam, fragment);
    case 2: return entry.SameNucleusAndMechanism(fragment, mechanism);
    case 3: return entry.SameChargeStatesAndMechanism(fragment, mechanism, -1);
    default: return false;
    }
}

// Full transmissions computed through many products come out a hair below or above 1.
void snapValuesNearOne(Ccalc& entry)
{
    // Starts at the transmissions because a rate or cross section near 1 is a real value and must
    // stay. For example 0.9995 becomes 1.0, while 0.998 and 1.0001 are kept.
    double* values = entry.Values();
    for (int i = Ccalc::kTotalTransmission; i < entry.GetValueCount(); ++i)
        if (values[i] >= 0.999 && values[i] < 1.0001)
            values[i] = 1.0;
}

// Per mechanism 0..count-1, the production rate before the line (entry 0 / entry 6) and the cross section
// in the target (entry 4) of one entry of the nucleus, and the total rate of all mechanisms (entry 3 of
// the nucleus's last entry). strongest: each mechanism's entry with the largest rate, else its first one.
struct MechanismRates {
    static constexpr int kMechanisms = 9;
    double production[kMechanisms] = {};
    double crossSection[kMechanisms] = {};
    double totalRate = 0.0;
};

// Goes once through the store. count must not exceed kMechanisms, the size of the arrays; a
// mechanism without a usable entry keeps zeros.
MechanismRates ratesOfNucleus(const CalculatedFragmentStore& store, const Celement& nucleus, int count,
                              bool strongest)
{
    MechanismRates rates;
    double chosenRate[MechanismRates::kMechanisms] = {};
    bool taken[MechanismRates::kMechanisms] = {};
    for (const auto& entry : store.fragments) {
        if (!entry->SameNucleus(nucleus))
            continue;
        // Set before the tests below, so the last entry of the nucleus supplies the total even
        // when its transmission or mechanism rules it out for the rest.
        rates.totalRate = entry->GetValue(Ccalc::kRateAllReactions);
        const double transmission = entry->GetValue(Ccalc::kTotalTransmission);
        const int c = entry->GetMechanism();
        // Keeps the division below away from zero and c inside the arrays.
        if (transmission < kSmallestTransmission || c < 0 || c >= count)
            continue;
        const double rate = entry->GetValue(Ccalc::kProductionRate);
        // Entries with rates 5 and then 8 for one mechanism give 5 normally and 8 with strongest.
        // The comparison is strict, so equal rates keep the earlier entry.
        if (taken[c] && !(strongest && rate > chosenRate[c]))
            continue;
        taken[c] = true;
        chosenRate[c] = rate;
        // Undoes the loss in the line: a rate of 20 at a transmission of 0.5 means 40 before it.
        rates.production[c] = rate / transmission;
        rates.crossSection[c] = entry->GetValue(Ccalc::kCrossSectionTarget);
    }
    return rates;
}

double sumOfPositive(const double* values, int count)
{
    double sum = 0.0;
    for (int c = 0; c < count; ++c)
        if (values[c] > 0.0)
            sum += values[c];
    return sum;
}

} // namespace

// Defined here, where Ccalc and Cisomer are complete types; the header only declares them, and the
// unique_ptr members need the full types to delete their objects.
CalculatedFragmentStore::CalculatedFragmentStore() = default;
CalculatedFragmentStore::~CalculatedFragmentStore() = default;

CalculatedFragmentStore& CalculatedFragments(CalculationState& state)
{
    return MadeOnFirstUse(state.fragmentStore);
}

int StoreCalculatedFragment(const CalculationContext& context, const Ccalc& fragment)
{
    CalculatedFragmentStore& store = CalculatedFragments(context.state);
    const int mechanism = context.mechanism;
    int i = FindCalculatedFragment(store, fragment, 3, mechanism, context.beam());
    if (i < 0) {
        // Top is an index, so the table is full at 39999, when it holds 40000 entries.
        if (store.Top() >= CalculatedFragmentStore::kCapacity - 1)
            return -1;
        if (context.options.option.distributionDebug)
            context.numerics.distributionDebugEnded = true;
        store.fragments.push_back(std::make_unique<Ccalc>(fragment));
        i = store.Top();
        // Added only on append: an entry that was already there has its rate in the sum.
        store.rateSum += store.Entry(i).GetValue(Ccalc::kProductionRate);
    }
    Ccalc& entry = store.Entry(i);
    // The copy brings the mechanism of the fragment passed in, while the search used that of the
    // context. Setting it here lets the next mode 3 search find this entry instead of appending a
    // second one.
    entry.SetMechanism(mechanism);
    snapValuesNearOne(entry);
    return i;
}

MergedFragment MergeCalculatedFragment(CalculatedFragmentStore& store, const Ccalc& entry)
{
    // The entry brings its own mechanism, so no calculation context is needed, and its values are
    // copied as they stand.
    const int mechanism = entry.GetMechanism();
    // Mode 3 compares no beam status: no beam is needed.
    MergedFragment merged{FindCalculatedFragment(store, entry, 3, mechanism, nullptr), false};
    if (merged.index >= 0)
        return merged;
    if (store.Top() >= CalculatedFragmentStore::kCapacity - 1)
        return merged;
    store.fragments.push_back(std::make_unique<Ccalc>(entry));
    merged.index = store.Top();
    merged.appended = true;
    store.rateSum += store.Entry(merged.index).GetValue(Ccalc::kProductionRate);
    return merged;
}

int FindCalculatedFragment(const CalculatedFragmentStore& store, const Creglage& fragment, int mode,
                           int mechanism, const Celement* beam)
{
    const int top = store.Top();
    if (mode == 4) {
        int best = -1;
        for (int i = 0; i <= top; ++i) {
            const Ccalc& entry = store.Entry(i);
            // The test of best comes first, so Entry is not asked for index -1. With rates 3, 7
            // and 7 at indices 0 to 2 the answer is 1.
            if (entry.SameNucleus(fragment)
                && (best < 0 || entry.GetValue(Ccalc::kProductionRate)
                                    > store.Entry(best).GetValue(Ccalc::kProductionRate)))
                best = i;
        }
        return best;
    }
    for (int i = 0; i <= top; ++i)
        if (matches(store.Entry(i), fragment, mode, mechanism, beam))
            return i;
    return -1;
}

int CountCalculatedFragments(const CalculatedFragmentStore& store, const Creglage& fragment, int mode,
                             int mechanism, const Celement* beam)
{
    if (store.Top() < 0)
        return -1;
    int count = 0;
    for (const auto& entry : store.fragments)
        if (matches(*entry, fragment, mode, mechanism, beam))
            ++count;
    return count;
}

int FindFragmentVariant(const CalculatedFragmentStore& store, const Creglage& fragment, int mode,
                        int mechanism, const Celement* beam)
{
    // Needed because matches answers false for a mode it does not know, which would make any entry
    // of the nucleus look like a variant.
    if (mode != 1 && mode != 2)
        return -1;
    for (int i = 0; i <= store.Top(); ++i) {
        const Ccalc& entry = store.Entry(i);
        if (entry.SameNucleus(fragment) && !matches(entry, fragment, mode, mechanism, beam))
            return i;
    }
    return -1;
}

int FindCalculatedNucleus(const CalculatedFragmentStore& store, const Celement& nucleus)
{
    for (int i = 0; i <= store.Top(); ++i)
        if (store.Entry(i).SameNucleus(nucleus))
            return i;
    return -1;
}

int RemoveCalculatedNucleus(CalculatedFragmentStore& store, const Celement& nucleus)
{
    // Removing A from A B A C moves C into slot 0, giving C B A; C and B are kept and the last A
    // is dropped, leaving C B. When the slot is itself the last one, the move onto itself keeps
    // the pointer and pop_back deletes the entry. Indexes obtained earlier are no longer valid.
    std::vector<std::unique_ptr<Ccalc>>& entries = store.fragments;
    store.rateSum = 0.0;
    int removed = 0;
    std::size_t i = 0;
    while (i < entries.size()) {
        if (entries[i]->SameNucleus(nucleus)) {
            // The last entry takes the slot, which is examined again.
            entries[i] = std::move(entries.back());
            entries.pop_back();
            ++removed;
        } else {
            // Reached once for each entry that stays, since i advances only here. The sum is thus
            // built anew, without the rounding residue that subtracting could leave.
            store.rateSum += entries[i]->GetValue(Ccalc::kProductionRate);
            ++i;
        }
    }
    return removed;
}

void ClearCalculatedFragments(CalculationState& state)
{
    CalculatedFragmentStore& store = CalculatedFragments(state);
    store.fragments.clear();
    store.rateSum = 0.0;
    // These sentences explain gaps in the main table, so they go with it whatever the keep-lists
    // flag says. The Monte Carlo list is not touched.
    store.nothingPassed.clear();
    if (state.KeepListsFlag)
        return;
    ClearIsomerStore(store);
    if (state.secondaryTargetLists)
        state.secondaryTargetLists->FlushAll();
}

void ClearSecondFragmentStore(CalculatedFragmentStore& store) { store.secondFragments.clear(); }

void AddToSecondFragmentStore(CalculatedFragmentStore& store, const Ccalc& fragment)
{
    if (store.SecondTop() < CalculatedFragmentStore::kSecondCapacity - 1)
        store.secondFragments.push_back(std::make_unique<Ccalc>(fragment));
}

void CopyFragmentsToSecondStore(CalculatedFragmentStore& store)
{
    // Without this the copies would be added to the old list. From a full main table of 40000
    // entries the first 30000 are taken.
    ClearSecondFragmentStore(store);
    for (const auto& entry : store.fragments)
        AddToSecondFragmentStore(store, *entry);
}

void ClearIsomerStore(CalculatedFragmentStore& store) { store.isomers.clear(); }

int FindStoredIsomer(const CalculatedFragmentStore& store, const Celement& nucleus)
{
    if (store.IsomerTop() < 0)
        return -1;
    for (int i = 0; i <= store.IsomerTop(); ++i)
        if (store.isomers[static_cast<std::size_t>(i)]->SameNucleus(nucleus))
            return i;
    return -2;
}

int RebuildIsomerStore(const CalculationContext& context)
{
    CalculatedFragmentStore& store = CalculatedFragments(context.state);
    ClearIsomerStore(store);
    // The loop walks the main table itself, so AddFragmentIsomers must not add or remove fragments
    // there; that would invalidate the iteration.
    for (const auto& entry : store.fragments)
        AddFragmentIsomers(context, *entry);
    return store.IsomerTop();
}

double AllMechanismsTransmission(const CalculatedFragmentStore& store, std::uint32_t mechanismMask,
                                 const Celement& nucleus, bool estimate,
                                 const AbrasionFissionRegionCrossSection& crossSection)
{
    constexpr int kMechanisms = kMechanismIsol;   // 0..7: the ISOL beam has no production before the line
    constexpr int kFirstRegion = kMechanismFirstAbrasionFission;
    constexpr int kEndRegion = kFirstRegion + kAbrasionFissionMechanisms;
    // Taking the first entry of each mechanism counts its production once, however many charge
    // states are stored. Production rates of 10 and 20 with a total rate of 6 give 6 / 30, so 20
    // %.
    MechanismRates rates = ratesOfNucleus(store, nucleus, kMechanisms, false);
    double sum = sumOfPositive(rates.production, kMechanisms);

    int found = 0;
    double regionsProduction = 0.0;
    double regionsCrossSection = 0.0;
    for (int c = kFirstRegion; c < kEndRegion; ++c) {
        // Only regions with a positive production set the scale, so that rate and cross section
        // are summed over the same regions.
        if (rates.production[c] > 0.0) {
            ++found;
            regionsProduction += rates.production[c];
            regionsCrossSection += rates.crossSection[c];
        }
    }
    int selected = 0;
    for (int c = kFirstRegion; c < kEndRegion; ++c)
        selected += IsMechanismSelected(mechanismMask, c) ? 1 : 0;
    // A missing region is scaled from the calculated ones; without a calculated region there is no scale.
    if (estimate && found != selected && regionsCrossSection > 0.0) {
        for (int c = kFirstRegion; c < kEndRegion; ++c) {
            if (!IsMechanismSelected(mechanismMask, c) || rates.production[c] > 0.0)
                continue;
            const double s = crossSection(nucleus, c - kFirstRegion);
            // With calculated regions of 30 in rate and 3 in cross section, a missing region with
            // cross section 2 adds 2 * 30 / 3 = 20.
            if (s > 0.0)
                sum += s * regionsProduction / regionsCrossSection;
        }
    }
    // The total rate stays as calculated while the estimate enlarges the sum, so estimated regions
    // lower the percentage. The test also prevents a division by zero.
    return sum > 0.0 ? rates.totalRate / sum * 100.0 : kMissingValue;
}

double AllMechanismsTransmission(const CalculationContext& calc, const Celement& nucleus, bool estimate)
{
    const CrossSectionBranchContext branches = CrossSectionBranchContextOf(calc);
    // Holds branches by reference, which is enough because the function is used only during the
    // call below.
    const auto crossSection = [&branches](const Celement& n, int region) {
        return FissionFragmentCrossSectionForComponent(branches, n.GetAValue(), n.GetZValue(), region, false);
    };
    return AllMechanismsTransmission(CalculatedFragments(calc.state), calc.options.MechanismMask, nucleus,
                                     estimate, crossSection);
}

double AllMechanismsTransmissionSimple(const CalculatedFragmentStore& store, const Celement& nucleus)
{
    // Stored rates of 2 at transmission 0.1 and 9 at 0.3 for one mechanism select the second, a
    // production of 30; with a total rate of 12 the result is 40 %.
    const MechanismRates rates = ratesOfNucleus(store, nucleus, MechanismRates::kMechanisms, true);
    const double sum = sumOfPositive(rates.production, MechanismRates::kMechanisms);
    return sum > 0.0 ? rates.totalRate / sum * 100.0 : kMissingValue;
}

} // namespace zefo
