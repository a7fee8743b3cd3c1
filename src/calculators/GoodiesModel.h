#pragma once
// The energy-loss and range utilities' model ("Goodies"): for one ion on the line, after a block the user
// picks from the target up to the first Faraday cup, the energy, its spread, Brho, straggling, velocity and
// the share that survives the reactions; the loss, straggling and reaction losses inside that block when it
// is a matter block; the range in a free material and the energy loss in a second one; the time of flight
// between two matter blocks. Every value comes from one fast line calculation of the ion. The dialog shows
// what the model says: each result control (by id) gets a text.
//
// Units: energies per nucleon MeV/u, losses MeV, Brho Tm, straggling MeV/u and mrad, velocity cm/ns,
// ranges mg/cm2 and micron, times ns, flight length m.
#include "nucdata/Compound.h"
#include "transport/CalculationContext.h"

#include <map>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class Creglage;
struct s_plot_detectors;

namespace goodiescell {
constexpr int kAfterList = 693, kEnergy = 694, kEnergySigma = 24870, kBrho = 695;
constexpr int kEnergyStraggling = 697, kAngularStraggling = 696, kVelocity = 698, kBeta = 699;
constexpr int kRestAfterReactions = 718, kRangeButton = 715, kRangeMaterial = 716, kRangeAreal = 701;
constexpr int kRangeMicron = 702, kLossButton = 703, kLossMaterial = 704, kLoss = 705, kInto = 708;
constexpr int kIntoLoss = 709, kIntoLossSigma = 24872, kIntoEnergyStraggling = 710;
constexpr int kIntoAngularStraggling = 711, kIntoReactionLoss = 719;
constexpr int kTofStart = 706, kTofStop = 24873, kTof = 707, kTofSigma = 24871, kFlightLength = 714;
constexpr int kChartButton = 9665, kPrint = 713;
} // namespace goodiescell

// The after index at start-up; nothing stores another value into it.
inline constexpr int kGoodiesStartAfterIndex = 2;
inline constexpr const char* kGoodiesBlank = "    ";

class GoodiesModel {
public:
    // context: not owned; its line is walked at every calculation. The two materials are the model's own
    // copies: energyLoss (with its thickness) and range (its thickness becomes the last range).
    GoodiesModel(const CalculationContext& context, const Compound& energyLoss, const Compound& range);

    // Fills the "after" list from the target to the first Faraday cup, the two time-of-flight lists (the
    // matter blocks other than the target up to the first cup), preselects them from the [Plots] labels
    // and selects the after entry (limited to the list).
    void Setup(const s_plot_detectors& plots, int afterIndex = kGoodiesStartAfterIndex);

    const std::vector<std::string>& AfterEntries() const { return m_afterEntries; }
    const std::vector<std::string>& TofEntries() const { return m_tofEntries; }
    int AfterIndex() const { return m_afterIndex; }
    int TofStartIndex() const { return m_tofStart; }
    int TofStopIndex() const { return m_tofStop; }

    // A new "after" entry (limited to the list's entries): sets the "into" text. The caller recalculates.
    void SelectAfter(int index);
    void SelectTofStart(int index) { m_tofStart = index; }
    void SelectTofStop(int index) { m_tofStop = index; }

    // All result cells from one line calculation of the ion (nothing when stateCode is not positive:
    // ClearResults instead).
    void Recalculate(Creglage& ion, int stateCode);
    // Four blanks in every result cell; the material and "into" texts keep their content.
    void ClearResults();
    // The two material rows' texts (range: formula only; energy loss: formula and thickness).
    void RefreshMaterialTexts();

    // The text of a control; empty for a control the model does not fill.
    std::string Text(int id) const;

    Compound& EnergyLossMaterial() { return m_energyLoss; }
    Compound& RangeMaterial() { return m_range; }
    const Compound& EnergyLossMaterial() const { return m_energyLoss; }
    const Compound& RangeMaterial() const { return m_range; }

    // The block the after index names, or null; the time-of-flight blocks of the two choices (the earlier
    // list entry is the start).
    BLOCK* AfterBlock() const;
    BLOCK* TofStartBlock() const;
    BLOCK* TofStopBlock() const;

private:
    std::vector<BLOCK*> afterBlocks() const;
    std::vector<BLOCK*> tofBlocks() const;
    BLOCK* intoBlock(BLOCK* after) const;

    CalculationContext m_context;
    Compound m_energyLoss;
    Compound m_range;
    std::vector<std::string> m_afterEntries;
    std::vector<std::string> m_tofEntries;
    int m_afterIndex = 0;
    int m_tofStart = -1;
    int m_tofStop = -1;
    std::map<int, std::string> m_texts;
};

} // namespace zefo
