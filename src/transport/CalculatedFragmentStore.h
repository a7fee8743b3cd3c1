#pragma once
// The store of calculated fragments: every fragment whose transmission through the line was calculated,
// kept as a Ccalc copy with its result values. The chart, the result tables, plots and reports read it.
// Beside it the store keeps the fragment list of the Monte Carlo runs (the second table) and one Cisomer
// per stored nucleus with isomeric states. One store lives in the calculation state (CalculatedFragments).
//
// Entries are owned by the store; callers hold indexes only until the next change. The tables have fixed
// limits: a full main or second table silently refuses new entries, a full isomer table answers -4.
//
// Matching modes of the look-ups (fragment f, stored entry e, mechanism m):
//   0  same nucleus (Z and A)
//   1  same nucleus, beam status and all charge states
//   2  same nucleus, and e's stored mechanism is m
//   3  same nucleus, all charge states, and e's stored mechanism is m
//   4  (find only) among the entries of the nucleus, the one with the largest rate (entry 0); the first
//      one wins ties
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zefo {

class Ccalc;
class Celement;
class Cisomer;
class Creglage;
struct CalculationContext;
struct CalculationState;
struct Options;

class CalculatedFragmentStore {
public:
    static constexpr int kCapacity = 40000;         // main table: indices 0..39999
    static constexpr int kSecondCapacity = 30000;   // Monte Carlo list
    static constexpr int kIsomerCapacity = 5000;

    CalculatedFragmentStore();
    ~CalculatedFragmentStore();
    CalculatedFragmentStore(const CalculatedFragmentStore&) = delete;
    CalculatedFragmentStore& operator=(const CalculatedFragmentStore&) = delete;

    // Index of the last entry of each table; -1 when it is empty.
    int Top() const { return static_cast<int>(fragments.size()) - 1; }
    int SecondTop() const { return static_cast<int>(secondFragments.size()) - 1; }
    int IsomerTop() const { return static_cast<int>(isomers.size()) - 1; }
    Ccalc& Entry(int i) const { return *fragments[static_cast<std::size_t>(i)]; }

    std::vector<std::unique_ptr<Ccalc>> fragments;
    // Sum of entry 0 (production rate, pps) of the main entries: kept on append, recomputed on removal.
    double rateSum = 0.0;
    std::vector<std::unique_ptr<Ccalc>> secondFragments;
    std::vector<std::unique_ptr<Cisomer>> isomers;
    // Why nuclei calculated since the main table was last cleared have no entry, by (Z, N): a sentence
    // such as "No 130Te passes the line: it is lost at block ...". The chart shows it for such a nucleus.
    std::map<std::pair<int, int>, std::string> nothingPassed;
};

// The store of the state, made empty on first use; without a state, that of the state in force.
CalculatedFragmentStore& CalculatedFragments(CalculationState& state);

// Stores a fragment after a successful transport, for the current mechanism of the options. A fragment
// already stored (mode 3) keeps its entry and values; a new one is appended as a copy unless the table is
// full (and the distribution debugging switch of the options goes off). The entry's mechanism is then set
// to the current one, and every value from entry 6 (the transmissions) on that lies in [0.999, 1.0001)
// becomes exactly 1.0, so a full transmission reads 100 %. Returns the entry's index, or -1 when the table
// was full.
int StoreCalculatedFragment(const CalculationContext& context, const Ccalc& fragment);
// Takes an entry that another store holds (a worker's) as StoreCalculatedFragment would have stored it here:
// appended when the store has no entry of its nucleus, charge states and mechanism (and room), else the
// entry there stays. The index of the entry and whether it was appended; -1 when the store is full.
struct MergedFragment {
    int index = -1;
    bool appended = false;
};
MergedFragment MergeCalculatedFragment(CalculatedFragmentStore& store, const Ccalc& entry);

// The look-ups by fragment match an entry by mode: 0 the same nucleus, 1 the same charge states and beam
// status (Creglage::SameChargeStates against beam, the primary beam of the line the store was filled on;
// null: none), 2 the same nucleus and mechanism, 3 the same charge states and mechanism.
// The first matching entry (modes 0..3) or the strongest one of the nucleus (mode 4); -1 when none, for an
// empty store and for another mode.
int FindCalculatedFragment(const CalculatedFragmentStore& store, const Creglage& fragment, int mode,
                           int mechanism, const Celement* beam);
// Number of entries matching in mode 0..3 (0 for another mode); -1 for an empty store.
int CountCalculatedFragments(const CalculatedFragmentStore& store, const Creglage& fragment, int mode,
                             int mechanism, const Celement* beam);
// The first entry of the same nucleus that differs: mode 1 in its charge states or beam status, mode 2 in
// its mechanism. -1 when none and for another mode.
int FindFragmentVariant(const CalculatedFragmentStore& store, const Creglage& fragment, int mode,
                        int mechanism, const Celement* beam);
// The first entry of the nucleus, -1 when none.
int FindCalculatedNucleus(const CalculatedFragmentStore& store, const Celement& nucleus);
// Deletes every entry of the nucleus, the last entry moving into each freed slot (the order changes), and
// recomputes the rate sum. Returns the number removed.
int RemoveCalculatedNucleus(CalculatedFragmentStore& store, const Celement& nucleus);
// Deletes every main entry of the state's store (rate sum 0). Unless the state's keep-lists flag is set,
// also clears the isomer table and empties the arrival and production lists of the secondary targets.
void ClearCalculatedFragments(CalculationState& state);

// The Monte Carlo list: appending a copy is refused beyond 30000 entries; the copy from the main table
// keeps its order and drops what does not fit.
void ClearSecondFragmentStore(CalculatedFragmentStore& store);
void AddToSecondFragmentStore(CalculatedFragmentStore& store, const Ccalc& fragment);
void CopyFragmentsToSecondStore(CalculatedFragmentStore& store);

// The isomer table. FindStoredIsomer: the first index of the nucleus; -1 for an empty table, -2 when the
// nucleus is absent. RebuildIsomerStore clears it and adds the isomers of every stored fragment again
// (AddFragmentIsomers, transport/Cisomer.h), for example after the detector or the line changed; returns
// the isomer top.
void ClearIsomerStore(CalculatedFragmentStore& store);
int FindStoredIsomer(const CalculatedFragmentStore& store, const Celement& nucleus);
int RebuildIsomerStore(const CalculationContext& context);

// The share (percent) of a nucleus's production, summed over the production mechanisms, that reaches the
// end of the line: the total rate of all mechanisms (entry 3 of the nucleus's last entry) over the sum of
// the production rates before transmission (entry 0 / entry 6) of the first entry of each mechanism 0..7
// with a transmission of at least 1e-10. With estimate, a region of abrasion-fission selected in the
// mechanism mask that was not calculated is added with its cross section (crossSection: mb of the nucleus
// in region 0..2) scaled by the calculated regions' rate per cross section. -777 when nothing was
// produced.
using AbrasionFissionRegionCrossSection = std::function<double(const Celement& nucleus, int region)>;
double AllMechanismsTransmission(const CalculatedFragmentStore& store, std::uint32_t mechanismMask,
                                 const Celement& nucleus, bool estimate,
                                 const AbrasionFissionRegionCrossSection& crossSection);
// The same with the mechanism mask, the store and the cross-section model of the calculation.
double AllMechanismsTransmission(const CalculationContext& calc, const Celement& nucleus, bool estimate);
// The same without the estimate, over mechanisms 0..8, taking each mechanism's entry with the largest rate.
double AllMechanismsTransmissionSimple(const CalculatedFragmentStore& store, const Celement& nucleus);

} // namespace zefo
